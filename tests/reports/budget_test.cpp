// The budget of a master or account: read back, written whole, replaced whole.
#include "reports/reports.h"
#include "reports_fixture.h"

#include <gtest/gtest.h>

namespace {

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

TEST_F(Budget, AnAccountWithoutBudgetHasTwelveZeros) {
    EXPECT_EQ(reports::LoadBudget("00003"), reports::BudgetMonths{});
}

TEST_F(Budget, EverySaveWritesTheWholeRecordWithElementZeroAtZero) {
    reports::BudgetMonths first{};
    for (int m = 0; m < 12; ++m) first[m] = 100.5 * (m + 1);
    ASSERT_TRUE(reports::SaveBudget("00003", first));
    auto stored = Stored("00003");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Account, "00003");
    EXPECT_EQ(stored->Amounts[0], 0);
    EXPECT_EQ(stored->Amounts[12], 1206);
    EXPECT_EQ(reports::LoadBudget("00003"), first);

    reports::BudgetMonths second{};
    second[2] = 1000;
    ASSERT_TRUE(reports::SaveBudget("00003", second));
    EXPECT_EQ(reports::LoadBudget("00003"), second);
    EXPECT_EQ(Stored("00003")->Amounts[0], 0);
    // A master's budget is its own record.
    ASSERT_TRUE(reports::SaveBudget("00004", first));
    EXPECT_EQ(reports::LoadBudget("00003"), second);
}

}  // namespace
