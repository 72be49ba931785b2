/*
 * Computes depreciation plans and keeps their percentages in step when a cell is edited.
 * ComputeDepreciationPlan() builds the rows from cost and rate, and expects inputs that
 * CheckPlanInputs() has let through. RecalculatePlanRow() changes one row of such a plan, then
 * cuts or extends the rows around 100 percent. Amounts are summed and compared as core::Money, so
 * that leftovers of double arithmetic do not decide a case. The cell functions at the end filter
 * keys and check typed values against the limits of their column.
 */
#include "assets/plan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/money.h"
#include "core/text.h"

namespace assets {

using core::Money;

const char *const kTooManyRowsMessage = "Il piano di ammortamento non può avere più di 61 righe";

namespace {

// Maps a grid column to its numeric field. A column without one gives nullptr, which CellNumber()
// reads as 0 and SetCellNumber() ignores.
double PlanRow::*NumberMember(int column) {
    switch (column) {
        case kColCost: return &PlanRow::cost;
        case kColOrdinaryPct: return &PlanRow::ordinaryPct;
        case kColAdjustPct: return &PlanRow::adjustPct;
        case kColTotalPct: return &PlanRow::totalPct;
        case kColOrdinaryQuota: return &PlanRow::ordinaryQuota;
        case kColAnticipatedPct: return &PlanRow::anticipatedPct;
        case kColAnticipatedQuota: return &PlanRow::anticipatedQuota;
        case kColTotalQuota: return &PlanRow::totalQuota;
        default: return nullptr;
    }
}

bool RateAccepted(double rate) { return rate >= 2 && rate <= 100; }

// A row of the plan as a new plan or an appended row has it: percentage `pct` and its quota.
PlanRow FreshRow(int index, int year, double cost, double pct) {
    PlanRow row;
    row.number = std::to_string(index + 1);
    row.year = std::to_string(year);
    row.cost = cost;
    row.ordinaryPct = pct;
    row.totalPct = pct;
    row.ordinaryQuota = cost * pct / 100;
    row.totalQuota = row.ordinaryQuota;
    return row;
}

// The row appended after the last one: its number and year follow the last row's.
PlanRow AppendedRow(const PlanRow &last, double pct) {
    // The zeros for index and year are placeholders, overwritten by the next two lines.
    PlanRow row = FreshRow(0, 0, last.cost, pct);
    row.number = std::to_string(std::atoi(last.number.c_str()) + 1);
    row.year = std::to_string(std::atoi(last.year.c_str()) + 1);
    return row;
}

}  // namespace

double CellNumber(const PlanRow &row, int column) {
    const auto member = NumberMember(column);
    return member ? row.*member : 0;
}

void SetCellNumber(PlanRow &row, int column, double value) {
    if (const auto member = NumberMember(column)) row.*member = value;
}

// Uses the same bounds as RateAccepted(), 2 and 100 both allowed; the two must change together.
std::optional<std::string> RateMessage(double rate) {
    if (rate < 2) return std::string("La percentuale non può essere minore del 2%");
    if (rate > 100) return std::string("La percentuale non può essere maggiore del 100%");
    return std::nullopt;
}

std::optional<PlanRefusal> CheckPlanInputs(double amount, double alreadyDepreciated, double toDepreciate,
                                           double rate, bool checkAmounts) {
    if (checkAmounts) {
        const Money difference = Money::FromDouble(amount) - Money::FromDouble(alreadyDepreciated);
        if (difference < Money()) return PlanRefusal{"Importo da ammortizzare negativo"};
        if (difference == Money()) return PlanRefusal{"Importo da ammortizzare uguale a zero"};
    }
    // Tested before RateMessage(), which would otherwise answer a rate of 0 with the message for
    // rates below 2%. The empty refusal stops the plan without giving a text.
    if (rate == 0) return PlanRefusal{};
    if (const auto message = RateMessage(rate)) return PlanRefusal{*message};
    if (Money::FromDouble(toDepreciate) == Money()) return PlanRefusal{};
    return std::nullopt;
}

Plan ComputeDepreciationPlan(double toDepreciate, double rate, bool halfFirstYear, int purchaseYear) {
    std::vector<double> percentages;
    if (!halfFirstYear) {
        // The number of rows is 100 / rate with halves to the even neighbour; the rows need not reach 100.
        const int count = static_cast<int>(std::nearbyint(100.0 / rate));
        // A rate of 30 gives 3 rows (90%), a rate of 40 gives 2, as 2.5 goes to the even number.
        // The last row's quota makes up for what is missing below.
        percentages.assign(static_cast<std::size_t>(count), rate);
    } else {
        // With a rate of 20 the first row gets 10, four full rows bring the sum to 90, and the
        // remainder adds a sixth row of 10.
        const double first = rate / 2;
        const int full = static_cast<int>(std::floor(Money::FromDouble(100.0 - first).toDouble() / rate));
        percentages.push_back(first);
        double sum = first;
        for (int i = 1; i <= full; ++i) {
            percentages.push_back(rate);
            sum += rate;   // not an amount: percentages of the cost
        }
        // Taken with four decimals, so that no row of a few billionths of a percent follows.
        const Money remainder = Money::FromDouble(100.0 - sum);
        if (remainder > Money()) percentages.push_back(remainder.toDouble());
    }
    if (percentages.empty()) percentages.push_back(rate);   // not reached with a rate from 2 to 100
    // The smallest accepted rate, 2%, gives 50 rows, or 51 with the halved first year, so accepted
    // rates stay below this limit.
    if (percentages.size() > static_cast<std::size_t>(kMaxPlanRows)) percentages.resize(kMaxPlanRows);

    Plan plan;
    plan.rows.clear();
    Money sum;
    for (std::size_t i = 0; i < percentages.size(); ++i) {
        PlanRow row = FreshRow(static_cast<int>(i), purchaseYear + static_cast<int>(i), toDepreciate, percentages[i]);
        // The sum is built from the rounded quotas, so the difference taken after the loop
        // includes the rounding of each row.
        const Money rounded = Money::FromDouble(row.totalQuota).toCentHalfUp();
        row.totalQuota = rounded.toDouble();
        sum += rounded;
        plan.rows.push_back(row);
    }
    // The last quota absorbs the difference, while its percentage stays. For 1000 at 30% the
    // quotas are 300, 300 and 400; at 60% the two rows give 600 and, after a difference of -200,
    // 400.
    const Money difference = Money::FromDouble(toDepreciate) - sum;
    if (difference != Money()) {
        PlanRow &last = plan.rows.back();
        last.totalQuota = (Money::FromDouble(last.totalQuota) + difference).toDouble();
    }
    return plan;
}

// Applies the edit to a copy, walks the percentages up to 100, then cuts the surplus or appends
// rows, and finally recomputes the quotas. With protectRegisteredRows set, registered rows keep
// their percentages and quotas.
EditOutcome RecalculatePlanRow(Plan &plan, int row, int column, double value, const std::string &note, double rate,
                               const PlanEditOptions &options) {
    if (row < 0 || row > plan.PlanLastRow()) return EditOutcome::kRefused;
    const bool kept = options.protectRegisteredRows;
    // A note touches no figures, so it is accepted even on a registered row and whatever the rate.
    if (column == kColNote) {
        plan.rows[static_cast<std::size_t>(row)].note = note;
        return EditOutcome::kAccepted;
    }
    if (column != kColAdjustPct && column != kColAnticipatedPct) return EditOutcome::kRefused;
    if (kept && plan.rows[static_cast<std::size_t>(row)].registered) return EditOutcome::kRefused;
    if (!RateAccepted(rate)) return EditOutcome::kRefused;

    // Worked on a copy: a refused edit leaves the plan as it was.
    std::vector<PlanRow> rows = plan.rows;
    PlanRow &edited = rows[static_cast<std::size_t>(row)];
    if (column == kColAdjustPct) {
        edited.adjustPct = value;
        edited.totalPct = edited.ordinaryPct + value;
        // An ordinary 20 with an adjustment of -30 counts as 0, not -10; adjustPct itself keeps
        // the -30.
        if (edited.totalPct < 0) edited.totalPct = 0;
    } else {
        edited.anticipatedPct = value;
        edited.anticipatedQuota = edited.cost * value / 100;
    }

    const std::size_t entryLast = rows.size() - 1;
    const auto changeable = [&](const PlanRow &r) { return !(kept && r.registered); };

    // An edit before the last row gives the last row the rate back.
    if (static_cast<std::size_t>(row) < entryLast && changeable(rows[entryLast])) {
        // The last row may hold only the remainder left by an earlier edit. At the full rate it
        // can be cut afresh below, or count whole if the sum falls short.
        rows[entryLast].ordinaryPct = rate;
        rows[entryLast].totalPct = rate;
    }

    // The walk: the first row where the percentages reach 100 becomes the last.
    Money running;
    const Money hundred = Money::FromDouble(100);
    std::size_t last = entryLast;
    for (std::size_t i = 0; i <= entryLast; ++i) {
        running += Money::FromDouble(rows[i].totalPct);
        running += Money::FromDouble(rows[i].anticipatedPct);
        if (running >= hundred) {
            last = i;
            break;
        }
    }
    rows.resize(last + 1);

    if (running > hundred) {
        double before = 0;
        // not an amount: the percentages of the rows before the last
        for (std::size_t i = 0; i < last; ++i) before += rows[i].totalPct + rows[i].anticipatedPct;
        // Five rows of 20 with the first raised to 30 reach 110 at the fifth; 90 stand before it,
        // so it is cut to 10.
        if (changeable(rows[last])) {
            rows[last].ordinaryPct = 100 - before;
            rows[last].totalPct = 100 - before;
        }
    } else if (running < hundred) {
        double sum = 0;
        for (const auto &r : rows) sum += r.totalPct + r.anticipatedPct;   // not an amount: percentages
        // Taken with four decimals, so that no row of a few billionths of a percent is appended.
        Money remaining = hundred - Money::FromDouble(sum);
        const Money step = Money::FromDouble(rate);
        const auto append = [&](Money pct) { rows.push_back(AppendedRow(rows.back(), pct.toDouble())); };
        // Five rows of 20 with one lowered to 10 leave 10 missing, which fits in a single appended
        // row.
        if (remaining <= step) {
            append(remaining);
        } else {
            append(step);
            remaining -= step;
            while (remaining > Money()) {
                // One row over the limit is enough for the check below to refuse the edit, so the
                // loop need not go on.
                if (rows.size() > static_cast<std::size_t>(kMaxPlanRows)) break;
                append(remaining > step ? step : remaining);
                remaining -= step;
            }
        }
        if (rows.size() > static_cast<std::size_t>(kMaxPlanRows)) return EditOutcome::kTooManyRows;
    }

    // Recomputes every changeable row, since the last one may have a new percentage as well. These
    // quotas keep full precision; rounding to the cent belongs to ComputeDepreciationPlan().
    for (auto &r : rows) {
        if (!changeable(r)) continue;
        r.ordinaryQuota = r.cost * r.totalPct / 100;
        r.totalQuota = r.ordinaryQuota + r.anticipatedQuota;
    }
    plan.rows = std::move(rows);
    return EditOutcome::kAccepted;
}

// Each quota becomes Money before it is added, so QuotasExceed() compares whole units, and a total
// equal to the amount does not exceed it.
std::int64_t TotalQuotaUnits(const Plan &plan) {
    Money sum;
    for (const auto &r : plan.rows) sum += Money::FromDouble(r.totalQuota);
    return sum.units();
}

bool QuotasExceed(const Plan &plan, double toDepreciate) {
    return TotalQuotaUnits(plan) > Money::FromDouble(toDepreciate).units();
}

// Lets Tab, Enter and Backspace (9, 13, 8) through. A minus is accepted only in an empty cell, and
// after "12,5" neither comma nor point is. A minus in a column that allows no negative value is
// caught later by ReadPlanCell().
bool FilterPlanKey(int column, const std::string &cellText, int key) {
    if (key == 9 || key == 13) return true;
    if (column == kColNote || key == 8) return true;
    if (key == '-') return cellText.empty();
    if (key == ',' || key == '.') return cellText.find(',') == std::string::npos;
    return key >= '0' && key <= '9';
}

// A limited column takes 0 to 99.99, the adjustment column -100 to 99.99. An unlisted column goes
// up to the largest amount, and only the adjustment may go as far below zero.
PlanCellRange PlanCellLimits(int column, const std::vector<int> &limitedColumns) {
    constexpr double kLargestAmount = 99999999999.99;   // the largest amount a number box takes
    const bool limited = std::find(limitedColumns.begin(), limitedColumns.end(), column) != limitedColumns.end();
    const double minimum = column == kColAdjustPct ? (limited ? -100 : -kLargestAmount) : 0;
    return {minimum, limited ? 99.99 : kLargestAmount};
}

std::optional<double> ReadPlanCell(int column, const std::string &text, const std::vector<int> &limitedColumns) {
    const core::TypedNumber read = core::ReadTypedNumber(text, 2);
    if (read.reading != core::TypedNumber::Number) return std::nullopt;
    const PlanCellRange range = PlanCellLimits(column, limitedColumns);
    if (read.value < range.minimum || read.value > range.maximum) return std::nullopt;
    return read.value;
}

// Tells apart the two cases for which ReadPlanCell() gives nothing: a text that is no number
// yields no words, a number out of range yields the message. Both must use the same limits, or a
// refusal would go unexplained.
std::string PlanCellRefusal(int column, const std::string &text, const std::vector<int> &limitedColumns) {
    const core::TypedNumber read = core::ReadTypedNumber(text, 2);
    if (read.reading != core::TypedNumber::Number) return {};
    const PlanCellRange range = PlanCellLimits(column, limitedColumns);
    if (read.value >= range.minimum && read.value <= range.maximum) return {};
    return core::RangeMessage(range.minimum, range.maximum, 2);
}

}  // namespace assets
