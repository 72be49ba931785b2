// The bank fixture with the bank windows registered, and helpers to drive them.
#pragma once

#include "open_window.h"
#include "../bank_fixture.h"
#include "print_settings.h"
#include "bank/forms/accountforms.h"
#include "bank/forms/listforms.h"
#include "bank/forms/movementforms.h"
#include "bank/forms/register.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "shell/register.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace banktest {

using Lines = std::vector<std::string>;

// Drives the bank windows as a user would, with mouse clicks, keystrokes and focus changes, and
// reads back what they list or print. SetUp lays the archives down first and then registers the
// windows, which Open needs in order to find them by name. The input helpers let Qt process its
// events after moving the focus, so that the checks tied to entering or leaving a box have run
// before the test looks at the result.
class BankForms : public BankFixture {
protected:
    void SetUp() override {
        BankFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        bank::RegisterBankForms();
        auto &s = core::State();
        // The company name is the third line of a printed page's heading.
        s.CompanyRec.Name = "Azienda di prova";
        testsupport::UseTestPrintSettings();
    }
    void TearDown() override {
        // The windows go first, and their pending events are run, while the company year they work
        // on still stands.
        shell::CloseAllForms();
        QApplication::processEvents();
        testsupport::EndTestPrintSettings();
        BankFixture::TearDown();
    }

    template <class T>
    T *Open(const char *name) {
        return testsupport::OpenAsTheMenuDoes<T>(name);
    }

    static void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void Tick(QAbstractButton *button) {
        // Clicks near the left edge, on the tick itself: the centre of a wide check box can lie
        // beyond its label, where a click does nothing.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Types into a box after entering it, then leaves it for `next`.
    static void Type(QWidget *box, const QString &text, QWidget *next = nullptr) {
        box->setFocus();
        QApplication::processEvents();
        // Selecting the old text makes the typing replace it. Without `next` the focus stays in
        // the box, so its leaving checks wait for the next focus change.
        if (auto *edit = qobject_cast<QLineEdit *>(box)) edit->selectAll();
        QTest::keyClicks(box, text);
        if (next) Leave(next);
    }
    static void Leave(QWidget *next) {
        next->setFocus();
        QApplication::processEvents();
    }
    // Types an account's text into an account box and confirms it with Enter.
    static void Choose(QComboBox *box, const QString &text) {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    static Lines ListLines(QListWidget *list) {
        Lines lines;
        for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
    static std::vector<Lines> Pages() { return shell::PrintPreviewControl().Text().pages; }
    static std::string Rule(int width) {
        std::string rule;
        // The sign takes two bytes in UTF-8, so a rule of 96 columns is 192 bytes long and size()
        // is not its width.
        for (int i = 0; i < width; ++i) rule += "\u00AF";
        return rule;
    }
};

}  // namespace banktest
