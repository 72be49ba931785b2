// The depreciation plan: computed from amount, rate and first-year reduction; reworked after an edit.
#include "assets/plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using assets::ComputeDepreciationPlan;
using assets::EditOutcome;
using assets::Plan;
using assets::PlanEditOptions;
using assets::RecalculatePlanRow;

// Values are read by column number through CellNumber, so the tables of expected values can be
// compared with a whole column in row order.
std::vector<double> Column(const Plan &plan, int column) {
    std::vector<double> values;
    for (const auto &r : plan.rows) values.push_back(assets::CellNumber(r, column));
    return values;
}

std::vector<std::string> Years(const Plan &plan) {
    std::vector<std::string> years;
    for (const auto &r : plan.rows) years.push_back(r.year);
    return years;
}

void ExpectNear(const std::vector<double> &actual, const std::vector<double> &expected, const char *what) {
    // The sizes must agree before the loop indexes both lists. On a mismatch this returns from the
    // helper only, and the calling test goes on. The tolerance of 1e-9 absorbs binary rounding but
    // still tells 250.0025 from 250.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " row " << i;
}

// The percentages are expected in both the ordinary and the total column, because a fresh plan has
// no adjustment. The totals are the quotas rounded to cents.
struct ComputeCase {
    double amount, rate;
    bool half;
    std::vector<double> pct, total;
};

TEST(ComputeDepreciationPlan, RowsPercentagesAndRoundedTotals) {
    // The number of rows is 100 / rate rounded to a whole number: 6.67 gives 7 and 3.33 gives 3,
    // but 2.5 gives 2, so a half does not go up here. Halving the first year adds one row, and the
    // last row takes the rest: 15 + 30 + 30 leaves 25. Without halving the last row keeps the full
    // rate while its total takes what is left of the amount: at 15 % six rows of 150 leave 100,
    // and at 33.33 % two of 411.48 leave 411.60 of 1234.56.
    const ComputeCase cases[] = {
        {1000, 20, true, {10, 20, 20, 20, 20, 10}, {100, 200, 200, 200, 200, 100}},
        {1000, 20, false, {20, 20, 20, 20, 20}, {200, 200, 200, 200, 200}},
        {1000, 40, false, {40, 40}, {400, 600}},                              // 2.5 rows go to 2
        {1000, 15, false, {15, 15, 15, 15, 15, 15, 15}, {150, 150, 150, 150, 150, 150, 100}},
        {1000, 30, true, {15, 30, 30, 25}, {150, 300, 300, 250}},
        {1000, 100, false, {100}, {1000}},
        {1000, 100, true, {50, 50}, {500, 500}},
        {10.05, 50, false, {50, 50}, {5.03, 5.02}},
        {1000.01, 25, false, {25, 25, 25, 25}, {250, 250, 250, 250.01}},
        {1234.56, 33.33, false, {33.33, 33.33, 33.33}, {411.48, 411.48, 411.60}},
        {1000, 13, false, {13, 13, 13, 13, 13, 13, 13, 13}, {130, 130, 130, 130, 130, 130, 130, 90}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " at " << c.rate << (c.half ? " halved" : ""));
        const Plan plan = ComputeDepreciationPlan(c.amount, c.rate, c.half, 2024);
        ExpectNear(Column(plan, assets::kColOrdinaryPct), c.pct, "% Ord.");
        ExpectNear(Column(plan, assets::kColTotalPct), c.pct, "% Tot.");
        ExpectNear(Column(plan, assets::kColTotalQuota), c.total, "Totale");
    }
}

TEST(ComputeDepreciationPlan, NumbersYearsAndUnroundedOrdinaryQuotas) {
    const Plan plan = ComputeDepreciationPlan(1000, 20, true, 2024);
    EXPECT_EQ(Years(plan), (std::vector<std::string>{"2024", "2025", "2026", "2027", "2028", "2029"}));
    EXPECT_EQ(plan.rows[0].number, "1");
    EXPECT_EQ(plan.rows[5].number, "6");
    // PlanLastRow is an index from zero, so six rows give 5.
    EXPECT_EQ(plan.PlanLastRow(), 5);
    for (const auto &r : plan.rows) {
        EXPECT_EQ(r.cost, 1000);
        EXPECT_EQ(r.adjustPct, 0);
        EXPECT_EQ(r.anticipatedPct, 0);
        EXPECT_EQ(r.note, "");
    }
    // The rounding difference lands on the last Totale only.
    const Plan odd = ComputeDepreciationPlan(10.05, 50, false, 2024);
    // Half of 10.05 is 5.025 in both rows of the ordinary quota, while the totals of the same plan
    // are 5.03 and 5.02.
    ExpectNear(Column(odd, assets::kColOrdinaryQuota), {5.025, 5.025}, "Quota ord.");
    const Plan fifteen = ComputeDepreciationPlan(1000, 15, false, 2024);
    // The last ordinary quota stays at the full 15 %, though the total of that row is cut to 100
    // to close the amount.
    EXPECT_NEAR(fifteen.rows.back().ordinaryQuota, 150, 1e-9);
    const Plan cent = ComputeDepreciationPlan(1000.01, 25, false, 2024);
    // The ordinary quota keeps the quarter of a cent that the total, 250, has lost.
    EXPECT_NEAR(cent.rows[0].ordinaryQuota, 250.0025, 1e-9);
}

TEST(ComputeDepreciationPlan, LongestPlans) {
    // 2 % is the lowest rate CheckPlanInputs accepts, so it gives the longest computed plans: 50
    // full rows, or 51 with the first year halved, where 1 + 49 * 2 + 1 makes 100.
    const Plan halved = ComputeDepreciationPlan(1000, 2, true, 2024);
    ASSERT_EQ(halved.rows.size(), 51u);
    EXPECT_EQ(halved.rows.front().totalPct, 1);
    EXPECT_EQ(halved.rows[25].totalPct, 2);
    EXPECT_NEAR(halved.rows.back().totalPct, 1, 1e-9);
    EXPECT_EQ(ComputeDepreciationPlan(1000, 2, false, 2024).rows.size(), 50u);
    EXPECT_EQ(ComputeDepreciationPlan(1000, 8, false, 2024).rows.size(), 12u);   // 12.5 goes to 12
}

TEST(CheckPlanInputs, RefusalsInOrder) {
    struct Case {
        double amount, already, toDepreciate, rate;
        bool checkAmounts;
        const char *message;   // nullptr: accepted; "": a beep only
    };
    // The amounts are judged before the rate, and the negative case before the zero one. With the
    // amount checks on, zero left to depreciate is told in words when the amount is used up by
    // what was already depreciated, as in the second case, but gives a bare beep when nothing was
    // depreciated. A rate of 0 also just beeps, while 1 gets the message about the minimum. With
    // the checks off, zero to depreciate still beeps.
    const Case cases[] = {
        {500, 600, -100, 20, true, "Importo da ammortizzare negativo"},
        {1000, 1000, 0, 20, true, "Importo da ammortizzare uguale a zero"},
        {1000, 0, 1000, 0, true, ""},
        {1000, 0, 1000, 1, true, "La percentuale non può essere minore del 2%"},
        {1000, 0, 1000, 101, true, "La percentuale non può essere maggiore del 100%"},
        {1000, 0, 0, 20, true, ""},
        {1000, 0, 1000, 20, true, nullptr},
        {500, 600, 1000, 20, false, nullptr},   // the change form checks no amounts
        {1000, 0, 0, 20, false, ""},
    };
    for (const auto &c : cases) {
        const auto refusal = assets::CheckPlanInputs(c.amount, c.already, c.toDepreciate, c.rate, c.checkAmounts);
        // A null pointer and an empty string mean different things here, so the pointer is tested
        // before any text is compared.
        if (!c.message) {
            EXPECT_FALSE(refusal) << c.amount << " " << c.rate;
        } else {
            // Fatal, because the next line reads the refusal and needs one to be there.
            ASSERT_TRUE(refusal) << c.amount << " " << c.rate;
            EXPECT_EQ(refusal->message, c.message);
        }
    }
}

// Five rows of 20 % over 1000 from 2024, as the edits below start.
Plan FiveOfTwenty() { return ComputeDepreciationPlan(1000, 20, false, 2024); }

// The value is typed into the given cell while the rate box holds the given rate, which need not
// be the plan's own. The last field is what QuotasExceed must answer afterwards.
struct EditCase {
    const char *what;
    int row, column;
    double value, rate;
    std::vector<double> totalPct, totalQuota;
    bool exceeds;
};

TEST(RecalculatePlanRow, RebalancesToOneHundred) {
    // The last row is cut, dropped or followed by new rows until the percentages make 100. Adding
    // 10 to row 0 gives 30 + 20 + 20 + 20, so the last falls to 10. An anticipated 20 in row 1
    // counts towards the 100 without showing in the total percentage: that row's quota is 400 and
    // the fifth row goes. With the rate at 10, the last row is first reset to 10, the sum is 70,
    // and three rows of 10 follow.
    const EditCase cases[] = {
        {"increase row 0", 0, assets::kColAdjustPct, 10, 20, {30, 20, 20, 20, 10}, {300, 200, 200, 200, 100}, false},
        {"reduce row 0 to nothing", 0, assets::kColAdjustPct, -20, 20, {0, 20, 20, 20, 20, 20},
         {0, 200, 200, 200, 200, 200}, false},
        {"below zero counts as zero", 0, assets::kColAdjustPct, -30, 20, {0, 20, 20, 20, 20, 20},
         {0, 200, 200, 200, 200, 200}, false},
        {"anticipated in row 1", 1, assets::kColAnticipatedPct, 20, 20, {20, 20, 20, 20}, {200, 400, 200, 200}, false},
        {"anticipated in the last row", 4, assets::kColAnticipatedPct, 10, 20, {20, 20, 20, 20, 20},
         {200, 200, 200, 200, 300}, true},
        {"increase of the last row", 4, assets::kColAdjustPct, 10, 20, {20, 20, 20, 20, 20},
         {200, 200, 200, 200, 200}, false},
        {"reduction of the last row", 4, assets::kColAdjustPct, -10, 20, {20, 20, 20, 20, 10, 10},
         {200, 200, 200, 200, 100, 100}, false},
        {"rate box changed to 10", 0, assets::kColAdjustPct, -20, 10, {0, 20, 20, 20, 10, 10, 10, 10},
         {0, 200, 200, 200, 100, 100, 100, 100}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh plan for each case, because the edit changes the plan in place.
        Plan plan = FiveOfTwenty();
        ASSERT_EQ(RecalculatePlanRow(plan, c.row, c.column, c.value, "", c.rate), EditOutcome::kAccepted);
        ExpectNear(Column(plan, assets::kColTotalPct), c.totalPct, "% Tot.");
        ExpectNear(Column(plan, assets::kColTotalQuota), c.totalQuota, "Totale");
        // Going over the cost does not refuse the edit. An anticipated 10 in the last row makes
        // quotas of 1100 on a cost of 1000, is accepted, and is reported by this separate check.
        EXPECT_EQ(assets::QuotasExceed(plan, 1000), c.exceeds);
    }
}

TEST(RecalculatePlanRow, AppendedRowsFollowTheLastAndKeepTheEditedValue) {
    Plan plan = FiveOfTwenty();
    ASSERT_EQ(RecalculatePlanRow(plan, 4, assets::kColAdjustPct, 10, "", 20), EditOutcome::kAccepted);
    EXPECT_EQ(plan.rows[4].adjustPct, 10);   // the last row's percentages go back, its edit stays
    EXPECT_EQ(plan.rows[4].ordinaryPct, 20);

    Plan longer = FiveOfTwenty();
    ASSERT_EQ(RecalculatePlanRow(longer, 0, assets::kColAdjustPct, -20, "", 20), EditOutcome::kAccepted);
    const auto &added = longer.rows.back();
    // The appended row continues the number and the year of the old last row, 5 and 2028, and
    // takes the cost of the plan and the rate of the box, with no adjustment.
    EXPECT_EQ(added.number, "6");
    EXPECT_EQ(added.year, "2029");
    EXPECT_EQ(added.cost, 1000);
    EXPECT_EQ(added.ordinaryPct, 20);
    EXPECT_EQ(added.adjustPct, 0);
}

TEST(RecalculatePlanRow, NoteAndRefusedEditsLeaveThePlan) {
    Plan plan = FiveOfTwenty();
    ASSERT_EQ(RecalculatePlanRow(plan, 2, assets::kColNote, 0, "revisione", 1), EditOutcome::kAccepted);
    EXPECT_EQ(plan.rows[2].note, "revisione");
    Plan noted = FiveOfTwenty();
    noted.rows[2].note = "revisione";
    EXPECT_EQ(plan, noted);   // a note recalculates nothing, whatever the rate box holds

    // Taken after the accepted note, so a refused edit that lost the note would show up as well.
    const Plan before = plan;
    struct Refused {
        const char *what;
        int row, column;
        double value, rate;
        EditOutcome outcome;
    };
    // The first two differ from an accepted edit by the rate alone, outside 2 to 100. The last row
    // index, 5, is one past the end of five rows.
    const Refused refused[] = {
        {"rate box at 101", 0, assets::kColAdjustPct, 10, 101, EditOutcome::kRefused},
        {"rate box at 1", 0, assets::kColAdjustPct, 10, 1, EditOutcome::kRefused},
        {"a column not typed into", 0, assets::kColTotalPct, 10, 20, EditOutcome::kRefused},
        {"beyond the last row", 5, assets::kColAdjustPct, 10, 20, EditOutcome::kRefused},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(RecalculatePlanRow(plan, c.row, c.column, c.value, "", c.rate), c.outcome) << c.what;
        EXPECT_EQ(plan, before) << c.what;
    }
}

TEST(RecalculatePlanRow, NeverMoreThanSixtyOneRows) {
    // Each row taken to 0 % appends one row of 2 %; 61 rows is a plan that may be stored.
    Plan edge = ComputeDepreciationPlan(1000, 2, false, 2024);   // 50 rows of 2 %
    // Taking 2 off a row of 2 % leaves the sum at 98, and one row of 2 % closes it again. Eleven
    // such edits bring 50 rows to 61.
    for (int row = 0; row < 11; ++row) {
        ASSERT_EQ(RecalculatePlanRow(edge, row, assets::kColAdjustPct, -2, "", 2), EditOutcome::kAccepted) << row;
    }
    EXPECT_EQ(edge.rows.size(), 61u);
    // One more such edit would append a 62nd row: refused, and the plan stays as it was.
    const Plan before = edge;
    EXPECT_EQ(RecalculatePlanRow(edge, 11, assets::kColAdjustPct, -2, "", 2), EditOutcome::kTooManyRows);
    EXPECT_EQ(edge, before);
}

TEST(RecalculatePlanRow, RegisteredRowsKeepTheirBookedValues) {
    // The amount is chosen so that a booked quota and a recomputed one differ: 25 % of 1000.01 is
    // 250.0025, while the computed plan holds 250. A registered row that was recomputed would
    // therefore be noticed.
    Plan plan = ComputeDepreciationPlan(1000.01, 25, false, 2024);
    plan.rows[0].registered = true;
    const PlanEditOptions protect{true};
    // The registered row itself: every column but the note is refused.
    EXPECT_EQ(RecalculatePlanRow(plan, 0, assets::kColAdjustPct, 5, "", 25, protect), EditOutcome::kRefused);
    EXPECT_EQ(RecalculatePlanRow(plan, 0, assets::kColAnticipatedPct, 5, "", 25, protect), EditOutcome::kRefused);
    EXPECT_EQ(RecalculatePlanRow(plan, 0, assets::kColNote, 0, "nota", 25, protect), EditOutcome::kAccepted);
    EXPECT_EQ(plan.rows[0].note, "nota");

    // Typing a zero over a zero changes no percentage, yet the quotas of the unregistered rows are
    // computed again.
    ASSERT_EQ(RecalculatePlanRow(plan, 1, assets::kColAnticipatedPct, 0, "", 25, protect), EditOutcome::kAccepted);
    EXPECT_EQ(plan.rows[0].totalQuota, 250.0);                 // as booked, not 250.0025
    EXPECT_NEAR(plan.rows[1].totalQuota, 250.0025, 1e-9);      // the others are recomputed unrounded

    // Without protection the same edit recomputes the first row as well.
    Plan open = ComputeDepreciationPlan(1000.01, 25, false, 2024);
    ASSERT_EQ(RecalculatePlanRow(open, 1, assets::kColAnticipatedPct, 0, "", 25), EditOutcome::kAccepted);
    EXPECT_NEAR(open.rows[0].totalQuota, 250.0025, 1e-9);

    // A registered last row is neither reset to the rate nor cut to 100.
    Plan tail = FiveOfTwenty();
    tail.rows[4].registered = true;
    // Row 0 goes to 30 %, which brings the sum to 110, and the rate box says 30. An unregistered
    // last row would be reset to the rate and then cut to 10. Registered and protected, it keeps
    // 20 % and 200, and the sum stays above 100.
    ASSERT_EQ(RecalculatePlanRow(tail, 0, assets::kColAdjustPct, 10, "", 30, protect), EditOutcome::kAccepted);
    EXPECT_EQ(tail.rows[4].totalPct, 20);
    EXPECT_EQ(tail.rows[4].totalQuota, 200);
}

// Only a key that can never be part of a number is refused: a letter, a minus after the first character,
// a second comma. Digits are never refused for the value they make (the cell's range is judged when it
// closes): "10" + '0' is kept as typed, to be refused whole as 100.
TEST(FilterPlanKey, TypingRules) {
    // The text is what the cell holds before the key, and the key is a character code.
    struct Case {
        int column;
        const char *text;
        int key;
        bool taken;
    };
    // A dot counts as a decimal sign like the comma, so it is refused after "1,5" but taken in an
    // empty cell. Column 10 takes letters. Codes 8, 9 and 13 are backspace, tab and carriage
    // return, which pass although they are no part of a number.
    const Case cases[] = {
        {7, "1", '0', true},     {7, "10", '0', true},   {7, "99,9", '9', true}, {7, "99", ',', true},
        {4, "", '-', true},      {4, "-", '5', true},    {4, "5", '-', false},   {7, "", '-', true},
        {4, "1,5", ',', false},  {4, "1", 'a', false},   {10, "x", 'a', true},   {10, "", '-', true},
        {4, "10", 8, true},      {7, "99", 9, true},     {7, "99", 13, true},    {4, "-99", '9', true},
        {4, "", '.', true},      {4, "1,5", '.', false}, {3, "10", '0', true},   {4, "123", '4', true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(assets::FilterPlanKey(c.column, c.text, c.key), c.taken)
            << "column " << c.column << " \"" << c.text << "\" + " << static_cast<char>(c.key);
    }
}

// A number cell reads its text whole: past the column's range it is refused with the range in the message;
// a text that says no number with the usual one (no message of its own).
TEST(ReadPlanCell, TheRangeOfEachColumn) {
    // Both functions get this list. The cost is not in it and still has a range of its own.
    const std::vector<int> limited{assets::kColAdjustPct, assets::kColAnticipatedPct};
    const std::string adjust = "Il valore deve essere compreso tra -100,00 e 99,99";
    const std::string percentage = "Il valore deve essere compreso tra 0,00 e 99,99";
    // The two results are read together. A value with an empty refusal is accepted, no value with
    // a text is out of range, and no value with an empty text is not a number, as with "1,2,3".
    // The dot is the decimal sign in "12.5" but separates thousands in the amount "1.234,50". The
    // limit 99,99 is itself allowed.
    const struct {
        int column;
        const char *text;
        std::optional<double> value;
        std::string refusal;
    } cases[] = {
        {assets::kColAdjustPct, "150", std::nullopt, adjust},
        {assets::kColAdjustPct, "1234", std::nullopt, adjust},
        {assets::kColAdjustPct, "-150", std::nullopt, adjust},
        {assets::kColAdjustPct, "-20", -20, ""},
        {assets::kColAdjustPct, "99,99", 99.99, ""},
        {assets::kColAdjustPct, "1,2,3", std::nullopt, ""},
        {assets::kColAnticipatedPct, "100", std::nullopt, percentage},
        {assets::kColAnticipatedPct, "-5", std::nullopt, percentage},
        {assets::kColAnticipatedPct, "12.5", 12.5, ""},
        {assets::kColCost, "1.234,50", 1234.5, ""},   // the cost of a plan typed by hand: an amount
        {assets::kColCost, "-1", std::nullopt, "Il valore deve essere compreso tra 0,00 e 99.999.999.999,99"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("column ") + std::to_string(c.column) + " " + c.text);
        EXPECT_EQ(assets::ReadPlanCell(c.column, c.text, limited), c.value);
        EXPECT_EQ(assets::PlanCellRefusal(c.column, c.text, limited), c.refusal);
    }
}

}  // namespace
