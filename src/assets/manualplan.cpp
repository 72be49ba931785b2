#include "assets/manualplan.h"

#include <cstdlib>
#include <string>

#include "assets/asset.h"
#include "core/archives.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"

namespace assets {

namespace {

constexpr int kRewritePosition = 1159;
constexpr int kManualPlanCommit = 9968;

}  // namespace

bool SetManualCell(Plan &plan, int row, int column, const std::string &text) {
    if (row < 0 || row > plan.PlanLastRow()) return false;
    PlanRow &r = plan.rows[static_cast<std::size_t>(row)];
    if (r.registered) return false;
    if (column == kColNote) {
        r.note = text;
        return true;
    }
    if (column != kColCost && column != kColOrdinaryPct && column != kColAdjustPct && column != kColAnticipatedPct)
        return false;
    // Read as a number box reads it; a text that says no number changes nothing.
    const core::TypedNumber number = core::ReadTypedNumber(text, 2);
    if (number.reading != core::TypedNumber::Number) return false;
    SetCellNumber(r, column, number.value);
    r.totalPct = r.ordinaryPct + r.adjustPct;
    r.ordinaryQuota = r.cost * r.totalPct / 100;
    r.anticipatedQuota = r.cost * r.anticipatedPct / 100;
    r.totalQuota = r.ordinaryQuota + r.anticipatedQuota;
    return true;
}

bool InsertPlanRow(Plan &plan) {
    if (plan.rows.size() >= static_cast<std::size_t>(kMaxPlanRows)) return false;
    const PlanRow &last = plan.rows.back();
    PlanRow added;
    added.number = std::to_string(std::atoi(last.number.c_str()) + 1);
    added.year = std::to_string(std::atoi(last.year.c_str()) + 1);
    added.cost = last.cost;
    added.added = true;
    plan.rows.push_back(added);
    return true;
}

bool DeletePlanRow(Plan &plan) {
    if (plan.rows.size() <= 1 || plan.rows.back().registered) return false;
    plan.rows.pop_back();
    return true;
}

bool SaveManualPlan(const std::string &description, const Plan &plan) {
    if (description.empty() || plan.rows.size() > static_cast<std::size_t>(kMaxPlanRows)) return false;
    auto &s = core::State();
    core::Posting posting(core::kWaitLeftText, {"ba"});
    core::OpenAssetsArchive();
    if (s.ArchiveStatus != 0) return false;   // reported by the open
    core::FixedAssetRecord record;
    const bool found = core::ArchiveGet(s.hAssets, 1, isam::kReadKey, description, record) == 0;
    if (!found || record.Disposed == 1) {
        s.ArchiveStatus = 0;
        core::CloseAssetsArchive();
        posting.Abandon();
        return false;
    }
    const std::string key = s.PrimaryKeyOut;
    // A loaded row keeps the flag stored at its position now (a run or its undo may have changed it
    // since the load); a row added by hand starts unregistered.
    const auto stored = record.RowRegistered;
    record.ManualPlan = 1;
    record.LastRow = static_cast<std::int16_t>(plan.PlanLastRow());
    StorePlanRows(record, plan);
    for (std::size_t i = 0; i < core::FixedAssetRecord::kPlanRows; ++i)
        record.RowRegistered[i] = i < plan.rows.size() && !plan.rows[i].added ? stored[i] : 0;
    s.AssetRecW = record;
    core::ArchivePut(s.hAssets, key, s.AssetRecW, isam::kPutRewrite);
    const bool written = s.ArchiveStatus == 0;
    core::CheckArchiveStatus(core::kOpWrite, "ba", kRewritePosition);
    core::CloseAssetsArchive();
    if (!written ||
        !posting.Commit("ba", kManualPlanCommit,
                        core::SavedWork("Il piano di ammortamento del bene n. " + key + " è stato registrato"))) {
        posting.Abandon();
        return false;
    }
    return true;
}

}  // namespace assets
