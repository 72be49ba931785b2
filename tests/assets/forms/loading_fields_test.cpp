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
        for (const auto &[way, wayName] : lookuptest::kLeaveWays) {
            SCOPED_TRACE(std::string(c.form) + ", " + wayName);
            shell::Form *form = shell::ShowForm(c.form);
            ASSERT_TRUE(form);
            QApplication::processEvents();
            auto *field = form->findChild<QLineEdit *>("text17");
            ASSERT_TRUE(field);
            // The user starts typing in the choice field, where the window put the focus.
            EXPECT_EQ(Focused(), field) << (Focused() ? Focused()->objectName().toStdString() + " " + Focused()->metaObject()->className() : "none");
            auto *grid = form->findChild<assets::PlanGrid *>("TDBGrid1");
            const lookuptest::OpenList list =
                lookuptest::LeaveField(field, way, "Furgone", grid->viewOf(assets::kColCost)->viewport());
            if (way == lookuptest::Leave::F5) {
                EXPECT_EQ(list.lines.size(), 1);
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
