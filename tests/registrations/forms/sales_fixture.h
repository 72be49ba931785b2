// The company year of the books fixture with the installation's archives as the program creates them,
// the registration forms and the lookup lists registered, and helpers to drive the sales invoice form.
#pragma once

#include "open_window.h"
#include "books_fixture.h"
#include "registrations/forms/register.h"
#include "registrations/forms/salesform.h"
#include "shell/register.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/installation.h"
#include "shell/lookups.h"
#include "shell/numberbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace salestest {

// One refusal of a posting, as a table of cases has it: what is changed in a typed document, the
// message shown (none: a beep at most), whether it beeps, and the field that has the focus afterwards
// (nullptr: the button keeps it).
template <class Form>
struct Refusal {
    const char *what;
    std::function<void(Form *)> change;
    std::optional<Message> message;
    bool beep;
    std::function<QWidget *(Form *)> focus;
};

// One row typed into the form.
struct TypedRow {
    QString account;
    QString taxable;
    QString vatCode;
};

class SalesFixture : public BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        registrations::RegisterRegistrationForms();
    }

    void CreateTables() override { ASSERT_TRUE(shell::CreateInstallationArchives(dir.path())); }

    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        BooksFixture::TearDown();
    }

    // A form as its menu entry opens it, shown and active.
    template <class F>
    F *Open(const char *name) {
        return testsupport::OpenAsTheMenuDoes<F>(name);
    }
    registrations::mcfv *OpenForm() { return Open<registrations::mcfv>("mcfv"); }

    static QWidget *Focused() { return QApplication::focusWidget(); }

    // Puts the focus into a field as Tab does (its enter handler runs).
    static void Enter(QWidget *field) { field->setFocus(Qt::TabFocusReason); }
    // Tab out of whatever has the focus (the leave handler runs).
    static void Tab() { QTest::keyClick(Focused(), Qt::Key_Tab); }
    // Types into the field that has the focus.
    static void Type(const QString &text) { QTest::keyClicks(Focused(), text); }
    // Empties the focused field and types.
    static void Retype(const QString &text) {
        auto *field = qobject_cast<QLineEdit *>(Focused());
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // Types a header with the keyboard, field after field with Tab, from the registration date to the
    // customer (the document date left as the form proposes it); the focus ends in the first row.
    static void TypeHeader(registrations::SalesDocumentForm *form, const QString &dayMonth, const QString &number,
                           const QString &customer) {
        Enter(form->text1);
        Type(dayMonth);
        Tab();
        Type(number);
        Tab();
        Tab();  // the document date: the registration date
        Type(customer);
        Tab();
    }

    // Types rows from row 0 on: account, Tab, taxable amount, Tab, VAT code, Tab; the account is left
    // out on forms without it.
    static void TypeRows(registrations::RowsForm *form, const std::vector<TypedRow> &rows) {
        Enter(form->controp[0] ? static_cast<QWidget *>(form->controp[0]) : form->imponibile[0]);
        for (const TypedRow &row : rows) {
            if (form->controp[0]) {
                Retype(row.account);
                Tab();
            }
            Retype(row.taxable);
            Tab();
            Retype(row.vatCode);
            Tab();
        }
    }

    // Types a taxable amount and a VAT code into row `i` and leaves the code with Tab.
    static void TypeRow(registrations::RowsForm *form, int i, const QString &taxable, const QString &code) {
        Enter(form->imponibile[i]);
        Retype(taxable);
        Tab();
        ASSERT_EQ(Focused(), form->codiva[i]);
        Retype(code);
        Tab();
    }

    // A button at its centre, a check box on its box (its blank right part takes no click).
    static void Click(QWidget *button) {
        const bool box = qobject_cast<QCheckBox *>(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(8, button->height() / 2) : QPoint());
    }

    // Each case on a document typed afresh by `type`: "&Registra" shows the case's message (and only
    // it), beeps as it says, leaves the focus where it says, and `nothingWritten` holds.
    template <class Form>
    void ExpectRefusals(const std::vector<Refusal<Form>> &cases, const std::function<Form *()> &type,
                        const std::function<void()> &nothingWritten) {
        for (const Refusal<Form> &c : cases) {
            SCOPED_TRACE(c.what);
            Form *form = type();
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(messages.messages().empty());
            c.change(form);
            const int beepsBefore = beeps.count();
            Click(form->command1);
            if (c.message) EXPECT_EQ(messages.messages(), std::vector<Message>{*c.message});
            else EXPECT_TRUE(messages.messages().empty());
            EXPECT_EQ(beeps.count() - beepsBefore, c.beep ? 1 : 0);
            EXPECT_EQ(Focused(), c.focus ? c.focus(form) : form->command1);
            nothingWritten();
            shell::CloseAllForms();
            QApplication::processEvents();
            messages.clear();
        }
    }
    static void Register(registrations::mcfv *form) { Click(form->command1); }
};

}  // namespace salestest
