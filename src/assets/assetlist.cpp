#include "assets/assetlist.h"

#include "assets/asset.h"
#include "core/archives.h"
#include "core/state.h"
#include "core/text.h"

#include <algorithm>

namespace assets {

namespace {
std::string Amount(double value, std::size_t width) {
    return core::RightField(core::FormatNumber(value, "###,###,##0.00"), width);
}
}  // namespace

AssetFigures FiguresOf(const core::FixedAssetRecord &r) {
    AssetFigures f;
    const int last = std::clamp<int>(r.LastRow, 0, static_cast<int>(core::FixedAssetRecord::kPlanRows) - 1);
    for (int i = 0; i <= last; ++i) {
        f.total += r.RowTotalQuota[i];
        if (r.RowRegistered[i] == 1) f.registered += r.RowTotalQuota[i];
    }
    f.residual = f.total - f.registered;
    return f;
}

std::string AssetListTitle() { return std::string(33, ' ') + "ELENCO BENI AMMORTIZZABILI "; }

std::string AssetListColumns() {
    return "Descrizione                    Da ammortizz.  Già ammortizz. Residuo da amm.";
}

std::string AssetListLine(const std::string &description, const AssetFigures &f, bool disposed) {
    std::string line = core::LeftField(description, 30) + Amount(f.total, 14) + Amount(f.registered, 16) +
                       Amount(f.residual, 16);
    if (disposed) line += " dismesso";
    return line;
}

std::string AssetListUnderline() { return std::string(30, ' ') + std::string(46, '-'); }

std::string AssetListTotals(const AssetFigures &t) {
    return std::string(30, ' ') + Amount(t.total, 14) + Amount(t.registered, 16) + Amount(t.residual, 16);
}

void ListAssets(const AssetListFilter &filter, const std::function<void(const core::FixedAssetRecord &)> &listed) {
    auto &s = core::State();
    core::OpenAssetsArchive();
    if (s.ArchiveStatus != 0) return;   // reported by the open
    core::ArchiveBOF(s.hAssets, 1);
    core::FixedAssetRecord r;
    while (core::ArchiveGet(s.hAssets, 1, isam::kReadNext, "", r) == 0) {
        if ((filter.disposedToo || r.Disposed == 0) && FilterAccepts(filter.category, r.Category) &&
            FilterAccepts(filter.assetClass, r.Class))
            listed(r);
    }
    s.ArchiveStatus = 0;
    core::CloseAssetsArchive();
}

}  // namespace assets
