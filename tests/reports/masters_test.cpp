// The masters' sums recomputed from the VAT lines, and the lines that show them.
#include "reports/reports.h"
#include "reports_fixture.h"

#include <gtest/gtest.h>

namespace {

// Writes VAT lines with known amounts through the fixture's helpers, has
// reports::ComputeMasterTotals sum them by master, and compares the sums and the printed lines
// with totals worked out by hand. SetUp runs the base first, because AddSummaryChart writes into
// the chart opened there and rewrites the master 00004 that was added there. The tests pick a
// total by its code through Find, so they do not depend on the order of the vector.
class Masters : public reportstest::ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        AddSummaryChart();
    }
    // The pointer goes into the caller's vector and is valid only as long as that vector lives; a
    // code that is not found gives nullptr.
    static const reports::MasterTotal *Find(const std::vector<reports::MasterTotal> &masters, const char *code) {
        for (const auto &m : masters)
            if (m.code == code) return &m;
        return nullptr;
    }
};

TEST_F(Masters, AccountsAddIntoTheirMasterFromEveryRegister) {
    Sale("00000001", "10/01/2024", "00001", "00011", "00030", 1000);
    Receipt("00000002", "11/01/2024", "Incassi", "00031", 400, 100);
    Sale("00000003", "12/01/2024", "00002", "00011", "00030", -200);   // a credit note
    Purchase("00000004", "13/01/2024", "00001", "A", "13/01/2024", "00010", "00032", 70.25, 0.5);
    Purchase("00000005", "13/01/2024", "00002", "B", "13/01/2024", "00010", "00033", 9);
    Purchase("00000006", "13/01/2024", "00003", "C", "13/01/2024", "00010", "", 11);       // no account
    Sale("00000007", "14/01/2024", "00003", "00011", "00099", 13);                          // not in the chart
    // Empty bounds and false take in the whole year. Master 00004 gets 1000 + (400 + 100) - 200 =
    // 1300 and 00021 gets 70.25 + 0.5 = 70.75; the 11 without an account and the 13 on 00099 reach
    // no master.
    const auto masters = reports::ComputeMasterTotals("", "", false);
    ASSERT_EQ(masters.size(), 4u);
    EXPECT_EQ(reports::MasterLine(*Find(masters, "00004")), "Ricavi vendite                       1.300,00");
    EXPECT_EQ(reports::MasterLine(*Find(masters, "00020")), "Ricavi servizi                           0,00");
    EXPECT_EQ(reports::MasterLine(*Find(masters, "00021")), "Spese generali                          70,75");
    EXPECT_EQ(Find(masters, "00022")->sum, core::Money::FromDouble(9));
    // The 9 of master 00022 has no nature, so it is in neither of these two totals.
    EXPECT_EQ(reports::NatureTotal(masters, "r"), core::Money::FromDouble(1300));
    EXPECT_EQ(reports::NatureTotal(masters, "c"), core::Money::FromDouble(70.75));
}

TEST_F(Masters, TheDateFilterIncludesBothEnds) {
    Sale("00000001", "28/02/2024", "00001", "00011", "00030", 1);
    Sale("00000002", "01/03/2024", "00002", "00011", "00030", 2);
    Receipt("00000003", "31/03/2024", "Incassi", "00030", 4);
    Purchase("00000004", "01/04/2024", "00001", "A", "01/04/2024", "00010", "00032", 8);
    // The bounds are written as yyyymmdd. The lines of 1 and 31 March count, 2 + 4 = 6; the 1 of
    // 28 February and the 8 of 1 April stay out.
    const auto march = reports::ComputeMasterTotals("20240301", "20240331", true);
    EXPECT_EQ(Find(march, "00004")->sum, core::Money::FromDouble(6));
    EXPECT_EQ(Find(march, "00021")->sum, core::Money());
    EXPECT_EQ(Find(reports::ComputeMasterTotals("", "", false), "00004")->sum, core::Money::FromDouble(7));
}

TEST_F(Masters, LinesKeepThirtyAndFourteenColumns) {
    // The name is cut after its 30 X, so "tail" is lost. The amount has 13 characters: one blank
    // fills its 14 columns and one more parts it from the name.
    reports::MasterTotal full{"00001", std::string(30, 'X') + "tail", "r", core::Money::FromDouble(-1234567.5), core::Money()};
    EXPECT_EQ(reports::MasterLine(full), std::string(30, 'X') + "  -1.234.567,50");
    EXPECT_EQ(reports::TotalLine("Totale ricavi:", core::Money::FromDouble(1500)),
              "Totale ricavi:                       1.500,00");
}

}  // namespace
