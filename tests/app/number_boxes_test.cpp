// The number boxes of the program read what their text shows, or refuse it: an amount, a rate, a
// percentage and two quantities, each in its window, take typed and pasted texts; and the numeric keypad's
// decimal key types the comma in every number box of every window.
#include "commits.h"
#include "open_window.h"
#include "core/archives.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/installation.h"
#include "shell/numberbox.h"
#include "window_walk.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using NumberBoxes = testsupport::EveryWindowFixture;
using testsupport::Message;

// The windows with the installation's tables, civa open as the start-up leaves it.
class TypedNumbers : public testsupport::EveryWindowFixture {
protected:
    void SetUp() override {
        EveryWindowFixture::SetUp();
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("civa"), core::State().hVatCodes), 0);
    }
};

const Message kInvalid{"Il numero inserito non è valido", 48, "Errore"};

// A box of a window: the window, the box and the box that the focus moves on to.
struct Kind {
    const char *what, *window, *box, *next;
};

const Kind kKinds[] = {
    {"amount", "REGBP", "text1_1", "text1_2"},  // a month of a budget, two decimals
    {"rate", "rtiva", "text2_0", "text4_0"},    // "Aliquota", 0 to 99 with one decimal
    {"percentage", "REGRA", "text4", "text3"},  // "%", 0 to 99 with two decimals
    {"quantity", "ETIC", "text3", "text4"},     // a label's size in mm, to 999,9 with one decimal
    {"count", "SOLL", "text4", "text2"},        // lines skipped, 0 to 99, whole
};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

// What a text gives in each kind of box: its value, or (`kRefused`) the box keeps the value it held and
// the message says why. Typed, the digits that pass a box's range before any point or comma are refused
// as they come, with a beep (`keysRefused`): the box then shows, and holds, the rest. No other key is
// refused for what it makes the text read (what is left would read another number): the text is kept and
// judged whole when the box is left, its range included.
constexpr double kRefused = -1;
struct Outcome {
    double value;
    bool keysRefused = false;
};
struct Case {
    const char *text;
    Outcome typed[kKindCount];
    Outcome pasted[kKindCount];
};

const Case kCases[] = {
    {"1234.50",
     {{1234.5}, {12.5, true}, {12.5, true}, {123.5, true}, {kRefused, true}},
     {{1234.5}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"1.234,50",
     {{1234.5}, {kRefused}, {kRefused}, {kRefused}, {kRefused}},
     {{1234.5}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"1.234",
     {{1234}, {kRefused}, {kRefused}, {kRefused}, {kRefused}},
     {{1234}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"1.2345",
     {{kRefused}, {kRefused}, {kRefused}, {kRefused}, {kRefused}},
     {{kRefused}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"0.12345",
     {{kRefused}, {kRefused}, {kRefused}, {kRefused}, {kRefused}},
     {{kRefused}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"0.5", {{0.5}, {0.5}, {0.5}, {0.5}, {kRefused}}, {{0.5}, {0.5}, {0.5}, {0.5}, {kRefused}}},
    {"10.5", {{10.5}, {10.5}, {10.5}, {10.5}, {kRefused}}, {{10.5}, {10.5}, {10.5}, {10.5}, {kRefused}}},
    {" 1234,5 ",
     {{1234.5, true}, {12.5, true}, {12.5, true}, {123.5, true}, {kRefused, true}},
     {{1234.5}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"€ 1.234,50",
     {{1234.5, true}, {kRefused, true}, {kRefused, true}, {kRefused, true}, {kRefused, true}},
     {{1234.5}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"1.234.5",
     {{kRefused}, {kRefused}, {kRefused}, {kRefused}, {kRefused}},
     {{kRefused}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"12.34.56",
     {{kRefused}, {kRefused}, {kRefused}, {kRefused}, {kRefused}},
     {{kRefused}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
};

TEST_F(TypedNumbers, TypedAndPastedTextsGiveTheirValueOrAreRefused) {
    for (int k = 0; k < kKindCount; ++k) {
        const Kind &kind = kKinds[k];
        for (const bool paste : {false, true}) {
            for (const Case &c : kCases) {
                SCOPED_TRACE(std::string(kind.what) + (paste ? " pasted " : " typed ") + c.text);
                auto *form = testsupport::OpenAsTheMenuDoes<shell::Form>(kind.window);
                ASSERT_NE(form, nullptr);
                // The window's dates filled in, so that leaving one of them refuses nothing.
                for (shell::DateBox *date : form->findChildren<shell::DateBox *>())
                    date->setDateText("15/03/" + QString::fromStdString(core::State().AccountingYear));
                auto *box = form->findChild<shell::NumberBox *>(kind.box);
                auto *next = form->findChild<QWidget *>(kind.next);
                ASSERT_TRUE(box && next);
                box->setValue(7);
                const QString held = box->text();
                box->setFocus(Qt::TabFocusReason);
                box->selectAll();
                const int beepsBefore = beeps.count();
                if (paste) {   // over the whole text
                    QApplication::clipboard()->setText(QString::fromUtf8(c.text));
                    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                } else {   // into the emptied box, the euro sign as a key of its own
                    QTest::keyClick(box, Qt::Key_Delete);
                    for (const QChar ch : QString::fromUtf8(c.text)) {
                        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                        QApplication::sendEvent(box, &press);
                        QApplication::sendEvent(box, &release);
                    }
                }
                next->setFocus(Qt::TabFocusReason);
                const Outcome &expected = paste ? c.pasted[k] : c.typed[k];
                if (expected.value == kRefused) {
                    EXPECT_EQ(box->text(), held);
                    EXPECT_EQ(box->value(), 7);
                    EXPECT_EQ(messages.messages(), std::vector<Message>{kInvalid});
                } else {
                    EXPECT_EQ(box->value(), expected.value) << box->text().toStdString();
                    EXPECT_EQ(shell::NumberBox::ValueOf(box->text(), box->decimals()), expected.value);
                    EXPECT_EQ(messages.messages(), std::vector<Message>{});
                }
                EXPECT_EQ(beeps.count() > beepsBefore, expected.value == kRefused || expected.keysRefused);
                messages.clear();
                shell::CloseAllForms();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
}

// Shows the page (of a tab or a stack) that holds a box.
void ShowPageOf(QWidget *box) {
    for (QWidget *w = box; w && w->parentWidget(); w = w->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) stack->setCurrentWidget(w);
}

// Every archive of the data folder and the times it has been committed.
std::map<std::string, std::uint32_t> Commits(const std::string &folder) {
    std::map<std::string, std::uint32_t> commits;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && QString::fromStdString(path).endsWith(".ISD", Qt::CaseInsensitive))
            commits[path] = testsupport::CommitCount(path);
    }
    return commits;
}

// The mnemonic letter of a button's caption ("&Registra": R), or 0.
Qt::Key AccessKey(const QAbstractButton *button) {
    const QString text = button->text();
    const int amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= text.size() || !text.at(amp + 1).isLetter()) return Qt::Key(0);
    return Qt::Key(Qt::Key_A + (text.at(amp + 1).toUpper().unicode() - 'A'));
}

// In every window, a number box holding a text that says no number stops every button that would act
// on it, however it is pressed: a click (which takes the focus from the box) and its access key (which
// leaves the focus in the box). The message says why, once; nothing is written (every archive of the data
// folder is read back for its commits), the box shows its value again and keeps the focus.
TEST_F(TypedNumbers, ARefusedNumberStopsEveryButtonOfItsWindow) {
    std::vector<std::string> faults;
    int stops = 0;
    testsupport::ForEachWindow([&](shell::Form *form) {
        form->activateWindow();
        QApplication::processEvents();
        // The window's dates filled in, so that leaving one of them refuses nothing.
        for (shell::DateBox *date : form->findChildren<shell::DateBox *>())
            date->setDateText("15/03/" + QString::fromStdString(core::State().AccountingYear));
        for (shell::NumberBox *box : form->findChildren<shell::NumberBox *>()) {
            ShowPageOf(box);
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) continue;
            // A box that the window does not let the focus reach yet (another field refuses to be left).
            box->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            if (QApplication::focusWidget() != box) continue;
            for (QPushButton *button : form->findChildren<QPushButton *>()) {
                if (!button->isVisible() || !button->isEnabled() || button->property("closesForm").toBool()) continue;
                for (const bool byKey : {false, true}) {
                    const Qt::Key key = AccessKey(button);
                    if (byKey && key == 0) continue;
                    box->setFocus(Qt::TabFocusReason);
                    box->setValue(1);
                    const QString held = box->text();
                    box->selectAll();
                    QTest::keyClicks(box, "1,,2");
                    if (box->text() != "1,,2") break;   // a box that does not take the first digit
                    messages.clear();
                    const auto before = Commits(dir.path());
                    if (byKey) {
                        QTest::keyClick(box, key, Qt::AltModifier);
                        QTest::qWait(150);   // an access key clicks its button after a moment
                    } else {
                        QTest::mouseClick(button, Qt::LeftButton);
                    }
                    QApplication::processEvents();
                    ++stops;
                    const std::string what = (form->objectName() + " " + box->objectName() + " " + button->objectName() +
                                              (byKey ? " by its key" : " by a click"))
                                                 .toStdString();
                    if (messages.messages() != std::vector<Message>{kInvalid}) {
                        std::string told;
                        for (const std::string &text : messages.texts()) told += " \"" + text + "\"";
                        faults.push_back(what + ": told" + told);
                    }
                    if (Commits(dir.path()) != before) faults.push_back(what + ": an archive written");
                    if (QApplication::focusWidget() != box)
                        faults.push_back(what + ": the focus went to " +
                                         (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                                      : std::string("nothing")));
                    if (box->text() != held) faults.push_back(what + ": shows " + box->text().toStdString());
                    if (!form->isVisible()) return;
                }
            }
        }
    });
    for (const std::string &fault : faults) ADD_FAILURE() << fault;
    EXPECT_GT(stops, 50);
    std::printf("buttons stopped: %d\n", stops);
}

// The last boxes that took a number other than the one typed: each gives the value typed, shown in the
// program's format once it is left, or refuses the text with the message and shows its value again.
TEST_F(TypedNumbers, TheLastNumberBoxesTakeTheValueTypedOrRefuseIt) {
    const struct {
        const char *window, *box, *text;
        const char *shown;   // nullptr: refused
    } cases[] = {
        {"Parges", "text50", "9.5", nullptr},        {"Parges", "text50", "9", "9"},
        {"VARPROT", "text1", "1234.50", nullptr},    {"VARPROT", "text1", "1234", "1.234"},
        {"LIQIVA", "text900", "1.234", nullptr},     {"LIQIVA", "text900", "80", "80"},
        {"ETIC", "text4", "1.234", nullptr},         {"ETIC", "text4", "12.5", "12,5"},
        {"Parges", "text1", "1234.5", "1.234,50"},   {"Parges", "text1", "1.2.3", nullptr},
    };
    core::State().CurrencyMode = 1;   // the minimum VAT debit in euro and cents
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.box + " " + c.text);
        auto *form = testsupport::OpenAsTheMenuDoes<shell::Form>(c.window);
        ASSERT_NE(form, nullptr);
        auto *box = form->findChild<shell::NumberBox *>(c.box);
        ASSERT_NE(box, nullptr);
        ShowPageOf(box);
        box->setEnabled(true);
        box->setValue(7);
        const QString held = box->text();
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        messages.clear();
        QTest::keyClicks(box, QString::fromUtf8(c.text));
        box->clearFocus();   // leaves the box for no other control
        if (c.shown) {
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        } else {
            EXPECT_EQ(messages.messages(), std::vector<Message>{kInvalid});
            EXPECT_EQ(box->text(), held);
            EXPECT_TRUE(box->hasFocus());
        }
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every box of whole euros takes a whole amount typed with its cents, by comma or point, and refuses cents
// with the message that says so, typed or pasted; a digit after the comma never goes into the euros.
TEST_F(TypedNumbers, BoxesOfWholeEurosTakeWholeAmountsAndRefuseCents) {
    const Message wholeEuros{"L'importo va indicato in euro interi", 48, "Errore"};
    const struct {
        const char *text;
        double value;   // kRefused: refused with the message
    } cases[] = {{"250,00", 250}, {"250.00", 250}, {"1234,50", kRefused}, {"1234,5", kRefused}, {"99,9", kRefused},
                 {"99.9", kRefused}};
    std::vector<std::string> faults;
    int boxes = 0;
    testsupport::ForEachWindow([&](shell::Form *form) {
        for (shell::NumberBox *box : form->findChildren<shell::NumberBox *>()) {
            if (!box->wholeEuros() || box->decimals() != 0) continue;
            ++boxes;
            ShowPageOf(box);
            for (QWidget *w = box; w != form; w = w->parentWidget()) {
                w->setVisible(true);
                w->setEnabled(true);
            }
            box->setReadOnly(false);
            for (const auto &c : cases) {
                for (const bool paste : {false, true}) {
                    box->setFocus(Qt::TabFocusReason);
                    box->setValue(7);
                    box->selectAll();
                    messages.clear();
                    if (paste) {
                        QApplication::clipboard()->setText(QString::fromUtf8(c.text));
                        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                    } else {
                        QTest::keyClicks(box, QString::fromUtf8(c.text));
                    }
                    box->clearFocus();   // leaves the box for no other control
                    const std::vector<Message> told = messages.messages();
                    const double expected = c.value == kRefused ? 7 : c.value;
                    const std::vector<Message> meant =
                        c.value == kRefused ? std::vector<Message>{wholeEuros} : std::vector<Message>{};
                    if (box->value() != expected || told != meant || box->text() != shell::NumberBox::Format(expected, 0))
                        faults.push_back((form->objectName() + " " + box->objectName() + (paste ? " pasted " : " typed ") +
                                          c.text + ": " + box->text())
                                             .toStdString() +
                                         ", " + std::to_string(told.size()) + " messages");
                }
            }
        }
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_GT(boxes, 5);
}

// The keypad's decimal key, as Key_Period or Key_Comma with the keypad modifier, types what the comma key
// types: the decimal comma in every box, with decimals or without (where "250,00" is 250). Boxes that the
// window keeps read-only or disabled until something else is done are opened for the key.
TEST_F(NumberBoxes, TheKeypadDecimalKeyTypesTheCommaInEveryNumberBox) {
    std::vector<std::string> faults;
    int boxes = 0;
    const int windows = testsupport::ForEachWindow([&](shell::Form *form) {
        for (shell::NumberBox *box : form->findChildren<shell::NumberBox *>()) {
            ++boxes;
            box->setEnabled(true);
            box->setReadOnly(false);
            const auto typed = [box](Qt::Key key, Qt::KeyboardModifiers modifiers) {
                box->clear();
                QTest::keyClick(box, Qt::Key_1);
                QTest::keyClick(box, key, modifiers);
                return box->text();
            };
            box->clear();
            QTest::keyClick(box, Qt::Key_1);
            if (box->text() != "1") continue;   // a box of whole amounts that starts at more than 9
            const QString expected = "1,";   // a box of whole numbers takes the comma too ("250,00" is 250)
            const QString comma = typed(Qt::Key_Comma, Qt::NoModifier);
            const QString period = typed(Qt::Key_Period, Qt::KeypadModifier);
            const QString keypadComma = typed(Qt::Key_Comma, Qt::KeypadModifier);
            if (comma != expected || period != expected || keypadComma != expected)
                faults.push_back((form->objectName() + " " + box->objectName() + ": comma \"" + comma +
                                  "\", keypad \"" + period + "\" and \"" + keypadComma + "\", not \"" + expected + "\"")
                                     .toStdString());
        }
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_GT(boxes, 100);
    std::printf("number boxes checked: %d in %d windows\n", boxes, windows);
}

}  // namespace
