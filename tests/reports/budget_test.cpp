// The budget of a master or account: read back, written whole, replaced whole.
#include "reports/reports.h"
#include "reports_fixture.h"
#include "saves_meeting.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Checks that a save merges the typed months into the stored budget, and that the comparison sets
// posted amounts against one month of it. SaveBudget takes the months as they were shown and as
// they are now, so a test that wants a full replacement first passes what LoadBudget returns.
// Stored reads the raw record to see the layout LoadBudget hides. The second half posts sales and
// a receipt over saved budgets and looks up single entries of ComputeBudgetComparison by code.
class Budget : public reportstest::ReportsFixture {
protected:
    static std::optional<core::BudgetRecord> Stored(const std::string &code) {
        std::int32_t h = 0;
        if (core::ArchiveOpen(core::ArchivePath("bp"), h) != 0) return std::nullopt;
        core::BudgetRecord record;
        const bool found = core::ArchiveGet(h, 0, isam::kReadKey, code, record) == 0;
        core::ArchiveClose(h);
        if (!found) return std::nullopt;
        return record;
    }
};

// The same budget stored at two workstations from the months each showed: each month laid over the
// budget as it stands under the year's posting lock, so that March typed here and January typed at the
// other workstation both stand, whichever lands first.
TEST_F(Budget, AMonthStoredAtAnotherWorkstationStaysWhereThisSaveChangedNothing) {
    auto &s = core::State();
    CreateArchives({"pr"});
    OpenCounters();
    for (const testsupport::OtherSave when : {testsupport::OtherSave::LandsBefore, testsupport::OtherSave::HeldInItsCommit}) {
        SCOPED_TRACE(testsupport::Named(when));
        reports::BudgetMonths shown{};
        shown.fill(10);
        // On the second pass the archive still holds 111 and 333 from the first. Giving the loaded
        // months as the base makes those two count as changes, so all twelve return to 10 before
        // the saves meet.
        ASSERT_TRUE(reports::SaveBudget("00003", reports::LoadBudget("00003"), shown));
        reports::BudgetMonths theirs = shown, mine = shown;
        theirs[0] = 111;
        mine[2] = 333;
        const testsupport::Meeting meeting = testsupport::MeetOtherSave(
            when,
            [&] {
                core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
                EXPECT_TRUE(reports::SaveBudget("00003", shown, theirs));
                core::ArchiveClose(s.hProgressivi);
            },
            [&] { EXPECT_TRUE(reports::SaveBudget("00003", shown, mine)); });
        EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
        // A wait is expected only when the other save is held in its commit. Without this check
        // the second case could pass without the two saves ever overlapping.
        EXPECT_EQ(meeting.waits > 0, when == testsupport::OtherSave::HeldInItsCommit);
        reports::BudgetMonths both = shown;
        // Each save changed one month against the shown 10s, so the result is 111 in January, 333
        // in March and 10 elsewhere. A save that wrote its whole array would put 10 back over the
        // other's month.
        both[0] = 111;
        both[2] = 333;
        EXPECT_EQ(reports::LoadBudget("00003"), both);
    }
}

TEST_F(Budget, AnAccountWithoutBudgetHasTwelveZeros) {
    EXPECT_EQ(reports::LoadBudget("00003"), reports::BudgetMonths{});
}

TEST_F(Budget, EverySaveWritesTheWholeRecordWithElementZeroAtZero) {
    reports::BudgetMonths first{};
    // Twelve different values, from 100.5 to 100.5 * 12 = 1206, so that a shifted or swapped month
    // shows.
    for (int m = 0; m < 12; ++m) first[m] = 100.5 * (m + 1);
    ASSERT_TRUE(reports::SaveBudget("00003", reports::LoadBudget("00003"), first));
    auto stored = Stored("00003");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Account, "00003");
    // The record counts months from 1 while BudgetMonths counts from 0: December is first[11] here
    // and Amounts[12] there, and element 0 belongs to no month.
    EXPECT_EQ(stored->Amounts[0], 0);
    EXPECT_EQ(stored->Amounts[12], 1206);
    EXPECT_EQ(reports::LoadBudget("00003"), first);

    reports::BudgetMonths second{};
    // Only March is set. The other eleven months differ from the loaded ones by being zero, so
    // they must be stored as zeros and not keep the first budget's amounts.
    second[2] = 1000;
    ASSERT_TRUE(reports::SaveBudget("00003", reports::LoadBudget("00003"), second));
    EXPECT_EQ(reports::LoadBudget("00003"), second);
    EXPECT_EQ(Stored("00003")->Amounts[0], 0);
    // A master's budget is its own record.
    ASSERT_TRUE(reports::SaveBudget("00004", reports::LoadBudget("00004"), first));
    EXPECT_EQ(reports::LoadBudget("00003"), second);
}

}  // namespace

namespace {

class Comparison : public reportstest::ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        AddSummaryChart();
        reports::BudgetMonths months{};
        months[1] = 50;
        months[2] = 1000;
        ASSERT_TRUE(reports::SaveBudget("00030", reports::LoadBudget("00030"), months));
        // The array still carries 50 for February. The master gets 4000 for March against its
        // account's 1000, so a forecast summed from the accounts cannot be mistaken for the
        // master's own.
        months[2] = 4000;
        ASSERT_TRUE(reports::SaveBudget("00004", reports::LoadBudget("00004"), months));
        // Up to 31 March account 00030 collects 1000 + 500; the 7 of 1 April lies just past the
        // cut-off. Account 00031 has a sale of 20 but no budget.
        Sale("00000001", "10/03/2024", "00001", "00011", "00030", 1000);
        Receipt("00000002", "31/03/2024", "Incassi", "00030", 500);
        Sale("00000003", "01/04/2024", "00002", "00011", "00030", 7);
        Sale("00000004", "05/03/2024", "00003", "00011", "00031", 20);
    }
    static const reports::MasterTotal &Entry(const std::vector<reports::MasterTotal> &entries, const char *code) {
        for (const auto &e : entries)
            if (e.code == code) return e;
        // A reference cannot stand for "not found", so a missing code throws and fails the test
        // with that code as its message. The result points into the vector passed in and must not
        // outlive it.
        throw std::runtime_error(code);
    }
};

TEST_F(Comparison, ByAccountsTheLinesUpToTheCutOffAgainstTheMonthsBudget) {
    const auto entries = reports::ComputeBudgetComparison("cc", "20240331", 3);
    const auto &vendite = Entry(entries, "00030");
    // The last column is the sum less the forecast: 1500 - 1000 = 500. The forecast is March
    // alone; with February's 50 added it would be 1050.
    EXPECT_EQ(reports::BudgetLine(vendite.description, vendite.sum, vendite.forecast),
              "Vendite merci                        1.500,00       1.000,00         500,00");
    EXPECT_EQ(Entry(entries, "00031").forecast, core::Money());
    EXPECT_EQ(Entry(entries, "00031").sum, core::Money::FromDouble(20));
    // One day earlier the receipt of 31 March drops out and leaves 1000. The month is a separate
    // argument from the cut-off: 2 picks February's 50 although the lines run into March.
    EXPECT_EQ(Entry(reports::ComputeBudgetComparison("cc", "20240330", 2), "00030").sum, core::Money::FromDouble(1000));
    EXPECT_EQ(Entry(reports::ComputeBudgetComparison("cc", "20240330", 2), "00030").forecast,
              core::Money::FromDouble(50));
}

TEST_F(Comparison, ByMastersTheMastersOwnBudget) {
    const auto entries = reports::ComputeBudgetComparison("m", "20240331", 3);
    const auto &ricavi = Entry(entries, "00004");
    // The master gathers both its accounts: 1500 of 00030 and 20 of 00031.
    EXPECT_EQ(ricavi.sum, core::Money::FromDouble(1520));
    EXPECT_EQ(ricavi.forecast, core::Money::FromDouble(4000));
    EXPECT_EQ(Entry(entries, "00021").forecast, core::Money());
}

}  // namespace
