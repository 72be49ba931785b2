// The company year of the sales fixture with the purchase and receipts registers too, the counter of
// the printed journal, an account of costs, and helpers to open any entry form by its name and read ia and ic.
#pragma once

#include "registrations/nonvatform.h"
#include "registrations/receiptsform.h"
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
        SetCounter("giornale", 0);   // the journal not printed yet, as a new year has it
        AddAccount("00057", "COSTI VARI", "cc");
    }

    // The form as its menu entry opens it, shown and active.
    template <class F>
    F *Open(const char *name) {
        auto *form = qobject_cast<F *>(shell::ShowForm(name));
        EXPECT_NE(form, nullptr) << name;
        if (!form) return nullptr;
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }

    static void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The header of an invoice-type form typed with Tab from the registration date to the customer.
    static void TypeDocumentHeader(registrations::SalesDocumentForm *form, const QString &dayMonth,
                                   const QString &number, const QString &customer) {
        Enter(form->text1);
        Type(dayMonth);
        Tab();
        Type(number);
        Tab();
        Tab();   // the document date: the registration date
        Type(customer);
        Tab();
    }

    // Rows typed from row 0 on, with Tab from cell to cell; the account is left out on forms without it.
    static void TypeRowsOf(registrations::RowsForm *form, const std::vector<TypedRow> &rows) {
        Enter(form->controp[0] ? static_cast<QWidget *>(form->controp[0]) : form->imponibile[0]);
        for (const TypedRow &row : rows) {
            if (form->controp[0]) {
                Retype(row.account);
                Tab();
            }
            Retype(row.taxable);
            Tab();
            Retype(row.vatCode);
            Tab();
        }
    }

    // The texts of a row's taxable and VAT cells.
    static std::pair<QString, QString> RowShown(registrations::RowsForm *form, int row) {
        return {form->imponibile[row]->text(), form->importoiva[row]->text()};
    }

    std::map<std::string, core::PurchaseVatLine> PurchaseLines() { return All<core::PurchaseVatLine>("ia"); }
    std::map<std::string, core::ReceiptsVatLine> ReceiptsLines() { return All<core::ReceiptsVatLine>("ic"); }

    // A line of a register written directly under `key`, as another registration left it.
    template <class R>
    void PutRecord(const char *archive, const std::string &key, const R &record) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0);
        ASSERT_EQ(core::ArchivePut(handle, key, record, 1), 0);
        core::ArchiveClose(handle);
    }
};

}  // namespace salestest
