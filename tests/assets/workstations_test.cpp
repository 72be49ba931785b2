// Two workstations on one company's fixed assets, each working in a year of its own: the assets archive
// is one for every year, so the depreciation run of one year and a disposal, a card's correction or a
// manual plan saved in the other meet on the same record. One workstation is held in the middle of its
// save, between what it read and its write reaching the archive; the other saves then. Each save lands
// whole in its turn: what the second reads is what the first left, and nothing of either is lost.
#include "asset_fixture.h"

#include <functional>

#include "child_process.h"
#include "assets/manualplan.h"
#include "assets/plan.h"
#include "assets/removal.h"
#include "assets/yearrun.h"
#include "core/counters.h"
#include "core/message.h"
#include "isam/faults.h"

namespace {

using assets::Plan;

constexpr const char *kKey = "00001";
constexpr const char *kLathe = "Tornio CNC";

// A save of one workstation, made in `year`, and whether the stored asset shows it.
struct Save {
    const char *what;
    const char *year;
    std::function<bool(const core::FixedAssetRecord &loaded)> run;   // from the asset as loaded before
    std::function<bool(const core::FixedAssetRecord &stored)> shows;
};

// The rows 2025, 2026 and 2027 of the plan as loaded into a window.
Plan LoadedPlan(const core::FixedAssetRecord &loaded) { return assets::PlanOf(loaded); }

const Save kRun2025{"the depreciation run of 2025", "2025",
                    [](const core::FixedAssetRecord &) {
                        return assets::RunYearDepreciation({2025, "", ""}, assets::RunDirection::kRegister, {});
                    },
                    [](const core::FixedAssetRecord &r) { return r.RowRegistered[0] == 1; }};
const Save kDisposal2026{"the disposal in 2026", "2026",
                         [](const core::FixedAssetRecord &) {
                             return assets::DisposeAsset(kKey, "10/02/2026", "venduto");
                         },
                         [](const core::FixedAssetRecord &r) {
                             return r.Disposed == 1 && r.DisposalDate == "10/02/2026" && r.DisposalNote == "venduto";
                         }};
// A correction of the card as its change window makes it: `edit` changes the entry as loaded.
bool CorrectCard(const core::FixedAssetRecord &loaded, const std::function<void(assets::AssetEntry &)> &edit) {
    assets::AssetEntry entry = assets::EntryOf(loaded);
    edit(entry);
    return assets::ChangeAsset(kKey, loaded, entry, LoadedPlan(loaded)).stored;
}

const Save kCard2026{"the card's correction in 2026", "2026",
                     [](const core::FixedAssetRecord &loaded) {
                         return CorrectCard(loaded, [](assets::AssetEntry &e) { e.notes = "reparto C"; });
                     },
                     [](const core::FixedAssetRecord &r) { return r.Notes == "reparto C"; }};
const Save kCardDocument2025{"the card's correction of its document in 2025", "2025",
                             [](const core::FixedAssetRecord &loaded) {
                                 return CorrectCard(loaded, [](assets::AssetEntry &e) { e.document = "Fatt. 77"; });
                             },
                             [](const core::FixedAssetRecord &r) { return r.Document == "Fatt. 77"; }};
const Save kPlan2026{"the manual plan in 2026", "2026",
                     [](const core::FixedAssetRecord &loaded) {
                         Plan plan = LoadedPlan(loaded);
                         EXPECT_TRUE(assets::InsertPlanRow(plan));
                         return assets::SaveManualPlan({kKey, loaded}, plan);
                     },
                     [](const core::FixedAssetRecord &r) { return r.ManualPlan == 1 && r.LastRow == 3; }};

class TwoYearsAssets : public testsupport::AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        // The company's years 2025 and 2026, each with its counters; the assets archive is the company's.
        for (const char *year : {"2025", "2026"}) {
            UseYear(year);
            CreateArchives({"pr"});
        }
        core::ArchiveClose(core::State().hProgressivi);
        core::State().hProgressivi = 0;
    }
    void TearDown() override {
        isam::VmxSetWaitCallback(nullptr);
        core::SetLockWaitHook(nullptr);
        AssetFixture::TearDown();
    }

    static void UseYear(const std::string &year) {
        auto &s = core::State();
        if (s.hProgressivi != 0) core::ArchiveClose(s.hProgressivi);
        s.hProgressivi = 0;
        s.AccountingYear = year;
        s.YearStartDate = "01/01/" + year;
        s.YearDateMask = "__/__/" + year;
        core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
    }

    // The asset of 3,000 over 2025, 2026 and 2027, none of its rows registered.
    void PutLathe() {
        Plan plan;
        plan.rows.clear();
        for (int i = 0; i < 3; ++i) {
            assets::PlanRow row;
            row.number = std::to_string(i + 1);
            row.year = std::to_string(2025 + i);
            row.cost = 3000;
            row.ordinaryPct = row.totalPct = 33.3333;
            row.ordinaryQuota = row.totalQuota = 1000;
            plan.rows.push_back(row);
        }
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ba"), handle), 0);
        core::ArchiveDelete(handle, kKey);
        core::ArchiveFlush(handle);
        core::ArchiveClose(handle);
        PutAsset(kKey, kLathe, plan, 3000);
        auto stored = StoredAsset(kKey);
        ASSERT_TRUE(stored);
        stored->Notes = "reparto B";
        RewriteAsset(kKey, *stored);
    }

    // `held` is made by another workstation, which stops as its write is about to reach the archive
    // (its first write to the disk) until this one, making `arriving`, has to wait for it; then both
    // go on. Answers whether each save said it landed and the messages each showed.
    struct Outcome {
        bool heldLanded = false, arrivingLanded = false;
        int heldMessages = -1;
        int waits = 0;
    };
    // `leave`: the user at this workstation leaves the wait ("Annulla").
    Outcome Meet(const Save &held, const Save &arriving, bool leave = false) {
        Outcome outcome;
        const core::FixedAssetRecord loaded = *StoredAsset(kKey);
        testsupport::ChildProcess other([&](const testsupport::Channel &ch) {
            int shown = 0;
            core::SetMessageAnswerer([&shown](const std::string &, int, const std::string &) {
                ++shown;
                return 1;
            });
            UseYear(held.year);
            isam::faults::Install();
            isam::faults::CallAt(1, [&] {
                ch.Send('h');
                ch.Receive();
            });
            ch.Send(held.run(loaded) ? 1 : 0);
            ch.Send(shown);
        });
        bool letGo = false;
        const auto goOn = [&] {
            if (!letGo) other.Send('g');
            letGo = true;
        };
        EXPECT_EQ(other.Receive(), 'h') << held.what << " did not reach its write";
        isam::VmxSetWaitCallback([&] {
            ++outcome.waits;
            goOn();
            return !leave;
        });
        core::SetLockWaitHook([&](std::string_view) {
            ++outcome.waits;
            goOn();
            return !leave;
        });
        UseYear(arriving.year);
        outcome.arrivingLanded = arriving.run(loaded);
        isam::VmxSetWaitCallback(nullptr);
        core::SetLockWaitHook(nullptr);
        goOn();
        outcome.heldLanded = other.Receive() == 1;
        outcome.heldMessages = other.Receive();
        EXPECT_EQ(other.WaitExit(), 0);
        return outcome;
    }
};

TEST_F(TwoYearsAssets, TheRunOfOneYearAndASaveOfTheOtherYearBothLandWhicheverIsHeldInTheMiddle) {
    const Save *others[] = {&kDisposal2026, &kCard2026, &kPlan2026};
    for (const Save *other : others)
        for (const bool runHeld : {true, false}) {
            const Save &held = runHeld ? kRun2025 : *other;
            const Save &arriving = runHeld ? *other : kRun2025;
            SCOPED_TRACE(std::string(held.what) + " held, " + arriving.what + " meanwhile");
            PutLathe();
            const Outcome outcome = Meet(held, arriving);
            EXPECT_TRUE(outcome.heldLanded);
            EXPECT_TRUE(outcome.arrivingLanded);
            EXPECT_EQ(outcome.heldMessages, 0);
            EXPECT_GE(outcome.waits, 1);   // the second waited for the first
            EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{});
            const auto stored = StoredAsset(kKey);
            ASSERT_TRUE(stored);
            EXPECT_TRUE(other->shows(*stored));
            // A run after the disposal passes over the asset disposed of, as it passes over any.
            const bool runSkipped = !runHeld && other == &kDisposal2026;
            EXPECT_EQ(kRun2025.shows(*stored), !runSkipped);
        }
}

// Two corrections of the card, each loaded before the other landed and each of other fields: each writes
// only what its user changed, so both stand whichever is held in the middle; so does a manual plan
// saved meanwhile under a correction of the card's notes.
TEST_F(TwoYearsAssets, TwoCorrectionsOfTheCardLoadedAtOnceBothStand) {
    const std::pair<const Save *, const Save *> pairs[] = {{&kCard2026, &kCardDocument2025},
                                                           {&kCardDocument2025, &kCard2026},
                                                           {&kPlan2026, &kCardDocument2025}};
    for (const auto &[held, arriving] : pairs) {
        SCOPED_TRACE(std::string(held->what) + " held, " + arriving->what + " meanwhile");
        PutLathe();
        const Outcome outcome = Meet(*held, *arriving);
        EXPECT_TRUE(outcome.heldLanded);
        EXPECT_TRUE(outcome.arrivingLanded);
        EXPECT_EQ(outcome.heldMessages, 0);
        EXPECT_GE(outcome.waits, 1);
        EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{});
        const auto stored = StoredAsset(kKey);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(held->shows(*stored));
        EXPECT_TRUE(arriving->shows(*stored));
    }
}

// The cost, the rate and the plan computed from them go together: the rate changed at one workstation and
// the cost at the other would store a plan that does not add up to the cost. Whichever is held in the
// middle, the second is refused in words that say what stands, and the first stands whole.
bool ReplanCard(const core::FixedAssetRecord &loaded, const std::function<void(assets::AssetEntry &)> &edit) {
    assets::AssetEntry entry = assets::EntryOf(loaded);
    edit(entry);
    const Plan plan = assets::ComputeDepreciationPlan(entry.toDepreciate, entry.rate, entry.halfFirstYear, 2025);
    return assets::ChangeAsset(kKey, loaded, entry, plan).stored;
}
const Save kRate2026{"the rate changed in 2026", "2026",
                     [](const core::FixedAssetRecord &loaded) {
                         return ReplanCard(loaded, [](assets::AssetEntry &e) { e.rate = 25; });
                     },
                     [](const core::FixedAssetRecord &r) { return r.Rate == 25 && r.Amount == 3000; }};
const Save kAmount2025{"the cost changed in 2025", "2025",
                       [](const core::FixedAssetRecord &loaded) {
                           return ReplanCard(loaded, [](assets::AssetEntry &e) {
                               e.amount = e.toDepreciate = 3200;
                           });
                       },
                       [](const core::FixedAssetRecord &r) {
                           return r.Amount == 3200 && r.ToDepreciate == 3200 && r.Rate != 25;
                       }};

TEST_F(TwoYearsAssets, TheRateAndTheCostChangedAtTwoWorkstationsAreNeverLaidTogether) {
    const std::pair<const Save *, const Save *> pairs[] = {{&kRate2026, &kAmount2025}, {&kAmount2025, &kRate2026}};
    for (const auto &[held, arriving] : pairs) {
        SCOPED_TRACE(std::string(held->what) + " held, " + arriving->what + " meanwhile");
        PutLathe();
        const Outcome outcome = Meet(*held, *arriving);
        EXPECT_TRUE(outcome.heldLanded);
        EXPECT_FALSE(outcome.arrivingLanded);
        EXPECT_EQ(outcome.heldMessages, 0);
        ASSERT_EQ(messages.messages().size(), 1u);
        const std::string told = messages.messages()[0].text;
        EXPECT_EQ(told.rfind("Il bene Tornio CNC è stato modificato nel frattempo da un'altra postazione (", 0), 0u)
            << told;
        EXPECT_NE(told.find(held == &kRate2026 ? "aliquota 25,00" : "importo 3.200,00"), std::string::npos) << told;
        EXPECT_NE(told.find("piano di ammortamento"), std::string::npos) << told;
        messages.clear();
        const auto stored = StoredAsset(kKey);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(held->shows(*stored));
        // The plan stored is the one computed from the cost and the rate stored.
        double quotas = 0;
        for (int i = 0; i <= stored->LastRow; ++i) quotas += stored->RowTotalQuota[i];
        EXPECT_NEAR(quotas, stored->ToDepreciate, 0.005);
    }
}

// The manual plan typed over the asset as its window loaded it, with the quota of one row raised to 40 %.
Save PlanQuota(const char *what, std::size_t row) {
    return {what, "2026",
            [row](const core::FixedAssetRecord &loaded) {
                Plan plan = LoadedPlan(loaded);
                EXPECT_TRUE(assets::SetManualCell(plan, static_cast<int>(row), assets::kColOrdinaryPct, "40"));
                return assets::SaveManualPlan({kKey, loaded}, plan);
            },
            [row](const core::FixedAssetRecord &r) { return r.ManualPlan == 1 && r.RowTotalQuota[row] == 1200; }};
}

// The manual plan is laid only over the asset as its window loaded it: a cost changed meanwhile at the
// other workstation refuses it (and a plan saved meanwhile refuses the cost's change), so the rows stored
// are always computed over the cost stored; a row the yearly run registered meanwhile keeps the quota it
// registered, the plan that changes it refused in words naming it. What does not go with the plan (the
// document, the run of a row the plan leaves as it was) lands beside it.
TEST_F(TwoYearsAssets, TheManualPlanIsLaidOnlyOverTheAssetAsItsWindowLoadedIt) {
    const Save plan2025 = PlanQuota("the manual plan raising the quota of 2025 in 2026", 0),
               plan2026 = PlanQuota("the manual plan raising the quota of 2026 in 2026", 1);
    const std::string changed = "Il bene Tornio CNC è stato modificato nel frattempo da un'altra postazione (";
    const std::string nothing = "): non è stato registrato nulla";
    struct Case {
        const Save *held, *arriving;
        std::string told;   // to the arriving save, refused; empty: it lands
    } cases[] = {
        {&kAmount2025, &plan2025, changed + "importo 3.200,00, da ammortizzare 3.200,00, piano di ammortamento" + nothing},
        {&plan2025, &kAmount2025, changed + "piano di ammortamento" + nothing},
        {&kRun2025, &plan2025,
         "La quota del 2025 del bene Tornio CNC è stata registrata nel frattempo da un'altra postazione: non è "
         "stato registrato nulla"},
        {&plan2025, &kRun2025, ""},
        {&kRun2025, &plan2026, ""},
        {&kCardDocument2025, &plan2025, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.held->what) + " held, " + c.arriving->what + " meanwhile");
        PutLathe();
        const Outcome outcome = Meet(*c.held, *c.arriving);
        EXPECT_TRUE(outcome.heldLanded);
        EXPECT_EQ(outcome.heldMessages, 0);
        EXPECT_EQ(outcome.arrivingLanded, c.told.empty());
        EXPECT_EQ(messages.texts(), c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        messages.clear();
        const auto stored = StoredAsset(kKey);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(c.held->shows(*stored));
        EXPECT_EQ(c.arriving->shows(*stored), c.told.empty());
        // Cost and rows from one workstation: every row's cost is the cost stored.
        for (int i = 0; i <= stored->LastRow; ++i) EXPECT_EQ(stored->RowCost[i], stored->ToDepreciate) << i;
    }
}

// The wait for the other workstation's save is a wait: left, it refuses this save whole in the words of
// what was asked, never as an archive error, and the other's lands.
TEST_F(TwoYearsAssets, AWaitForTheOtherYearsSaveLeftRefusesThisSaveWholeInItsWords) {
    PutLathe();
    const Outcome outcome = Meet(kRun2025, kDisposal2026, true);
    EXPECT_TRUE(outcome.heldLanded);
    EXPECT_FALSE(outcome.arrivingLanded);
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{
                                       {"Operazione interrotta: non è stato modificato nulla", core::kStyleExclamation,
                                        "Attenzione"}}));
    EXPECT_EQ(beeps.count(), 0);
    const auto stored = StoredAsset(kKey);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(kRun2025.shows(*stored));
    EXPECT_FALSE(kDisposal2026.shows(*stored));
}

}  // namespace
