#include "maintenance/chartcopy.h"

#include "core/archives.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"

namespace maintenance {

namespace {

bool Wanted(const core::AccountRecord &entry, const ChartCopyChoice &choice) {
    if (entry.Kind == "m" || entry.Kind == "cc") return true;
    if (entry.Kind == "c") return choice.customers;
    if (entry.Kind == "f") return choice.suppliers;
    return false;
}

// The code of the company named `name`, read into a scratch record; "" when the registry lacks it.
std::string CompanyCodeOf(const std::string &name) {
    auto &s = core::State();
    core::CompanyRecord scratch;
    if (name.empty() || core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, scratch) != 0) return "";
    return s.PrimaryKeyOut;
}

// Adds the wanted entries of the current chart to `targetChart` (a code the target holds keeps the
// target's entry) and gives the target's counters `targetCounters` the current "conto"; false, after the
// failure's report, when an entry or the counter could not be written.
bool CopyEntries(std::int32_t targetChart, std::int32_t targetCounters, const ChartCopyChoice &choice) {
    auto &s = core::State();
    core::AccountRecord entry;
    core::ArchiveBOF(s.hChartOfAccounts, 1);
    while (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, "", entry) == 0) {
        if (!Wanted(entry, choice)) continue;
        const std::string code = s.PrimaryKeyOut;
        const int st = core::ArchivePut(targetChart, code, entry, isam::kPutAddOnly);
        if (st != 0 && st != isam::kDuplicateKey) {
            core::CheckArchiveStatus(core::kOpWrite, "pc", 963);
            return false;
        }
    }
    if (s.ArchiveStatus != isam::kNotFound) {   // the scan stopped on a failure, not at the end
        core::CheckArchiveStatus(core::kOpRead, "pc", 962);
        return false;
    }
    core::CounterRecord counter;
    core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "conto", counter);
    core::CheckArchiveStatus(core::kOpRead, "pr", 964);
    if (s.ArchiveStatus != 0) return false;
    const std::int32_t value = counter.Value;
    core::ArchiveGet(targetCounters, 0, isam::kReadKey, "conto", counter);
    core::CheckArchiveStatus(core::kOpRead, "pr", 965);
    if (s.ArchiveStatus != 0) return false;
    counter.Value = value;
    core::ArchivePut(targetCounters, "conto", counter, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "pr", 966);
    return s.ArchiveStatus == 0;
}

// Whether the target's archive `name` is a sound archive of its layout, as the copy writes it; reported
// as a failed open at `position` when it is not.
bool TargetSound(const std::string &year, const std::string &code, const char *name, int position) {
    core::CheckArchiveFile(core::CompanyYearPath(year, code, name), core::FindArchive(name));
    core::CheckArchiveStatus(core::kOpOpen, name, position);
    return core::State().ArchiveStatus == 0;
}

}  // namespace

ChartCopyOutcome CopyChartToCompany(const std::string &companyName, const std::string &year,
                                    const ChartCopyChoice &choice) {
    auto &s = core::State();
    const std::string code = CompanyCodeOf(companyName);
    if (code.empty() || code == s.CompanyCode || year.empty()) return ChartCopyOutcome::NotPresent;

    std::int32_t ct = 0;
    if (core::ArchiveOpen(core::CompanyYearPath(year, code, "ct"), ct) != 0) return ChartCopyOutcome::NotPresent;
    core::ArchiveClose(ct);

    if (!TargetSound(year, code, "pr", 959)) return ChartCopyOutcome::Failed;
    std::int32_t pr = 0;
    core::ArchiveOpen(core::CompanyYearPath(year, code, "pr"), pr);
    core::CheckArchiveStatus(core::kOpOpen, "pr", 959);
    if (s.ArchiveStatus != 0) return ChartCopyOutcome::Failed;
    if (!choice.chart) {
        core::ArchiveClose(pr);
        return ChartCopyOutcome::NothingChosen;
    }

    std::int32_t pc = 0;
    if (TargetSound(year, code, "pc", 962)) {
        core::ArchiveOpen(core::CompanyYearPath(year, code, "pc"), pc);
        core::CheckArchiveStatus(core::kOpOpen, "pc", 962);
    }
    ChartCopyOutcome outcome = ChartCopyOutcome::Failed;
    if (pc != 0 && s.ArchiveStatus == 0) {
        // Under the target year's posting lock and the write locks of its chart and counters: the
        // target's chart is found without entries of its own, and stays so, until the copy lands.
        core::Posting posting(core::kWaitLeftText,
                              {core::CompanyYearPath(year, code, "pc"), core::CompanyYearPath(year, code, "pr")});
        core::CounterRecord counter;
        core::ArchiveGet(pr, 0, isam::kReadKey, "conto", counter);
        core::CheckArchiveStatus(core::kOpRead, "pr", 960);
        if (s.ArchiveStatus != 0 || core::PostingRefused()) {
            posting.Abandon();
        } else if (counter.Value > kMaxTargetAccountCounter) {
            posting.Abandon();
            outcome = ChartCopyOutcome::NotAllowed;
        } else if (CopyEntries(pc, pr, choice) &&
                   posting.Commit("pc", 963, core::SavedWork("La copia del piano dei conti è stata eseguita"))) {
            outcome = ChartCopyOutcome::Copied;
        } else {
            posting.Abandon();
        }
        core::ArchiveClose(pc);
        core::CheckArchiveStatus(core::kOpClose, "pc", 963);
    }
    core::ArchiveClose(pr);
    core::CheckArchiveStatus(core::kOpClose, "pr", outcome == ChartCopyOutcome::NotAllowed ? 961 : 967);
    return outcome;
}

}  // namespace maintenance
