// The number boxes of the program read what their text shows, or refuse it: an amount, a rate, a
// percentage and two quantities, each in its window, take typed and pasted texts; and the numeric keypad's
// decimal key types the comma in every number box of every window.
#include "open_window.h"
#include "core/archives.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/installation.h"
#include "shell/numberbox.h"
#include "window_walk.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <cstdio>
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
// the message says why. Typed, the keys that pass a box's range or decimals are refused as they come,
// with a beep (`keysRefused`): the box then shows, and holds, the rest.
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
     {{1234.5}, {12.5, true}, {12.5, true}, {123.5, true}, {12, true}},
     {{1234.5}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"1.234,50",
     {{1234.5}, {kRefused, true}, {kRefused, true}, {kRefused, true}, {1, true}},
     {{1234.5}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"1.234",
     {{1234}, {1.2, true}, {1.23, true}, {1.2, true}, {1, true}},
     {{1234}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"0.5", {{0.5}, {0.5}, {0.5}, {0.5}, {0, true}}, {{0.5}, {0.5}, {0.5}, {0.5}, {kRefused}}},
    {"10.5", {{10.5}, {10.5}, {10.5}, {10.5}, {10, true}}, {{10.5}, {10.5}, {10.5}, {10.5}, {kRefused}}},
    {" 1234,5 ",
     {{1234.5, true}, {12.5, true}, {12.5, true}, {123.5, true}, {12, true}},
     {{1234.5}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"€ 1.234,50",
     {{1234.5, true}, {kRefused, true}, {kRefused, true}, {kRefused, true}, {1, true}},
     {{1234.5}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"1.234.5",
     {{kRefused}, {kRefused, true}, {kRefused, true}, {kRefused, true}, {1, true}},
     {{kRefused}, {kRefused}, {kRefused}, {kRefused}, {kRefused}}},
    {"12.34.56",
     {{kRefused}, {kRefused, true}, {kRefused}, {kRefused, true}, {12, true}},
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

// The keypad's decimal key, as Key_Period or Key_Comma with the keypad modifier, types what the comma key
// types: the decimal comma in every box with decimals; in a box of whole numbers it is refused as the
// comma is. Boxes that the window keeps read-only or disabled until something else is done are opened
// for the key.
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
            const QString expected = box->decimals() > 0 ? "1," : "1";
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
