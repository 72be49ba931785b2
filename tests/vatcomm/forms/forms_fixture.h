// A company year with a chart of customers and suppliers and the communication's seven lists, for the
// tests of the communication's windows.
#pragma once

#include "vatcomm/forms/register.h"
#include "vatcomm/operationlist.h"

#include "support.h"

#include "core/archives.h"
#include "core/state.h"
#include "shell/forms.h"
#include "shell/register.h"

#include <QApplication>

namespace testsupport {

class VatCommFormsTest : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        CreateArchives({"pc"});
        OpenChartOfAccounts();
        auto &s = core::State();
        s.YearDateMask = "__/__/" + s.AccountingYear;
        s.CompanyRec.VatNumber = "01234567897";
        s.ParamRec.AutoComplete = 1;
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        vatcomm::RegisterVatCommForms();
        Account("00101", "ROSSI MARIO", "c", "11111111111", "");
        Account("00102", "ROSSINI SRL", "c", "22222222222", "");
        Account("00103", "VERDI ANNA", "c", "", "VRDNNA70A41H501X");
        Account("00104", "NERI & FIGLI", "c", "", "");
        Account("00105", "ALFA STESSA", "c", "01234567897", "");
        Account("00201", "FORNITORE UNO", "f", "33333333333", "");
        for (vatcomm::Quadro q : vatcomm::kQuadri) lists[q].SetUpListColumns();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        CompanyYearFixture::TearDown();
    }

    void Account(const std::string &code, const std::string &name, const std::string &kind, const std::string &vat,
                 const std::string &taxCode) {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = kind;
        a.VatNumber = vat;
        a.TaxCode = taxCode;
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutAddOnly), 0);
    }

    vatcomm::OperationLists lists;
};

}  // namespace testsupport
