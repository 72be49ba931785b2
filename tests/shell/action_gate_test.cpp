// A button's action takes the number box still being typed: the typed value when it says one, nothing at
// all when the box refuses it, however the button is pressed (a click, its access key, Enter on the
// default button of a modal window).
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "support.h"

#include <QApplication>
#include <QLineEdit>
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
        resize(200, 130);
    }

    shell::NumberBox *box;
    QLineEdit *other;
    QPushButton *button;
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
        if (how == "Enter") {   // on the default button of the window shown modally
            QTimer::singleShot(0, act);
            shell::ShowFormModal("GATETEST");
        } else {
            shell::ShowForm("GATETEST");
            act();
        }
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
            EXPECT_EQ(window->box->text(), "100,00");
            // The box mended, the same press registers the value typed (by its key or Enter without the box
            // being left).
            messages.clear();
            window->box->selectAll();
            QTest::keyClicks(window->box, "1.500,5");
            if (how == "click") QTest::mouseClick(window->button, Qt::LeftButton);
            else if (how == "access key") QTest::keyClick(window->box, Qt::Key_R, Qt::AltModifier), QTest::qWait(300);
            else QTest::keyClick(window->box, Qt::Key_Return);
            EXPECT_EQ(registered, std::vector<double>{1500.5});
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
        });
    }
}

// A refusal told by a Tab holds nothing: the button pressed afterwards acts on the value the box shows.
TEST_F(ActionGate, ARefusalByTabHoldsNoLaterPress) {
    TypeAndPress("12.34.56", "", [&](AmountWindow *window) {
        QTest::keyClick(window->box, Qt::Key_Tab);
        EXPECT_EQ(messages.messages(), std::vector<Message>{kInvalid});
        EXPECT_EQ(QApplication::focusWidget(), window->box);
        QTest::mouseClick(window->button, Qt::LeftButton);
        EXPECT_EQ(registered, std::vector<double>{100});
    });
}

}  // namespace
