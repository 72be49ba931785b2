// The behaviours of name fields: the status hint, F5 and its hand-over, and the type-ahead completion of
// names from the chart of accounts.
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "core/state.h"
#include "lookup_driver.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

using lookuptest::Answer;
using lookuptest::PressF5;

class NameFields : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        CreateArchives({"pc"});
        OpenChartOfAccounts();
        AddAccount("00001", "Banca centrale", "cc");
        AddAccount("00002", "ROSSI MARIO", "c");
        AddAccount("00003", "ROSSINI SRL", "c");
        AddAccount("00004", "ROSSO VENEZIANO", "cc");
        AddAccount("00005", "ROSSO VENEZIANO SAS", "c");
        AddAccount("00006", "ZETA FORNITURE", "f");
        core::State().ParamRec.AutoComplete = 1;
        core::State().StatusHintSink = [this](const std::string &text) { hints.push_back(text); };

        window = new QWidget;
        window->setObjectName("FIELDS");
        auto *layout = new QVBoxLayout(window);
        for (int i = 0; i < 3; ++i) {
            field[i] = new QLineEdit(window);
            field[i]->setObjectName(QString("text%1").arg(i + 1));
            layout->addWidget(field[i]);
        }
    }
    void TearDown() override {
        delete window;
        shell::CloseAllForms();
        core::State().StatusHintSink = nullptr;
        CompanyYearFixture::TearDown();
    }

    void ShowActive() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Puts `text` into the field with the caret at its end, then types `keys` one by one.
    static void Type(QLineEdit *f, const QString &text, const QString &keys) {
        f->setText(text);
        f->setCursorPosition(text.size());
        QTest::keyClicks(f, keys);
    }

    QWidget *window = nullptr;
    QLineEdit *field[3] = {};
    std::vector<std::string> hints;
};

TEST_F(NameFields, HintFollowsTheFocusAndLeavingIsSignalledOnlyForRealMoves) {
    auto *lookup = shell::AttachLookup(field[0], "ricerca2");
    QSignalSpy left(lookup, &shell::LookupField::fieldLeft);
    QSignalSpy closed(lookup, &shell::LookupField::lookupClosed);
    ShowActive();

    field[0]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(hints, (std::vector<std::string>{"F5 ricerca facilitata"}));

    // The list opening takes the focus away without leaving the field; it comes back with the hint.
    hints.clear();
    QTest::keyClicks(field[0], "ROS");
    const auto seen = PressF5(field[0], Answer::Enter);
    EXPECT_TRUE(seen.closedByAnswer);
    // The window system gives the activation back to the window when the list closes.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(field[0]->text(), "ROSSI MARIO");
    EXPECT_EQ(left.count(), 0);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(field[0]->hasFocus());
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), "F5 ricerca facilitata");

    hints.clear();
    field[1]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(hints, (std::vector<std::string>{""}));
    EXPECT_EQ(left.count(), 1);

    // The window closing with the focus in the field clears the hint.
    field[0]->setFocus(Qt::MouseFocusReason);
    hints.clear();
    window->close();
    EXPECT_EQ(hints, (std::vector<std::string>{""}));
}

TEST_F(NameFields, F5ActsOnItsOwnFieldAndTakesAShownCompletionWhole) {
    shell::AttachNameField(field[0], "ricerca5", {"cc"});
    shell::AttachNameField(field[1], "ricerca2", {"c"});
    field[0]->setText("BANCA");
    QTest::keyClicks(field[1], "ROS");
    ASSERT_EQ(field[1]->text(), "ROSSI MARIO");

    const auto seen = PressF5(field[1], Answer::DoubleClick, 1);
    EXPECT_EQ(seen.lookupText1, "ROSSI MARIO");
    EXPECT_EQ(seen.lines.first(), "ROSSINI SRL");
    EXPECT_EQ(field[1]->text(), "ROSSO VENEZIANO SAS");
    EXPECT_EQ(field[0]->text(), "BANCA");

    // The completion being off does not switch F5 off.
    core::State().ParamRec.AutoComplete = 0;
    field[1]->clear();
    QTest::keyClicks(field[1], "ROS");
    EXPECT_EQ(field[1]->text(), "ROS");
    EXPECT_EQ(PressF5(field[1], Answer::Escape).lookupText1, "ROS");
    EXPECT_EQ(field[1]->text(), "");
}

TEST_F(NameFields, CompletionProposesTheFirstNameOfTheFieldsKinds) {
    struct Case {
        QStringList kinds;
        QString before;  // text in the field, caret at its end
        QString keys;
        QString text;
        QString selected;
    };
    const Case cases[] = {
        {{"c"}, "", "R", "R", ""},
        {{"c"}, "", "RO", "RO", ""},  // two characters never read
        {{"c"}, "", "ROS", "ROSSI MARIO", "SI MARIO"},
        {{"cc"}, "", "ROS", "ROSSO VENEZIANO", "SO VENEZIANO"},
        {{"m", "cc"}, "", "Ban", "Banca centrale", "ca centrale"},
        {{"cc"}, "", "ban", "Banca centrale", "ca centrale"},  // stored case wins
        {{}, "", "ROS", "ROSSI MARIO", "SI MARIO"},            // every kind accepted
        {{"f"}, "", "ROS", "ROS", ""},                         // nothing of the kind: the scan reaches the end
        {{"c"}, "ROSSI MARI", "O", "ROSSI MARIO", ""},         // a whole name of the kind stays as typed
        {{"c"}, "rossi mari", "o", "rossi mario", ""},
        {{"c"}, "ROSSO VENEZIAN", "O", "ROSSO VENEZIANO SAS", " SAS"},  // an account's name is passed over
    };
    for (const Case &c : cases) {
        QLineEdit *f = field[0];
        auto *completion = shell::AttachNameCompletion(f, c.kinds);
        Type(f, c.before, c.keys);
        const QString where = c.kinds.join(',') + " " + c.before + "|" + c.keys;
        EXPECT_EQ(f->text(), c.text) << where.toStdString();
        EXPECT_EQ(f->selectedText(), c.selected) << where.toStdString();
        if (c.selected.isEmpty()) EXPECT_EQ(f->cursorPosition(), c.text.size()) << where.toStdString();
        else EXPECT_EQ(f->selectionStart(), c.text.size() - c.selected.size()) << where.toStdString();
        delete completion;
    }
}

TEST_F(NameFields, KeysOverAProposalAndInsideTheTextAreOrdinaryEditing) {
    QLineEdit *f = field[0];
    shell::AttachNameCompletion(f, {"c"});
    QTest::keyClicks(f, "ROS");
    ASSERT_EQ(f->text(), "ROSSI MARIO");
    QTest::keyClick(f, Qt::Key_Backspace);  // removes the proposed tail
    EXPECT_EQ(f->text(), "ROS");
    EXPECT_FALSE(f->hasSelectedText());

    QTest::keyClicks(f, "S");  // a new lookup
    ASSERT_EQ(f->text(), "ROSSI MARIO");
    QTest::keyClicks(f, "I");  // replaces the tail, no lookup
    EXPECT_EQ(f->text(), "ROSSI");
    QTest::keyClicks(f, "N");  // the next key looks up again
    EXPECT_EQ(f->text(), "ROSSINI SRL");
    EXPECT_EQ(f->selectedText(), "I SRL");

    // Backspace at the end removes one character and never searches.
    Type(f, "ROSSI", "");
    QTest::keyClick(f, Qt::Key_Backspace);
    EXPECT_EQ(f->text(), "ROSS");
    EXPECT_FALSE(f->hasSelectedText());
    Type(f, "", "");
    QTest::keyClick(f, Qt::Key_Backspace);
    EXPECT_EQ(f->text(), "");

    // Caret inside the text: characters go where it stands.
    Type(f, "OSSI", "");
    f->setCursorPosition(0);
    QTest::keyClicks(f, "R");
    EXPECT_EQ(f->text(), "ROSSI");

    // Enter is not taken; editing chords keep working.
    Type(f, "ROS", "");
    QTest::keyClick(f, Qt::Key_Return);
    EXPECT_EQ(f->text(), "ROS");
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f->selectedText(), "ROS");

    // Completion switched off: a plain field.
    core::State().ParamRec.AutoComplete = 0;
    Type(f, "", "ROS");
    EXPECT_EQ(f->text(), "ROS");
    EXPECT_FALSE(f->hasSelectedText());
}

// A field refused as a mouse click leaves it holds the button that click reaches, once told: with the
// field watch and with a name field's own leave check alike. A key typed in the field since, or a
// refusal on Tab, holds nothing.
TEST_F(NameFields, AFieldRefusedByTheClickThatLeftItHoldsThatButtonOnly) {
    auto *button = new QPushButton("OK", window);
    window->layout()->addWidget(button);
    const auto refuse = [](QWidget *f) {
        if (static_cast<QLineEdit *>(f)->text() == "NO") f->setFocus(Qt::OtherFocusReason);
    };
    auto *watch = new shell::FieldWatch(window, [](QWidget *) {}, refuse);
    watch->watch(field[0]);
    auto *lookup = shell::AttachLookup(field[1], "ricerca2");
    QObject::connect(lookup, &shell::LookupField::fieldLeft, window, [&] { refuse(field[1]); });
    std::vector<bool> held;
    QWidget *holding = nullptr;
    QObject::connect(button, &QPushButton::clicked, window, [&] {
        held.push_back(holding == field[0] ? watch->backToRefused() : lookup->backToRefused());
    });
    ShowActive();

    for (QLineEdit *f : {field[0], field[1]}) {
        SCOPED_TRACE(f->objectName().toStdString());
        holding = f;
        held.clear();
        f->setFocus(Qt::TabFocusReason);
        f->setText("NO");
        QTest::mouseClick(button, Qt::LeftButton);   // refused: held
        EXPECT_TRUE(f->hasFocus());
        QTest::keyClick(f, Qt::Key_End);
        button->click();                              // a key since: the button checks for itself
        QTest::mouseClick(button, Qt::LeftButton);   // refused again: held
        QTest::keyClick(f, Qt::Key_Tab);              // refused on Tab
        EXPECT_TRUE(f->hasFocus());
        button->click();
        f->setText("SI");
        QTest::mouseClick(button, Qt::LeftButton);   // accepted: the click goes through
        EXPECT_EQ(held, (std::vector<bool>{true, false, true, false, false}));
        EXPECT_TRUE(button->hasFocus());
    }
}

}  // namespace
