#include "assets/manualplan.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "assets/asset.h"
#include "core/archives.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "core/message.h"
#include "core/text.h"
#include "core/writeback.h"

namespace assets {

namespace {

constexpr int kRewritePosition = 1159;
constexpr int kManualPlanCommit = 9968;

// Whether row `i` of the plan is the same in both records, its registered flag aside.
bool SameRow(const core::FixedAssetRecord &a, const core::FixedAssetRecord &b, std::size_t i) {
    bool same = true;
    ForEachPlanColumn([&](auto column) { same = same && (a.*column)[i] == (b.*column)[i]; });
    return same;
}

// "La quota del 2025 del bene Tornio CNC è stata registrata nel frattempo da un'altra postazione: non è
// stato registrato nulla"; "Le quote del 2025 e del 2026 …"; "… in un'altra finestra …" when `by` says so.
void TellRegisteredMeanwhile(const std::vector<int> &years, const std::string &description, core::MeanwhileBy by) {
    std::string named;
    for (std::size_t i = 0; i < years.size(); ++i)
        named += (i == 0 ? "" : i + 1 == years.size() ? " e " : ", ") + std::string("del ") + std::to_string(years[i]);
    const bool one = years.size() == 1;
    const core::RecordWords quotas{(one ? "La quota " : "Le quote ") + named + " del bene " + description,
                                   one ? core::RecordWords::Feminine : core::RecordWords::FemininePlural};
    core::ShowMessage(core::MeanwhileText(quotas, "registrat", {}, by), core::kStyleExclamation, "Attenzione");
}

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

bool SaveManualPlan(const LoadedAsset &loaded, const Plan &plan, std::optional<TakenUpAsset> *takenUp) {
    if (loaded.key.empty() || plan.rows.size() > static_cast<std::size_t>(kMaxPlanRows)) return false;
    core::Posting posting(core::kWaitLeftText, {"ba"});
    core::FixedAssetRecord edited = loaded.record;
    edited.ManualPlan = 1;
    edited.LastRow = static_cast<std::int16_t>(plan.PlanLastRow());
    StorePlanRows(edited, plan);
    const auto meanwhile = [&plan](const core::FixedAssetRecord &standing, core::FixedAssetRecord &asLoaded,
                                   core::FixedAssetRecord &asEdited, const core::WhoChanged &by) {
        // A row registered since the load keeps the quota registered: a plan that changes it is refused.
        std::vector<int> years;
        std::vector<core::FieldElement> flags;
        for (std::size_t i = 0; i < core::FixedAssetRecord::kPlanRows; ++i)
            if (standing.RowRegistered[i] == 1 && asLoaded.RowRegistered[i] != 1 && !SameRow(asLoaded, asEdited, i)) {
                years.push_back(standing.RowYear[i]);
                flags.push_back(core::ElementOf(&core::FixedAssetRecord::RowRegistered, i));
            }
        if (!years.empty()) {
            TellRegisteredMeanwhile(years, asLoaded.Description, by(flags));
            return false;
        }
        // A loaded row keeps the flag stored at its position now (a run or its undo may have changed it
        // since the load); a row added by hand starts unregistered.
        asLoaded.RowRegistered = standing.RowRegistered;
        for (std::size_t i = 0; i < core::FixedAssetRecord::kPlanRows; ++i)
            asEdited.RowRegistered[i] = i < plan.rows.size() && !plan.rows[i].added ? standing.RowRegistered[i] : 0;
        return true;
    };
    return RewriteAssetChanges(
        posting, loaded.key, loaded.record, edited, kRewritePosition,
        {kManualPlanCommit, "Il piano di ammortamento del bene n. " + loaded.key + " è stato registrato"},
        loaded.readAt, meanwhile, takenUp);
}

}  // namespace assets
