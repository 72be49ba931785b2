// The numeric keypad's decimal key types the comma in every number box of every window.
#include "open_window.h"
#include "core/state.h"
#include "shell/datebox.h"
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
