// The fields whose leaving loads a party, an account or a customer's dues load it however they are
// left: Tab, Enter, a click on another control of the window, and at once after a choice from the F5
// list; entered again and left unchanged, they keep what was typed since. The windows stand in the work
// area, as in the program.
#include "../shell/lookup_driver.h"
#include "app/program.h"
#include "open_window.h"
#include "reports/reports.h"
#include "schedule_fixture.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "shell/register.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

template <class W>
W *Child(shell::Form *form, const char *name) {
    auto *w = form->findChild<W *>(name);
    EXPECT_TRUE(w) << name;
    return w;
}

// A window, its choice field, the name typed or chosen there, the control a click leaves the field
// for, and what shows that the record has been loaded.
struct LoadingField {
    const char *form, *field, *name;
    std::function<QWidget *(shell::Form *)> clickTarget;
    std::function<bool(shell::Form *)> loaded;
};

// The card's only other controls are the options of its dues page.
QWidget *DuesOption(shell::Form *f) {
    Child<QTabWidget>(f, "SSTab1")->setCurrentIndex(1);
    return Child<QWidget>(f, "Option2");
}
bool CardShows(shell::Form *f, const char *name) { return Child<QLabel>(f, "nameLine1")->text() == name; }
bool ChangeShows(shell::Form *f, const char *name) { return Child<QLineEdit>(f, "text1")->text() == name; }
QWidget *NameBox(shell::Form *f) { return Child<QWidget>(f, "text2"); }

constexpr const char *kCustomer = "Rossi Mario", *kSupplier = "Bianchi Srl";
constexpr const char *kMaster = "Spese generali", *kMasterCode = "00050";
constexpr const char *kAccount = "Cancelleria", *kAccountCode = "00051";

const LoadingField kFields[] = {
    {"VISCLI", "text1", kCustomer, DuesOption, [](shell::Form *f) { return CardShows(f, kCustomer); }},
    {"visforn", "text1", kSupplier, DuesOption, [](shell::Form *f) { return CardShows(f, kSupplier); }},
    {"VARCLI", "text17", kCustomer, NameBox, [](shell::Form *f) { return ChangeShows(f, kCustomer); }},
    {"varforn", "text17", kSupplier, NameBox, [](shell::Form *f) { return ChangeShows(f, kSupplier); }},
    {"vispc", "text7", kAccount, [](shell::Form *f) { return Child<QWidget>(f, "command1"); },
     [](shell::Form *f) { return Child<QLabel>(f, "Label3")->text() == QString("Mastro: ") + kMaster; }},
    {"REGBP", "text5", kAccount, [](shell::Form *f) { return Child<QWidget>(f, "text1_3"); },
     [](shell::Form *f) { return Child<shell::NumberBox>(f, "text1_2")->value() == 250; }},
    {"REGPF", "text1", kCustomer, [](shell::Form *f) { return Child<QWidget>(f, "text5"); },
     [](shell::Form *f) { return Child<QListWidget>(f, "List1")->count() == 1; }},
};

class LoadingFieldsTest : public testsupport::ScheduleFixture {
protected:
    void SetUp() override {
        ScheduleFixture::SetUp();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
        AddSampleDues();
        AddAccount(kMasterCode, kMaster, "m");
        core::AccountRecord account;
        account.Description = kAccount;
        account.Kind = "cc";
        account.MasterCode = kMasterCode;
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, kAccountCode, account, isam::kPutAddOnly), 0);
        CreateArchives({"bp", "cpag"});
        reports::BudgetMonths months{};
        months[1] = 250;
        ASSERT_TRUE(reports::SaveBudget(kAccountCode, reports::LoadBudget(kAccountCode), months));
        testsupport::ShowWorkArea(area);
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        shell::SetWorkArea(nullptr);
        ScheduleFixture::TearDown();
    }
    QMdiArea area;
};

TEST_F(LoadingFieldsTest, EachWayOfLeavingTheChoiceLoadsTheRecord) {
    for (const LoadingField &c : kFields) {
        for (const auto &[way, wayName] : lookuptest::kLeaveWays) {
            SCOPED_TRACE(std::string(c.form) + ", " + wayName);
            messages.clear();
            const int beepsBefore = beeps.count();
            shell::Form *form = shell::ShowForm(c.form);
            ASSERT_TRUE(form);
            QApplication::processEvents();
            auto *field = form->findChild<QLineEdit *>(c.field);
            ASSERT_TRUE(field);
            EXPECT_EQ(QApplication::focusWidget(), field);
            QWidget *elsewhere = c.clickTarget(form);
            ASSERT_TRUE(elsewhere);
            // Each name comes first in its list.
            const lookuptest::OpenList list = lookuptest::LeaveField(field, way, c.name, elsewhere);
            if (way == lookuptest::Leave::F5) {
                EXPECT_TRUE(list.shown);
                EXPECT_EQ(field->text().toStdString(), c.name);
            }
            QApplication::processEvents();
            EXPECT_TRUE(c.loaded(form));
            EXPECT_EQ(beeps.count(), beepsBefore);
            EXPECT_EQ(messages.texts(), std::vector<std::string>{});
            shell::CloseAllForms();
            QApplication::processEvents();
        }
    }
}

// A window whose choice field loads it, what the user does in it once it is loaded, and whether that
// still stands.
struct KeptEdit {
    const char *form, *field, *value;
    std::function<void(shell::Form *)> edit;
    std::function<bool(shell::Form *)> kept;
};

// Types `text` over what `box` holds, as the user does after entering it.
void Retype(shell::Form *form, const char *box, const QString &text) {
    auto *field = Child<QLineEdit>(form, box);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
}
bool Holds(shell::Form *form, const char *box, const char *text) { return Child<QLineEdit>(form, box)->text() == text; }

const KeptEdit kKeptEdits[] = {
    {"REGPF", "text1", kCustomer,
     [](shell::Form *f) {
         auto *dues = Child<QListWidget>(f, "List1");
         dues->setFocus(Qt::TabFocusReason);
         dues->setCurrentRow(0);
         QTest::keyClick(dues, Qt::Key_Space);
         Retype(f, "text4", "50");
         Retype(f, "text5", "Acconto");
     },
     [](shell::Form *f) {
         const auto *dues = Child<QListWidget>(f, "List1");
         return dues->count() == 1 && dues->item(0)->checkState() == Qt::Checked &&
                Child<shell::NumberBox>(f, "text4")->value() == 50 && Holds(f, "text5", "Acconto");
     }},
    {"REGBP", "text5", kAccount, [](shell::Form *f) { Retype(f, "text1_3", "77"); },
     [](shell::Form *f) {
         return Child<shell::NumberBox>(f, "text1_3")->value() == 77 && Child<shell::NumberBox>(f, "text1_2")->value() == 250;
     }},
    {"VARPC", "text7", kAccount, [](shell::Form *f) { Retype(f, "text1", "Cancelleria varia"); },
     [](shell::Form *f) { return Holds(f, "text1", "Cancelleria varia"); }},
    {"VARCLI", "text17", kCustomer, [](shell::Form *f) { Retype(f, "text2", "Seconda riga"); },
     [](shell::Form *f) { return Holds(f, "text2", "Seconda riga") && ChangeShows(f, kCustomer); }},
    {"varforn", "text17", kSupplier, [](shell::Form *f) { Retype(f, "text2", "Seconda riga"); },
     [](shell::Form *f) { return Holds(f, "text2", "Seconda riga") && ChangeShows(f, kSupplier); }},
    // The first date of the dues to change, typed into the year mask: a due chosen and its amount retyped.
    {"VARSCA", "text1", "0101",
     [](shell::Form *f) {
         auto *dues = Child<QListWidget>(f, "List1");
         dues->setFocus(Qt::TabFocusReason);
         dues->setCurrentRow(0);
         Retype(f, "text2", "12,34");
     },
     [](shell::Form *f) {
         return Child<QListWidget>(f, "List1")->currentRow() == 0 && Holds(f, "text2", "12,34") &&
                Child<shell::DateBox>(f, "text1")->dateText() == "01/01/2024";
     }},
};

// Tab going round the window back to the choice field and past it: the field is left as it was, and
// nothing typed, ticked or chosen in the window since it was loaded is lost.
TEST_F(LoadingFieldsTest, TheChoiceLeftUnchangedKeepsWhatWasTyped) {
    for (const KeptEdit &c : kKeptEdits) {
        SCOPED_TRACE(c.form);
        messages.clear();
        const int beepsBefore = beeps.count();
        shell::Form *form = shell::ShowForm(c.form);
        ASSERT_TRUE(form);
        QApplication::processEvents();
        auto *field = Child<QLineEdit>(form, c.field);
        field->setFocus(Qt::TabFocusReason);
        field->setCursorPosition(0);
        QTest::keyClicks(field, c.value);
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
        c.edit(form);
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(c.kept(form));
        EXPECT_EQ(beeps.count(), beepsBefore);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

// The account change shows nothing of the account it finds: Enter checks the name at once, and refuses a
// customer's with a beep.
TEST_F(LoadingFieldsTest, EnterInTheAccountChangeChecksTheNameAtOnce) {
    shell::Form *form = shell::ShowForm("VARPC");
    ASSERT_TRUE(form);
    QApplication::processEvents();
    auto *field = Child<QLineEdit>(form, "text7");
    QTest::keyClicks(field, kCustomer);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(beeps.count(), 1);
    field->clear();
    QTest::keyClicks(field, kAccount);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(beeps.count(), 1);
}

}  // namespace
