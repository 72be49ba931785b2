// The name fields of the communication whose leaving reads the party load it however they are left:
// Tab, Enter, a click on another control, and at once after a choice from the F5 list; left unchanged,
// they keep what was typed since.
#include "vatcomm/forms/entrydialogs.h"
#include "vatcomm/forms/entrypanels.h"

#include "../../shell/lookup_driver.h"
#include "forms_fixture.h"

#include "shell/numberbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vatcomm::Quadro;

// The window holding the field, the field, the control a click leaves it for, and what shows that the
// party has been read.
struct Opened {
    std::unique_ptr<QWidget> window;
    QLineEdit *field = nullptr;
    QWidget *clickTarget = nullptr;
    std::function<bool()> loaded;
};

struct LoadingField {
    const char *what, *name;
    int row;   // of the name in the customers' list
    std::function<Opened(vatcomm::OperationLists &)> open;
};

const LoadingField kFields[] = {
    {"issued invoice dialog", "ALFA STESSA", 0,
     [](vatcomm::OperationLists &lists) {
         auto dialog = std::make_unique<vatcomm::ELENCO2>(lists[Quadro::FE]);
         auto *d = dialog.get();
         // The company's own VAT number ticks "Autofattura".
         return Opened{std::move(dialog), d->text1, d->text4,
                       [d] { return d->Label4->text() == "01234567897" && d->Check3->isChecked(); }};
     }},
    {"operations without invoice panel", "VERDI ANNA", 4,
     [](vatcomm::OperationLists &lists) {
         auto host = std::make_unique<QWidget>();
         host->resize(1000, 400);
         auto *panel = new vatcomm::DFEntryPanel(lists[Quadro::DF], host.get());
         panel->resize(1000, 400);
         return Opened{std::move(host), panel->Text700, panel->Text705,
                       [panel] { return panel->Text702->text() == "VRDNNA70A41H501X"; }};
     }},
};

using LoadingFieldsTest = testsupport::VatCommFormsTest;

TEST_F(LoadingFieldsTest, EachWayOfLeavingTheNameReadsTheParty) {
    for (const LoadingField &c : kFields) {
        for (const auto &[way, wayName] : lookuptest::kLeaveWays) {
            SCOPED_TRACE(std::string(c.what) + ", " + wayName);
            Opened opened = c.open(lists);
            opened.window->show();
            opened.window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(opened.window.get()));
            opened.field->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            const int beepsBefore = beeps.count();
            const lookuptest::OpenList list = lookuptest::LeaveField(opened.field, way, c.name, opened.clickTarget, c.row);
            if (way == lookuptest::Leave::F5) {
                EXPECT_TRUE(list.shown);
                EXPECT_EQ(opened.field->text().toStdString(), c.name);
            }
            QApplication::processEvents();
            EXPECT_TRUE(opened.loaded());
            EXPECT_EQ(beeps.count(), beepsBefore);
            EXPECT_EQ(messages.texts(), std::vector<std::string>{});
        }
    }
}

// The tax code retyped after the name has filled it stays when the name is entered again and left as
// it was; another name fills its own.
TEST_F(LoadingFieldsTest, TheNameLeftUnchangedKeepsTheTaxCodeTyped) {
    QWidget host;
    host.resize(1000, 400);
    auto *panel = new vatcomm::DFEntryPanel(lists[Quadro::DF], &host);
    panel->resize(1000, 400);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const auto retype = [](QLineEdit *box, const QString &text) {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    };
    retype(panel->Text700, "VERDI ANNA");
    ASSERT_EQ(panel->Text702->text(), "VRDNNA70A41H501X");
    retype(panel->Text702, "VRDNNA70A41H501Y");
    panel->Text700->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->Text700, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(panel->Text702->text(), "VRDNNA70A41H501Y");
    retype(panel->Text700, "VERDI ANNA ");
    EXPECT_EQ(panel->Text702->text(), "VRDNNA70A41H501X");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

}  // namespace
