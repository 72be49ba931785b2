// The number boxes of the program read what their text shows, or refuse it: an amount, a rate, a
// percentage and two quantities, each in its window, take typed and pasted texts; and the numeric keypad's
// decimal key types the comma in every number box of every window.
#include "commits.h"
#include "open_window.h"
#include "core/archives.h"
#include "core/state.h"
#include "core/text.h"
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
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// What a text gives in each kind of box: its value, or the message that refuses it, the box keeping the
// value it held and the text as typed, for correction. No key is refused, for what it makes the text read (its range included: "101" is never
// left as 10) nor for a character that is no part of a number: the text is kept as typed and judged whole
// when the box is left, so a text with letters is never read as its digits ("Parcella n. 46" is no 0,46).
// A text typed gives what the same text pasted gives, but for the euro sign and the blanks inside, which
// a paste leaves out (a figure copied from a document) and a typed text keeps (`typedRefused`: typed, it
// is refused as no number). A paste refused is refused at once, the box unchanged.
const char *const kNoNumber = "Il numero inserito non è valido";
const char *const kPastRate = "Il valore deve essere compreso tra 0,0 e 99,0";
const char *const kPastPercentage = "Il valore deve essere compreso tra 0,00 e 99,00";
const char *const kPastSize = "Il valore deve essere compreso tra 0,0 e 999,9";
const char *const kPastCount = "Il valore deve essere compreso tra 0 e 99";
const char *const kPastBudget = "Il valore deve essere compreso tra -99.999.999,99 e 99.999.999,99";
struct Outcome {
    double value;
    const char *refusal = nullptr;   // the message that refuses the text
};
constexpr Outcome Refused(const char *message) { return {0, message}; }
struct Case {
    const char *text;
    Outcome outcomes[kKindCount];
    bool typedRefused = false;
};

const Case kCases[] = {
    {"1234.50", {{1234.5}, Refused(kPastRate), Refused(kPastPercentage), Refused(kPastSize), Refused(kNoNumber)}},
    {"1.234,50", {{1234.5}, Refused(kPastRate), Refused(kPastPercentage), Refused(kPastSize), Refused(kNoNumber)}},
    {"1.234", {{1234}, Refused(kPastRate), Refused(kPastPercentage), Refused(kPastSize), Refused(kPastCount)}},
    {"101", {{101}, Refused(kPastRate), Refused(kPastPercentage), {101}, Refused(kPastCount)}},
    {"1234", {{1234}, Refused(kPastRate), Refused(kPastPercentage), Refused(kPastSize), Refused(kPastCount)}},
    {"100000000000",
     {Refused(kPastBudget), Refused(kPastRate), Refused(kPastPercentage), Refused(kPastSize), Refused(kPastCount)}},
    {"-5", {{-5}, Refused(kPastRate), Refused(kPastPercentage), Refused(kPastSize), Refused(kPastCount)}},
    {"1.2345", {Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber)}},
    {"0.12345", {Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber)}},
    {"0.5", {{0.5}, {0.5}, {0.5}, {0.5}, Refused(kNoNumber)}},
    {"10.5", {{10.5}, {10.5}, {10.5}, {10.5}, Refused(kNoNumber)}},
    {"99", {{99}, {99}, {99}, {99}, {99}}},
    {" 1234,5 ", {{1234.5}, Refused(kPastRate), Refused(kPastPercentage), Refused(kPastSize), Refused(kNoNumber)}},
    {"€ 1.234,50",
     {{1234.5}, Refused(kPastRate), Refused(kPastPercentage), Refused(kPastSize), Refused(kNoNumber)},
     true},
    {"1.234.5", {Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber)}},
    {"12.34.56", {Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber)}},
    // Texts with letters: never read as the digits among them.
    {"Parcella n. 46",
     {Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber)}},
    {"n.46", {Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber)}},
    {"12,5 euro", {Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber)}},
    {"1O", {Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber)}},
    {"5e3", {Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber), Refused(kNoNumber)}},
};

// Each text typed and the box left for the next, pasted and the box left, or typed and Return pressed,
// which judges and takes it as leaving does, with the same words, and goes on where Tab goes.
TEST_F(TypedNumbers, TypedAndPastedTextsGiveTheirValueOrAreRefused) {
    enum Way { Typed, Pasted, TypedAndReturn };
    for (int k = 0; k < kKindCount; ++k) {
        const Kind &kind = kKinds[k];
        for (const Way way : {Typed, Pasted, TypedAndReturn}) {
            const bool paste = way == Pasted;
            for (const Case &c : kCases) {
                SCOPED_TRACE(std::string(kind.what) + (paste ? " pasted " : " typed ") + c.text +
                             (way == TypedAndReturn ? " and Return" : ""));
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
                    // Every key typed is in the box: none was dropped.
                    EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
                }
                if (way == TypedAndReturn) QTest::keyClick(box, Qt::Key_Return);
                else next->setFocus(Qt::TabFocusReason);
                const Outcome expected = c.typedRefused && !paste ? Refused(kNoNumber) : c.outcomes[k];
                if (expected.refusal) {
                    EXPECT_EQ(box->text(), paste ? held : QString::fromUtf8(c.text));
                    EXPECT_EQ(box->value(), 7);
                    EXPECT_EQ(messages.messages(), (std::vector<Message>{{expected.refusal, 48, "Errore"}}));
                    if (!paste) {   // a paste was never taken
                        EXPECT_EQ(box->window()->focusWidget(), box);
                    }
                } else {
                    EXPECT_EQ(box->value(), expected.value) << box->text().toStdString();
                    EXPECT_EQ(shell::NumberBox::ValueOf(box->text(), box->decimals()), expected.value);
                    EXPECT_EQ(messages.messages(), std::vector<Message>{});
                    // Taken and shown in the box's format, as on leaving, and the box left.
                    if (way == TypedAndReturn) {
                        EXPECT_EQ(box->text(), shell::NumberBox::Format(expected.value, box->decimals()));
                        EXPECT_NE(box->window()->focusWidget(), box);
                    }
                }
                EXPECT_EQ(beeps.count() > beepsBefore, expected.refusal != nullptr);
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

// The window in front with its dates filled in, so that leaving one of them refuses nothing.
void ActivateWithItsDates(shell::Form *form) {
    form->activateWindow();
    QApplication::processEvents();
    for (shell::DateBox *date : form->findChildren<shell::DateBox *>())
        date->setDateText("15/03/" + QString::fromStdString(core::State().AccountingYear));
}

// In every window, a number box holding a text that says no number stops every button that would act
// on it, however it is pressed: a click (which takes the focus from the box) and its access key (which
// leaves the focus in the box). The message says why, once; nothing is written (every archive of the data
// folder is read back for its commits), the box shows its value again and keeps the focus.
TEST_F(TypedNumbers, ARefusedNumberStopsEveryButtonOfItsWindow) {
    std::vector<std::string> faults;
    int stops = 0;
    testsupport::ForEachWindow([&](shell::Form *form) {
        ActivateWithItsDates(form);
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
                    if (box->text() != "1,,2") faults.push_back(what + ": shows " + box->text().toStdString());
                    if (box->value() != shell::NumberBox::ValueOf(held, box->decimals()))
                        faults.push_back(what + ": holds another value");
                    if (!form->isVisible()) return;
                }
            }
        }
    });
    for (const std::string &fault : faults) ADD_FAILURE() << fault;
    EXPECT_GT(stops, 50);
    std::printf("buttons stopped: %d\n", stops);
}

// The boxes that took a number other than the one typed (a point taken for thousands, digits past the
// range dropped one key at a time): each gives the value typed, shown in the program's format once it is
// left, or refuses the text whole with the message that says why, shows its value again and keeps the
// focus.
TEST_F(TypedNumbers, TheLastNumberBoxesTakeTheValueTypedOrRefuseIt) {
    const struct {
        const char *window, *box, *text;
        const char *shown;               // nullptr: refused
        const char *refusal = nullptr;   // its message
    } cases[] = {
        {"Parges", "text50", "9.5", nullptr, kNoNumber},
        {"Parges", "text50", "9", "9"},
        {"Parges", "text50", "123", nullptr, kPastCount},   // "Dimensione:"
        {"Parges", "text50", "12", "12"},
        {"VARPROT", "text1", "1234.50", nullptr, kNoNumber},
        {"VARPROT", "text1", "1234", "1.234"},
        {"LIQIVA", "text900", "1.234", nullptr, "Il valore deve essere compreso tra 0 e 100"},
        {"LIQIVA", "text900", "101", nullptr, "Il valore deve essere compreso tra 0 e 100"},   // pro-rata
        {"LIQIVA", "text900", "100", "100"},
        {"LIQIVA", "text900", "80", "80"},
        {"LIQIVA1", "text900", "101", nullptr, "Il valore deve essere compreso tra 0 e 100"},
        {"SOLL", "text4", "123", nullptr, kPastCount},   // "Salto righe iniziali:"
        {"SOLL", "text4", "12", "12"},
        {"ETIC", "text4", "1.234", nullptr, kPastSize},
        {"ETIC", "text4", "1234.50", nullptr, kPastSize},   // "Altezza mm:"
        {"ETIC", "text4", "123.5", "123,5"},
        {"ETIC", "text4", "12.5", "12,5"},
        {"Parges", "text1", "1234.5", "1.234,50"},
        {"Parges", "text1", "1.2.3", nullptr, kNoNumber},
        // The minimum VAT debit: six integer digits.
        {"Parges", "text1", "1234567", nullptr, "Il valore deve essere compreso tra 0,00 e 999.999,99"},
        {"Parges", "text1", "123456", "123.456,00"},
        {"REGMOVCC", "text3", "100000000000", nullptr,   // "Dare" of a bank movement
         "Il valore deve essere compreso tra -99.999.999.999,99 e 99.999.999.999,99"},
        {"REGMOVCC", "text3", "10000000000", "10.000.000.000,00"},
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
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text));   // every key kept as typed
        box->clearFocus();   // leaves the box for no other control
        if (c.shown) {
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        } else {
            EXPECT_EQ(messages.messages(), (std::vector<Message>{{c.refusal, 48, "Errore"}}));
            EXPECT_EQ(box->text(), QString::fromUtf8(c.text));   // as typed, for correction
            EXPECT_EQ(box->value(), 7);
            EXPECT_NE(box->text(), held);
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
    constexpr double kRefused = -1;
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
                    // Refused, a text typed stays as typed, for correction; a paste never went in.
                    const QString shown = c.value == kRefused && !paste ? QString::fromUtf8(c.text)
                                                                        : shell::NumberBox::Format(expected, 0);
                    if (box->value() != expected || told != meant || box->text() != shown)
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

// A text past the range of its box, in every number box and every box of digits of every window: typed,
// every key is kept (none dropped for the value it makes, the box has no length of its own) and leaving the
// box refuses the text whole with the range in the message, the box keeping the text as typed, its value
// and the focus; pasted, it is refused whole with the same message and the box stays as it was.
TEST_F(TypedNumbers, EveryNumberBoxRefusesATextPastItsRangeWhole) {
    std::vector<std::string> faults;
    int boxes = 0, unreached = 0;
    // The box made ready for typing: shown, enabled, editable.
    const auto open = [](shell::Form *form, QLineEdit *box) {
        ShowPageOf(box);
        for (QWidget *w = box; w != form; w = w->parentWidget()) {
            w->setVisible(true);
            w->setEnabled(true);
        }
        box->setReadOnly(false);
    };
    // `past` typed and pasted over `held` in `box`, refused with `refusal`.
    const auto check = [&](shell::Form *form, QLineEdit *box, const QString &held, const QString &past,
                           const std::string &refusal) {
        const std::vector<Message> meant{{refusal, 48, "Errore"}};
        for (const bool paste : {false, true}) {
            const std::string what =
                (form->objectName() + " " + box->objectName() + (paste ? " pasted " : " typed ") + past).toStdString();
            box->clearFocus();
            box->setText(held);   // what the box holds as the program put it
            box->setFocus(Qt::TabFocusReason);
            // A box that the window does not let the focus reach yet (another field refuses to be left).
            if (QApplication::focusWidget() != box) {
                ++unreached;
                return;
            }
            box->selectAll();
            messages.clear();
            if (paste) {
                QApplication::clipboard()->setText(past);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(box, past);
                if (box->text() != past) faults.push_back(what + ": the box holds " + box->text().toStdString());
                box->clearFocus();   // leaves the box for no other control
            }
            // The refusal is told first (a window whose box is entered again may then say more, in a data
            // folder without its archives); the box never holds the text refused: typed, it shows it as
            // typed, for correction, its value still the one it held; pasted, it never took it.
            const std::vector<Message> told = messages.messages();
            if (told.empty() || told.front() != meant.front()) {
                std::string texts;
                for (const std::string &text : messages.texts()) texts += " \"" + text + "\"";
                faults.push_back(what + ": told" + texts);
            }
            if (paste && box->text() == past) faults.push_back(what + ": holds the text refused");
            if (!paste && box->text() != past) faults.push_back(what + ": shows " + box->text().toStdString());
            if (auto *number = qobject_cast<shell::NumberBox *>(box);
                number && number->value() == shell::NumberBox::ValueOf(past, number->decimals()))
                faults.push_back(what + ": holds the value refused");
            if (!paste && !box->hasFocus()) faults.push_back(what + ": the focus went away");
        }
    };
    testsupport::ForEachWindow([&](shell::Form *form) {
        ActivateWithItsDates(form);
        for (shell::NumberBox *box : form->findChildren<shell::NumberBox *>()) {
            ++boxes;
            open(form, box);
            box->setValue(std::max(box->minimum(), std::min(box->maximum(), 7.0)));
            // A digit more than the largest value: past the range, however the range is.
            const QString past = shell::NumberBox::Format(box->maximum() * 10 + 1, box->decimals());
            check(form, box, box->text(), past, core::RangeMessage(box->minimum(), box->maximum(), box->decimals()));
            if (box->minimum() >= 0) {   // a minus typed is kept, to be refused with the range
                check(form, box, box->text(), "-" + shell::NumberBox::Format(std::max(box->minimum(), 1.0), 0),
                      core::RangeMessage(box->minimum(), box->maximum(), box->decimals()));
            }
        }
        for (shell::DigitBox *box : form->findChildren<shell::DigitBox *>()) {
            if (box->digits() == 0) continue;   // a code (a VAT number, a telephone number)
            ++boxes;
            open(form, box);
            double largest = 0;
            for (int i = 0; i < box->digits(); ++i) largest = largest * 10 + 9;
            check(form, box, "7", QString(box->digits() + 1, QLatin1Char('1')), core::RangeMessage(0, largest, 0));
        }
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_GT(boxes - unreached, 100);
    std::printf("number boxes refusing past their range: %d, %d checks skipped for the focus\n", boxes, unreached);
}

// Whether an archive's file holds a text (a date is stored as yyyymmdd or dd/mm/yyyy text, in UTF-8).
bool FileHolds(const std::string &path, const std::string &text) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return bytes.find(text) != std::string::npos;
}

// In every window, every number box, box of digits and date box: a text past its range typed (a date that
// does not exist), the window left for another and entered again, then the window's first button that acts
// (a click). A number box or a box of digits refuses the text with the range, keeps it as typed and
// nothing is written; a date box's window writes no such date. No box is left holding the text refused.
TEST_F(TypedNumbers, ATextLeftForAnotherWindowIsNeverTakenByTheFirstButton) {
    std::vector<std::string> faults;
    int boxes = 0;
    const QString year = QString::fromStdString(core::State().AccountingYear);
    // A window that the button opens (a list, a preview, a question of its own) is closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(50);
    testsupport::ForEachWindow([&](shell::Form *form) {
        ActivateWithItsDates(form);
        QPushButton *first = nullptr;
        for (QPushButton *button : form->findChildren<QPushButton *>())
            if (!first && button->isVisible() && button->isEnabled() && !button->property("closesForm").toBool())
                first = button;
        if (!first) return;
        std::vector<QLineEdit *> fields;
        for (QLineEdit *field : form->findChildren<QLineEdit *>()) {
            const auto *digits = qobject_cast<shell::DigitBox *>(field);
            if (qobject_cast<shell::NumberBox *>(field) || qobject_cast<shell::DateBox *>(field) ||
                (digits && digits->digits() > 0))
                fields.push_back(field);
        }
        for (QLineEdit *field : fields) {
            if (!shell::OpenForm(form->objectName())) return;   // the button closed the window
            ShowPageOf(field);
            if (!field->isVisible() || !field->isEnabled() || field->isReadOnly()) continue;
            field->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            if (QApplication::focusWidget() != field) continue;   // another field refuses to be left
            ++boxes;
            QString past, refusal;
            if (auto *number = qobject_cast<shell::NumberBox *>(field)) {
                past = shell::NumberBox::Format(number->maximum() * 10 + 1, number->decimals());
                refusal = QString::fromStdString(core::RangeMessage(number->minimum(), number->maximum(), number->decimals()));
            } else if (auto *digits = qobject_cast<shell::DigitBox *>(field)) {
                past = QString(digits->digits() + 1, QLatin1Char('1'));
                refusal = QString::fromStdString(core::RangeMessage(0, std::pow(10.0, digits->digits()) - 1, 0));
            } else {
                past = "3102" + year;   // the 31st of February
            }
            const QString shownBefore = field->text();
            field->selectAll();
            QTest::keyClicks(field, past);
            const QString typed = field->text();
            messages.clear();
            const auto before = Commits(dir.path());
            testsupport::AwayAndBack(form->window());
            QTest::mouseClick(first, Qt::LeftButton);
            QApplication::processEvents();
            const std::string what = (form->objectName() + " " + field->objectName() + " " + past + ", then " +
                                      first->objectName()).toStdString();
            const auto after = Commits(dir.path());
            if (refusal.isEmpty()) {
                for (const auto &[path, commits] : after)
                    if (before.count(path) && before.at(path) != commits &&
                        (FileHolds(path, (year + "0231").toStdString()) || FileHolds(path, ("31/02/" + year).toStdString())))
                        faults.push_back(what + ": " + path + " holds the date");
                if (shell::OpenForm(form->objectName()))   // a date the next box's window can leave
                    static_cast<shell::DateBox *>(field)->setDateText("15/03/" + year);
            } else {
                if (messages.messages().empty() || messages.messages().front().text != refusal.toStdString())
                    faults.push_back(what + ": not refused with the range");
                if (after != before) faults.push_back(what + ": an archive written");
            }
            // Refused, the box keeps the text as typed, for correction, but never its value.
            auto *number = qobject_cast<shell::NumberBox *>(field);
            if (shell::OpenForm(form->objectName()) && !refusal.isEmpty() && number &&
                number->value() == shell::NumberBox::ValueOf(typed, number->decimals()))
                faults.push_back(what + ": the box holds the text refused");
            // What it showed put back, so that the next box can be reached.
            if (shell::OpenForm(form->objectName()) && !refusal.isEmpty()) field->setText(shownBefore);
            messages.clear();
        }
    });
    closer.stop();
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_GT(boxes, 100);
    std::printf("boxes left and entered again: %d\n", boxes);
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
