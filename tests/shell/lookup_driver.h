// Drives a modal lookup list from the test: presses F5 in a field and, while the list is open, records
// what it shows and answers it with a key (or a double click) on List1.
#pragma once

#include "core/state.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>

namespace lookuptest {

struct OpenList {
    bool shown = false;
    QString window;            // objectName of the form in the dialog
    QStringList lines;
    int currentRow = -1;
    QString fieldWhileOpen;    // the text of the calling field while the list is open
    std::string lookupText1;
    bool closedByAnswer = false;   // the answer itself closed the list
};

enum class Answer { Enter, Escape, DoubleClick };

// Presses F5 in `field`; in the list, selects `row` (when >= 0) and answers.
inline OpenList PressF5(QLineEdit *field, Answer answer, int row = -1) {
    OpenList seen;
    QTimer::singleShot(0, field, [&seen, field, answer, row] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        auto *list = modal->findChild<QListWidget *>("List1");
        if (!list) {
            modal->close();
            return;
        }
        seen.shown = true;
        seen.window = list->parentWidget()->objectName();
        for (int i = 0; i < list->count(); ++i) seen.lines << list->item(i)->text();
        seen.currentRow = list->currentRow();
        seen.fieldWhileOpen = field->text();
        seen.lookupText1 = core::State().LookupText1;
        if (row >= 0) list->setCurrentRow(row);
        switch (answer) {
        case Answer::Enter:
            QTest::keyClick(list, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(list, Qt::Key_Escape);
            break;
        case Answer::DoubleClick: {
            const QPoint at = list->visualItemRect(list->currentItem()).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            break;
        }
        }
        seen.closedByAnswer = !modal->isVisible();
        // A list that ignored its answer would block the test: close it.
        if (modal->isVisible()) modal->close();
    });
    QTest::keyClick(field, Qt::Key_F5);
    return seen;
}

// The ways a user leaves a choice field whose leaving loads a record.
enum class Leave { Tab, Enter, Click, F5 };
inline constexpr std::pair<Leave, const char *> kLeaveWays[] = {
    {Leave::Tab, "Tab"}, {Leave::Enter, "Enter"}, {Leave::Click, "a click elsewhere"}, {Leave::F5, "F5 and a choice"}};

// Leaves `field` the way `way` says: `name` typed, then Tab, Enter, or a click at the left of
// `elsewhere`; or row `row` of its F5 list chosen with Enter. The list opened (F5 only).
inline OpenList LeaveField(QLineEdit *field, Leave way, const char *name, QWidget *elsewhere, int row = 0) {
    if (way == Leave::F5) return PressF5(field, Answer::Enter, row);
    QTest::keyClicks(field, name);
    if (way == Leave::Tab) QTest::keyClick(field, Qt::Key_Tab);
    else if (way == Leave::Enter) QTest::keyClick(field, Qt::Key_Return);
    else QTest::mouseClick(elsewhere, Qt::LeftButton, {}, QPoint(4, elsewhere->height() / 2));
    return {};
}

}  // namespace lookuptest
