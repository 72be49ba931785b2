// The yearly depreciation run and its undo: the registered flag of every plan row of one calendar year
// is set (or cleared again) in every asset not disposed of, for all assets or those of one category
// and/or one class. The list of the quotas the run would touch comes from the same scan.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assets {

// What the year box holds: nothing (the buttons do nothing), a year outside 1940 to 2100 (a beep and the
// focus back), or a year to work on.
enum class RunYear { kEmpty, kOutOfRange, kValid };
RunYear CheckRunYear(const std::string &text, int &year);

// The run marks the rows not yet registered; the undo clears the registered ones.
enum class RunDirection { kRegister, kUndo };

struct YearRunFilter {
    int year = 0;
    std::string category;     // "Categoria": empty, or the whole category in any letter case
    std::string assetClass;   // "Classe": the same for the class
};

// The quota lines of the rows the run (or the undo) would change, in description order and within an
// asset in row order, each a QuotaLine of the description and the total quota.
std::vector<std::string> YearQuotaLines(const YearRunFilter &filter, RunDirection direction);

// Called after each asset rewritten, with the count done and the count to do.
using RunProgress = std::function<void(int done, int total)>;

// Changes the flags of every selected row and rewrites each asset touched once, all in one posting:
// either every asset is changed or none. Returns false after a failure was reported.
bool RunYearDepreciation(const YearRunFilter &filter, RunDirection direction, const RunProgress &progress = {});

}  // namespace assets
