// The schedule fixture with the windows of the payment schedule registered, and the keyboard and
// mouse of their tests.
#pragma once

#include "schedule/forms/register.h"
#include "schedule_fixture.h"

#include "shell/forms.h"
#include "shell/register.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace testsupport {

class ScheduleWindowFixture : public ScheduleFixture {
protected:
    void SetUp() override {
        ScheduleFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        schedule::RegisterScheduleForms();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        ScheduleFixture::TearDown();
    }

    // The form as a window of type W, made the active window.
    template <class W>
    static W *Activated(shell::Form *opened) {
        auto *form = qobject_cast<W *>(opened);
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }

    static QWidget *Focused() { return QApplication::focusWidget(); }
    static void Enter(QWidget *field) { field->setFocus(Qt::TabFocusReason); }
    static void Tab() { QTest::keyClick(Focused(), Qt::Key_Tab); }
    static void Type(const QString &text) { QTest::keyClicks(Focused(), text); }
    // A click on the check box of a line of a list of check boxes.
    static void TickLine(QListWidget *list, int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
    }
    // The box's whole text typed over.
    static void TypeInto(QLineEdit *box, const QString &text) {
        Enter(box);
        box->selectAll();
        Type(text);
    }
    // A click near the left edge, where an option's round box is.
    static void Click(QWidget *button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
};

}  // namespace testsupport
