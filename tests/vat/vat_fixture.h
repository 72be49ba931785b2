// A company year ROSSI SRL 2014 with its VAT code table, its balances and VAT lines of the first
// four months, seeded straight into civa, si, ia, iv and ic.
#pragma once

#include "support.h"

#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "masterdata/vatcodes.h"
#include "vat/lines.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// The mark of a figure past the range of amounts, in a 14-wide amount column of the VAT reports.
inline const std::string kAmountMark(14, '*');

class VatFixture : public CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        auto &s = core::State();
        s.AccountingYear = "2014";
        s.CompanyRec.Name = "ROSSI SRL";
        s.CompanyRec.Address = "VIA ROMA 1";
        s.CompanyRec.City = "MILANO";
        s.CompanyRec.VatNumber = "01234567890";
        s.ParamRec.MinVatDebit = 25.82;
        CreateArchives({"civa", "si", "ia", "iv", "ic"});
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes), 0);
        for (int row = 0; row < masterdata::kVatCodeRows; ++row) PutCode(row, "", 0, 0, "");
        PutCode(1, "22", 22, 0, "Iva 22%");
        PutCode(2, "10", 10, 0, "Iva 10%");
        PutCode(4, "E1", 0, 0, "Esente art.10");
        PutCode(5, "I2", 22, 100, "Iva 22% indetr.");
        core::VatBalanceRecord balances;
        balances.Element(2) = 150;
        balances.Element(13) = 1000;
        PutBalances(balances);
    }

    void PutCode(int row, const std::string &code, double rate, int nonDeductible, const std::string &description) {
        core::VatCodeRecord rec;
        rec.Code = code;
        rec.Rate = rate;
        rec.NonDeductible = static_cast<std::int16_t>(nonDeductible);
        rec.Description = description;
        ASSERT_EQ(core::ArchivePut(core::State().hVatCodes, masterdata::VatCodeRowKey(row), rec, isam::kPutWrite), 0);
    }

    void PutBalances(const core::VatBalanceRecord &balances) { Put("si", "1", balances); }

    // Empties the VAT line archives ia, iv and ic.
    void EmptyVatLines() {
        for (const char *name : {"ia", "iv", "ic"}) {
            ASSERT_EQ(core::ArchiveKill(core::ArchivePath(name)), 0);
            CreateArchives({name});
        }
    }

    static bool Has(const std::vector<std::string> &lines, const std::string &line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // A summary row of a settlement: the label, then the figure ending in 15 characters.
    static std::string SummaryRow(const std::string &label, const std::string &figure) {
        return label + vat::AmountColumn(figure, 15);
    }
    core::VatBalanceRecord Balances() {
        core::VatBalanceRecord balances;
        std::int32_t h = 0;
        EXPECT_EQ(core::ArchiveOpen(core::ArchivePath("si"), h), 0);
        EXPECT_EQ(core::ArchiveGet(h, 0, isam::kReadKey, "1", balances), 0);
        core::ArchiveClose(h);
        return balances;
    }

    void Purchase(const std::string &month, const std::string &code, double taxable, double vat) {
        PutLine<core::PurchaseVatLine>("ia", month, code, taxable, vat);
    }
    void Sale(const std::string &month, const std::string &code, double taxable, double vat) {
        PutLine<core::SalesVatLine>("iv", month, code, taxable, vat);
    }
    void Receipt(const std::string &month, const std::string &code, double taxable, double vat) {
        PutLine<core::ReceiptsVatLine>("ic", month, code, taxable, vat);
    }

    template <class Line>
    void PutLine(const char *archive, const std::string &month, const std::string &code, double taxable, double vat) {
        Line line;
        line.Month = month;
        line.VatCode = code;
        line.TaxableAmount = taxable;
        line.VatAmount = vat;
        Put(archive, NextKey(), line);
    }

    // The lines of the acceptance example: purchases of January to April, sales of February and March,
    // receipts of March.
    void SeedLines() {
        Purchase("01", "22", 1000, 220);
        Purchase("02", "10", 500, 50);
        Purchase("03", "22", 2000, 440);
        Purchase("03", "10", 300, 30);
        Purchase("03", "E1", 150, 0);
        Purchase("03", "I2", 100, 22);
        Purchase("03", "22", -200, -44);
        core::PurchaseVatLine outside;
        outside.Month = "03";
        outside.OutsideVatAmount = 80;
        Put("ia", NextKey(), outside);
        Purchase("04", "22", 400, 88);
        Sale("02", "22", 1000, 220);
        Sale("03", "22", 5000, 1100);
        Sale("03", "10", 1000, 100);
        Sale("03", "22", -500, -110);
        Sale("03", "E1", 700, 0);
        Sale("03", "I2", 100, 22);
        Receipt("03", "22", 819.67, 180.33);
        Receipt("03", "10", 454.55, 45.45);
        Receipt("03", "22", 40.98, 9.02);
    }

    template <class R>
    void Put(const char *archive, const std::string &key, const R &rec) {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), h), 0) << archive;
        ASSERT_EQ(core::ArchivePut(h, key, rec, isam::kPutWrite), 0) << archive;
        core::ArchiveClose(h);
    }

    // Many records through one handle: a month of thousands of registrations seeded in one go.
    template <class R>
    void PutAll(const char *archive, const std::vector<R> &records) {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), h), 0) << archive;
        for (const R &rec : records) ASSERT_EQ(core::ArchivePut(h, NextKey(), rec, isam::kPutWrite), 0) << archive;
        core::ArchiveClose(h);
    }

    std::string NextKey() {
        char key[16];
        std::snprintf(key, sizeof key, "%08d", ++keys_);
        return key;
    }

private:
    int keys_ = 0;
};

}  // namespace testsupport
