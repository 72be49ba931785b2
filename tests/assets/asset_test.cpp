// Registering and changing a fixed asset: the record written, the key drawn, and every refusal.
#include "asset_fixture.h"

#include "assets/asset.h"

namespace {

using assets::ChangeAsset;
using assets::ComputeDepreciationPlan;
using assets::RegisterAsset;
using testsupport::Message;

// Drives RegisterAsset and ChangeAsset without a window: a test passes in an entry and a plan,
// then reads the stored record, the "ba" counter and the messages back from the fixture. A refusal
// is proved by what is absent: no new key, no step of the counter, no changed record. A change
// also takes the record as it was loaded, from which EntryOf and PlanOf give the starting values.
class RegisterAssetTest : public testsupport::AssetFixture {};

TEST_F(RegisterAssetTest, StoresTheRecordUnderTheNextNumber) {
    auto entry = Lathe();
    entry.description = "  Tornio CNC ";
    const auto plan = ComputeDepreciationPlan(1000, 20, false, 2024);
    const auto outcome = RegisterAsset(entry, plan);
    ASSERT_TRUE(outcome.stored);
    EXPECT_EQ(outcome.key, "00042");
    // The counter stands at 41 before the call: the draw takes 42, writes it as five digits and
    // leaves the counter on the number used.
    EXPECT_EQ(Counter("ba"), 42);
    EXPECT_TRUE(messages.messages().empty());

    const auto r = StoredAsset("00042");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Description, "Tornio CNC");
    EXPECT_EQ(r->Category, "Macchinari");
    EXPECT_EQ(r->Class, "Impianti");
    EXPECT_EQ(r->Rate, 20);
    EXPECT_EQ(r->Document, "Fatt. 12");
    EXPECT_EQ(r->PurchaseDate, "15/03/2024");
    EXPECT_EQ(r->Amount, 1000);
    EXPECT_EQ(r->ToDepreciate, 1000);
    // LastRow is a zero-based index, not a count: 100 / 20 gives five rows, 0 to 4, the last in
    // 2024 + 4 = 2028, each with a quota of 1000 * 20 % = 200.
    EXPECT_EQ(r->LastRow, 4);
    EXPECT_EQ(r->Notes, "reparto B");
    EXPECT_EQ(r->HalfFirstYear, 0);
    EXPECT_EQ(r->Disposed, 0);
    EXPECT_EQ(r->ManualPlan, 0);
    EXPECT_EQ(r->RowYear[0], 2024);
    EXPECT_EQ(r->RowYear[4], 2028);
    EXPECT_EQ(r->RowTotalQuota[4], 200);
    EXPECT_EQ(r->RowRegistered[0], 0);
    for (std::size_t i = 5; i < core::FixedAssetRecord::kPlanRows; ++i) {
        EXPECT_EQ(r->RowYear[i], 0) << i;
        EXPECT_EQ(r->RowCost[i], 0) << i;
        EXPECT_EQ(r->RowTotalQuota[i], 0) << i;
        EXPECT_EQ(r->RowNote[i], "") << i;
    }
}

TEST_F(RegisterAssetTest, ATakenNumberPassesToTheNext) {
    // The counter is still at 41, so 42 is tried first although its key is in use. The draw must
    // step on to 43 instead of overwriting this asset.
    PutAsset("00042", "Pressa", ComputeDepreciationPlan(1000, 20, false, 2024));
    const auto outcome = RegisterAsset(Lathe(), ComputeDepreciationPlan(1000, 20, false, 2024));
    ASSERT_TRUE(outcome.stored);
    EXPECT_EQ(outcome.key, "00043");
    EXPECT_EQ(Counter("ba"), 43);
    EXPECT_EQ(AssetKeys(), (std::vector<std::string>{"00042", "00043"}));
}

TEST_F(RegisterAssetTest, FullyDepreciatedMarksTheFirstRow) {
    auto entry = Lathe();
    entry.rate = 100;
    // Accepted only with a rate of 100 and a one-row plan; the refusals below break each condition
    // in turn. The plan goes in with no row registered: RegisterAsset itself sets the flag on row
    // 0.
    entry.fullyDepreciated = true;
    ASSERT_TRUE(RegisterAsset(entry, ComputeDepreciationPlan(1000, 100, false, 2024)).stored);
    const auto r = StoredAsset("00042");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RowRegistered[0], 1);
    EXPECT_EQ(r->RowTotalPct[0], 100);
}

TEST_F(RegisterAssetTest, RefusalsWriteNothing) {
    PutAsset("00007", "Tornio CNC", ComputeDepreciationPlan(1000, 20, false, 2024));
    struct Case {
        const char *what;
        void (*change)(assets::AssetEntry &, assets::Plan &);
        Message message;   // empty text: refused without a message
    };
    // Traced from the lathe's 1000: 500 - 600 = -100 is negative, 1000 - 1000 = 0 is zero. A rate
    // of 100 with the first-year reduction splits into two rows of 50 %, which an asset already
    // written off cannot have. Ten percent more on row 4 brings the quotas to 1100 against 1000.
    // The duplicate has blanks around it, so the trimmed text is what must be compared.
    const Case cases[] = {
        {"empty description", [](assets::AssetEntry &e, assets::Plan &) { e.description = "  "; }, {"", 0, ""}},
        {"negative", [](assets::AssetEntry &e, assets::Plan &) { e.amount = 500, e.alreadyDepreciated = 600; },
         {"Importo da ammortizzare negativo", 48, ""}},
        {"zero", [](assets::AssetEntry &e, assets::Plan &) { e.alreadyDepreciated = 1000; }, {"Importo da ammortizzare uguale a zero", 48, ""}},
        {"nothing to depreciate", [](assets::AssetEntry &e, assets::Plan &) { e.toDepreciate = 0; }, {"", 0, ""}},
        {"fully depreciated at 20 %", [](assets::AssetEntry &e, assets::Plan &) { e.fullyDepreciated = true; },
         {"E' stato selezionato già ammortizzato al 100%, ma la percentuale di ammortamento inserita non corrisponde",
          48, ""}},
        {"fully depreciated over two rows",
         [](assets::AssetEntry &e, assets::Plan &p) { e.fullyDepreciated = true, e.rate = 100, p = ComputeDepreciationPlan(1000, 100, true, 2024); },
         {"E' stato selezionato già ammortizzato al 100%, ma c'è una incongruenza nei dati", 48, ""}},
        {"no plan", [](assets::AssetEntry &, assets::Plan &p) { p = assets::Plan{}; }, {"Nessuna rata pianificata", 48, ""}},
        {"quotas above the amount",
         [](assets::AssetEntry &, assets::Plan &p) { assets::RecalculatePlanRow(p, 4, assets::kColAnticipatedPct, 10, "", 20); },
         {"Il totale delle quote annuali non è uguale all'importo da ammortizzare", 48, "Attenzione"}},
        {"duplicate description", [](assets::AssetEntry &e, assets::Plan &) { e.description = " Tornio CNC "; },
         {"Bene ammortizzabile già presente", 48, ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        auto entry = Lathe();
        auto plan = ComputeDepreciationPlan(1000, 20, false, 2024);
        c.change(entry, plan);
        const auto outcome = RegisterAsset(entry, plan);
        EXPECT_FALSE(outcome.stored);
        if (c.message.text.empty()) {
            EXPECT_TRUE(messages.messages().empty());
        } else {
            EXPECT_EQ(messages.messages(), std::vector<Message>{c.message});
        }
        EXPECT_EQ(AssetKeys(), std::vector<std::string>{"00007"});
        // A refused entry must not use up a number: the counter stays at 41 and the next asset can
        // still get 00042.
        EXPECT_EQ(Counter("ba"), 41);
    }
}

class ChangeAssetTest : public testsupport::AssetFixture {};

TEST_F(ChangeAssetTest, CutPlanKeepsStoredFlagsByPosition) {
    auto stored = ComputeDepreciationPlan(1000, 10, false, 2024);   // 10 rows
    stored.rows[0].registered = true;
    PutAsset("00005", "Furgone", stored, 1000, 0, 1);
    const auto loaded = assets::ReadAssetByDescription("Furgone");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->key, "00005");
    auto plan = assets::PlanOf(loaded->record);
    ASSERT_EQ(plan.rows.size(), 10u);
    EXPECT_TRUE(plan.rows[0].registered);
    // Row 1 takes 40 % more: the percentages reach 100 in row 5.
    ASSERT_EQ(assets::RecalculatePlanRow(plan, 1, assets::kColAdjustPct, 40, "", 10, {true}),
              assets::EditOutcome::kAccepted);
    // Rows 0 and 1 take 10 + 50, which leaves 40 for rows 2 to 5 at 10 % each: six rows remain.
    ASSERT_EQ(plan.rows.size(), 6u);

    auto entry = assets::EntryOf(loaded->record);
    entry.notes = "cambiato";
    // The description is unchanged, so the duplicate check must not count the asset's own record.
    ASSERT_TRUE(ChangeAsset("00005", loaded->record, entry, plan).stored);
    const auto r = StoredAsset("00005");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->LastRow, 5);
    EXPECT_EQ(r->Notes, "cambiato");
    EXPECT_EQ(r->ManualPlan, 1);
    EXPECT_EQ(r->RowRegistered[0], 1);
    EXPECT_EQ(r->RowRegistered[1], 0);
    EXPECT_EQ(r->RowTotalPct[1], 50);
    // Rows 6 to 9 held the years 2030 to 2033 before the change. They must be cleared, or the tail
    // of the longer plan would stay behind the new LastRow.
    for (std::size_t i = 6; i < core::FixedAssetRecord::kPlanRows; ++i) {
        EXPECT_EQ(r->RowYear[i], 0) << i;
        EXPECT_EQ(r->RowTotalQuota[i], 0) << i;
        EXPECT_EQ(r->RowRegistered[i], 0) << i;
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ChangeAssetTest, RefusalsWriteNothing) {
    const auto plan = ComputeDepreciationPlan(1000, 20, false, 2024);
    PutAsset("00005", "Furgone", plan);
    PutAsset("00006", "Tornio CNC", plan);
    const auto before = StoredAsset("00005");
    auto entry = assets::EntryOf(before.value());
    entry.notes = "mai scritto";

    // Nothing loaded: nothing happens.
    EXPECT_FALSE(ChangeAsset("", *before, entry, plan).stored);
    EXPECT_TRUE(messages.messages().empty());

    auto duplicate = entry;
    duplicate.description = " Tornio CNC";
    // The description belongs to 00006, and the leading blank must not hide that. The outcome also
    // names the field at fault through focus.
    const auto refused = ChangeAsset("00005", *before, duplicate, plan);
    EXPECT_FALSE(refused.stored);
    EXPECT_EQ(refused.focus, assets::SaveField::Description);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Descrizione già registrata", 48, "Errore"}}));

    messages.clear();
    EXPECT_FALSE(ChangeAsset("00005", *before, entry, assets::Plan{}).stored);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Nessuna rata pianificata"});

    // Disposed by another workstation after the load.
    messages.clear();
    // The copy in before still says not disposed, so this refusal can come only from reading the
    // stored record again at the time of the change.
    PutAsset("00005", "Furgone", plan, 1000, 1);
    EXPECT_FALSE(ChangeAsset("00005", *before, entry, plan).stored);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Bene già dismesso", 48, ""}}));
    const auto after = StoredAsset("00005");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Disposed, 1);
    EXPECT_EQ(after->Notes, "");
}

// The second argument is taken by reference and corrected: -100 becomes 0 for the caller too, and
// the result is 1000, not 1100. A positive figure is subtracted: 1200 - 200 = 1000.
TEST(AmountToDepreciate, NegativeAlreadyDepreciatedCountsAsZero) {
    double already = -100;
    EXPECT_EQ(assets::AmountToDepreciate(1000, already), 1000);
    EXPECT_EQ(already, 0);
    already = 200;
    EXPECT_EQ(assets::AmountToDepreciate(1200, already), 1000);
}

}  // namespace
