// The rules of the chart of accounts that every window adding to it shares.
#include "masterdata/chart.h"
#include "chart_fixture.h"

namespace {

using ChartRules = charttest::ChartYearFixture;

// The numbering that every window adding to the chart shares checks the description once more before
// it draws a code, so that a name stored meanwhile by another window is not stored twice.
TEST_F(ChartRules, TheNumberingChecksTheDescriptionBeforeDrawingACode) {
    Add("00051", "Cassa", "cc", "c");
    SetCounter("conto", 51);
    auto &s = core::State();
    s.AccountRecW = core::AccountRecord{};
    s.AccountRecW.Description = " Cassa";
    s.AccountRecW.Kind = "c";
    s.AccountRecW.MasterCode = "00001";
    std::string code = "x";
    const masterdata::NewRecordWords words{"Il cliente non è stato registrato", "Il cliente"};
    EXPECT_EQ(masterdata::AddNumberedRecord(code, words), masterdata::AddResult::DescriptionTaken);
    EXPECT_EQ(code, "");
    EXPECT_EQ(Counter("conto"), 51);
    EXPECT_EQ(Codes(), std::vector<std::string>{"00051"});

    s.AccountRecW.Description = "Cassa Rurale";
    EXPECT_EQ(masterdata::AddNumberedRecord(code, words), masterdata::AddResult::Added);
    EXPECT_EQ(code, "00052");
    ASSERT_TRUE(Record("00052"));
    EXPECT_EQ(Record("00052")->SortKey, "0000100052");
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
