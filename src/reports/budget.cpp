/*
 * Reads and stores the monthly budget of one account. A caller keeps the months LoadBudget
 * returned and hands them back to SaveBudget beside the edited ones, so that the save can set both
 * against the record as it stands by then. Failures travel through ArchiveStatus in the shared
 * state.
 */
#include "reports/reports.h"

#include "core/archives.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "core/writeback.h"

namespace reports {

namespace {

constexpr int kBudgetWrite = 21294;

}  // namespace

// Returns all zeros both when the archive does not open and when the account has no budget. Months
// count from 0 but are stored from slot 1: months[0] is Amounts[1].
BudgetMonths LoadBudget(const std::string &code) {
    auto &s = core::State();
    BudgetMonths months{};
    core::OpenBudgetArchive();
    if (s.ArchiveStatus != 0) return months;
    core::BudgetRecord record;
    if (core::ArchiveGet(s.hBudget, 0, isam::kReadKey, code, record) == 0)
        for (std::size_t m = 0; m < months.size(); ++m) months[m] = record.Amounts[m + 1];
    core::CloseBudgetArchive();
    return months;
}

bool SaveBudget(const std::string &code, const BudgetMonths &loaded, const BudgetMonths &months) {
    auto &s = core::State();
    core::Posting posting;
    core::OpenBudgetArchive();
    if (s.ArchiveStatus != 0) {
        posting.Abandon();
        return false;
    }
    core::BudgetRecord shown, saved, record;
    shown.Account = saved.Account = record.Account = code;
    for (std::size_t m = 0; m < months.size(); ++m) {
        shown.Amounts[m + 1] = loaded[m];
        saved.Amounts[m + 1] = months[m];
    }
    // The budget as it stands under the lock (none yet: a new one).
    if (core::ArchiveGet(s.hBudget, 0, isam::kReadKey, code, record) == isam::kNotFound) s.ArchiveStatus = 0;
    core::CheckArchiveStatus(core::kOpRead, "bp", kBudgetWrite);
    bool written = s.ArchiveStatus == 0;
    if (written) {
        core::LayChanges(shown, saved, record);
        record.Amounts[0] = 0;
        core::ArchivePut(s.hBudget, code, record, isam::kPutWrite);
        core::CheckArchiveStatus(core::kOpWrite, "bp", kBudgetWrite);
        written = s.ArchiveStatus == 0;
    }
    core::CloseBudgetArchive();
    // Commit is not tried after a failed read or write; either failure abandons the posting.
    if (!written ||
        !posting.Commit("bp", kBudgetWrite,
                        core::SavedWork("Il bilancio previsionale del conto n. " + code + " è stato registrato"))) {
        posting.Abandon();
        return false;
    }
    return true;
}

}  // namespace reports
