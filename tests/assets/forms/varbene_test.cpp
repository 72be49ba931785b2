// The change window of a fixed asset: loading by description, the protection of registered rows, the
// question before a new plan, and what the save writes or refuses.
#include "assets/forms/removalforms.h"
#include "assets/forms/varbene.h"
#include "forms_fixture.h"

#include "core/message.h"
#include "shell/datebox.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using assets::VARBENE;
using testsupport::Message;

// Loads stored assets into the VARBENE window by description, edits boxes and plan cells, saves
// with Command2 and reads the record back from the store. The card remembers the key of the loaded
// asset; an empty key means there is nothing to save, and both a refused load and a finished save
// leave it empty. Several tests change the store behind the open card, which shows that the save
// looks at the record as it stands then and not as it was loaded. Messages collect until cleared,
// so tests clear them before the step they judge.
class VarbeneTest : public testsupport::AssetFormsTest {
protected:
    // This Open hides the base template, so a test that opens another kind of window has to name
    // AssetFormsTest.
    VARBENE *Open() { return AssetFormsTest::Open<VARBENE>("VARBENE"); }
    void Load(VARBENE *form, const QString &description) { Retype(form->text17, description); }
};

TEST_F(VarbeneTest, RegisteredRowsAreLockedAndDrawnAsProspective) {
    auto plan = assets::ComputeDepreciationPlan(1000, 20, false, 2024);
    plan.rows[0].registered = true;
    // The last two arguments say not disposed and plan entered by hand; the second gives the
    // caption its addition and must survive the save as ManualPlan 1.
    PutAsset("00005", "Furgone", plan, 1000, 0, 1);
    VARBENE *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Variazione bene ammortizzabile");
    Load(form, "Furgone");
    EXPECT_EQ(form->loadedAssetKey(), "00005");
    EXPECT_EQ(form->text1->text(), "Furgone");
    EXPECT_EQ(form->text17->text(), "");
    EXPECT_EQ(form->TDBGrid1->caption(), "Piano ammortamento (registrato manualmente)");
    // A registered row switches off the recalculation of the plan; with no such row the button is
    // enabled.
    EXPECT_FALSE(form->command1->isEnabled());
    auto *model = form->TDBGrid1->model();
    const QFont font = model->data(model->index(0, 3), Qt::FontRole).value<QFont>();
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.family(), "Courier New");
    EXPECT_EQ(font.pointSize(), 10);
    // An open row returns no font of its own, so the view draws it in its default one.
    EXPECT_FALSE(model->data(model->index(1, 3), Qt::FontRole).isValid());

    const int before = beeps.count();
    assets::PlanView *view = form->TDBGrid1->viewOf(assets::kColAdjustPct);
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(model->index(0, assets::kColAdjustPct));
    // A digit typed on a registered row's percentage beeps instead of starting an edit.
    QTest::keyClick(view, '5');
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(Focused(), view);   // no editor opened
    // The note is the exception: it can be changed even on a registered row, and the save writes
    // it without touching the registered flag.
    TypeInCell(form->TDBGrid1, 0, assets::kColNote, "chiuso");
    EXPECT_EQ(model->cellText(0, assets::kColNote), "chiuso");

    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    const auto r = StoredAsset("00005");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RowNote[0], "chiuso");
    EXPECT_EQ(r->RowRegistered[0], 1);
    EXPECT_EQ(r->ManualPlan, 1);
    // After a save the card lets the asset go and waits for the next description.
    EXPECT_EQ(Focused(), form->text17);
    EXPECT_EQ(form->loadedAssetKey(), "");
}

TEST_F(VarbeneTest, ABookedTotalStaysAsBooked) {
    auto plan = assets::ComputeDepreciationPlan(1000.01, 25, false, 2024);
    plan.rows[0].registered = true;
    PutAsset("00005", "Furgone", plan, 1000.01);
    VARBENE *form = Open();
    ASSERT_TRUE(form);
    Load(form, "Furgone");
    // 25 % of 1000.01 is 250.0025. The edit adds 5 %, or 50.0005, to the second row, which is
    // saved as 300.003 without rounding; the registered first row must stay at the 250.00 it was
    // booked with and not be worked out again.
    TypeInCell(form->TDBGrid1, 1, assets::kColAnticipatedPct, "5");
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    const auto r = StoredAsset("00005");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RowTotalQuota[0], 250.0);
    EXPECT_NEAR(r->RowTotalQuota[1], 250.0025 + 50.0005, 1e-9);
}

TEST_F(VarbeneTest, ANewPlanIsAskedForAndNoKeepsTheOld) {
    PutAsset("00005", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
    VARBENE *form = Open();
    ASSERT_TRUE(form);
    Load(form, "Furgone");
    EXPECT_TRUE(form->command1->isEnabled());
    // A copy of the plan, so the comparison below is with the state before the click.
    const assets::Plan loaded = form->TDBGrid1->plan();
    form->text9->setText("25");
    QTest::mouseClick(form->command1, Qt::LeftButton);   // answered No
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Ricalcolare il piano di ammortamento?", 292, ""}}));
    EXPECT_EQ(form->TDBGrid1->plan(), loaded);
    messages.answer(6);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    // At 25 % the amount is used up in 4 years; the old plan at 20 % had 5 rows.
    EXPECT_EQ(form->TDBGrid1->model()->rowCount(), 4);
}

TEST_F(VarbeneTest, NoWarningOfQuotasOverTheAmount) {
    PutAsset("00005", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
    VARBENE *form = Open();
    ASSERT_TRUE(form);
    Load(form, "Furgone");
    // Row 4 is the last year: its 200 plus 10 % of 1000 makes 300. The quotas now add up to 1100
    // for an asset of 1000, and the card accepts it without a message.
    TypeInCell(form->TDBGrid1, 4, assets::kColAnticipatedPct, "10");
    EXPECT_EQ(form->TDBGrid1->model()->cellText(4, assets::kColTotalQuota), "300,00");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(VarbeneTest, AnEditNeedingASixtySecondRowIsRefused) {
    auto plan = assets::ComputeDepreciationPlan(1000, 2, false, 2024);
    // At 2 % the plan has 50 rows of 20. An adjustment of -2 takes a row's quota to zero and the
    // lost 20 moves to a new row at the end, so 11 adjustments give 61 rows, the limit.
    for (int row = 0; row < 11; ++row) assets::RecalculatePlanRow(plan, row, assets::kColAdjustPct, -2, "", 2);
    ASSERT_EQ(plan.rows.size(), 61u);
    PutAsset("00005", "Furgone", plan);
    VARBENE *form = Open();
    ASSERT_TRUE(form);
    Load(form, "Furgone");
    // The card's rate is set to the 2 % the plan was built with, so that the edit is worked out at
    // the same rate.
    form->text9->setText("2");
    const assets::Plan loaded = form->TDBGrid1->plan();
    // Row 11 is the first one not yet adjusted; its lost quota would need row 62. The whole edit
    // is refused and the plan stays as loaded.
    TypeInCell(form->TDBGrid1, 11, assets::kColAdjustPct, "-2");
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Il piano di ammortamento non può avere più di 61 righe", 48, "Attenzione"}}));
    EXPECT_EQ(form->TDBGrid1->plan(), loaded);
}

TEST_F(VarbeneTest, SavesOnlyALoadedAssetNotDisposed) {
    const auto plan = assets::ComputeDepreciationPlan(1000, 20, false, 2024);
    PutAsset("00005", "Furgone", plan);
    PutAsset("00006", "Pressa", plan, 1000, 1);
    VARBENE *form = Open();
    ASSERT_TRUE(form);
    // Nothing loaded: "&Registra" does nothing.
    form->text1->setText("Furgone");
    // The boxes hold acceptable values, so nothing but the lack of a loaded asset can stop the
    // save.
    form->text6->setText("1000");
    form->Text8->setText("1000");
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());

    Load(form, "Pressa");
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Bene già dismesso", 48, ""}}));
    EXPECT_EQ(form->loadedAssetKey(), "");

    messages.clear();
    Load(form, "Furgone");
    // A negative amount already depreciated becomes 0, so the full 1000 remains to depreciate, in
    // the boxes and in the saved record.
    Retype(form->text7, "-100");
    EXPECT_EQ(form->text7->value(), 0);
    EXPECT_EQ(form->Text8->value(), 1000);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    const auto saved = StoredAsset("00005");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->AlreadyDepreciated, 0);
    EXPECT_EQ(saved->ToDepreciate, 1000);

    Load(form, "Furgone");
    // Disposed by another workstation after the load.
    PutAsset("00005", "Furgone", plan, 1000, 1);
    form->text10->setText("mai scritto");
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Bene già dismesso", 48, ""}}));
    const auto r = StoredAsset("00005");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Disposed, 1);
    EXPECT_EQ(r->Notes, "");
}

// An asset deleted at this desk through the program's deletion window while the card holds it: the card's
// save tells it as another window's work, never another workstation's, and writes nothing.
TEST_F(VarbeneTest, AnAssetDeletedInAnotherWindowOfThisDeskIsToldSo) {
    PutAsset("00005", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
    VARBENE *card = Open();
    ASSERT_TRUE(card);
    Load(card, "Furgone");
    ASSERT_EQ(card->loadedAssetKey(), "00005");
    Retype(card->text10, "revisionato");

    auto *deletion = AssetFormsTest::Open<assets::ANNBENE>("ANNBENE");
    ASSERT_TRUE(deletion);
    Retype(deletion->text17, "Furgone");
    // The answer is queued before the click, because the deletion asks its question inside it.
    messages.answer(core::kResultYes);
    QTest::mouseClick(deletion->command1, Qt::LeftButton);
    ASSERT_FALSE(StoredAsset("00005"));

    // Removes the deletion's own question, so that what follows is the card's message alone.
    messages.clear();
    QTest::mouseClick(card->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Il bene Furgone è stato cancellato nel frattempo in un'altra "
                                                          "finestra: non è stato registrato nulla",
                                                          48, "Attenzione"}}));
    // The save must not bring the deleted record back by writing it under its old key.
    EXPECT_TRUE(AssetKeys().empty());
}

}  // namespace
