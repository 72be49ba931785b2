// The keyboard in the windows of the work area: where it is when a window opens, in the work area or
// modally (where the window's Tab order starts, in its date or number box when it starts with one, on the
// chosen option of a choice, never on a tab strip), the keys of the tab strips, and the main window's
// toolbar, which never holds it.
#include "shell/mainwindow.h"
#include "open_window.h"
#include "window_walk.h"

#include "core/state.h"
#include "shell/datebox.h"
#include "shell/menu.h"
#include "shell/numberbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

// The main window at its opening size, active, its work area holding the windows.
class KeysInTheWorkArea : public testsupport::EveryWindowFixture {
protected:
    void SetUp() override {
        EveryWindowFixture::SetUp();
        core::State().TodayDate = "15/12/" + core::State().AccountingYear;
        main = std::make_unique<shell::MDIForm1>();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override {
        shell::CloseAllForms();
        main.reset();
        EveryWindowFixture::TearDown();
    }
    // The control that has the keyboard once the window `name` has opened (its objectName; "" for none).
    static QString Opened(const char *name) {
        shell::ShowForm(QString::fromUtf8(name));
        QApplication::processEvents();
        const QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }

    std::unique_ptr<shell::MDIForm1> main;
};

// An option not chosen of a choice that has one chosen.
bool UnchosenOption(const QWidget *control) {
    const auto *option = qobject_cast<const QRadioButton *>(control);
    if (!option || option->isChecked()) return false;
    if (const QButtonGroup *group = option->group()) return group->checkedButton() != nullptr;
    for (const QRadioButton *other : option->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive() && !other->group() && other->isChecked()) return true;
    return false;
}

// A tab strip or a part of it (the buttons that scroll it).
bool InTabStrip(const QWidget *control) {
    for (; control; control = control->parentWidget())
        if (qobject_cast<const QTabBar *>(control)) return true;
    return false;
}

// The first stop of a window's Tab order as it shows: no tab strip.
QWidget *FirstStop(shell::Form *form) {
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() &&
            !w->focusProxy() && !InTabStrip(w))
            return w;
    return nullptr;
}

// Where a window whose Tab order starts with a date or number box opens, shown in the work area or
// modally: in that box, and a date typed at once lands in it whole.
void CheckOpensInItsFirstBox(shell::Form *form, const QString &how, std::vector<std::string> &faults) {
    QWidget *first = FirstStop(form);
    auto *date = qobject_cast<shell::DateBox *>(first);
    if (!date && !qobject_cast<shell::NumberBox *>(first) && !qobject_cast<shell::DigitBox *>(first)) return;
    const QString name = form->objectName() + " " + how + ": ";
    QWidget *focus = QApplication::focusWidget();
    if (focus != first) {
        faults.push_back((name + "opens on " + (focus ? focus->objectName() : "nothing") + ", not on " +
                          first->objectName())
                             .toStdString());
        return;
    }
    if (!date) return;
    const QString year = QString::fromStdString(core::State().AccountingYear);
    QTest::keyClicks(focus, "0102" + year);
    if (date->dateText() != "01/02/" + year)
        faults.push_back((name + "\"0102" + year + "\" typed at once reads " + date->dateText()).toStdString());
}

TEST_F(KeysInTheWorkArea, EveryWindowWhoseTabOrderStartsWithADateOrNumberOpensInItShownEitherWay) {
    std::vector<std::string> faults;
    testsupport::ForEachWindow([&](shell::Form *form) { CheckOpensInItsFirstBox(form, "in the work area", faults); });
    testsupport::ForEachWindowShownModally([&](shell::Form *form) { CheckOpensInItsFirstBox(form, "modal", faults); });
    std::string all;
    for (const std::string &fault : faults) all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// The review opens from its menu entry (modally) in its date box, and Tab goes on to the register.
TEST_F(KeysInTheWorkArea, ADateTypedAsTheReviewOpensLandsInItsDateBox) {
    const QString year = QString::fromStdString(core::State().AccountingYear);
    QString typed, next;
    QTimer::singleShot(0, [&] {
        QApplication::processEvents();   // the window active
        shell::Form *form = shell::OpenForm("ANN");
        ASSERT_TRUE(form);
        QTest::keyClicks(QApplication::focusWidget(), "0102" + year);
        typed = form->findChild<shell::DateBox *>("text1")->dateText();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        next = QApplication::focusWidget()->objectName();
        form->closeForm();
    });
    shell::DispatchMenuKey("b9");
    EXPECT_EQ(typed.toStdString(), ("01/02/" + year).toStdString());
    EXPECT_EQ(next.toStdString(), "Option1");   // "Acquisti", the chosen register
}

TEST_F(KeysInTheWorkArea, EachWindowOpensWhereItsTabOrderStarts) {
    struct Case {
        const char *form;
        const char *control;
    };
    const Case cases[] = {
        {"REGCC", "text1"},       // the description, not the "Dati" tab
        {"STRIV", "mese12"},      // the chosen month, December
        {"STRIA", "mese12"},
        {"RPC", "Option2"},       // "Conto", the chosen option
        {"REGPF", "text1"},       // the party
        {"REGSCA", "text1"},      // the party, before the options
        {"rtiva", "command1"},    // "&Registra"
        {"VISBENE", "text17"},    // the asset's choice
        {"NOTES", "RichTextBox2"},   // page 1, the first page that takes typing
        {"AGENDA", "qt_calendar_calendarview"},   // the calendar
        {"mcfv", "text1"},
        {"MCFA", "text1"},
        {"REGMOVCC", "Combo1"},   // the account, first in its Tab order
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Opened(c.form), QString::fromUtf8(c.control)) << c.form;
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(KeysInTheWorkArea, NoWindowOpensOnATabStripOrAnOptionNotChosenAndClosingGivesTheKeyboardToTheWorkArea) {
    std::vector<std::string> faults;
    testsupport::ForEachWindow([&](shell::Form *form) {
        const QWidget *focus = QApplication::focusWidget();
        const std::string name = form->objectName().toStdString();
        if (!focus || !form->isAncestorOf(focus)) faults.push_back(name + ": the keyboard is outside the window");
        else if (InTabStrip(focus)) faults.push_back(name + ": on the tab strip");
        else if (UnchosenOption(focus)) faults.push_back(name + ": on " + focus->objectName().toStdString());
    });
    std::string all;
    for (const std::string &fault : faults) all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
    // Every window closed: the work area has the keyboard, and Space there presses nothing.
    QWidget *area = main->workArea();
    EXPECT_TRUE(QTest::qWaitFor([area] { return QApplication::focusWidget() == area; }, 2000));
    bool ended = false;
    QObject::connect(main.get(), &shell::MDIForm1::exitRequested, [&ended] { ended = true; });
    messages.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(messages.messages().empty());
    for (const QToolButton *button : main->findChildren<QToolButton *>())
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
}

// A box of digits of five holding 12, "123456" typed in it: the window left and entered again, by another
// window of the desk made active or by Ctrl+F6 and Ctrl+Shift+F6 in the work area, keeps the text as typed
// and unjudged; Tab then refuses it with the range, the text kept as typed, for correction, and the focus
// in the box.
TEST_F(KeysInTheWorkArea, ABoxOfDigitsLeftForAnotherWindowRefusesItsTextWhenLeft) {
    const QString year = QString::fromStdString(core::State().AccountingYear);
    for (const bool byCtrlF6 : {false, true}) {
        SCOPED_TRACE(byCtrlF6 ? "Ctrl+F6" : "another window");
        shell::ShowForm("TROVA");
        shell::Form *form = shell::ShowForm("mcfv");
        QApplication::processEvents();
        for (shell::DateBox *date : form->findChildren<shell::DateBox *>()) date->setDateText("15/03/" + year);
        auto *number = form->findChild<shell::DigitBox *>("text2");   // the invoice's number, five digits
        ASSERT_TRUE(number);
        ASSERT_EQ(number->digits(), 5);
        number->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(number->hasFocus());
        number->setText("12");
        number->selectAll();
        QTest::keyClicks(number, "123456");
        messages.clear();
        if (byCtrlF6) {
            QTest::keyClick(number, Qt::Key_F6, Qt::ControlModifier);
            QApplication::processEvents();
            ASSERT_EQ(main->workArea()->activeSubWindow()->widget()->objectName(), "TROVA");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            testsupport::AwayAndBack(main.get());
        }
        QApplication::processEvents();
        ASSERT_TRUE(number->hasFocus());
        EXPECT_EQ(number->text(), "123456");
        EXPECT_TRUE(messages.messages().empty());
        QTest::keyClick(number, Qt::Key_Tab);
        EXPECT_EQ(messages.messages(),
                  (std::vector<testsupport::Message>{{"Il valore deve essere compreso tra 0 e 99.999", 48, "Errore"}}));
        EXPECT_EQ(number->text(), "123456");
        EXPECT_TRUE(number->hasFocus());
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ctrl+PgDn and Ctrl+PgUp, Ctrl+Tab and Ctrl+Shift+Tab change the page of a tab strip from a field of it.
TEST_F(KeysInTheWorkArea, TheKeysChangeThePageOfATabStrip) {
    Opened("REGCC");
    auto *tabs = shell::OpenForm("REGCC")->findChild<QTabWidget *>("TabPro1");
    ASSERT_TRUE(tabs);
    const auto press = [](QKeyCombination keys) {
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
    };
    std::vector<int> pages;
    for (QKeyCombination keys : {Qt::CTRL | Qt::Key_PageDown, Qt::CTRL | Qt::Key_PageUp, Qt::CTRL | Qt::Key_Tab,
                                 Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab}) {
        press(keys);
        pages.push_back(tabs->currentIndex());
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 0, 1, 0}));
}

}  // namespace

