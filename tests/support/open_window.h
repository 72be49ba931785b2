// Opening a window in the tests as its menu entry does: no work area, so a window of its own, shown
// and active before the test types into it.
#pragma once

#include "shell/forms.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

template <class Window>
Window *OpenAsTheMenuDoes(const char *name) {
    auto *form = qobject_cast<Window *>(shell::ShowForm(QString::fromUtf8(name)));
    EXPECT_NE(form, nullptr) << name;
    if (!form) return nullptr;
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    return form;
}

// A work area in place of the main window's, shown and active: the forms open in it as in the program.
inline void ShowWorkArea(QMdiArea &area) {
    area.resize(1024, 720);
    area.show();
    shell::SetWorkArea(&area);
    area.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
}

// Another window of the desk made active, then `window` again: the focus leaves the window and comes
// back with no move between its controls (the way of Alt+Tab, of a click on another program).
inline void AwayAndBack(QWidget *window) {
    QWidget other;
    other.setObjectName("elsewhere");
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// The font dialog, once it shows and is active: `act` works on it, its size box focused; it is then
// cancelled if it still stands.
inline void OnFontDialog(std::function<void(QWidget *dialog, QComboBox *size)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto *size = dialog->findChild<QComboBox *>("fontSize");
        ASSERT_NE(size, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        size->setFocus();   // the user types in it
        act(dialog, size);
        if (QApplication::activeModalWidget() == dialog)
            QTest::mouseClick(dialog->findChild<QPushButton *>("fontCancel"), Qt::LeftButton);
    });
}

}  // namespace testsupport
