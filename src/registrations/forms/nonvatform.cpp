/*
 * Builds the window for an amount outside VAT and hands what it shows to the posting function. The
 * constructor lays out the controls and then has the base class watch them, so that focus moves
 * reach fieldEntered and fieldLeft. The posting path is entry(), which gathers the controls into
 * one value, then postAmount(), which posts it and on refusal puts the focus on the field the
 * result names. The entry window mcyy then clears itself for the next amount, while the traits let
 * the same class serve as a revision window.
 */
#include "registrations/forms/nonvatform.h"

#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace registrations {

namespace {

using shell::TwipsRect;

// Layout, in twips.
constexpr int kFormWidth = 6600, kFormHeight = 3480;
constexpr int kFieldHeight = 300;
constexpr int kFieldLeft = 1260;

// Amounts from −9.999.999.999 to 99.999.999.999: an amount outside VAT may be negative.
constexpr double kAmountMinimum = -9999999999.99;
constexpr double kAmountMaximum = 99999999999.99;

// The caption of a field at `top` (twips).
QRect LabelAt(int top) { return TwipsRect(120, top + 30, 1100, 255); }

QRadioButton *Option(QWidget *parent, QButtonGroup *group, const char *name, const char *caption, int left) {
    auto *option = new QRadioButton(QString::fromUtf8(caption), parent);
    option->setObjectName(name);
    option->setGeometry(TwipsRect(left, 120, 1800, kFieldHeight));
    group->addButton(option);
    return option;
}

}  // namespace

// The year mask is the inverse of the revision flag: mcyy passes false, so entering its date shows
// the mask, while a revision keeps the loaded date.
NonVatForm::NonVatForm(const NonVatFormTraits &traits) : EntryForm(traits.name, traits.revision, !traits.revision) {
    resize(shell::TwipsToPixels(kFormWidth), shell::TwipsToPixels(kFormHeight));

    // Rows are 420 twips apart and fields 300 high: the field at 600 ends at 900, its caption
    // spans 630 to 885, and the next row starts at 1020.
    addLabel("Label1", "Data reg.:", LabelAt(600));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(kFieldLeft, 600, 1380, kFieldHeight));
    addLabel("Label2", "Causale:", LabelAt(1020));
    text20 = new QLineEdit(this);
    text20->setObjectName("text20");
    text20->setGeometry(TwipsRect(kFieldLeft, 1020, 5100, kFieldHeight));
    addLabel("Label3", "Importo:", LabelAt(1440));
    text6 = new shell::NumberBox(this);
    text6->setObjectName("text6");
    text6->setRange(kAmountMinimum, kAmountMaximum);
    text6->setGeometry(TwipsRect(kFieldLeft, 1440, 1800, kFieldHeight));
    addLabel("Label4", "Conto:", LabelAt(1860));
    text5 = new QLineEdit(this);
    text5->setObjectName("text5");
    text5->setMaxLength(30);
    text5->setGeometry(TwipsRect(kFieldLeft, 1860, 4200, kFieldHeight));
    shell::AttachNameField(text5, "ricerca5", {kAccountKind});

    createButtons(2460, 1260, 3660);

    // The options last: the date takes the focus when the form opens.
    auto *group = new QButtonGroup(this);
    Option1 = Option(this, group, "Option1", "Acquisti", 120);
    Option2 = Option(this, group, "Option2", "Vendite", 2160);
    Option3 = Option(this, group, "Option3", "Corrispettivi", 4200);
    Option1->setChecked(true);

    chainTabOrder({text1, text20, text6, text5, command1, Command2, Option1, Option2, Option3});

    // Must follow the creation of the text boxes, since it sets their font and watches them for
    // the enter and leave handlers.
    watchFields();
}

NonVatAmount NonVatForm::entry() const {
    NonVatAmount e;
    // Purchases is the fallback, so a book is set even if no option is checked.
    e.book = Option2->isChecked()   ? NonVatRegister::Sales
             : Option3->isChecked() ? NonVatRegister::Receipts
                                    : NonVatRegister::Purchases;
    e.registrationDate = S(text1->dateText());
    e.reason = S(text20->text());
    e.amountText = S(text6->text());
    e.amount = text6->value();
    e.account = S(text5->text());
    return e;
}

void NonVatForm::selectRegister(NonVatRegister book) {
    switch (book) {
    case NonVatRegister::Purchases: Option1->setChecked(true); break;
    case NonVatRegister::Sales: Option2->setChecked(true); break;
    case NonVatRegister::Receipts: Option3->setChecked(true); break;
    }
}

// The entered field is forgotten before the boxes are emptied, so its leave handler does not run
// on cleared content. The date and the chosen register stay for the next amount.
void NonVatForm::clearAfterPosting() {
    forgetEnteredField();
    text20->clear();
    text5->clear();
    text6->clear();
}

void NonVatForm::focusField(NonVatField field) {
    switch (field) {
    case NonVatField::None: return;
    case NonVatField::RegistrationDate: enterField(text1); return;
    case NonVatField::Reason: enterField(text20); return;
    case NonVatField::Amount: enterField(text6); return;
    case NonVatField::Account: enterField(text5); return;
    }
}

NonVatResult NonVatForm::postAmount() {
    // replaced() is null when no registration was loaded, so an entry window replaces nothing.
    const NonVatResult result = PostNonVatAmount(entry(), replaced());
    if (result.outcome != PostingOutcome::Posted) focusField(result.focus);
    return result;
}

void NonVatForm::fieldEntered(QWidget *field) {
    if (field == text1) registrationDateEntered(text1);
}

// The results of the date and name checks can be ignored here, because a refusal already returns
// the focus to the field.
void NonVatForm::fieldLeft(QWidget *field) {
    if (field == text1) registrationDateLeft(text1);
    else if (field == text6) text6->takeOverText();
    else if (field == text5) nameFieldLeft(text5, kAccountKind);
}

// ---- mcyy ----

mcyy::mcyy() : NonVatForm({"mcyy", false}) {}

void mcyy::post() {
    if (postAmount().outcome != PostingOutcome::Posted) return;
    clearAfterPosting();
    focusField(NonVatField::RegistrationDate);
}

}  // namespace registrations
