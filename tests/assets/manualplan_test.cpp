// The plan written by hand: the row computed from what is typed, rows added and removed at the end, and
// what the save stores.
#include "asset_fixture.h"

#include "assets/manualplan.h"
#include "core/message.h"
#include "core/record.h"

#include <functional>

namespace {

using assets::Plan;

// Every row gets 10 % of the cost as its quota, so a cost of 1000 gives 100 in the ordinary and
// the total column alike. Numbers start at 1 and years run on without a gap. The registered and
// added flags keep their defaults, so a test that needs one sets it itself.
Plan RowsFrom(int firstYear, int count, double cost) {
    Plan plan;
    plan.rows.clear();
    for (int i = 0; i < count; ++i) {
        assets::PlanRow row;
        row.number = std::to_string(i + 1);
        row.year = std::to_string(firstYear + i);
        row.cost = cost;
        row.ordinaryPct = row.totalPct = 10;
        row.ordinaryQuota = row.totalQuota = cost / 10;
        plan.rows.push_back(row);
    }
    return plan;
}

TEST(ManualPlanRows, TypedCellsComputeTheirRowAtFullPrecision) {
    Plan plan = RowsFrom(2024, 2, 0);
    // The cost goes in first. The row holds 10 % at that moment, and the next call replaces it
    // with 12.5, so the 125 checked below depends on the quota being computed again after the
    // second edit. The comma is the decimal sign of a typed number.
    ASSERT_TRUE(assets::SetManualCell(plan, 0, assets::kColCost, "1000"));
    ASSERT_TRUE(assets::SetManualCell(plan, 0, assets::kColOrdinaryPct, "12,5"));
    // An empty percentage is accepted and counts as zero: the total stays at 12.5 %.
    ASSERT_TRUE(assets::SetManualCell(plan, 0, assets::kColAdjustPct, ""));
    const auto &r = plan.rows[0];
    EXPECT_EQ(r.totalPct, 12.5);
    EXPECT_EQ(r.ordinaryQuota, 125);
    EXPECT_EQ(r.anticipatedQuota, 0);
    EXPECT_EQ(r.totalQuota, 125);
    EXPECT_EQ(plan.rows[1], RowsFrom(2024, 2, 0).rows[1]);   // other rows untouched

    ASSERT_TRUE(assets::SetManualCell(plan, 1, assets::kColCost, "333,33"));
    ASSERT_TRUE(assets::SetManualCell(plan, 1, assets::kColOrdinaryPct, "33,33"));
    // A lone minus is also accepted as zero, since the total quota below equals the ordinary one.
    ASSERT_TRUE(assets::SetManualCell(plan, 1, assets::kColAnticipatedPct, "-"));
    // 333.33 * 33.33 / 100 is 111.098889. A quota rounded to cents would be 111.10 and fail both
    // checks, so the value is kept unrounded in the row.
    EXPECT_DOUBLE_EQ(plan.rows[1].ordinaryQuota, 333.33 * 33.33 / 100);
    EXPECT_NEAR(plan.rows[1].totalQuota, 111.098889, 1e-9);

    ASSERT_TRUE(assets::SetManualCell(plan, 1, assets::kColNote, "a mano"));
    EXPECT_EQ(plan.rows[1].note, "a mano");
    // The total quota follows from the other cells and takes no typing. In the next line row 2 is
    // one past the end of a two-row plan, and it is refused rather than created.
    EXPECT_FALSE(assets::SetManualCell(plan, 1, assets::kColTotalQuota, "5"));
    EXPECT_FALSE(assets::SetManualCell(plan, 2, assets::kColCost, "5"));
}

TEST(ManualPlanRows, ARegisteredRowTakesNothingNotEvenItsNote) {
    Plan plan = RowsFrom(2024, 1, 1000);
    plan.rows[0].registered = true;
    // Copied after the flag is set, so the comparison at the end covers everything but the test's
    // own change.
    const Plan before = plan;
    EXPECT_FALSE(assets::SetManualCell(plan, 0, assets::kColCost, "5"));
    EXPECT_FALSE(assets::SetManualCell(plan, 0, assets::kColNote, "x"));
    EXPECT_EQ(plan, before);
}

TEST(ManualPlanRows, RowsAreAddedAndRemovedAtTheEndWithinTheirLimits) {
    Plan plan = RowsFrom(2018, 2, 5000);
    // The new row continues from the last one: number 2 becomes 3, 2019 becomes 2020 and the cost
    // of 5000 is carried over. Percentages and quotas are not copied, which is why they are left
    // at their defaults in the expected row.
    ASSERT_TRUE(assets::InsertPlanRow(plan));
    ASSERT_EQ(plan.rows.size(), 3u);
    assets::PlanRow expected;
    expected.number = "3";
    expected.year = "2020";
    expected.cost = 5000;
    expected.added = true;
    EXPECT_EQ(plan.rows[2], expected);

    ASSERT_TRUE(assets::DeletePlanRow(plan));
    // The first deletion takes back the added row and the second takes one of the original two, so
    // deleting is not limited to added rows. The third, below, is refused because a plan keeps at
    // least one row.
    ASSERT_TRUE(assets::DeletePlanRow(plan));
    EXPECT_EQ(plan, RowsFrom(2018, 1, 5000));
    EXPECT_FALSE(assets::DeletePlanRow(plan));

    // 61 rows is the limit, so one more is refused and the size must not move.
    Plan full = RowsFrom(1990, 61, 1);
    EXPECT_FALSE(assets::InsertPlanRow(full));
    EXPECT_EQ(full.rows.size(), 61u);
    // With 61 rows the minimum of one row cannot be the reason for the refusal, so it must come
    // from the registered flag of the last row.
    full.rows.back().registered = true;
    EXPECT_FALSE(assets::DeletePlanRow(full));
    EXPECT_EQ(full.rows.size(), 61u);
}

// The tests here store an asset, load it, change the stored record or a plan in the meantime, and
// then save the plan against the earlier load. What counts is the record read back afterwards, and
// for refusals also the messages shown.
class SaveManualPlanTest : public testsupport::AssetFixture {
protected:
    // The asset as the window loads it.
    static assets::LoadedAsset Loaded(const std::string &description) {
        const auto loaded = assets::ReadAssetByDescription(description);
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded here and an empty asset is returned, so a missing asset does not end in reading
        // an empty result.
        EXPECT_TRUE(loaded) << description;
        return loaded.value_or(assets::LoadedAsset{});
    }
};

TEST_F(SaveManualPlanTest, StoresTheRowsClearsTheRestAndMarksThePlanManual) {
    // Six rows are stored and four are typed, so positions 4 and 5 must be cleared. Row 4 is
    // registered, to show that its flag goes along with its numbers.
    Plan stored = RowsFrom(2020, 6, 1000);
    stored.rows[2].registered = true;
    stored.rows[4].registered = true;
    PutAsset("00009", "Tornio CNC", stored);
    const auto before = StoredAsset("00009");
    const assets::LoadedAsset loaded = Loaded("Tornio CNC");

    Plan typed = RowsFrom(2020, 4, 1000);
    // The stored row 2 is registered, and the typed plan carries the same flag as a plan loaded
    // from the record would.
    typed.rows[2].registered = true;
    ASSERT_TRUE(assets::SetManualCell(typed, 3, assets::kColNote, "rivisto"));
    ASSERT_TRUE(assets::InsertPlanRow(typed));   // a row added where a registered one was stored
    ASSERT_TRUE(assets::DeletePlanRow(typed));
    ASSERT_TRUE(assets::SaveManualPlan(loaded, typed));

    auto r = StoredAsset("00009");
    ASSERT_TRUE(r);
    // LastRow is an index from zero: four typed rows give 3.
    EXPECT_EQ(r->LastRow, 3);
    EXPECT_EQ(r->ManualPlan, 1);
    EXPECT_EQ(r->RowRegistered[2], 1);
    EXPECT_EQ(r->RowNote[3], "rivisto");
    for (std::size_t i : {4u, 5u}) {
        EXPECT_EQ(r->RowYear[i], 0) << i;
        EXPECT_EQ(r->RowCost[i], 0) << i;
        EXPECT_EQ(r->RowTotalQuota[i], 0) << i;
        EXPECT_EQ(r->RowRegistered[i], 0) << i;
    }
    // Every other field as it was stored.
    r->LastRow = before->LastRow;
    r->ManualPlan = before->ManualPlan;
    r->RowNote[3] = before->RowNote[3];
    // The fields known to change are put back to their old values, so the comparison of the whole
    // records below fails if the save touched any other field.
    for (std::size_t i : {4u, 5u}) {
        r->RowYear[i] = before->RowYear[i];
        r->RowCost[i] = before->RowCost[i];
        r->RowOrdinaryPct[i] = before->RowOrdinaryPct[i];
        r->RowTotalPct[i] = before->RowTotalPct[i];
        r->RowOrdinaryQuota[i] = before->RowOrdinaryQuota[i];
        r->RowTotalQuota[i] = before->RowTotalQuota[i];
        r->RowRegistered[i] = before->RowRegistered[i];
    }
    EXPECT_TRUE(core::ToRecord(*r) == core::ToRecord(*before));
}

TEST_F(SaveManualPlanTest, AnAddedRowIsStoredUnregisteredWhereARegisteredOneStood) {
    Plan stored = RowsFrom(2020, 5, 1000);
    stored.rows[4].registered = true;
    PutAsset("00009", "Tornio CNC", stored);
    Plan typed = RowsFrom(2020, 3, 1000);
    // Three rows from 2020 plus two inserted ones reach 2024 at index 4, the position whose stored
    // flag is set. An added row does not inherit that flag, unlike a loaded row, which takes the
    // one stored at its position.
    ASSERT_TRUE(assets::InsertPlanRow(typed));
    ASSERT_TRUE(assets::InsertPlanRow(typed));
    ASSERT_TRUE(assets::SaveManualPlan(Loaded("Tornio CNC"), typed));
    const auto r = StoredAsset("00009");
    EXPECT_EQ(r->LastRow, 4);
    EXPECT_EQ(r->RowYear[4], 2024);
    EXPECT_EQ(r->RowRegistered[4], 0);
}

// The yearly run, or its undo, in another window between the load and "&Registra": each loaded row
// takes the flag that the stored record holds at its position when the plan is saved.
TEST_F(SaveManualPlanTest, ARunBetweenTheLoadAndTheSaveKeepsTheFlagsStoredMeanwhile) {
    Plan stored = RowsFrom(2023, 3, 1000);
    stored.rows[2].registered = true;
    PutAsset("00009", "Tornio CNC", stored);
    auto loaded = assets::ReadAssetByDescription("Tornio CNC");
    ASSERT_TRUE(loaded);
    // The plan comes from the loaded record, so it carries the flags of that moment: 2025
    // registered, 2024 not. Both are out of date by the time of the save.
    Plan typed = assets::PlanOf(loaded->record);
    // Only the note of 2023 is typed, and that row is unregistered before and after the run. The
    // rows whose flags moved are unchanged in the plan, so the save goes through.
    ASSERT_TRUE(assets::SetManualCell(typed, 0, assets::kColNote, "rivisto"));

    auto meanwhile = StoredAsset("00009");
    meanwhile->RowRegistered[1] = 1;   // 2024 registered by the run
    meanwhile->RowRegistered[2] = 0;   // 2025 taken back by the undo
    RewriteAsset("00009", *meanwhile);

    ASSERT_TRUE(assets::SaveManualPlan(*loaded, typed));
    const auto r = StoredAsset("00009");
    EXPECT_EQ(r->RowNote[0], "rivisto");
    EXPECT_EQ(r->RowRegistered[0], 0);
    EXPECT_EQ(r->RowRegistered[1], 1);
    EXPECT_EQ(r->RowRegistered[2], 0);
}

// Rows the yearly run registered between the load and "&Registra" that the plan typed changes, or no
// longer has: each keeps the quota registered, and the save is refused in words naming their years.
TEST_F(SaveManualPlanTest, ARowRegisteredMeanwhileThatThePlanChangesKeepsItsQuotaAndRefusesTheSave) {
    // Each case types into the loaded plan through its function, then has the listed positions
    // registered in the stored record. Two affected years give the plural wording and one gives
    // the singular.
    struct Case {
        const char *what;
        std::function<void(Plan &)> type;
        std::vector<std::size_t> registered;   // by the run meanwhile
        const char *told;
    } cases[] = {
        {"the cost of 2024 and the note of 2025 typed",
         [](Plan &p) {
             // A failed assertion inside this function leaves just the function, not the test
             // around it, which goes on to the save.
             ASSERT_TRUE(assets::SetManualCell(p, 1, assets::kColCost, "1200"));
             ASSERT_TRUE(assets::SetManualCell(p, 2, assets::kColNote, "rivisto"));
         },
         {1, 2},
         "Le quote del 2024 e del 2025 del bene Tornio CNC sono state registrate nel frattempo da un'altra "
         "postazione: non è stato registrato nulla"},
        {"the row of 2025 removed", [](Plan &p) { ASSERT_TRUE(assets::DeletePlanRow(p)); }, {2},
         "La quota del 2025 del bene Tornio CNC è stata registrata nel frattempo da un'altra postazione: non è "
         "stato registrato nulla"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The asset is put again for each case, so the flags set by the case before do not carry
        // over.
        PutAsset("00009", "Tornio CNC", RowsFrom(2023, 3, 1000));
        const assets::LoadedAsset loaded = Loaded("Tornio CNC");
        Plan typed = assets::PlanOf(loaded.record);
        c.type(typed);
        auto meanwhile = StoredAsset("00009");
        for (const std::size_t row : c.registered) meanwhile->RowRegistered[row] = 1;
        RewriteAsset("00009", *meanwhile);

        EXPECT_FALSE(assets::SaveManualPlan(loaded, typed));
        EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{c.told, core::kStyleExclamation, "Attenzione"}}));
        // Emptied so that the next case compares its own message alone.
        messages.clear();
        // The comparison is with the record as the run left it, new flags included, not with the
        // one loaded.
        EXPECT_TRUE(core::ToRecord(*StoredAsset("00009")) == core::ToRecord(*meanwhile));
    }
}

TEST_F(SaveManualPlanTest, NothingIsWrittenForAnAssetDisposedOrDeletedMeanwhile) {
    PutAsset("00009", "Tornio CNC", RowsFrom(2020, 2, 1000));
    const assets::LoadedAsset loaded = Loaded("Tornio CNC");
    auto disposed = StoredAsset("00009");
    disposed->Disposed = 1;
    RewriteAsset("00009", *disposed);
    // The load was made before the disposal, so the refusal has to come from reading the stored
    // record again.
    EXPECT_FALSE(assets::SaveManualPlan(loaded, RowsFrom(2020, 1, 1000)));
    // An empty load is refused without a message: the list checked below holds the one from the
    // disposal alone.
    EXPECT_FALSE(assets::SaveManualPlan(assets::LoadedAsset{}, RowsFrom(2020, 1, 1000)));
    const auto r = StoredAsset("00009");
    // Two rows are stored and one is typed, so a save that went through would have changed LastRow
    // from 1 to 0.
    EXPECT_EQ(r->LastRow, 1);
    EXPECT_EQ(r->ManualPlan, 0);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{{"Bene già dismesso", core::kStyleExclamation, ""}}));
    messages.clear();

    // The record is deleted straight from the archive while the earlier load is still held.
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ba"), handle), 0);
    ASSERT_EQ(core::ArchiveDelete(handle, "00009"), 0);
    core::ArchiveClose(handle);
    EXPECT_FALSE(assets::SaveManualPlan(loaded, RowsFrom(2020, 1, 1000)));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il bene Tornio CNC è stato cancellato nel frattempo da "
                                                         "un'altra postazione: non è stato registrato nulla"});
    // The refused save must not bring the deleted record back under its key.
    EXPECT_TRUE(AssetKeys().empty());
}

}  // namespace
