// The company year of the sales fixture with the purchase and receipts registers too, the counter of
// the printed journal and an account of costs.
#pragma once

#include "registrations/forms/nonvatform.h"
#include "registrations/forms/receiptsform.h"
#include "sales_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace salestest {

class EntryFormsFixture : public SalesFixture {
protected:
    void SetUp() override {
        SalesFixture::SetUp();
        CreateArchives({"ia", "ic"});
        SetCounter("giornale", 0);  // the journal not printed yet, as a new year has it
        AddAccount("00057", "COSTI VARI", "cc");
    }

    // The texts of a row's taxable and VAT cells.
    static std::pair<QString, QString> RowShown(registrations::RowsForm *form, int row) {
        return {form->imponibile[row]->text(), form->importoiva[row]->text()};
    }
};

}  // namespace salestest
