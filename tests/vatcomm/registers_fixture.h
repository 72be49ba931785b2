// The company ALFA SRL in 2013 with its VAT codes ("22", then "C01" to "C24"), chart of accounts and VAT
// registers, written straight into civa, pc, iv and ia.
#pragma once

#include "support.h"

#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "masterdata/vatcodes.h"

#include <cstdio>
#include <string>

namespace testsupport {

// Tests fill the registers through Party, Sale and Purchase. The ASSERT in such a helper ends the
// helper and not the test that called it, so a failed write is reported while the test goes on.
class RegistersFixture : public CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        auto &s = core::State();
        s.AccountingYear = "2013";
        s.CompanyRec.Name = "ALFA SRL";
        s.CompanyRec.VatNumber = "01234567897";
        CreateArchives({"civa", "pc", "iv", "ia"});
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes), 0);
        // Row 0 takes "22" and row n takes "C" with n in two digits, so row 3 is "C03".
        for (int row = 0; row < masterdata::kVatCodeRows; ++row) PutCode(row, row == 0 ? "22" : Code(row));
        OpenChartOfAccounts();
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("iv"), sales_), 0);
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ia"), purchases_), 0);
    }

    // The code of VAT-table row 1 to 24: "C01" ... "C24".
    static std::string Code(int row) {
        char code[8];
        std::snprintf(code, sizeof code, "C%02d", row);
        return code;
    }

    // The row gives the key and the code is just a field, so the place in the table does not
    // depend on the code's text.
    void PutCode(int row, const std::string &code) {
        core::VatCodeRecord rec;
        rec.Code = code;
        ASSERT_EQ(core::ArchivePut(core::State().hVatCodes, masterdata::VatCodeRowKey(row), rec, isam::kPutWrite), 0);
    }

    void Party(const std::string &code, const std::string &name, const std::string &vatNumber,
               const std::string &taxCode = "", const std::string &kind = "c") {
        core::AccountRecord a;
        a.Description = name;
        a.VatNumber = vatNumber;
        a.TaxCode = taxCode;
        a.Kind = kind;
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutAddOnly), 0);
    }

    // The amounts are stored as passed: the VAT is not worked out from the code, and neither
    // customer nor code is looked up, so a test can write lines that do not agree.
    void Sale(const std::string &number, const std::string &customer, const std::string &date, double taxable,
              const std::string &vatCode, double vat) {
        core::SalesVatLine line;
        line.DocumentNumber = number;
        line.CustomerCode = customer;
        line.RegistrationDate = date;
        line.TaxableAmount = taxable;
        line.VatCode = vatCode;
        line.VatAmount = vat;
        ASSERT_EQ(core::ArchivePut(sales_, NextKey(), line, isam::kPutAddOnly), 0);
    }

    void Purchase(const std::string &protocol, const std::string &invoiceNumber, const std::string &supplier,
                  const std::string &date, double taxable, const std::string &vatCode, double vat) {
        core::PurchaseVatLine line;
        line.ProtocolNumber = protocol;
        line.SupplierInvoiceNumber = invoiceNumber;
        line.SupplierCode = supplier;
        line.RegistrationDate = date;
        line.TaxableAmount = taxable;
        line.VatCode = vatCode;
        line.VatAmount = vat;
        ASSERT_EQ(core::ArchivePut(purchases_, NextKey(), line, isam::kPutAddOnly), 0);
    }

    // Handles of the open sales and purchase registers, 0 until SetUp has opened them.
    std::int32_t sales_ = 0, purchases_ = 0;

private:
    // Sales and purchases share one counter, so a sale, a purchase and a sale get 00000001,
    // 00000002 and 00000003, and the sales register has a gap at 2. The zeros in front make the
    // keys sort as text in the order of the calls.
    std::string NextKey() {
        char key[16];
        std::snprintf(key, sizeof key, "%08d", ++lastKey_);
        return key;
    }
    int lastKey_ = 0;
};

}  // namespace testsupport
