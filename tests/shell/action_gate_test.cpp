// A button's action takes the number box still being typed: the typed value when it says one, nothing at
// all when the box refuses it, however the button is pressed (a click, its access key, Enter on the
// default button of a modal window, Return or Enter on the button that has the focus).
#include "keyed_answers.h"
#include "open_window.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "support.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

using testsupport::Message;

const Message kInvalid{"Il numero inserito non è valido", 48, "Errore"};

// A window with an amount of 100,00 and "&Registra", which records the amount it registers.
class AmountWindow : public shell::Form {
public:
    explicit AmountWindow(std::vector<double> *registered) : shell::Form("GATETEST", "Prova") {
        box = shell::Place<shell::NumberBox>(this, "text1", QRect(10, 10, 120, 24));
        box->setValue(100);
        other = shell::Place<QLineEdit>(this, "text2", QRect(10, 40, 120, 24));
        button = shell::Place<QPushButton>(this, "command1", QRect(10, 80, 120, 30), QStringLiteral("&Registra"));
        connect(button, &QPushButton::clicked, this, [this, registered] { registered->push_back(box->value()); });
        cancel = shell::Place<QPushButton>(this, "Command2", QRect(140, 80, 120, 30), QStringLiteral("&Annulla"));
        shell::CloseButton(this, cancel);
        resize(280, 130);
    }

    shell::NumberBox *box;
    QLineEdit *other;
    QPushButton *button;
    QPushButton *cancel;
};

class ActionGate : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterForm("GATETEST", [this] { return new AmountWindow(&registered); });
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        ProgramFixture::TearDown();
    }

    // Types `text` over the amount and presses the button `how` ("click", "access key", "Enter", or "" for
    // no press); `check` runs while the window is open.
    void TypeAndPress(const QString &text, const std::string &how, const std::function<void(AmountWindow *)> &check) {
        const auto act = [&] {
            auto *window = dynamic_cast<AmountWindow *>(shell::OpenForm("GATETEST"));
            ASSERT_NE(window, nullptr);
            window->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
            window->box->setFocus(Qt::TabFocusReason);
            window->box->selectAll();
            QTest::keyClicks(window->box, text);
            if (how == "click") {
                QTest::mouseClick(window->button, Qt::LeftButton);
            } else if (how == "access key") {
                QTest::keyClick(window->box, Qt::Key_R, Qt::AltModifier);
                QTest::qWait(300);   // an access key clicks its button after a moment
            } else if (how == "Enter") {
                QTest::keyClick(window->box, Qt::Key_Return);
            }
            QApplication::processEvents();
            check(window);
            window->closeForm();
        };
        if (how == "Enter") {   // in the box of the window shown modally, which has no default button
            QTimer::singleShot(0, act);
            shell::ShowFormModal("GATETEST");
        } else {
            shell::ShowForm("GATETEST");
            act();
        }
    }

    // Opens the window in the work area or modally, active, and runs `act` on it; then closes it if it stands.
    void InWindow(bool modal, const std::function<void(AmountWindow *)> &act) {
        const auto run = [&] {
            auto *window = dynamic_cast<AmountWindow *>(shell::OpenForm("GATETEST"));
            ASSERT_NE(window, nullptr);
            window->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
            act(window);
            if (shell::OpenForm("GATETEST") == window) window->closeForm();
        };
        if (modal) {
            QTimer::singleShot(0, run);
            shell::ShowFormModal("GATETEST");
        } else {
            shell::ShowForm("GATETEST");
            run();
        }
        QApplication::processEvents();
    }

    std::vector<double> registered;
};

TEST_F(ActionGate, ARefusedNumberStopsTheButtonAndATypedOneIsTaken) {
    for (const std::string how : {"click", "access key", "Enter"}) {
        SCOPED_TRACE(how);
        registered.clear();
        messages.clear();
        TypeAndPress("1.500.5", how, [&](AmountWindow *window) {
            EXPECT_EQ(registered, std::vector<double>{});
            EXPECT_EQ(messages.messages(), std::vector<Message>{kInvalid});
            EXPECT_EQ(QApplication::focusWidget(), window->box);
            EXPECT_EQ(window->box->text(), "1.500.5");   // kept as typed, for correction
            // The box mended, the same press registers the value typed (by its key without the box being
            // left); Enter in the box takes the value and goes on as Tab, pressing no button, the click then
            // registers it.
            messages.clear();
            window->box->selectAll();
            QTest::keyClicks(window->box, "1.500,5");
            if (how == "click") QTest::mouseClick(window->button, Qt::LeftButton);
            else if (how == "access key") QTest::keyClick(window->box, Qt::Key_R, Qt::AltModifier), QTest::qWait(300);
            if (how == "Enter") {
                QTest::keyClick(window->box, Qt::Key_Return);
                EXPECT_EQ(registered, std::vector<double>{});
                EXPECT_EQ(window->box->value(), 1500.5);
                EXPECT_NE(QApplication::focusWidget(), window->box);
                QTest::mouseClick(window->button, Qt::LeftButton);
            }
            EXPECT_EQ(registered, std::vector<double>{1500.5});
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
        });
    }
}

// A text refused by a Tab stays as typed: the button pressed afterwards judges it again and refuses it
// again, never taking the figure it was typed over (a Return, then another on the button, would have
// registered it); mended, it is taken.
TEST_F(ActionGate, ARefusalByTabKeepsTheTextThatEveryLaterPressRefusesAgainUntilMended) {
    TypeAndPress("12.34.56", "", [&](AmountWindow *window) {
        QTest::keyClick(window->box, Qt::Key_Tab);
        EXPECT_EQ(messages.messages(), std::vector<Message>{kInvalid});
        EXPECT_EQ(QApplication::focusWidget(), window->box);
        EXPECT_EQ(window->box->text(), "12.34.56");
        QTest::keyClick(window->box, Qt::Key_Return);
        QTest::mouseClick(window->button, Qt::LeftButton);
        EXPECT_EQ(registered, std::vector<double>{});
        EXPECT_EQ(messages.messages(), (std::vector<Message>{kInvalid, kInvalid, kInvalid}));
        EXPECT_EQ(QApplication::focusWidget(), window->box);
        EXPECT_EQ(window->box->text(), "12.34.56");
        QTest::keyClick(window->box, Qt::Key_Backspace);
        QTest::keyClick(window->box, Qt::Key_Backspace);
        QTest::keyClick(window->box, Qt::Key_Backspace);
        QTest::mouseClick(window->button, Qt::LeftButton);
        EXPECT_EQ(registered, std::vector<double>{12.34});
    });
}

// Return and the keypad's Enter press the button that has the focus, in a window of the work area (whose
// buttons Qt would not press by a key but Space) as in a modal one: "&Registra" reached by Tab registers,
// "&Annulla" reached by Tab closes; in a field they press nothing, in the work area as in the modal window
// (whose dialog would press its default button): the number box judges its text and the text box too
// are left for the next control as by Tab.
TEST_F(ActionGate, ReturnAndEnterPressTheButtonThatHasTheFocus) {
    for (const bool modal : {false, true}) {
        QMdiArea area;
        if (!modal) testsupport::ShowWorkArea(area);
        for (const testsupport::Keystroke key : {testsupport::kReturn, testsupport::kKeypadEnter}) {
            SCOPED_TRACE(testing::Message() << (modal ? "modal" : "work area") << ", key " << key.key);
            registered.clear();
            InWindow(modal, [&](AmountWindow *window) {
                window->box->setFocus(Qt::TabFocusReason);
                QTest::keyClick(window->box, key.key, key.modifiers);
                EXPECT_NE(QApplication::focusWidget(), window->box);
                window->other->setFocus(Qt::TabFocusReason);
                QTest::keyClick(window->other, key.key, key.modifiers);
                EXPECT_EQ(registered, std::vector<double>{});
                EXPECT_EQ(shell::OpenForm("GATETEST"), window);
                ASSERT_EQ(QApplication::focusWidget(), window->button);
                QTest::keyClick(window->button, key.key, key.modifiers);
                EXPECT_EQ(registered, std::vector<double>{100});
                EXPECT_EQ(shell::OpenForm("GATETEST"), window);
                QTest::keyClick(window->button, Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), window->cancel);
                QTest::keyClick(window->cancel, key.key, key.modifiers);
                EXPECT_EQ(shell::OpenForm("GATETEST"), nullptr);
                EXPECT_EQ(registered, std::vector<double>{100});
            });
        }
        shell::SetWorkArea(nullptr);
    }
}

// A button pressed by Return takes the open edits first, as a click does: a box left unjudged (its window
// left for another, and the button given the focus meanwhile) refuses its text, and the button does nothing.
TEST_F(ActionGate, ReturnOnTheFocusedButtonTakesTheOpenEditsFirst) {
    QMdiArea area;
    testsupport::ShowWorkArea(area);
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "work area");
        registered.clear();
        messages.clear();
        InWindow(modal, [&](AmountWindow *window) {
            window->box->setFocus(Qt::TabFocusReason);
            window->box->selectAll();
            QTest::keyClicks(window->box, "1.500.5");
            QWidget elsewhere;
            elsewhere.resize(200, 100);
            elsewhere.show();
            elsewhere.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
            window->button->setFocus(Qt::OtherFocusReason);
            window->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
            ASSERT_EQ(QApplication::focusWidget(), window->button);
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            QTest::keyClick(window->button, Qt::Key_Return);
            EXPECT_EQ(messages.messages(), std::vector<Message>{kInvalid});
            EXPECT_EQ(registered, std::vector<double>{});
            EXPECT_EQ(window->box->text(), "1.500.5");
        });
    }
    shell::SetWorkArea(nullptr);
}

}  // namespace
