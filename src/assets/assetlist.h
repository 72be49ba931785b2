// The lines of the list of fixed assets, "ELENCO BENI AMMORTIZZABILI": one line per asset with the
// total of its plan, the part registered by the yearly runs and the residual, then the grand totals.
#pragma once

#include "core/money.h"
#include "core/records.h"

#include <functional>
#include <string>
#include <vector>

namespace assets {

struct AssetListFilter {
    std::string category;     // empty: every category
    std::string assetClass;   // empty: every class
    bool disposedToo = false;
};

// Figures of one asset over its plan rows: the plan total, the registered part and the residual.
struct AssetFigures {
    core::Money total;
    core::Money registered;
    core::Money residual;
};

AssetFigures FiguresOf(const core::FixedAssetRecord &record);

// The index of the last row of the asset's plan (field 10), held within the 61 rows.
int LastPlanRow(const core::FixedAssetRecord &record);

// An asset's line: the description in 30 characters, then "Da ammortizz." (14), "Già ammortizz." (16) and
// "Residuo da amm." (16), each after a blank of its own, the captions ending over their figures (columns 45,
// 62 and 79); a figure longer than its column is printed whole and pushes the rest of its line.
constexpr int kAssetListRuleWidth = 88;
std::string AssetListTitle();
std::string AssetListColumns();
std::string AssetListLine(const std::string &description, const AssetFigures &figures, bool disposed);
std::string AssetListUnderline();
std::string AssetListTotals(const AssetFigures &totals);

// Each asset the filter takes, in description order. Opens and closes the assets archive; a read that
// fails ends the list.
void ListAssets(const AssetListFilter &filter, const std::function<void(const core::FixedAssetRecord &)> &listed);

enum class SummaryGrouping { kGeneral, kCategory, kClass };

// A line of the quotas of a year (the run's list and the summary): the name padded to 31, so that a
// name of the whole 30 characters keeps a blank before the quota, and the quota right-aligned in 14.
std::string QuotaLine(const std::string &name, core::Money quota);

// The summary of the total quotas of the plan rows of `year` over every asset, disposed ones too (only
// the registered quotas with `registeredOnly`): "Totale:" alone, or one line per category or class in
// the order first met, named as first met, then the separator and "Totale".
std::vector<std::string> DepreciationSummary(int year, SummaryGrouping grouping, bool registeredOnly);

}  // namespace assets
