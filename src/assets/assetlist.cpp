/*
 * Turns the assets archive into the lines of the asset list and of the yearly quota summary.
 * ListAssets is the one reader: it opens the archive, passes the records its filter takes to a
 * callback and closes it again, so the callback runs while the archive is open.
 * DepreciationSummary is built on it and gathers its sums in such a callback, while FiguresOf and
 * the line functions work on a record or figures already at hand. Sums are kept in core::Money and
 * become text only when a line is made.
 */
#include "assets/assetlist.h"

#include "assets/asset.h"
#include "core/archives.h"
#include "core/money.h"
#include "core/state.h"
#include "core/text.h"

#include <algorithm>

namespace assets {

namespace {
// A figure column of the list: a blank of its own, then the figure right-aligned in `width`, so that a
// figure that fills its column (or one pushed past it) never touches the one before.
std::string Amount(core::Money value, std::size_t width) {
    return " " + core::RightField(core::FormatNumber(value, "###,###,##0.00"), width);
}

// The three figures of an asset or of the totals, after the description's 30 characters.
std::string Figures(const AssetFigures &f) {
    return Amount(f.total, 14) + Amount(f.registered, 16) + Amount(f.residual, 16);
}
}  // namespace

// The stored last row is not relied upon as an index: with 61 rows, 75 gives 60 and -1 gives 0, so
// callers may index the row arrays up to the result. Row 0 therefore always counts, even for an
// asset without a plan.
int LastPlanRow(const core::FixedAssetRecord &r) {
    return std::clamp<int>(r.LastRow, 0, static_cast<int>(core::FixedAssetRecord::kPlanRows) - 1);
}

AssetFigures FiguresOf(const core::FixedAssetRecord &r) {
    AssetFigures f;
    const int last = LastPlanRow(r);
    for (int i = 0; i <= last; ++i) {
        const core::Money quota = core::Money::FromDouble(r.RowTotalQuota[i]);
        f.total += quota;
        if (r.RowRegistered[i] == 1) f.registered += quota;
    }
    // The part below the cent stays in the residual here, unlike in CardTotalsOf, so the list and
    // the card can differ by a cent for the same asset.
    f.residual = f.total - f.registered;
    return f;
}

std::string AssetListTitle() { return std::string(33, ' ') + "ELENCO BENI AMMORTIZZABILI "; }

std::string AssetListColumns() {
    return "Descrizione                     Da ammortizz.   Già ammortizz.  Residuo da amm.";
}

std::string AssetListLine(const std::string &description, const AssetFigures &f, bool disposed) {
    std::string line = core::LeftField(description, 30) + Figures(f);
    if (disposed) line += " dismesso";
    return line;
}

// The dashes run from column 32 to 79, under the three figures and the blanks between them: 14 + 1
// + 16 + 1 + 16 = 48.
std::string AssetListUnderline() { return std::string(31, ' ') + std::string(48, '-'); }

std::string AssetListTotals(const AssetFigures &t) { return std::string(30, ' ') + Figures(t); }

void ListAssets(const AssetListFilter &filter, const std::function<void(const core::FixedAssetRecord &)> &listed) {
    auto &s = core::State();
    core::OpenAssetsArchive();
    // The callback is not called at all in this case, so a caller sees the same as with an empty
    // archive unless it looks at ArchiveStatus.
    if (s.ArchiveStatus != 0) return;   // reported by the open
    // Positions before the first record of order 1; the reads below must name the same order to go
    // on from there.
    core::ArchiveBOF(s.hAssets, 1);
    core::FixedAssetRecord r;
    // One record is filled again by each read, so a callback has to copy whatever it wants to
    // keep.
    while (core::ArchiveGet(s.hAssets, 1, isam::kReadNext, "", r) == 0) {
        if ((filter.disposedToo || r.Disposed == 0) && FilterAccepts(filter.category, r.Category) &&
            FilterAccepts(filter.assetClass, r.Class))
            listed(r);
    }
    // Set to 0 whichever way the loop ended: the end of the archive and a failing read are not
    // told apart here.
    s.ArchiveStatus = 0;
    core::CloseAssetsArchive();
}

std::string QuotaLine(const std::string &name, core::Money quota) {
    return core::LeftField(name, 31) + core::RightField(core::FormatNumber(quota, "###,###,##0.00"), 14);
}

std::vector<std::string> DepreciationSummary(int year, SummaryGrouping grouping, bool registeredOnly) {
    struct Group {
        std::string name;
        std::string upper;
        core::Money sum;
    };
    std::vector<Group> groups;
    core::Money total;
    ListAssets({"", "", true}, [&](const core::FixedAssetRecord &r) {
        const int last = LastPlanRow(r);
        for (int i = 0; i <= last; ++i) {
            if (r.RowYear[i] != year || (registeredOnly && r.RowRegistered[i] != 1)) continue;
            const core::Money amount = core::Money::FromDouble(r.RowTotalQuota[i]);
            total += amount;
            if (grouping == SummaryGrouping::kGeneral) continue;
            const std::string &key = grouping == SummaryGrouping::kCategory ? r.Category : r.Class;
            const std::string upper = core::UpperCase(key);
            // Names that differ only in case share a group: "Mobili" met first and "MOBILI" later
            // give one line, "Mobili". The search through a vector keeps the groups in the order
            // first met, which a map sorted by name would lose.
            auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.upper == upper; });
            if (group == groups.end()) groups.push_back({key, upper, amount});
            else group->sum += amount;
        }
    });
    std::vector<std::string> lines;
    // With no quota in the year this is still one line with a zero total; the grouped forms then
    // give just the separator and the total.
    if (grouping == SummaryGrouping::kGeneral) return {QuotaLine("Totale:", total)};
    for (const Group &g : groups) lines.push_back(QuotaLine(g.name, g.sum));
    lines.push_back(std::string(31, ' ') + std::string(14, '-'));
    lines.push_back(QuotaLine("Totale", total));
    return lines;
}

}  // namespace assets
