// The accounting reports, recomputed from the VAT lines of the purchases (ia), the sales (iv) and the
// receipts (ic): the account card.
#pragma once

#include "core/money.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace reports {

// A record of the chart of accounts, found by its description.
struct ChartAccount {
    std::string code;          // primary key of pc
    std::string description;   // the description as stored
};

// Reads the chart (pc, open for the program's life) by description; only a record of one of `kinds`
// ("m" master, "cc" ordinary account) answers.
std::optional<ChartAccount> FindChartAccount(const std::string &description, std::initializer_list<const char *> kinds);

// One line of the account card.
struct CardLine {
    std::string dateKey;        // registration date, yyyymmdd
    std::string protocol;
    std::string number;
    std::string documentDate;
    std::string description;
    core::Money amount;         // taxable amount and amount outside VAT
};

// Every VAT line posted to `accountCode` with a registration date from `fromKey` to `toKey` (both
// included), purchases, then sales, then receipts, in the order of their date indexes, then sorted by
// date keeping that order within a day.
std::vector<CardLine> CollectCardLines(const std::string &accountCode, const std::string &fromKey,
                                       const std::string &toKey);

inline constexpr int kCardRuleWidth = 95;
std::string CardTitle(const std::string &today, const std::string &accountDescription);
std::string CardColumns();
std::string CardPrintLine(const CardLine &line);
core::Money CardTotal(const std::vector<CardLine> &lines);
std::string CardTotalLine(core::Money total);

}  // namespace reports

namespace reports {

// One master (or account) of the chart with the sum of the VAT lines posted to it.
struct MasterTotal {
    std::string code;
    std::string description;
    std::string nature;   // "r" revenues, "c" costs; any other nature is in neither list
    core::Money sum;
    core::Money forecast;   // the budget report: the budget of the chosen month
};

// Every record of the chart of `kind` in the order of the kind index, with the VAT lines registered from
// `fromKey` to `toKey` (both included; without `filter` every line): for masters ("m") the lines of
// their accounts, for ordinary accounts ("cc") their own lines.
std::vector<MasterTotal> ComputeEntryTotals(const std::string &kind, const std::string &fromKey,
                                            const std::string &toKey, bool filter);

// Every master of the chart (pc, open for the program's life) in the order of the kind index, each with
// the taxable amounts and the amounts outside VAT of the purchase, sales and receipts lines posted to
// its accounts; with `filter` only the lines registered from `fromKey` to `toKey` (both included).
std::vector<MasterTotal> ComputeMasterTotals(const std::string &fromKey, const std::string &toKey, bool filter);

// A master's description in 30 columns, a blank, and its sum right-aligned in the next 14.
std::string MasterLine(const MasterTotal &master);
// A label filled to 30 columns, a blank, and an amount right-aligned in the next 14.
std::string TotalLine(const std::string &label, core::Money amount);
// The sum of the masters of one nature.
core::Money NatureTotal(const std::vector<MasterTotal> &masters, const std::string &nature);

inline constexpr int kSummaryRuleWidth = 95;
std::string SummaryTitle(const std::string &today);
std::string SummaryColumns();

// The budget report: the masters ("m") or the accounts ("cc") with the lines registered up to `toKey`
// and the budget of `month` (1 to 12; any other month gives no budget).
std::vector<MasterTotal> ComputeBudgetComparison(const std::string &kind, const std::string &toKey, int month);
// A label in 30 columns, then the registered amount, the budget and their difference in 14 each, each
// after a blank (a label and the figures may fill their columns).
std::string BudgetLine(const std::string &label, core::Money actual, core::Money forecast);
core::Money NatureForecast(const std::vector<MasterTotal> &masters, const std::string &nature);
inline constexpr int kBudgetRuleWidth = 95;
std::string BudgetTitle(const std::string &today);
std::string BudgetColumns();

}  // namespace reports

namespace reports {

// The twelve monthly amounts of a budget, January first.
using BudgetMonths = std::array<double, 12>;

// The budget of a master or account (archive bp); twelve zeros when it has none.
BudgetMonths LoadBudget(const std::string &code);
// Stores the budget of a master or account as the window changed it from `loaded` (the months it showed):
// under the year's posting lock the months in which `months` differs from `loaded` are laid over the
// budget as it stands then, so that a month another workstation stored meanwhile, and this window's user
// did not change, stays. False when the read or the write failed (reported).
bool SaveBudget(const std::string &code, const BudgetMonths &loaded, const BudgetMonths &months);

}  // namespace reports
