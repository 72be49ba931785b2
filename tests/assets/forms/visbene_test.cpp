// The read-only card of a fixed asset: what a load shows, what the next load clears, the drawing of the
// registered rows, and that nothing in the card takes typing.
#include "assets/forms/visbene.h"
#include "forms_fixture.h"

#include <QLabel>
#include <QTest>

namespace {

using assets::VISBENE;

class VisbeneTest : public testsupport::AssetFormsTest {
protected:
    VISBENE *Open() { return AssetFormsTest::Open<VISBENE>("VISBENE"); }
    void Load(VISBENE *form, const QString &description) { Retype(form->text17, description); }
};

TEST_F(VisbeneTest, ShowsTheAssetAndClearsTheMarkersOfThePreviousOne) {
    auto plan = assets::ComputeDepreciationPlan(12345.6, 20, false, 2024);
    plan.rows[0].registered = true;
    PutAsset("00001", "Tornio CNC", plan, 12345.6, 1, 1);
    auto reduced = *StoredAsset("00001");
    reduced.HalfFirstYear = 1;
    RewriteAsset("00001", reduced);
    PutAsset("00002", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024), 1000, 0, 0);
    VISBENE *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Bene ammortizzabile");

    Load(form, "Tornio CNC");
    EXPECT_EQ(form->Label101->text(), "Tornio CNC");
    EXPECT_EQ(form->Label300->text(), "Bene dismesso");
    EXPECT_EQ(form->Label106->text(), "12.345,60");
    EXPECT_EQ(form->Label109->text(), "20,00");
    EXPECT_EQ(form->Label200->text(), "Riduzione 50% primo anno");
    EXPECT_EQ(form->Label104->text(), "15/03/2024");
    EXPECT_EQ(form->TDBGrid1->caption(), "Piano ammortamento (registrato manualmente)");
    EXPECT_EQ(form->text17->text(), "");   // ready for the next description
    auto *model = form->TDBGrid1->model();
    ASSERT_EQ(model->rowCount(), static_cast<int>(plan.rows.size()));
    EXPECT_EQ(model->cellText(0, assets::kColNumber), "1");
    EXPECT_TRUE(model->data(model->index(0, 2), Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(model->data(model->index(1, 2), Qt::FontRole).isValid());

    Load(form, "Furgone");
    EXPECT_EQ(form->Label101->text(), "Furgone");
    EXPECT_EQ(form->Label300->text(), "");
    EXPECT_EQ(form->Label200->text(), "");
    EXPECT_EQ(form->TDBGrid1->caption(), "Piano ammortamento");
    EXPECT_FALSE(model->data(model->index(0, 2), Qt::FontRole).isValid());
}

TEST_F(VisbeneTest, NoCellOfThePlanTakesTyping) {
    PutAsset("00001", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
    VISBENE *form = Open();
    ASSERT_TRUE(form);
    Load(form, "Furgone");
    auto *model = form->TDBGrid1->model();
    ASSERT_GT(model->rowCount(), 1);
    for (int column = 0; column < assets::kPlanColumnCount; ++column)
        EXPECT_FALSE(model->flags(model->index(1, column)) & Qt::ItemIsEditable) << column;
    TypeInCell(form->TDBGrid1, 1, assets::kColNote, "x");
    EXPECT_EQ(model->cellText(1, assets::kColNote), "");
}

// The plan is one stop of the Tab order: the arrows walk it, Tab and Shift+Tab leave it for the asset's
// choice, and the choice is left for it again.
TEST_F(VisbeneTest, TabAndShiftTabLeaveThePlanForTheAssetsChoice) {
    PutAsset("00001", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
    VISBENE *form = Open();
    ASSERT_TRUE(form);
    Load(form, "Furgone");
    ASSERT_EQ(Focused(), form->TDBGrid1->scrolling);
    QTest::keyClick(Focused(), Qt::Key_Down);
    QTest::keyClick(Focused(), Qt::Key_Right);
    EXPECT_EQ(form->TDBGrid1->scrolling->currentIndex().row(), 1);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(Focused(), key);
        EXPECT_EQ(Focused(), form->text17) << key;
        QTest::keyClick(Focused(), key);
        EXPECT_EQ(Focused(), form->TDBGrid1->scrolling) << key;
    }
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(VisbeneTest, AnUnknownDescriptionBeepsAndKeepsTheCard) {
    PutAsset("00001", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
    VISBENE *form = Open();
    ASSERT_TRUE(form);
    Load(form, "Furgone");
    const int before = beeps.count();
    Load(form, "Trapano");
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(Focused(), form->text17);
    EXPECT_EQ(form->Label101->text(), "Furgone");
}

// By keys alone: a description and Return load its card and leave the focus in the emptied choice, so that
// the next description typed at once (and the keypad's Enter after it) loads the next card; one that no
// asset has beeps and stays to be mended. Tab still goes on to the plan.
TEST_F(VisbeneTest, DescriptionsTypedOneAfterAnotherWithReturnEachLoadTheirCard) {
    PutAsset("00001", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024), 1000);
    PutAsset("00002", "Tornio CNC", assets::ComputeDepreciationPlan(12345.6, 20, false, 2024), 12345.6);
    VISBENE *form = Open();
    ASSERT_TRUE(form);
    ASSERT_EQ(Focused(), form->text17);
    QTest::keyClicks(Focused(), "Furgone");
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(form->Label101->text(), "Furgone");
    EXPECT_EQ(form->Label106->text(), "1.000,00");
    EXPECT_EQ(Focused(), form->text17);
    EXPECT_EQ(form->text17->text(), "");
    QTest::keyClicks(Focused(), "Tornio CNC");
    EXPECT_EQ(form->text17->text(), "Tornio CNC");
    QTest::keyClick(Focused(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->Label101->text(), "Tornio CNC");
    EXPECT_EQ(form->Label106->text(), "12.345,60");
    EXPECT_EQ(Focused(), form->text17);
    EXPECT_EQ(form->text17->text(), "");
    EXPECT_EQ(beeps.count(), 0);

    QTest::keyClicks(Focused(), "Trapano");
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Focused(), form->text17);
    EXPECT_EQ(form->text17->text(), "Trapano");
    EXPECT_EQ(form->Label101->text(), "Tornio CNC");
    form->text17->selectAll();
    QTest::keyClicks(Focused(), "Furgone");
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(form->Label101->text(), "Furgone");
    EXPECT_EQ(Focused(), form->TDBGrid1->scrolling);
}

}  // namespace
