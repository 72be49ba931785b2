// A company year of 2024 with an empty assets archive and the counter "ba" at 41, and helpers to put
// and read assets straight in the archive.
#pragma once

#include "support.h"

#include <optional>
#include <string>
#include <vector>

#include "assets/asset.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/records.h"
#include "core/state.h"

namespace testsupport {

// Test base whose helpers reach the archive through the shared core::State(). Each helper that
// touches "ba" opens it, does its work and closes it again, so no handle is kept between calls.
class AssetFixture : public CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        auto &s = core::State();
        // The three year values have to agree, so a test that moves to another year changes all of
        // them.
        s.AccountingYear = "2024";
        s.YearStartDate = "01/01/2024";
        s.YearDateMask = "__/__/2024";
        CreateArchives({"pr"});
        OpenCounters();
        core::CreateAssetAndWithholdingArchivesIfMissing();
        SetCounter("ba", 41);
    }

    // The company that the printed cards head.
    static void UseCardCompany() {
        auto &company = core::State().CompanyRec;
        company.Name = "Officine Rossi srl";
        company.Address = "Via Roma 1";
        company.City = "Modena";
        company.VatNumber = "01234567890";
    }

    // An asset written straight into ba with the plan given.
    void PutAsset(const std::string &key, const std::string &description, const assets::Plan &plan,
                  double toDepreciate = 1000, short disposed = 0, short manual = 0) {
        core::FixedAssetRecord r;
        r.Description = description;
        r.Rate = 20;
        r.PurchaseDate = "15/03/2024";
        // Cost and depreciable amount get the same value, so the whole cost is depreciable.
        r.Amount = toDepreciate;
        r.ToDepreciate = toDepreciate;
        r.LastRow = static_cast<std::int16_t>(plan.PlanLastRow());
        r.Disposed = disposed;
        r.ManualPlan = manual;
        // Plan row i lands at index i of every Row array, so the plan must not have more rows than
        // those arrays hold.
        for (std::size_t i = 0; i < plan.rows.size(); ++i) {
            const auto &row = plan.rows[i];
            // std::stoi throws on an empty or non-numeric year, so each plan row needs one such as
            // "2024".
            r.RowYear[i] = static_cast<std::int16_t>(std::stoi(row.year));
            r.RowCost[i] = row.cost;
            r.RowOrdinaryPct[i] = row.ordinaryPct;
            r.RowTotalPct[i] = row.totalPct;
            r.RowOrdinaryQuota[i] = row.ordinaryQuota;
            r.RowTotalQuota[i] = row.totalQuota;
            r.RowRegistered[i] = row.registered ? 1 : 0;
        }
        std::int32_t handle = 0;
        // A failed ASSERT_EQ leaves only this helper, and the calling test runs on. The put uses
        // EXPECT_EQ instead, so the close below is still reached when it fails.
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ba"), handle), 0);
        EXPECT_EQ(core::ArchivePut(handle, key, r, isam::kPutWrite), 0);
        core::ArchiveClose(handle);
    }

    // Writes a record back over its key, as a test changes a stored asset's fields.
    void RewriteAsset(const std::string &key, const core::FixedAssetRecord &r) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ba"), handle), 0);
        // The whole record is written, so start from the copy StoredAsset returns; fields left
        // unset in a fresh record would replace the stored ones.
        EXPECT_EQ(core::ArchivePut(handle, key, r, isam::kPutWrite), 0);
        core::ArchiveClose(handle);
    }

    std::optional<core::FixedAssetRecord> StoredAsset(const std::string &key) {
        std::int32_t handle = 0;
        // An empty result means either that the open failed or that the read by key did.
        if (core::ArchiveOpen(core::ArchivePath("ba"), handle) != 0) return std::nullopt;
        core::FixedAssetRecord r;
        const bool found = core::ArchiveGet(handle, 0, isam::kReadKey, key, r) == 0;
        core::ArchiveClose(handle);
        // An absent key is an ordinary answer here, so its status is cleared from the shared
        // state.
        core::State().ArchiveStatus = 0;
        if (!found) return std::nullopt;
        return r;
    }

    std::vector<std::string> AssetKeys() {
        std::vector<std::string> keys;
        std::int32_t handle = 0;
        if (core::ArchiveOpen(core::ArchivePath("ba"), handle) != 0) return keys;
        // Start before the first record of index 0. The loop takes each key from PrimaryKeyOut
        // right after its read, and stops at the first non-zero status.
        core::ArchiveBOF(handle, 0);
        core::FixedAssetRecord r;
        while (core::ArchiveGet(handle, 0, isam::kReadNext, "", r) == 0) keys.push_back(core::State().PrimaryKeyOut);
        core::ArchiveClose(handle);
        core::State().ArchiveStatus = 0;
        return keys;
    }

    // The boxes of an asset of 1000 at 20 % bought in 2024, without the first-year reduction.
    static assets::AssetEntry Lathe() {
        assets::AssetEntry e;
        e.description = "Tornio CNC";
        e.category = "Macchinari";
        e.assetClass = "Impianti";
        e.purchaseDate = "15/03/2024";
        e.document = "Fatt. 12";
        e.amount = 1000;
        e.toDepreciate = 1000;
        e.rate = 20;
        e.notes = "reparto B";
        // With no reduction, a full year's quota is 1000 * 20 / 100 = 200.
        e.halfFirstYear = false;
        return e;
    }
};

}  // namespace testsupport
