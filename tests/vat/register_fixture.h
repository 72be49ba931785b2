// The sales lines of the register tests on the VAT fixture's company year: invoices of BIANCHI SPA
// in February and March, a credit note, an exempt and a non-deductible invoice, and a gap between 5 and 7;
// and the receipts lines of the receipts register tests.
#pragma once

#include "vat_fixture.h"

#include "core/state.h"
#include "vat/salesregister.h"

#include <string>
#include <vector>

namespace testsupport {

class RegisterFixture : public VatFixture {
protected:
    void SetUp() override {
        VatFixture::SetUp();
        CreateArchives({"pr", "pc"});
        OpenCounters();
        OpenChartOfAccounts();
        AddAccount("C0001", "BIANCHI SPA", "C");
        SetCounter("regiv1", 0, "");
    }

    // The acceptance lines: document 3 in February, 4 (two rates), 5 (credit note), 7 and 8 in March.
    void SeedDocuments() {
        Sale("00003", "10/02/2014", "22", 1000, 220);
        Sale("00004", "05/03/2014", "22", 5000, 1100);
        Sale("00004", "05/03/2014", "10", 1000, 100);
        Sale("00005", "10/03/2014", "22", -500, -110);
        Sale("00007", "20/03/2014", "E1", 700, 0);
        Sale("00008", "25/03/2014", "I2", 100, 22);
    }

    // One sales VAT line of BIANCHI SPA registered on its document date.
    void Sale(const std::string &number, const std::string &date, const std::string &code, double taxable,
              double vat, double outside = 0, const std::string &customer = "C0001") {
        core::SalesVatLine line;
        line.Month = date.substr(3, 2);
        line.DocumentNumber = number;
        line.DocumentDate = date;
        line.RegistrationDate = date;
        line.CustomerCode = customer;
        line.VatCode = code;
        line.VatRateText = code == "22" || code == "I2" ? "22" : code == "10" ? "10" : "";
        line.TaxableAmount = taxable;
        line.VatAmount = vat;
        line.OutsideVatAmount = outside;
        line.DateDocumentKey = date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2) + number;
        Put("iv", NextKey(), line);
    }

    // One receipts VAT line of the day (dd/mm/yyyy).
    void Receipt(const std::string &date, const std::string &code, double taxable, double vat, double outside = 0,
                 const std::string &description = "Incasso giornaliero") {
        core::ReceiptsVatLine line;
        line.Month = date.substr(3, 2);
        line.RegistrationDateKey = date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2);
        line.Description = description;
        line.VatCode = code;
        line.VatRateText = code == "22" || code == "I2" ? "22" : code == "10" ? "10" : "";
        line.TaxableAmount = taxable;
        line.VatAmount = vat;
        line.OutsideVatAmount = outside;
        Put("ic", NextKey(), line);
    }
    static vat::RegisterSettings March(std::int32_t progressive) {
        vat::RegisterSettings settings;
        settings.month = 3;
        settings.firstProgressive = progressive;
        return settings;
    }

    static std::string Padded(const std::string &text, std::size_t width) {
        return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
    }
    static std::string Macrons(int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += "¯";
        return r;
    }
};

}  // namespace testsupport
