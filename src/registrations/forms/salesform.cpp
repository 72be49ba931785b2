/*
 * Builds the invoice and credit note windows from a set of traits and carries their entries to the
 * posting. Focus changes reach fieldEntered and fieldLeft, which serve the header fields and pass
 * the row cells to RowsForm, while changed rows lead back to RecalculateTotal. document() collects
 * the controls for PostSalesDocument, and the result decides whether the form is emptied or the
 * focus goes to the field at fault. The concrete forms add only their traits and posting options.
 */
#include "registrations/forms/salesform.h"

#include "core/entry_defaults.h"
#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace registrations {

namespace {

using shell::TwipsRect;

// Layout, in twips.
constexpr int kFormWidth = 9060, kFormHeight = 5160;
constexpr int kFieldHeight = 300;
constexpr int kPriorYearHeight = 420;  // the credit notes' check box below the rows

}  // namespace

// Traits are copied into traits_, but their strings remain pointers, so they must outlive the
// window; the forms pass literals. The order of construction matters: createRows must come before
// rowsBottom() is asked for the place of the buttons, and watchFields comes last, when the
// controls exist.
SalesDocumentForm::SalesDocumentForm(const SalesFormTraits &traits)
    : RowsForm(traits.name, traits.revision, traits.entryForm), traits_(traits) {
    // A credit note window is 5160 + 420 = 5580 twips high, the others 5160.
    const int extra = traits.priorYearBox ? kPriorYearHeight : 0;
    resize(shell::TwipsToPixels(kFormWidth), shell::TwipsToPixels(kFormHeight + extra));

    addLabel("Label1", "Data reg.:", TwipsRect(120, 150, 1100, 255));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1260, 120, 1380, kFieldHeight));
    addLabel("Label2", traits.numberLabel, TwipsRect(2880, 150, 1500, 255));
    text2 = new shell::DigitBox(this);
    text2->setObjectName("text2");
    text2->setDigits(5);
    text2->setGeometry(TwipsRect(4440, 120, 900, kFieldHeight));
    acceptDigitsOnly(text2);
    addLabel("Label3", traits.dateLabel, TwipsRect(5580, 150, 1800, 255));
    text3 = new shell::DateBox(this);
    text3->setObjectName("text3");
    text3->setMasked(false);  // the mask comes with the first focus
    text3->setGeometry(TwipsRect(7500, 120, 1380, kFieldHeight));
    addLabel("Label4", "Cliente:", TwipsRect(120, 570, 1100, 255));
    text5 = new QLineEdit(this);
    text5->setObjectName("text5");
    text5->setMaxLength(30);
    text5->setGeometry(TwipsRect(1260, 540, 4200, kFieldHeight));
    shell::AttachNameField(text5, "ricerca2", {kCustomerKind});
    addLabel("Label5", traits.totalLabel, TwipsRect(5580, 570, 1800, 255));
    text6 = new shell::NumberBox(this);
    text6->setObjectName("text6");
    text6->setRange(0, kSalesTotalMaximum);
    text6->setGeometry(TwipsRect(7260, 540, 1620, kFieldHeight));
    // A computed total is passed over by the Tab key but can still be clicked, for instance to
    // copy it; being read-only, it cannot be changed there.
    if (!traits.totalEditable) text6->setFocusPolicy(Qt::ClickFocus);
    GreyOut(text6);
    text6->setReadOnly(!traits.totalEditable);

    QList<QWidget *> tabOrder{text1, text2, text3, text5};
    if (traits.totalEditable) tabOrder << text6;
    RowsLayout rowsLayout;
    rowsLayout.accounts = traits.accounts;
    rowsLayout.accountHeading = "Conto ";
    rowsLayout.vatTabStop = traits.totalEditable;
    createRows(rowsLayout, tabOrder);

    int buttonsTop = rowsBottom() + 180;
    if (traits.priorYearBox) Check1 = addPriorYearBox(buttonsTop, tabOrder);
    createButtons(buttonsTop, 2400, 4900);
    tabOrder << command1 << Command2;
    chainTabOrder(tabOrder);

    watchFields();
}

SalesDocument SalesDocumentForm::document() const {
    SalesDocument doc;
    doc.registrationDate = S(text1->dateText());
    doc.number = S(text2->text());
    doc.documentDate = S(text3->dateText());
    doc.customer = S(text5->text());
    doc.totalText = S(text6->text());
    doc.total = text6->value();
    doc.rows = rows();
    // Check1 stays null in forms without the prior-year box, and such documents count as not
    // prior-year.
    doc.priorYear = Check1 && Check1->isChecked();
    return doc;
}

void SalesDocumentForm::RecalculateTotal() { ShowTotal(text6, RowsTotal(rows())); }

void SalesDocumentForm::clearAfterPosting() {
    // This comes before the fields are emptied, so that moving the focus afterwards does not run a
    // leave handler, such as the duplicate check of numberLeft, on a field already cleared.
    forgetEnteredField();
    text2->clear();
    text3->clear();
    text3->setMasked(false);
    text5->clear();
    text6->clear();
    clearRows();
    if (Check1) Check1->setChecked(false);
}

QWidget *SalesDocumentForm::headerField(SalesField field) const {
    switch (field) {
    case SalesField::RegistrationDate: return text1;
    case SalesField::Number: return text2;
    case SalesField::DocumentDate: return text3;
    case SalesField::Customer: return text5;
    case SalesField::Total: return text6;
    // Fields that do not belong to the header have no widget here.
    default: return nullptr;
    }
}

void SalesDocumentForm::showPostingResult(const SalesDocument &posted, const PostingResult &result) {
    // This runs whatever the outcome, so a date filled in by the posting is visible even when the
    // document was refused. The text is written only if it differs.
    if (S(text3->dateText()) != posted.documentDate) text3->setDateText(Q(posted.documentDate));
    if (result.outcome != PostingOutcome::Posted) focusField(result.focus);
}

void SalesDocumentForm::postEntry(const PostingOptions &options) {
    // The document is a modifiable copy because the posting may fill in its date. The copy and the
    // result outlive the clearing of the form, so the image can still be offered by
    // result.documentNumber after text2 is empty.
    SalesDocument doc = document();
    const PostingResult result = PostSalesDocument(doc, options);
    showPostingResult(doc, result);
    if (result.outcome != PostingOutcome::Posted) return;
    clearAfterPosting();
    OfferSalesDocumentImage(result.documentNumber);
    focusField({SalesField::RegistrationDate, 0});
}

void SalesDocumentForm::fieldEntered(QWidget *field) {
    if (field == text1) registrationDateEntered(text1);
    else if (field == text2) numberEntered();
    else if (field == text3) documentDateEntered(text3);
    else RowsForm::fieldEntered(field);
}

// More fields are handled here than in fieldEntered: customer and total need work only on leaving,
// and their entry goes to RowsForm.
void SalesDocumentForm::fieldLeft(QWidget *field) {
    if (field == text1) registrationDateLeft(text1);
    else if (field == text2) numberLeft();
    else if (field == text3) documentDateLeft(text3, text1);
    else if (field == text5) customerLeft();
    else if (field == text6) text6->takeOverText();
    else RowsForm::fieldLeft(field);
}

// ---- header ----

void SalesDocumentForm::numberEntered() { shell::SelectWhole(text2); }

void SalesDocumentForm::numberLeft() {
    // The registration date is proposed as the document date only while no document date is typed.
    if (text3->isBlank() || text3->dateText() == Q(core::State().YearDateMask)) text3->setDateText(text1->dateText());
    // This is an early warning while typing; the posting checks the number once more under the
    // counter lock. A taken number sends the focus back to text2.
    if (DocumentNumberRegistered(S(text2->text()), nullptr, revisedNumber())) {
        platform::Beep();
        core::ShowMessage(kAlreadyRegisteredText, core::kStyleExclamation, kErrorTitle);
        refocus(text2);
    }
}

void SalesDocumentForm::customerLeft() {
    // Among the forms here only mcfv sets entryDefaults; the others just have the customer's name
    // handled.
    if (traits_.entryDefaults) partyLeftWithDefaults(text5, core::kSalesDefaults, kCustomerKind);
    else nameFieldLeft(text5, kCustomerKind);
}

// ---- the entry forms ----

SalesFormTraits InvoiceFormTraits(const char *name, bool accounts) {
    // Empty braces keep the defaults of the struct: an entry form with a computed total, no entry
    // defaults and no prior-year box.
    SalesFormTraits t{};
    t.name = name;
    t.numberLabel = "N. fattura:";
    t.dateLabel = "Data fattura:";
    t.totalLabel = "Importo fattura:";
    t.accounts = accounts;
    return t;
}

SalesFormTraits CreditNoteFormTraits(const char *name) {
    SalesFormTraits t = InvoiceFormTraits(name, true);
    t.numberLabel = "N. nota credito:";
    t.dateLabel = "Data nota credito:";
    t.totalLabel = "Totale:";
    t.priorYearBox = true;
    return t;
}

// The sales invoice: posted under the counter lock, remembering the customer's account and VAT code of
// row 0, which leaving the customer proposes again.
mcfv::mcfv()
    : SalesDocumentForm([] {
          // The base class needs the finished traits before the constructor body runs, so a lambda
          // called on the spot adjusts them. entryDefaults has its counterpart in
          // saveEntryDefaults in post(): one applies the remembered values, the other stores them.
          SalesFormTraits t = InvoiceFormTraits("mcfv", true);
          t.entryDefaults = true;
          return t;
      }()) {}

void mcfv::post() { postEntry({.kind = SalesDocumentKind::Invoice, .counterLock = true, .saveEntryDefaults = true}); }

// The invoice without revenue accounts: posted under the counter lock with the no-account flag on its
// lines; the customer's entry defaults are neither applied nor remembered.
mcfvw::mcfvw() : SalesDocumentForm(InvoiceFormTraits("mcfvw", false)) {}

void mcfvw::post() {
    // The kind has to agree with the accounts = false of the constructor, since the rows of this
    // window offer no account to post.
    postEntry({.kind = SalesDocumentKind::InvoiceWithoutAccount, .counterLock = true, .saveEntryDefaults = false});
}

// The customer credit note: amounts typed positive and stored negated; its number shares the invoices'
// number space. It is posted under the counter lock as the invoices are, so that the number is checked
// once more while no other workstation can register it.
mccv::mccv() : SalesDocumentForm(CreditNoteFormTraits("mccv")) {}

void mccv::post() {
    // The rows go out with the sign they were typed with, 100.00 as 100.00; the kind is what makes
    // the posting negate them, so they must not be negated here as well.
    postEntry({.kind = SalesDocumentKind::CreditNote, .counterLock = true, .saveEntryDefaults = false});
}

}  // namespace registrations
