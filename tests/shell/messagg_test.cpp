// The program's message box: buttons, focus, icons, width classes and results of every style.
#include "core/message.h"
#include "core/state.h"
#include "focus_mark.h"
#include "keyed_answers.h"
#include "shell/messagg.h"
#include "shell/twips.h"
#include "support.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

struct StyleCase {
    int style;
    bool ok, yes, no;
    const char *focused;
    const char *icon;
};

TEST(MessageBox, EachStyleShowsItsButtonsFocusAndIcon) {
    testsupport::BeepCounter beeps;
    const StyleCase cases[] = {
        {16, true, false, false, "command1", "Image4"},   {48, true, false, false, "command1", "Image1"},
        {64, true, false, false, "command1", "Image2"},   {4, false, true, true, "Command2", "Image3"},
        {36, false, true, true, "Command2", "Image3"},    {292, false, true, true, "Command3", "Image3"},
        {308, false, true, true, "Command3", "Image1"},   {0, true, false, false, "command1", "Image1"},
    };
    int expectedBeeps = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        shell::MESSAGG box("Confermare l'operazione?", c.style, "Titolo");
        ++expectedBeeps;
        EXPECT_EQ(box.findChild<QPushButton *>("command1")->isVisibleTo(&box), c.ok);
        EXPECT_EQ(box.findChild<QPushButton *>("Command2")->isVisibleTo(&box), c.yes);
        EXPECT_EQ(box.findChild<QPushButton *>("Command3")->isVisibleTo(&box), c.no);
        ASSERT_NE(box.focusWidget(), nullptr);
        EXPECT_EQ(box.focusWidget()->objectName(), c.focused);
        // No default button: Return answers the focused one alone.
        for (const QPushButton *button : box.findChildren<QPushButton *>())
            EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
        for (const char *image : {"Image1", "Image2", "Image3", "Image4"})
            EXPECT_EQ(box.findChild<QLabel *>(image)->isVisibleTo(&box), std::string(image) == c.icon) << image;
        EXPECT_EQ(box.windowTitle(), "Titolo");
    }
    EXPECT_EQ(beeps.count(), expectedBeeps);
}

TEST(MessageBox, ButtonsGiveTheirResultsThroughShowMessage) {
    shell::InstallMessageBox();
    struct Press {
        int style;
        const char *button;
        int result;
    };
    for (const Press p : {Press{48, "command1", 1}, Press{292, "Command2", 6}, Press{292, "Command3", 7},
                          Press{36, "Command3", 7}}) {
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box->findChild<QPushButton *>(p.button), Qt::LeftButton);
        });
        EXPECT_EQ(core::ShowMessage("Testo", p.style, ""), p.result) << p.button;
        EXPECT_EQ(core::State().MsgResult, p.result);
    }
    // Closed without a button: 0, which callers take as "not Yes".
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(core::ShowMessage("Testo", 292, ""), 0);
    core::SetMessageAnswerer(nullptr);
}

// Closed, the box gives the activation back to the window it came over, so that the field that had the
// focus has it again with its focus events (leave checks rely on them), window manager or not.
TEST(MessageBox, TheWindowUnderneathIsActiveAgainWhenTheBoxCloses) {
    shell::InstallMessageBox();
    QWidget window;
    auto *field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTimer::singleShot(0, [] {
        QTest::mouseClick(QApplication::activeModalWidget()->findChild<QPushButton *>("command1"), Qt::LeftButton);
    });
    core::ShowMessage("La data inserita non è valida", 48, "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 1000));
    EXPECT_TRUE(field->hasFocus());
    core::SetMessageAnswerer(nullptr);
}

// Every question of the program is one of the yes/no styles of the box: the focus moved from the
// preselected button to the other one (Left, Right or Tab), Return, the keypad's Enter and Space answer
// the button the focus shows; without a move they answer the preselected one.
TEST(MessageBox, ReturnEnterAndSpaceAnswerTheButtonThatHasTheFocus) {
    using namespace testsupport;
    testsupport::BeepCounter beeps;
    struct Move {
        const char *name;
        std::vector<Keystroke> keys;
        bool toTheOther;
    };
    const Move moves[] = {{"none", {}, false}, {"Left", {kLeft}, true}, {"Right", {kRight}, true},
                          {"Tab", {kTabKey}, true}, {"Tab Tab", {kTabKey, kTabKey}, false}};
    const std::pair<const char *, Keystroke> presses[] = {
        {"Return", kReturn}, {"keypad Enter", kKeypadEnter}, {"Space", kSpace}};
    for (const int style : {core::kStyleYesNo, core::kStyleYesNoQuestion, core::kStyleYesNoDefaultNo,
                            core::kStyleYesNoWarningDefaultNo}) {
        const bool noFirst = style == core::kStyleYesNoDefaultNo || style == core::kStyleYesNoWarningDefaultNo;
        for (const Move &move : moves) {
            for (const auto &[pressName, press] : presses) {
                SCOPED_TRACE(testing::Message() << "style " << style << ", " << move.name << ", " << pressName);
                KeyedAnswers keyed;
                std::vector<Keystroke> keys = move.keys;
                keys.push_back(press);
                keyed.answer(keys);
                const bool no = noFirst != move.toTheOther;
                EXPECT_EQ(core::ShowMessage("Registrare la differenza di 605,00 come nuova scadenza ?", style, ""),
                          no ? core::kResultNo : core::kResultYes);
                EXPECT_EQ(keyed.pressedOn(), std::vector<std::string>{no ? "NO" : "SI"});
            }
        }
    }
}

// The button that Return will press is in sight as the box opens: the preselected one is drawn with its
// focus frame before any key, and once Left has moved the focus the other one is, the first no longer.
TEST(MessageBox, TheButtonReturnWillPressIsMarkedFromTheStart) {
    testsupport::BeepCounter beeps;
    struct Case {
        int style;
        const char *preselected, *other;   // the other: after Left, none for a box of one button
    };
    const Case cases[] = {{core::kStyleExclamation, "command1", nullptr},
                          {core::kStyleYesNo, "Command2", "Command3"},
                          {core::kStyleYesNoDefaultNo, "Command3", "Command2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        std::vector<std::string> marked;   // the buttons marked, as the box opens and after Left
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<shell::MESSAGG *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            shown = true;
            const auto markedNow = [&] {
                std::string names;
                for (QPushButton *button : box->findChildren<QPushButton *>()) {
                    if (!testsupport::FocusMarked(button)) continue;
                    EXPECT_TRUE(testsupport::MarkShows(button)) << button->objectName().toStdString();
                    names += (names.empty() ? "" : " ") + button->objectName().toStdString();
                }
                marked.push_back(names);
            };
            markedNow();
            QTest::keyClick(box->focusWidget(), Qt::Key_Left);
            markedNow();
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        shell::ShowMessageBox("Confermare l'operazione?", c.style, "");
        EXPECT_TRUE(shown);
        EXPECT_EQ(marked, (std::vector<std::string>{c.preselected, c.other ? c.other : c.preselected}));
    }
}

TEST(MessageBox, WidthClassesFollowTheOneLineWidthOfTheText) {
    struct Row {
        int width;
        int window;
        int ok;
    };
    for (const Row r : {Row{0, 4785, 1665}, Row{6749, 4785, 1665}, Row{6750, 6795, 2670}, Row{17999, 6795, 2670},
                        Row{18000, 9015, 3780}, Row{26999, 9015, 3780}, Row{27000, 11235, 4890}}) {
        EXPECT_EQ(shell::MessageLayoutFor(r.width).windowWidth, r.window) << r.width;
        EXPECT_EQ(shell::MessageLayoutFor(r.width).command1Left, r.ok) << r.width;
    }
    const QString longText(200, QChar('m'));
    shell::MESSAGG wide(longText, 48, "");
    EXPECT_GE(wide.textWidthTwips(), 27000);
    EXPECT_EQ(wide.width(), shell::TwipsToPixels(11235));
    EXPECT_EQ(wide.windowTitle(), "Pivra");
}

TEST(MessageBox, AShortTextIsCentredAcrossTheWindowAndCrBreaksLines) {
    shell::MESSAGG box("Errore", 48, "");
    auto *label = box.findChild<QLabel *>("Label1");
    EXPECT_EQ(box.width(), shell::TwipsToPixels(4785));
    EXPECT_EQ(label->geometry(), shell::TwipsRect(1, 480, 4780, 1335));
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);

    shell::MESSAGG lines("Errore:  13\rOperazione: apertura file\rArchivio: parametri\rPosizione:  1310", 48, "");
    auto *label2 = lines.findChild<QLabel *>("Label1");
    EXPECT_EQ(label2->text(), "Errore:  13\nOperazione: apertura file\nArchivio: parametri\nPosizione:  1310");
    EXPECT_FALSE(label2->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(label2->x(), shell::TwipsToPixels(960));
}

// A text of more lines than the label was laid out for (a restore naming many companies) is shown whole:
// the label and the window grow, the buttons below its last line and inside the window.
TEST(MessageBox, ATextOfManyLinesIsShownWholeAboveItsButtons) {
    QString text = QString::fromUtf8("Gli archivi saranno sostituiti con quelli di backup.");
    for (int i = 1; i <= 12; ++i)
        text += QString::fromUtf8("\n- Azienda %1 (codice A%1): archivi dell'anno 2026 sostituiti; beni ammortizzabili sostituiti").arg(i);
    shell::MESSAGG box(text, 292, "Attenzione");
    auto *label = box.findChild<QLabel *>("Label1");
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    for (const char *name : {"Command2", "Command3"}) {
        auto *button = box.findChild<QPushButton *>(name);
        EXPECT_GT(button->y(), label->geometry().bottom()) << name;
        EXPECT_LE(button->geometry().bottom(), box.height()) << name;
    }
    EXPECT_GT(box.height(), shell::TwipsToPixels(2145));
}

// A long title takes a wider window, so that the title bar shows it whole; a short one keeps the
// window its text asks for.
TEST(MessageBox, ALongTitleWidensTheWindowToShowItWhole) {
    const QString title = QString::fromUtf8("Errore durante un'operazione sugli archivi");
    shell::MESSAGG box("Errore:  11\rOperazione: registrazione dati\rArchivio: agenda\rPosizione:  1289", 48, title);
    QFont bold = box.font();
    bold.setBold(true);
    EXPECT_GE(box.width(), QFontMetrics(bold).horizontalAdvance(title) + shell::TwipsToPixels(1800));
    EXPECT_GT(box.width(), shell::TwipsToPixels(4785));
    shell::MESSAGG shortTitle("Errore", 48, "Titolo");
    EXPECT_EQ(shortTitle.width(), shell::TwipsToPixels(4785));
}

// A caller's hourglass goes while the box is up, however many times the caller asked for it.
TEST(MessageBox, TheBoxShowsTheNormalPointerWhateverTheCallerSet) {
    for (int levels : {1, 2, 3}) {
        for (int i = 0; i < levels; ++i) QApplication::setOverrideCursor(Qt::WaitCursor);
        shell::MESSAGG box("Errore", 48, "");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << levels;
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
}

}  // namespace
