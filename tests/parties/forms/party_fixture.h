// The company year of the chart fixture with its dues, the installation's payment terms, the party
// windows and the lookup lists registered, and helpers to drive the windows.
#pragma once

#include "open_window.h"
#include "../chart_fixture.h"
#include "parties/forms/card.h"
#include "parties/forms/change.h"
#include "parties/forms/print.h"
#include "parties/forms/register.h"
#include "parties/forms/registration.h"
#include "shell/register.h"
#include "shell/forms.h"
#include "shell/installation.h"
#include "shell/lookups.h"
#include "shell/popups.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

// Texts in the failure messages of the tests.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace partytest {

class PartyFixture : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        parties::RegisterPartyForms();
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        core::State().ParamRec.AutoComplete = 1;
        shell::ResetFontDialogState();
        ASSERT_TRUE(Messages().empty());
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        shell::SetFontDialogHook(nullptr);
        shell::ResetFontDialogState();
        ChartFixture::TearDown();
    }

    // Opens a form as its menu entry does (no work area: a window of its own), shown and active.
    template <class T>
    T *Open(const char *name) {
        return testsupport::OpenAsTheMenuDoes<T>(name);
    }

    template <class T = QLineEdit>
    static T *Child(QWidget *form, const QString &name) {
        T *child = form->findChild<T *>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }

    static void Click(QWidget *form, const char *button) {
        QTest::mouseClick(Child<QAbstractButton>(form, button), Qt::LeftButton);
    }
    // A click on the indicator of an option or a check box, as the user clicks it.
    static void Tick(QWidget *form, const QString &name) {
        auto *button = Child<QAbstractButton>(form, name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Replaces the field's text by typing, after entering it; letters beyond ASCII come as keys
    // carrying their text.
    static void TypeInto(QLineEdit *field, const QString &text) {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar ch : text) {
            if (ch.unicode() < 128) QTest::keyClicks(field, QString(ch));
            else QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    static void TypeInto(QWidget *form, const QString &name, const QString &text) { TypeInto(Child(form, name), text); }

    // Leaves a field with Tab.
    static void Leave(QWidget *form, const QString &name) { QTest::keyClick(Child(form, name), Qt::Key_Tab); }

    // Chooses an entry of a list with the arrow keys, as the user does.
    static void Pick(QComboBox *combo, const QString &text) {
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        combo->setFocus(Qt::TabFocusReason);
        if (combo->currentIndex() < 0) QTest::keyClick(combo, Qt::Key_Home);
        while (combo->currentIndex() < target) QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > target) QTest::keyClick(combo, Qt::Key_Up);
    }

    // Presses F5 in the field and answers the lookup list with a key on List1, after choosing the line
    // `row` when it is not negative; returns the lines that the list showed (empty when none showed).
    // The list is made the active window first, as the window system makes a new dialog.
    static QStringList AnswerLookup(QLineEdit *field, Qt::Key key, int row = -1) {
        QStringList lines;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&lines, key, row] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) return;
            modal->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            auto *list = modal->findChild<QListWidget *>("List1");
            if (list) {
                for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
                if (row >= 0) list->setCurrentRow(row);
                list->setFocus();
                QTest::keyClick(list, key);
            }
            if (modal->isVisible()) modal->close();  // a list that ignored its answer would block the test
        });
        timer.start(0);
        QTest::keyClick(field, Qt::Key_F5);
        return lines;
    }
};

}  // namespace partytest
