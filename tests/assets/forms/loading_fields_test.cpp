// The choice fields whose leaving loads an asset load it however they are left: Tab, Enter, a click on
// another control of the window, and at once after a choice from the F5 list. The windows stand in the
// work area, as in the program.
#include "../../shell/lookup_driver.h"
#include "assets/forms/pianobene.h"
#include "assets/forms/varbene.h"
#include "assets/forms/visbene.h"
#include "forms_fixture.h"

#include <QLabel>
#include <QMdiArea>

#include <functional>
#include <string>

namespace {

// A window with its choice field and what shows that the asset "Furgone" has been loaded.
struct LoadingField {
    const char *form;
    std::function<bool(shell::Form *)> loaded;
};

const LoadingField kFields[] = {
    {"VISBENE", [](shell::Form *f) { return f->findChild<QLabel *>("Label101")->text() == "Furgone"; }},
    {"VARBENE", [](shell::Form *f) { return f->findChild<QLineEdit *>("text1")->text() == "Furgone"; }},
    {"PIANOBENE", [](shell::Form *f) { return f->findChild<assets::PlanGrid *>("TDBGrid1")->model()->rowCount() > 1; }},
};

enum class Way { Tab, Enter, Click, F5 };
const std::pair<Way, const char *> kWays[] = {
    {Way::Tab, "Tab"}, {Way::Enter, "Enter"}, {Way::Click, "a click on the plan"}, {Way::F5, "F5 and a choice"}};

class LoadingFieldsTest : public testsupport::AssetFormsTest {
protected:
    void SetUp() override {
        AssetFormsTest::SetUp();
        PutAsset("00005", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
        testsupport::ShowWorkArea(area);
    }
    void TearDown() override {
        AssetFormsTest::TearDown();
        shell::SetWorkArea(nullptr);
    }
    QMdiArea area;
};

TEST_F(LoadingFieldsTest, EachWayOfLeavingTheChoiceLoadsTheAsset) {
    for (const LoadingField &c : kFields) {
        for (const auto &[way, wayName] : kWays) {
            SCOPED_TRACE(std::string(c.form) + ", " + wayName);
            shell::Form *form = shell::ShowForm(c.form);
            ASSERT_TRUE(form);
            QApplication::processEvents();
            auto *field = form->findChild<QLineEdit *>("text17");
            ASSERT_TRUE(field);
            // The user starts typing in the choice field, where the window put the focus.
            EXPECT_EQ(Focused(), field) << (Focused() ? Focused()->objectName().toStdString() + " " + Focused()->metaObject()->className() : "none");
            switch (way) {
            case Way::Tab:
                QTest::keyClicks(field, "Furgone");
                QTest::keyClick(field, Qt::Key_Tab);
                break;
            case Way::Enter:
                QTest::keyClicks(field, "Furgone");
                QTest::keyClick(field, Qt::Key_Return);
                break;
            case Way::Click: {
                QTest::keyClicks(field, "Furgone");
                auto *grid = form->findChild<assets::PlanGrid *>("TDBGrid1");
                QTest::mouseClick(grid->viewOf(assets::kColCost)->viewport(), Qt::LeftButton);
                break;
            }
            case Way::F5: {
                const lookuptest::OpenList list = lookuptest::PressF5(field, lookuptest::Answer::Enter, 0);
                EXPECT_EQ(list.lines.size(), 1);
                break;
            }
            }
            QApplication::processEvents();
            EXPECT_TRUE(c.loaded(form));
            EXPECT_TRUE(messages.messages().empty());
            shell::CloseAllForms();
            QApplication::processEvents();
        }
    }
}

}  // namespace
