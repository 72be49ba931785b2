// The plan written by hand, driven as the user drives it: typing into the grid, rows added and removed,
// the locks of registered rows, and what "&Registra" stores.
#include "assets/forms/pianobene.h"
#include "assets/forms/varbene.h"
#include "assets/forms/yearrunwindow.h"
#include "forms_fixture.h"

#include "assets/plan.h"
#include "assets/yearrun.h"
#include "core/message.h"
#include "meanwhile_roads.h"
#include "other_workstation.h"
#include "saves_meeting.h"

#include <QLabel>
#include <QPushButton>

#include <tuple>

namespace {

using assets::PIANOBENE;
using testsupport::Message;
using testsupport::OtherSave;

// Rows of consecutive years from `firstYear` at `cost`, 10 % each; `registered` rows carry the flag.
assets::Plan Rows(int firstYear, int count, double cost, std::vector<int> registered = {}) {
    assets::Plan plan;
    plan.rows.clear();
    for (int i = 0; i < count; ++i) {
        assets::PlanRow row;
        row.year = std::to_string(firstYear + i);
        row.cost = cost;
        row.ordinaryPct = row.totalPct = 10;
        row.ordinaryQuota = row.totalQuota = cost / 10;
        plan.rows.push_back(row);
    }
    for (int r : registered) plan.rows[r].registered = true;
    return plan;
}

class PianobeneTest : public testsupport::AssetFormsTest {
protected:
    PIANOBENE *OpenLoaded(const QString &description) {
        auto *form = Open<PIANOBENE>("PIANOBENE");
        if (!form) return nullptr;
        Retype(form->text17, description);
        return form;
    }
    static void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(PianobeneTest, TypedCellsComputeTheirRowAndTheSaveStoresFullPrecision) {
    PutAsset("00003", "Tornio CNC", Rows(2024, 2, 0));
    PIANOBENE *form = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Registrazione manuale piano ammortamento");
    EXPECT_EQ(form->Label1->text(), "La responsabilità dei calcoli è completamente demandata all'utente");
    auto *grid = form->TDBGrid1;
    ASSERT_EQ(grid->model()->rowCount(), 2);

    TypeInCell(grid, 0, assets::kColCost, "1000");
    TypeInCell(grid, 0, assets::kColOrdinaryPct, "12,5");
    auto *model = grid->model();
    EXPECT_EQ(model->cellText(0, assets::kColTotalPct), "12,50");
    EXPECT_EQ(model->cellText(0, assets::kColOrdinaryQuota), "125,00");
    EXPECT_EQ(model->cellText(0, assets::kColTotalQuota), "125,00");

    TypeInCell(grid, 1, assets::kColCost, "333,33");
    TypeInCell(grid, 1, assets::kColOrdinaryPct, "33,33");
    EXPECT_EQ(model->cellText(1, assets::kColOrdinaryQuota), "111,10");

    Click(form->Command2);
    const auto r = StoredAsset("00003");
    EXPECT_NEAR(r->RowOrdinaryQuota[1], 111.098889, 1e-9);
    EXPECT_EQ(r->RowTotalQuota[0], 125);
    EXPECT_EQ(r->ManualPlan, 1);
    EXPECT_EQ(form->text17->text(), "");
    EXPECT_EQ(Focused(), form->text17);
    EXPECT_EQ(model->rowCount(), 1);
}

// Alt+R leaves the focus in the cell being typed: what it shows is computed and stored all the same,
// as leaving the cell does.
TEST_F(PianobeneTest, AltRStoresTheCellStillBeingTyped) {
    PutAsset("00003", "Tornio CNC", Rows(2024, 1, 0));
    PIANOBENE *form = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    TypeInCell(grid, 0, assets::kColCost, "1000");
    TypeIntoOpenCell(grid, 0, assets::kColOrdinaryPct, "12");
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    const auto r = StoredAsset("00003");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RowOrdinaryPct[0], 12);
    EXPECT_EQ(r->RowTotalQuota[0], 120);
    EXPECT_EQ(form->text17->text(), "");
}

TEST_F(PianobeneTest, TheKeyFilterRefusesAThirdDigitOfAPercentage) {
    PutAsset("00003", "Tornio CNC", Rows(2024, 1, 0));
    PIANOBENE *form = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(form);
    const int before = beeps.count();
    TypeInCell(form->TDBGrid1, 0, assets::kColOrdinaryPct, "100");
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(form->TDBGrid1->model()->cellText(0, assets::kColOrdinaryPct), "10,00");
}

// A cost that reads no number, typed and closed with Return, is refused and the cell opens again with it as
// typed, the plan keeping its cost; Esc drops it.
TEST_F(PianobeneTest, ACellRefusedOpensAgainWithItsTextAsTyped) {
    PutAsset("00003", "Tornio CNC", Rows(2024, 1, 1000));
    PIANOBENE *form = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    messages.clear();
    TypeInCell(grid, 0, assets::kColCost, "1.2.3");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il numero inserito non è valido"});
    EXPECT_EQ(grid->model()->cellText(0, assets::kColCost), "1.000,00");
    auto *editor = qobject_cast<QLineEdit *>(Focused());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "1.2.3");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(grid->model()->cellText(0, assets::kColCost), "1.000,00");
    EXPECT_TRUE(shell::OpenForm("PIANOBENE"));
}

TEST_F(PianobeneTest, RowsAreAddedAndRemovedAtTheEnd) {
    PutAsset("00003", "Tornio CNC", Rows(2014, 6, 5000));
    PIANOBENE *form = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(form);
    auto *model = form->TDBGrid1->model();
    Click(form->command1);
    ASSERT_EQ(model->rowCount(), 7);
    EXPECT_EQ(model->cellText(6, assets::kColNumber), "7");
    EXPECT_EQ(model->cellText(6, assets::kColYear), "2020");
    EXPECT_EQ(model->cellText(6, assets::kColCost), "5.000,00");
    EXPECT_EQ(model->cellText(6, assets::kColTotalQuota), "0,00");
    for (int i = 0; i < 3; ++i) Click(form->Command4);
    ASSERT_EQ(model->rowCount(), 4);
    Click(form->Command2);
    const auto r = StoredAsset("00003");
    EXPECT_EQ(r->LastRow, 3);
    EXPECT_EQ(r->ManualPlan, 1);
    EXPECT_EQ(r->RowYear[4], 0);
    EXPECT_EQ(r->RowCost[5], 0);
}

TEST_F(PianobeneTest, RegisteredRowsAreLockedKeptAndNeverLentToAddedRows) {
    PutAsset("00003", "Tornio CNC", Rows(2020, 5, 1000, {2, 4}));
    PutAsset("00004", "Fresa", Rows(2020, 3, 1000));
    PIANOBENE *form = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    int before = beeps.count();
    Click(form->Command4);   // the last row is registered
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(grid->model()->rowCount(), 5);

    before = beeps.count();
    assets::PlanView *view = grid->viewOf(assets::kColNote);
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(grid->model()->index(2, assets::kColNote));
    QTest::keyClick(view, 'x');
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(Focused(), view);   // no editor opened

    Retype(form->text17, "Fresa");
    ASSERT_EQ(grid->model()->rowCount(), 3);
    Click(form->command1);
    Click(form->command1);
    ASSERT_EQ(grid->model()->rowCount(), 5);
    EXPECT_FALSE(grid->model()->rowLocked(4));
    TypeInCell(grid, 4, assets::kColNote, "nuova");
    EXPECT_EQ(grid->model()->cellText(4, assets::kColNote), "nuova");
    Click(form->Command2);
    const auto r = StoredAsset("00004");
    EXPECT_EQ(r->RowRegistered[3], 0);
    EXPECT_EQ(r->RowRegistered[4], 0);
    EXPECT_EQ(r->RowNote[4], "nuova");
    EXPECT_EQ(StoredAsset("00003")->RowRegistered[2], 1);
}

// The asset's box entered again and left as it was keeps the rows typed; "&Registra" stores them.
TEST_F(PianobeneTest, TheAssetLeftUnchangedKeepsTheRowsTyped) {
    PutAsset("00003", "Tornio CNC", Rows(2024, 2, 1000));
    PIANOBENE *form = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(form);
    const auto *grid = form->TDBGrid1;
    for (const auto &[row, column, text] : {std::tuple{0, assets::kColNote, "rivisto"}, std::tuple{1, assets::kColCost, "900"}})
        TypeInCell(form->TDBGrid1, row, column, text);
    form->text17->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->text17, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->cellText(0, assets::kColNote), "rivisto");
    EXPECT_EQ(grid->model()->cellText(1, assets::kColCost), "900,00");
    Click(form->Command2);
    const auto r = StoredAsset("00003");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RowNote[0], "rivisto");
    EXPECT_DOUBLE_EQ(r->RowCost[1], 900);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PianobeneTest, ADisposedAssetIsNeitherShownNorWritten) {
    PutAsset("00003", "Tornio CNC", Rows(2020, 3, 1000), 1000, 1);
    PIANOBENE *form = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(form);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Bene già dismesso", core::kStyleExclamation, ""}}));
    EXPECT_EQ(form->TDBGrid1->model()->rowCount(), 1);
    Click(form->Command2);
    EXPECT_EQ(StoredAsset("00003")->ManualPlan, 0);
}

// The plan typed in the window while another workstation saves the asset's card, its save landed first or
// held in its commit. With the cost changed there, "&Registra" is refused in words naming what stands,
// nothing of the plan is written and the grid keeps what was typed, so that the cost and the rows stored
// are one workstation's; with only the card's notes changed there, both land.
TEST_F(PianobeneTest, APlanOverACostChangedMeanwhileIsRefusedAndTheGridKeepsWhatWasTyped) {
    for (const bool costChanged : {true, false})
        for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(costChanged ? "the cost changed there, " : "the notes changed there, ") +
                         testsupport::Named(when));
            PutAsset("00003", "Tornio CNC", Rows(2024, 2, 1000));
            PIANOBENE *form = OpenLoaded("Tornio CNC");
            ASSERT_TRUE(form);
            const auto loaded = assets::ReadAssetByDescription("Tornio CNC");
            ASSERT_TRUE(loaded);
            TypeInCell(form->TDBGrid1, 0, assets::kColOrdinaryPct, "40");
            const testsupport::Meeting meeting = testsupport::MeetOtherSave(
                when,
                [&] {
                    auto &s = core::State();
                    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi), 0);
                    assets::AssetEntry entry = assets::EntryOf(loaded->record);
                    assets::Plan plan = assets::PlanOf(loaded->record);
                    if (costChanged) {
                        entry.amount = entry.toDepreciate = 1200;
                        plan = assets::ComputeDepreciationPlan(1200, entry.rate, false, 2024);
                    } else {
                        entry.notes = "reparto C";
                    }
                    EXPECT_TRUE(assets::ChangeAsset(loaded->key, loaded->record, entry, plan).stored);
                },
                [&] { Click(form->Command2); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(meeting.waits > 0, when == OtherSave::HeldInItsCommit);
            const auto r = StoredAsset("00003");
            ASSERT_TRUE(r);
            if (costChanged) {
                EXPECT_EQ(messages.messages(),
                          (std::vector<Message>{{"Il bene Tornio CNC è stato modificato nel frattempo da un'altra "
                                                 "postazione (importo 1.200,00, da ammortizzare 1.200,00, piano di "
                                                 "ammortamento): non è stato registrato nulla",
                                                 core::kStyleExclamation, "Attenzione"}}));
                EXPECT_EQ(r->ManualPlan, 0);
                EXPECT_EQ(r->RowCost[0], 1200);
                EXPECT_EQ(form->text17->text(), "Tornio CNC");
                EXPECT_EQ(form->TDBGrid1->model()->cellText(0, assets::kColOrdinaryPct), "40,00");
                EXPECT_EQ(form->TDBGrid1->model()->cellText(0, assets::kColTotalQuota), "400,00");
            } else {
                EXPECT_EQ(messages.messages(), std::vector<Message>{});
                EXPECT_EQ(r->ManualPlan, 1);
                EXPECT_EQ(r->RowTotalQuota[0], 400);
                EXPECT_EQ(r->Notes, "reparto C");
                EXPECT_EQ(form->text17->text(), "");
            }
            shell::CloseAllForms();
            QApplication::processEvents();
            messages.clear();
        }
}

// One desk with the plan, the card and the yearly depreciation in three windows: the depreciation run or
// the card's save in another window since the plan was loaded refuses the plan in words naming another
// window, not another workstation. What the card landed before the plan was loaded, changed by another
// workstation and put back by it since, is named neither's.
TEST_F(PianobeneTest, APlanRefusedForWhatAnotherWindowOfThisDeskLandedSaysSo) {
    PutAsset("00003", "Tornio CNC", Rows(2024, 3, 1000));
    const std::string nothing = ": non è stato registrato nulla";
    const auto refusal = [&] {
        const auto told = messages.messages();
        messages.clear();
        return told.size() == 1 && told[0].style == core::kStyleExclamation && told[0].title == "Attenzione"
                   ? told[0].text
                   : std::string("?");
    };

    PIANOBENE *plan = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(plan);
    TypeInCell(plan->TDBGrid1, 0, assets::kColOrdinaryPct, "40");
    auto *run = Open<assets::AMMBENE>("AMMBENE");
    ASSERT_TRUE(run);
    messages.answer(core::kResultYes);
    QTest::mouseClick(run->Command2, Qt::LeftButton);
    ASSERT_EQ(StoredAsset("00003")->RowRegistered[0], 1);
    messages.clear();
    Click(plan->Command2);
    EXPECT_EQ(refusal(), "La quota del 2024 del bene Tornio CNC è stata registrata nel frattempo in un'altra finestra" +
                             nothing);
    shell::CloseAllForms();

    plan = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(plan);
    TypeInCell(plan->TDBGrid1, 1, assets::kColOrdinaryPct, "40");
    auto *card = Open<assets::VARBENE>("VARBENE");
    ASSERT_TRUE(card);
    Retype(card->text17, "Tornio CNC");
    TypeInCell(card->TDBGrid1, 2, assets::kColAnticipatedPct, "5");
    QTest::mouseClick(card->Command2, Qt::LeftButton);
    ASSERT_EQ(StoredAsset("00003")->RowAnticipatedPct[2], 5) << messages.texts().size();
    messages.clear();
    Click(plan->Command2);
    const std::string told = refusal();
    EXPECT_TRUE(told.starts_with("Il bene Tornio CNC è stato modificato nel frattempo in un'altra finestra (")) << told;
    EXPECT_TRUE(told.ends_with(")" + nothing)) << told;
    shell::CloseAllForms();

    // Another workstation changes the rows, the plan is loaded so, and the other puts them back as the
    // card left them.
    const core::FixedAssetRecord cardLeft = *StoredAsset("00003");
    const auto atTheOtherDesk = [](const core::FixedAssetRecord &asset) {
        testsupport::OtherWorkstation other([&](const testsupport::Channel &) {
            std::int32_t handle = 0;
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ba"), handle), 0);
            EXPECT_EQ(core::ArchivePutAtOnce(handle, "00003", asset, isam::kPutWrite), 0);
            core::ArchiveClose(handle);
        });
        EXPECT_EQ(other.Told(), std::vector<std::string>{});
    };
    core::FixedAssetRecord changed = cardLeft;
    changed.RowAnticipatedPct[2] = 8;
    atTheOtherDesk(changed);
    plan = OpenLoaded("Tornio CNC");
    ASSERT_TRUE(plan);
    TypeInCell(plan->TDBGrid1, 1, assets::kColOrdinaryPct, "40");
    atTheOtherDesk(cardLeft);
    Click(plan->Command2);
    const std::string neither = refusal();
    EXPECT_TRUE(neither.starts_with("Il bene Tornio CNC è stato modificato nel frattempo (")) << neither;
    EXPECT_EQ(StoredAsset("00003")->RowOrdinaryPct[1], 10);
}

// The plan, or the card, of an asset read by this desk while another workstation and another window of
// this desk each change the asset: the refusal names who made the very changes it names, whatever the
// order and whoever wrote the asset last: the cost changed by this desk's card is another window's though
// the other workstation's depreciation run rewrote the asset after it; the cost changed by the other
// workstation is another workstation's though this desk's run rewrote the asset after it; the cost changed
// there and a quota registered here, both named, are told as either's. The same button again lands what
// the window then shows: the user's change over the asset as it stands.
TEST_F(PianobeneTest, ARefusalNamesWhoMadeTheChangesItNamesAndTheSameButtonThenLandsWhatTheWindowShows) {
    const auto costTo1200 = [] {
        const auto loaded = assets::ReadAssetByDescription("Tornio CNC");
        ASSERT_TRUE(loaded);
        assets::AssetEntry entry = assets::EntryOf(loaded->record);
        entry.amount = entry.toDepreciate = 1200;
        const assets::Plan plan = assets::ComputeDepreciationPlan(1200, entry.rate, false, 2024);
        EXPECT_TRUE(assets::ChangeAsset(loaded->key, loaded->record, entry, plan).stored);
    };
    const auto run2024 = [] { EXPECT_TRUE(assets::RunYearDepreciation({2024, "", ""}, assets::RunDirection::kRegister)); };
    const auto there = [](std::function<void()> work) { return testsupport::AtTheOtherDesk(std::move(work)); };
    const std::string modified = "Il bene Tornio CNC è stato modificato nel frattempo";
    const std::string named = " (importo 1.200,00, da ammortizzare 1.200,00, piano di ammortamento): non è stato "
                              "registrato nulla";
    struct Road {
        const char *what;
        bool card;                          // VARBENE, else PIANOBENE
        std::function<void()> otherDesk;    // at the other workstation
        std::function<void()> otherWindow;  // at this desk
        std::string told;
    } roads[] = {
        {"the plan, the cost changed by this desk's card, the depreciation run there", false, there(run2024),
         costTo1200, modified + " in un'altra finestra" + named},
        {"the plan, the cost changed there, the depreciation run here", false, there(costTo1200), run2024,
         modified + " da un'altra postazione" + named},
        {"the card, the cost changed there, the depreciation run here", true, there(costTo1200), run2024,
         modified + named},
    };
    for (const Road &road : roads)
        for (const testsupport::Moment &moment : testsupport::EveryMoment()) {
            SCOPED_TRACE(std::string(road.what) + ", " + testsupport::Named(moment));
            PutAsset("00003", "Tornio CNC", Rows(2024, 3, 1000));
            QPushButton *save = nullptr;
            if (road.card) {
                auto *card = Open<assets::VARBENE>("VARBENE");
                ASSERT_TRUE(card);
                Retype(card->text17, "Tornio CNC");
                TypeInCell(card->TDBGrid1, 2, assets::kColAnticipatedPct, "5");
                save = card->Command2;
            } else {
                PIANOBENE *plan = OpenLoaded("Tornio CNC");
                ASSERT_TRUE(plan);
                TypeInCell(plan->TDBGrid1, 1, assets::kColOrdinaryPct, "40");
                save = plan->Command2;
            }
            messages.clear();
            const testsupport::Meeting meeting =
                testsupport::MeetAtMoment(moment, road.otherDesk, road.otherWindow, [&] { Click(save); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(messages.messages(),
                      (std::vector<Message>{{road.told, core::kStyleExclamation, "Attenzione"}}));
            EXPECT_EQ(StoredAsset("00003")->Amount, 1200);
            EXPECT_EQ(StoredAsset("00003")->ManualPlan, 0);

            messages.clear();
            Click(save);
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            const auto stands = StoredAsset("00003");
            ASSERT_TRUE(stands);
            EXPECT_EQ(stands->Amount, 1200);
            EXPECT_EQ(stands->RowRegistered[0], 1);
            EXPECT_EQ(stands->RowCost[0], 1200);
            if (road.card) {
                EXPECT_EQ(stands->RowAnticipatedPct[2], 5);
            } else {
                EXPECT_EQ(stands->ManualPlan, 1);
                EXPECT_EQ(stands->RowOrdinaryPct[1], 40);
            }
            shell::CloseAllForms();
            QApplication::processEvents();
        }
}

// A button clicked straight from an asset refused as its box is left: one beep, the focus kept there.
TEST_F(PianobeneTest, AButtonClickedFromARefusedAssetBeepsOnce) {
    PIANOBENE *form = Open<PIANOBENE>("PIANOBENE");
    ASSERT_TRUE(form);
    for (QPushButton *button : {form->command1, form->Command4, form->Command2}) {
        SCOPED_TRACE(button->objectName().toStdString());
        form->text17->setFocus(Qt::TabFocusReason);
        form->text17->clear();
        QTest::keyClicks(form->text17, "Nessuno");
        const int before = beeps.count();
        Click(button);
        EXPECT_EQ(beeps.count(), before + 1);
        EXPECT_EQ(Focused(), form->text17);
        EXPECT_TRUE(messages.messages().empty());
    }
}

}  // namespace
