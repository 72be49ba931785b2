/*
 * Sets or clears the registered flag on the plan rows of one year, across the assets that pass the
 * filter. ScanAssets picks the assets and their row indexes; YearQuotaLines turns them into text
 * for display, while RunYearDepreciation writes them back under one posting. Because both use the
 * same scan, the list shows what the run would change as long as the archive stays the same
 * between the two calls. ArchiveStatus in core::State() carries the outcome of a scan to its
 * caller.
 */
#include "assets/yearrun.h"

#include "assets/asset.h"
#include "assets/assetlist.h"

#include <algorithm>
#include <cstdlib>

#include "core/archives.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"

namespace assets {

namespace {

constexpr int kRewritePosition = 1155;
constexpr int kRunCommit = 9964;
constexpr int kUndoCommit = 9965;

// An asset to rewrite: its primary key, the whole record as read, and the indexes of the plan rows
// whose flag is to change.
struct Selected {
    std::string key;
    core::FixedAssetRecord record;
    std::vector<std::size_t> rows;
};

// Every asset not disposed of that the filter accepts, with its rows of the year whose registered flag
// the direction changes. Opens and closes the assets archive; a read that fails ends the scan.
std::vector<Selected> ScanAssets(const YearRunFilter &filter, RunDirection direction) {
    std::vector<Selected> selected;
    auto &s = core::State();
    core::OpenAssetsArchive();
    if (s.ArchiveStatus != 0) return selected;   // reported by the open
    // The flag a row must hold now to be picked, the opposite of what the run will write:
    // registering looks for 0, undoing for 1. Repeating a run therefore finds nothing left to do.
    const short wanted = direction == RunDirection::kRegister ? 0 : 1;
    core::ArchiveBOF(s.hAssets, 1);
    Selected current;
    while (core::ArchiveGet(s.hAssets, 1, isam::kReadNext, "", current.record) == 0) {
        const auto &r = current.record;
        if (r.Disposed != 0 || !FilterAccepts(filter.category, r.Category) ||
            !FilterAccepts(filter.assetClass, r.Class))
            continue;
        current.rows.clear();
        // LastRow is an index, not a count: with 4 the loop visits rows 0 to 4. The bound keeps a
        // larger stored value inside the row arrays, and a negative one gives no rows.
        const int last = std::min<int>(r.LastRow, static_cast<int>(core::FixedAssetRecord::kPlanRows) - 1);
        for (int i = 0; i <= last; ++i)
            if (r.RowYear[i] == filter.year && r.RowRegistered[i] == wanted) current.rows.push_back(i);
        if (current.rows.empty()) continue;
        current.key = s.PrimaryKeyOut;
        selected.push_back(current);
    }
    // Running off the end of the index leaves a non-zero status, which RunYearDepreciation would
    // otherwise take for a failed open.
    s.ArchiveStatus = 0;
    core::CloseAssetsArchive();
    return selected;
}

}  // namespace

RunYear CheckRunYear(const std::string &text, int &year) {
    const std::string trimmed = core::TrimBlanks(text);
    if (trimmed.empty()) return RunYear::kEmpty;
    // atoi gives 0 for text that does not start with a number, so such text falls out of range.
    // The caller's year is set even then; only an empty box leaves it untouched.
    year = std::atoi(trimmed.c_str());
    if (year < 1940 || year > 2100) return RunYear::kOutOfRange;
    return RunYear::kValid;
}

std::vector<std::string> YearQuotaLines(const YearRunFilter &filter, RunDirection direction) {
    std::vector<std::string> lines;
    for (const auto &asset : ScanAssets(filter, direction))
        for (const auto row : asset.rows)
            lines.push_back(QuotaLine(asset.record.Description, core::Money::FromDouble(asset.record.RowTotalQuota[row])));
    return lines;
}

bool RunYearDepreciation(const YearRunFilter &filter, RunDirection direction, const RunProgress &progress) {
    auto &s = core::State();
    // The assets are read under the archive's write lock: a change made meanwhile at another
    // workstation, of any year, lands wholly before the run or after it.
    core::Posting posting(core::kWaitLeftText, {"ba"});
    const auto selected = ScanAssets(filter, direction);
    if (s.ArchiveStatus != 0) {
        posting.Abandon();
        return false;
    }
    if (selected.empty()) {
        posting.Abandon();
        return true;   // nothing to change: nothing written
    }
    const short flag = direction == RunDirection::kRegister ? 1 : 0;
    // ScanAssets closed the archive behind it, so it is opened again for the rewrites, still under
    // the same posting.
    core::OpenAssetsArchive();
    if (s.ArchiveStatus != 0) {
        posting.Abandon();
        return false;
    }
    bool failed = false;
    int done = 0;
    for (const auto &asset : selected) {
        // The full record from the scan goes back with only the flags altered, which relies on the
        // posting having been opened before the scan.
        s.AssetRecW = asset.record;
        for (const auto row : asset.rows) s.AssetRecW.RowRegistered[row] = flag;
        core::ArchivePut(s.hAssets, asset.key, s.AssetRecW, isam::kPutRewrite);
        if (s.ArchiveStatus != 0) {
            core::CheckArchiveStatus(core::kOpWrite, "ba", kRewritePosition);
            // One failed write stops the loop and leads to Abandon, which gives up the assets
            // already rewritten as well.
            failed = true;
            break;
        }
        // The count is raised before the call, so the first of three assets reports 1 of 3. An
        // empty callback is skipped.
        if (progress) progress(++done, static_cast<int>(selected.size()));
    }
    core::CloseAssetsArchive();
    const bool run = direction == RunDirection::kRegister;
    if (failed || !posting.Commit("ba", run ? kRunCommit : kUndoCommit,
                                  core::SavedWork(run ? "L'ammortamento dei beni è stato registrato"
                                                      : "L'ammortamento dei beni è stato annullato"))) {
        posting.Abandon();
        return false;
    }
    return true;
}

}  // namespace assets
