// The yearly depreciation run and its undo: which rows they select, what they rewrite, and the list of
// the quotas they would touch.
#include "asset_fixture.h"

#include <fstream>
#include <iterator>

#include "assets/yearrun.h"
#include "core/text.h"

namespace {

using assets::RunDirection;
using assets::RunYear;
using assets::YearRunFilter;

// A plan of consecutive years from `firstYear`, each row with its total quota; rows listed in
// `registered` carry the registered flag.
assets::Plan PlanOfYears(int firstYear, std::vector<double> quotas, std::vector<int> registered = {}) {
    assets::Plan plan;
    plan.rows.clear();
    // Emptied first so that row i holds quota i, whatever rows a new Plan starts with.
    for (std::size_t i = 0; i < quotas.size(); ++i) {
        assets::PlanRow row;
        // Years follow the index: firstYear 2023 with three quotas gives rows for 2023, 2024 and
        // 2025.
        row.year = std::to_string(firstYear + static_cast<int>(i));
        // The cost is the same in each row and is not tied to the quotas, which need not add up to
        // it.
        row.cost = 10000;
        row.totalQuota = quotas[i];
        plan.rows.push_back(row);
    }
    // The numbers in `registered` are row positions from 0, not years, and must lie within the
    // quotas given: {2} on a plan from 2022 marks the row of 2024.
    for (int r : registered) plan.rows[r].registered = true;
    return plan;
}

// A quota line: the description padded to 31, the quota right-aligned in 14.
std::string QuotaLine(const std::string &description, const std::string &quota) {
    // Both fills are unsigned subtractions, so a description may have at most 31 characters and a
    // quota at most 14. "Tornio CNC" (10) gets 21 blanks after it and "2.000,00" (8) gets 6 before
    // it, 45 characters in all.
    return description + std::string(31 - description.size(), ' ') + std::string(14 - quota.size(), ' ') + quota;
}

class YearRunTest : public testsupport::AssetFixture {
protected:
    // Stores the asset through PutAsset, then reads the record back and rewrites it with only its
    // category and class changed, so the plan and the disposed flag stay as PutAsset left them. A
    // failed ASSERT here leaves this helper, not the test that called it.
    void PutCategorised(const std::string &key, const std::string &description, const std::string &category,
                        const std::string &assetClass, const assets::Plan &plan, short disposed = 0) {
        PutAsset(key, description, plan, 10000, disposed);
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ba"), handle), 0);
        core::FixedAssetRecord r;
        ASSERT_EQ(core::ArchiveGet(handle, 0, isam::kReadKey, key, r), 0);
        r.Category = category;
        r.Class = assetClass;
        EXPECT_EQ(core::ArchivePut(handle, key, r, isam::kPutRewrite), 0);
        core::ArchiveClose(handle);
    }

    // The archive file as it lies on disk, read in binary so that two readings can be compared
    // byte for byte.
    std::string ArchiveBytes() {
        std::ifstream in(core::ArchivePath("ba"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Both bounds belong to the range: 1940 and 2100 are accepted, 1939 and 2101 are not. The year
// handed back is checked only for valid text.
TEST(RunYearCheck, EmptyOutOfRangeAndValid) {
    struct Case {
        const char *text;
        RunYear expected;
    } cases[] = {{"", RunYear::kEmpty},        {"1939", RunYear::kOutOfRange}, {"1940", RunYear::kValid},
                 {"2100", RunYear::kValid},    {"2101", RunYear::kOutOfRange}, {"2024", RunYear::kValid}};
    for (const auto &c : cases) {
        int year = 0;
        EXPECT_EQ(assets::CheckRunYear(c.text, year), c.expected) << c.text;
        if (c.expected == RunYear::kValid) {
            EXPECT_EQ(year, std::atoi(c.text));
        }
    }
}

// Each asset has a row of 2024, but only the lathe's (index 1) qualifies: the second asset is
// disposed of, and the third's row, index 2 of a plan from 2022, is already registered.
TEST_F(YearRunTest, ListsAndMarksOnlyTheOpenRowsOfTheYearOfAssetsNotDisposed) {
    PutCategorised("00001", "Tornio CNC", "MACCHINARI", "Impianti", PlanOfYears(2023, {1000, 2000, 3000}));
    PutCategorised("00002", "Fresa", "MACCHINARI", "Impianti", PlanOfYears(2024, {1234567.5}), 1);
    PutCategorised("00003", "Auto", "VEICOLI", "", PlanOfYears(2022, {1, 2, 3}, {2}));
    const YearRunFilter filter{2024, "", ""};

    const auto lines = assets::YearQuotaLines(filter, RunDirection::kRegister);
    ASSERT_EQ(lines, (std::vector<std::string>{QuotaLine("Tornio CNC", "2.000,00")}));
    EXPECT_EQ(lines[0].size(), 45u);

    ASSERT_TRUE(assets::RunYearDepreciation(filter, RunDirection::kRegister));
    const auto lathe = StoredAsset("00001");
    ASSERT_TRUE(lathe);
    EXPECT_EQ(lathe->RowRegistered[0], 0);
    EXPECT_EQ(lathe->RowRegistered[1], 1);
    EXPECT_EQ(lathe->RowRegistered[2], 0);
    EXPECT_EQ(lathe->RowTotalQuota[1], 2000);
    EXPECT_EQ(StoredAsset("00002")->RowRegistered[0], 0);   // disposed: left as it was
    EXPECT_EQ(StoredAsset("00003")->RowRegistered[2], 1);
    EXPECT_TRUE(messages.messages().empty());

    // The first run left no open row of 2024, so the list is empty and a second run succeeds while
    // leaving the archive's bytes unchanged.
    EXPECT_TRUE(assets::YearQuotaLines(filter, RunDirection::kRegister).empty());
    const std::string before = ArchiveBytes();
    ASSERT_TRUE(assets::RunYearDepreciation(filter, RunDirection::kRegister));
    EXPECT_EQ(ArchiveBytes(), before);
}

TEST_F(YearRunTest, AManualPlanWithTwoRowsOfTheYearHasBothMarkedInOneRewrite) {
    auto plan = PlanOfYears(2024, {100, 200, 300});
    // The rows now read 2024, 2024 and 2026, so two rows of one asset match the filter.
    plan.rows[1].year = "2024";
    PutCategorised("00001", "Pressa & stampo", "", "", plan);
    const YearRunFilter filter{2024, "", ""};
    EXPECT_EQ(assets::YearQuotaLines(filter, RunDirection::kRegister),
              (std::vector<std::string>{QuotaLine("Pressa & stampo", "100,00"),
                                        QuotaLine("Pressa & stampo", "200,00")}));
    std::vector<std::pair<int, int>> progress;
    ASSERT_TRUE(assets::RunYearDepreciation(filter, RunDirection::kRegister,
                                            [&](int done, int total) { progress.emplace_back(done, total); }));
    const auto r = StoredAsset("00001");
    EXPECT_EQ(r->RowRegistered[0], 1);
    EXPECT_EQ(r->RowRegistered[1], 1);
    EXPECT_EQ(r->RowRegistered[2], 0);
    // Progress counts assets, not rows: two rows marked in one asset make a single step, 1 of 1.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// An empty filter lets everything through, and two filled ones must both match. A prefix such as
// "MACCH" or a blank at either end matches nothing. The class case also shows the list in
// description order rather than key order.
TEST_F(YearRunTest, FiltersCompareTheWholeTextInAnyLetterCase) {
    PutCategorised("00001", "Tornio CNC", "MACCHINARI", "Impianti", PlanOfYears(2024, {10}));
    PutCategorised("00002", "Macchinetta", "MACCHINARI2", "Impianti", PlanOfYears(2024, {20}));
    PutCategorised("00003", "Scaffale", "ARREDI", "Impianti", PlanOfYears(2024, {30}));
    struct Case {
        std::string category, assetClass;
        std::vector<std::string> described;
    } cases[] = {
        {"macchinari", "", {"Tornio CNC"}},
        {"MACCH", "", {}},
        {" macchinari", "", {}},
        {"macchinari ", "", {}},
        {"", "impianti", {"Macchinetta", "Scaffale", "Tornio CNC"}},
        {"arredi", "IMPIANTI", {"Scaffale"}},
        {"arredi", "altro", {}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> described;
        // The first 31 characters are the description column; trimming its padding leaves the bare
        // name to compare.
        for (const auto &line : assets::YearQuotaLines({2024, c.category, c.assetClass}, RunDirection::kRegister))
            described.push_back(core::TrimBlanks(line.substr(0, 31)));
        EXPECT_EQ(described, c.described) << "'" << c.category << "' '" << c.assetClass << "'";
    }
    // The run obeys the same filter as the list: "macchinari" must not reach the asset in
    // MACCHINARI2.
    ASSERT_TRUE(assets::RunYearDepreciation({2024, "macchinari", ""}, RunDirection::kRegister));
    EXPECT_EQ(StoredAsset("00001")->RowRegistered[0], 1);
    EXPECT_EQ(StoredAsset("00002")->RowRegistered[0], 0);
    EXPECT_EQ(StoredAsset("00003")->RowRegistered[0], 0);
}

TEST_F(YearRunTest, OnlyRowsUpToTheLastRowInUseAreLookedAt) {
    auto plan = PlanOfYears(2024, {10});
    PutCategorised("00001", "Tornio CNC", "", "", plan);
    // A stale row beyond the last one in use, left in the record.
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ba"), handle), 0);
    core::FixedAssetRecord r;
    ASSERT_EQ(core::ArchiveGet(handle, 0, isam::kReadKey, "00001", r), 0);
    // The plan has one row, so index 1 lies past the last row in use. Its year and quota are
    // filled in without moving that last row, and a search through the whole array would find it
    // for 2025.
    r.RowYear[1] = 2025;
    r.RowTotalQuota[1] = 99;
    ASSERT_EQ(core::ArchivePut(handle, "00001", r, isam::kPutRewrite), 0);
    core::ArchiveClose(handle);
    EXPECT_TRUE(assets::YearQuotaLines({2025, "", ""}, RunDirection::kRegister).empty());
    ASSERT_TRUE(assets::RunYearDepreciation({2025, "", ""}, RunDirection::kRegister));
    EXPECT_EQ(StoredAsset("00001")->RowRegistered[1], 0);
}

// The undo mirrors the run: it picks registered rows instead of open ones, with the same year,
// category and disposal conditions. The lathe has 2023 and 2024 registered, and only 2024 may be
// cleared.
TEST_F(YearRunTest, TheUndoClearsOnlyTheRegisteredRowsOfTheYear) {
    PutCategorised("00001", "Tornio CNC", "MACCHINARI", "", PlanOfYears(2023, {1000, 2000, 3000}, {0, 1}));
    PutCategorised("00002", "Fresa", "MACCHINARI", "", PlanOfYears(2024, {500}, {0}), 1);
    PutCategorised("00003", "Scaffale", "ARREDI", "", PlanOfYears(2024, {30}, {0}));
    const YearRunFilter filter{2024, "macchinari", ""};
    EXPECT_EQ(assets::YearQuotaLines(filter, RunDirection::kUndo),
              (std::vector<std::string>{QuotaLine("Tornio CNC", "2.000,00")}));
    // Nothing is open to register yet: the lathe's row of 2024 is still registered, and the other
    // two assets are ruled out by disposal and by category.
    EXPECT_TRUE(assets::YearQuotaLines(filter, RunDirection::kRegister).empty());

    ASSERT_TRUE(assets::RunYearDepreciation(filter, RunDirection::kUndo));
    const auto lathe = StoredAsset("00001");
    EXPECT_EQ(lathe->RowRegistered[0], 1);
    EXPECT_EQ(lathe->RowRegistered[1], 0);
    EXPECT_EQ(StoredAsset("00002")->RowRegistered[0], 1);   // disposed
    EXPECT_EQ(StoredAsset("00003")->RowRegistered[0], 1);   // another category
    EXPECT_TRUE(assets::YearQuotaLines(filter, RunDirection::kUndo).empty());
    // The cleared row is open again, so the run would list it with its quota unchanged.
    EXPECT_EQ(assets::YearQuotaLines(filter, RunDirection::kRegister),
              (std::vector<std::string>{QuotaLine("Tornio CNC", "2.000,00")}));
}

}  // namespace
