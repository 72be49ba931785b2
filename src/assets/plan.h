// The depreciation plan of a fixed asset: one row per year from the year of purchase, at most 61 rows.
// The plan is computed from the amount to depreciate, the ordinary rate and the first-year reduction,
// and reworked after the user changes one row's reduction or increase or its anticipated percentage, so
// that the percentages reach 100 again. The registration and the change windows share this engine; the
// change window protects the rows whose year the yearly run has already registered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assets {

// The columns of a plan row, as the plan grid shows them.
enum PlanColumn {
    kColNumber = 0,           // row number as text, "1" for row 0
    kColYear = 1,             // "Anno"
    kColCost = 2,             // "Costo": the amount to depreciate
    kColOrdinaryPct = 3,      // "% Ord."
    kColAdjustPct = 4,        // "-Ri +Ac": reduction (negative) or increase (positive)
    kColTotalPct = 5,         // "% Tot." = ordinary + reduction or increase
    kColOrdinaryQuota = 6,    // "Quota ord." = cost × total percentage / 100
    kColAnticipatedPct = 7,   // "% Ant."
    kColAnticipatedQuota = 8, // "Quota ant." = cost × anticipated percentage / 100
    kColTotalQuota = 9,       // "Totale": the quota of the year
    kColNote = 10,            // "Note"
    kPlanColumnCount = 11
};

constexpr int kMaxPlanRows = 61;

struct PlanRow {
    std::string number;   // column 0
    std::string year;     // column 1
    double cost = 0;
    double ordinaryPct = 0;
    double adjustPct = 0;
    double totalPct = 0;
    double ordinaryQuota = 0;
    double anticipatedPct = 0;
    double anticipatedQuota = 0;
    double totalQuota = 0;
    std::string note;
    // The row's year was registered by the yearly run when the asset was loaded (never shown).
    bool registered = false;
    // The row was added by hand after the load ("&Inserisci riga"): it stood in no stored plan.
    bool added = false;

    bool operator==(const PlanRow &) const = default;
};

// Rows 0 to PlanLastRow(); an empty plan is one empty row.
struct Plan {
    std::vector<PlanRow> rows{PlanRow{}};
    int PlanLastRow() const { return static_cast<int>(rows.size()) - 1; }
    bool operator==(const Plan &) const = default;
};

// The value of a numeric column of a row (columns 2 to 9), and its setter.
double CellNumber(const PlanRow &row, int column);
void SetCellNumber(PlanRow &row, int column, double value);

// The message of the rate box for a rate outside 2 to 100, or nothing for a rate it accepts.
std::optional<std::string> RateMessage(double rate);

// Why a plan is not computed: an empty message means a beep only.
struct PlanRefusal {
    std::string message;
};

// The checks before a plan is computed, in their order. `checkAmounts` adds the registration's first
// two (the amount minus the amount already depreciated, negative or zero). A rate of 0 and an amount
// to depreciate of 0 give a beep; another rate outside 2 to 100 gives the rate box's own message. The
// purchase date is checked by the window.
std::optional<PlanRefusal> CheckPlanInputs(double amount, double alreadyDepreciated, double toDepreciate,
                                           double rate, bool checkAmounts);

// A new plan: years from `purchaseYear`, the rows' percentages from the rate (half in the first year
// with `halfFirstYear`), each total quota rounded to the cent and the rounding difference on the last
// row's total quota. The rate must be from 2 to 100 (CheckPlanInputs).
Plan ComputeDepreciationPlan(double toDepreciate, double rate, bool halfFirstYear, int purchaseYear);

// The result of an edit of one plan cell.
enum class EditOutcome {
    kAccepted,         // the plan holds the edit (and is reworked for columns 4 and 7)
    kRefused,          // a beep; the plan is as it was
    kTooManyRows,      // the plan would need more than 61 rows; the plan is as it was
};

struct PlanEditOptions {
    // Rows whose year is registered keep their values: an edit of them (but their note) is refused,
    // and the rework leaves them as they were loaded.
    bool protectRegisteredRows = false;
};

// The message for an edit that would need more than 61 rows (style 48, title "Attenzione").
extern const char *const kTooManyRowsMessage;

// Puts `value` into the cell (row, column) and reworks the plan as the edited column asks: columns 4
// ("-Ri +Ac") and 7 ("% Ant.") bring the percentages back to 100 by cutting or extending the plan and
// recompute every row's quotas, unrounded; column 10 takes the note only. `rate` is the value the rate
// box holds now: outside 2 to 100 the edit is refused. Other columns are never typed into: refused.
// For column 10 the note is `note`, for the others the number is `value`.
EditOutcome RecalculatePlanRow(Plan &plan, int row, int column, double value, const std::string &note, double rate,
                               const PlanEditOptions &options = {});

// The sum of the total quotas of the rows, each taken with four decimals; in ten-thousandths.
std::int64_t TotalQuotaUnits(const Plan &plan);
// True when the sum of the total quotas exceeds the amount to depreciate, compared with four decimals.
bool QuotasExceed(const Plan &plan, double toDepreciate);

// Whether a key typed into the cell of `column` holding `cellText` is taken. `key` is a character code
// (8 Backspace, 9 Tab, 13 Enter). Only a key that can never be part of a number is refused (a letter, a
// minus after the first character, a second comma); a text past the column's range is kept as typed and
// judged whole when the cell closes (ReadPlanCell, PlanCellRefusal).
bool FilterPlanKey(int column, const std::string &cellText, int key);

// The values a number cell of `column` takes. `limitedColumns` are the percentage columns whose number
// may not reach 100 (to 99,99); "-Ri +Ac" alone may be negative, down to -100 (a reduction of the whole
// percentage); any other number cell (the cost of a plan typed by hand) takes an amount from 0.
struct PlanCellRange {
    double minimum;
    double maximum;
};
PlanCellRange PlanCellLimits(int column, const std::vector<int> &limitedColumns);

// What the text of a number cell of `column` says, read as a number box reads it (core::ReadTypedNumber,
// two decimals: "0.5" is 0,5, "1.234" is 1.234): nothing when it says no number or one past the column's
// range (PlanCellLimits).
std::optional<double> ReadPlanCell(int column, const std::string &text, const std::vector<int> &limitedColumns);
// The message that refuses a text that ReadPlanCell does not take: the column's range for a number past
// it (core::RangeMessage); empty for a text that says no number (the usual refusal).
std::string PlanCellRefusal(int column, const std::string &text, const std::vector<int> &limitedColumns);

}  // namespace assets
