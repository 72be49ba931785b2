// The sales lines of the register tests on the VAT fixture's company year: invoices of BIANCHI SPA
// in February and March, a credit note, an exempt and a non-deductible invoice, and a gap between 5 and 7;
// the purchases of VERDI SRL in March, with a credit note, an exempt and a non-deductible purchase, a gap
// between 11 and 13 and an amount outside VAT; and the receipts lines of the receipts register tests.
#pragma once

#include "vat_fixture.h"

#include "core/state.h"
#include "vat/registerpages.h"
#include "vat/salesregister.h"

#include <algorithm>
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
        AddAccount("F0001", "VERDI SRL", "F");
        SetCounter("regiv1", 0, "");
        SetCounter("regia1", 0, "");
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

    // One sales VAT line of BIANCHI SPA registered on its document date (on the revenue account `revenue`).
    void Sale(const std::string &number, const std::string &date, const std::string &code, double taxable,
              double vat, double outside = 0, const std::string &customer = "C0001", const std::string &revenue = "") {
        Put("iv", NextKey(), SaleLine(number, date, code, taxable, vat, outside, customer, revenue));
    }
    static core::SalesVatLine SaleLine(const std::string &number, const std::string &date, const std::string &code,
                                       double taxable, double vat, double outside = 0,
                                       const std::string &customer = "C0001", const std::string &revenue = "") {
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
        line.RevenueAccount = revenue;
        line.DateDocumentKey = date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2) + number;
        return line;
    }

    // The acceptance purchases: protocol 10 (two rates), 11 (exempt), 13 (non-deductible), 14 (credit
    // note) and an amount outside VAT in March, 15 in April.
    void SeedPurchases() {
        Bought("00010", "03/03/2014", "22", 2000, 440, "F-101", "01/03/2014");
        Bought("00010", "03/03/2014", "10", 300, 30, "F-101", "01/03/2014");
        Bought("00011", "05/03/2014", "E1", 150, 0, "F-102", "04/03/2014");
        Bought("00013", "12/03/2014", "I2", 100, 22, "F-103", "10/03/2014");
        Bought("00014", "15/03/2014", "22", -200, -44, "NC-1", "14/03/2014");
        core::PurchaseVatLine outside;
        outside.Month = "03";
        outside.RegistrationDate = "31/03/2014";
        outside.OutsideVatAmount = 80;
        outside.Reason = "BOLLI";
        outside.DateProtocolKey = "2014033199999";
        Put("ia", NextKey(), outside);
        Bought("00015", "02/04/2014", "22", 400, 88, "F-104", "01/04/2014");
    }

    // One purchase VAT line of VERDI SRL.
    void Bought(const std::string &protocol, const std::string &date, const std::string &code, double taxable,
                double vat, const std::string &document = "F-1", const std::string &documentDate = "") {
        Put("ia", NextKey(), BoughtLine(protocol, date, code, taxable, vat, document, documentDate));
    }
    static core::PurchaseVatLine BoughtLine(const std::string &protocol, const std::string &date,
                                            const std::string &code, double taxable, double vat,
                                            const std::string &document = "F-1", const std::string &documentDate = "") {
        core::PurchaseVatLine line;
        line.Month = date.substr(3, 2);
        line.ProtocolNumber = protocol;
        line.SupplierInvoiceNumber = document;
        line.DocumentDate = documentDate.empty() ? date : documentDate;
        line.RegistrationDate = date;
        line.SupplierCode = "F0001";
        line.VatCode = code;
        line.VatRateText = code == "22" || code == "I2" ? "22" : code == "10" ? "10" : "";
        line.TaxableAmount = taxable;
        line.VatAmount = vat;
        line.DateProtocolKey = date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2) + protocol;
        return line;
    }

    // One receipts VAT line of the day (dd/mm/yyyy).
    void Receipt(const std::string &date, const std::string &code, double taxable, double vat, double outside = 0,
                 const std::string &description = "Incasso giornaliero") {
        Put("ic", NextKey(), ReceiptLine(date, code, taxable, vat, outside, description));
    }
    static core::ReceiptsVatLine ReceiptLine(const std::string &date, const std::string &code, double taxable,
                                             double vat, double outside = 0,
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
        return line;
    }
    static vat::RegisterSettings March(std::int32_t progressive) {
        vat::RegisterSettings settings;
        settings.month = 3;
        settings.firstProgressive = progressive;
        return settings;
    }

    static std::vector<std::string> All(const vat::PrintedRegister &r) {
        std::vector<std::string> lines;
        for (const auto &page : r.pages) lines.insert(lines.end(), page.begin(), page.end());
        return lines;
    }
    static std::string Right(const std::string &text, std::size_t width) {
        return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
    }
    static bool Reported(const std::vector<std::string> &texts, const std::string &position) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string &t) {
            return t.size() >= position.size() && t.compare(t.size() - position.size(), position.size(), position) == 0;
        });
    }
    static std::size_t IndexOf(const std::vector<std::string> &lines, const std::string &line) {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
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
