/*
 * Builds the window of a sales document and drives its header fields. The constructor lays out the
 * controls from a SalesFormTraits; focus changes then arrive in fieldEntered and fieldLeft, which
 * deal with the header here and pass the rest on to RowsForm. document() gathers the controls into
 * a SalesDocument and postEntry() posts it; the outcome decides between emptying the form for the
 * next document and putting the focus where the result says. Leaving one field may fill others,
 * and the year mask in core::State() is what tells an untouched date from a typed one.
 */
#include "registrations/salesform.h"

#include "core/dates.h"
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

// The grey of the boxes the user does not type into.
const QColor kReadOnlyBack(224, 224, 224);

// The total from 0 to 999.999.999.
constexpr double kTotalMaximum = 999999999.99;

// Layout, in twips.
constexpr int kFormWidth = 9060, kFormHeight = 5160;
constexpr int kFieldHeight = 300;
constexpr int kPriorYearHeight = 420;   // the credit notes' check box below the rows

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

QLabel *Label(QWidget *parent, const char *name, const char *caption, const QRect &geometry) {
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

}  // namespace

SalesDocumentForm::SalesDocumentForm(const SalesFormTraits &traits)
    : RowsForm(traits.name, traits.caption, traits.revision, traits.entryForm), traits_(traits) {
    // The extra height is added in twips, before the conversion to pixels: with the check box the
    // form is 5160 + 420 = 5580 twips high.
    const int extra = traits.priorYearBox ? kPriorYearHeight : 0;
    resize(shell::TwipsToPixels(kFormWidth), shell::TwipsToPixels(kFormHeight + extra));

    Label(this, "Label1", "Data reg.:", TwipsRect(120, 150, 1100, 255));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1260, 120, 1380, kFieldHeight));
    Label(this, "Label2", traits.numberLabel, TwipsRect(2880, 150, 1500, 255));
    text2 = new shell::DigitBox(this);
    text2->setObjectName("text2");
    text2->setMaxLength(5);
    text2->setGeometry(TwipsRect(4440, 120, 900, kFieldHeight));
    Label(this, "Label3", traits.dateLabel, TwipsRect(5580, 150, 1800, 255));
    text3 = new shell::DateBox(this);
    text3->setObjectName("text3");
    text3->setMasked(false);   // the mask comes with the first focus
    text3->setGeometry(TwipsRect(7500, 120, 1380, kFieldHeight));
    Label(this, "Label4", "Cliente:", TwipsRect(120, 570, 1100, 255));
    text5 = new QLineEdit(this);
    text5->setObjectName("text5");
    text5->setMaxLength(30);
    text5->setGeometry(TwipsRect(1260, 540, 4200, kFieldHeight));
    shell::AttachNameField(text5, "ricerca2", {kCustomerKind});
    Label(this, "Label5", traits.totalLabel, TwipsRect(5580, 570, 1800, 255));
    text6 = new shell::NumberBox(this);
    text6->setObjectName("text6");
    text6->setRange(0, kTotalMaximum);
    text6->setGeometry(TwipsRect(7260, 540, 1620, kFieldHeight));
    // A computed total is skipped by the Tab key but still takes the focus from a mouse click;
    // setReadOnly below is what stops typing.
    if (!traits.totalEditable) text6->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = text6->palette();
    palette.setColor(QPalette::Base, kReadOnlyBack);
    text6->setPalette(palette);
    text6->setReadOnly(!traits.totalEditable);

    QList<QWidget *> tabOrder{text1, text2, text3, text5};
    if (traits.totalEditable) tabOrder << text6;
    RowsLayout rowsLayout;
    rowsLayout.accounts = traits.accounts;
    rowsLayout.accountHeading = "Conto ";
    rowsLayout.vatTabStop = traits.totalEditable;
    createRows(rowsLayout, tabOrder);

    // Read after createRows, since it depends on the rows being laid out. The buttons stand 180
    // twips below the rows, or 180 + 420 = 600 when the check box comes between.
    int buttonsTop = rowsBottom() + 180;
    if (traits.priorYearBox) {
        Check1 = new QCheckBox(QString::fromUtf8("Selezionare se la nota credito si riferisce a fatture emesse in un "
                                                 "anno contabile precedente all'attuale"),
                               this);
        Check1->setObjectName("Check1");
        Check1->setGeometry(TwipsRect(120, buttonsTop, 8800, kFieldHeight));
        tabOrder << Check1;
        buttonsTop += kPriorYearHeight;
    }
    command1 = new QPushButton(QStringLiteral("&Registra"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(2400, buttonsTop, 1700, 420));
    Command2 = new QPushButton(traits.revision ? QStringLiteral("&Elimina") : QStringLiteral("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(4900, buttonsTop, 1700, 420));
    tabOrder << command1 << Command2;
    // Chains each control to the one before it in the list, so the Tab key follows the list and a
    // new control must be inserted there at its place.
    for (int i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // post() is virtual and is called through the lambda at the click, when the derived form is
    // fully constructed.
    connect(command1, &QPushButton::clicked, this, [this] { post(); });
    connect(Command2, &QPushButton::clicked, this, &shell::Form::closeForm);

    watchFields();
}

// Takes the total both as shown and as a number. It reads the controls as they stand and checks
// nothing; that is left to the posting.
SalesDocument SalesDocumentForm::document() const {
    SalesDocument doc;
    doc.registrationDate = S(text1->dateText());
    doc.number = S(text2->text());
    doc.documentDate = S(text3->dateText());
    doc.customer = S(text5->text());
    doc.totalText = S(text6->text());
    doc.total = text6->value();
    doc.rows = rows();
    // Check1 exists on forms with priorYearBox; elsewhere the null test makes this false.
    doc.priorYear = Check1 && Check1->isChecked();
    return doc;
}

// Overwrites whatever the total box holds, a typed total included.
void SalesDocumentForm::RecalculateTotal() { text6->setValue(RowsTotal(rows()).toDouble()); }

// The entered field is forgotten first, so that its leave handler cannot run on emptied boxes and
// propose dates or refuse a blank. text1 keeps its date for the next document.
void SalesDocumentForm::clearAfterPosting() {
    forgetEnteredField();
    text2->clear();
    text3->clear();
    text3->setMasked(false);
    text5->clear();
    text6->clear();
    clearRows();
    if (Check1) Check1->setChecked(false);
}

// The row counts for the three row fields alone. Enumerators that belong to other forms match no
// case and leave the focus where it is.
void SalesDocumentForm::focusField(const FieldFocus &focus) {
    switch (focus.field) {
    case SalesField::None: return;
    case SalesField::RegistrationDate: enterField(text1); return;
    case SalesField::Number: enterField(text2); return;
    case SalesField::DocumentDate: enterField(text3); return;
    case SalesField::Customer: enterField(text5); return;
    case SalesField::Total: enterField(text6); return;
    case SalesField::Account:
    case SalesField::Taxable:
    case SalesField::VatCode: enterField(rowField(focus.field, focus.row)); return;
    }
}

// The date box is rewritten only when the posting changed the date in the document it was given,
// so an unchanged text is not set again. After a success the focus is left to the caller.
void SalesDocumentForm::showPostingResult(const SalesDocument &posted, const PostingResult &result) {
    if (S(text3->dateText()) != posted.documentDate) text3->setDateText(Q(posted.documentDate));
    if (result.outcome != PostingOutcome::Posted) focusField(result.focus);
}

// Posts a local copy of the fields. Any outcome but Posted returns before the clearing, so the
// typed data stays for correction. The number for the document image comes from the result,
// because text2 is already empty by then.
void SalesDocumentForm::postEntry(const PostingOptions &options) {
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
    else if (field == text3) documentDateEntered();
    else RowsForm::fieldEntered(field);
}

// A total typed by hand is taken over from its text on leaving; fields unknown here are row cells
// and go to RowsForm.
void SalesDocumentForm::fieldLeft(QWidget *field) {
    if (field == text1) registrationDateLeft(text1);
    else if (field == text2) numberLeft();
    else if (field == text3) documentDateLeft();
    else if (field == text5) customerLeft();
    else if (field == text6) text6->takeOverText();
    else RowsForm::fieldLeft(field);
}

// ---- header ----

void SalesDocumentForm::numberEntered() { SelectWhole(text2); }

// The date proposal comes before the duplicate check, so it stays in place even when the number is
// refused and the focus goes back to text2.
void SalesDocumentForm::numberLeft() {
    // The registration date is proposed as the document date only while no document date is typed.
    if (text3->isBlank() || text3->dateText() == Q(core::State().YearDateMask)) text3->setDateText(text1->dateText());
    if (DocumentNumberRegistered(S(text2->text()))) {
        platform::Beep();
        core::ShowMessage(kAlreadyRegisteredText, core::kStyleExclamation, kErrorTitle);
        refocus(text2);
    }
}

// Where yearMaskOnEntry() holds, the mask replaces any date already in the box, also on a second
// visit; documentDateLeft then turns a mask left untouched into the registration date.
void SalesDocumentForm::documentDateEntered() {
    text3->setMasked(true);
    if (yearMaskOnEntry()) text3->setDateText(Q(core::State().YearDateMask));
}

void SalesDocumentForm::documentDateLeft() {
    const QString typed = text3->dateText();
    if (typed == Q(core::State().YearDateMask) || typed == shell::DateBox::kEmptyDate)
        text3->setDateText(text1->dateText());
    // The check works on a local copy that is not written back. It covers a date just copied from
    // text1 as well as a typed one.
    std::string date = S(text3->dateText());
    if (!core::ValidateDate(date)) refocus(text3);
}

// Two ways to leave the customer: without entryDefaults the shared name check does everything;
// with it, the name is checked and row 0 is filled in the same read. An empty name is accepted and
// leaves the rows alone.
void SalesDocumentForm::customerLeft() {
    if (!traits_.entryDefaults) {
        nameFieldLeft(text5, kCustomerKind);
        return;
    }
    core::ClearStatusHint();
    const std::string name = S(text5->text());
    if (name.empty()) return;
    std::optional<core::EntryDefaults> defaults;
    if (core::ReadEntryDefaults(core::kSalesDefaults, name, kCustomerKind, defaults) == core::PartyCheck::NotAParty) {
        platform::Beep();
        refocus(text5);
        return;
    }
    // A valid customer may have no defaults, and forms without accounts have a null controp[0];
    // both leave row 0 as typed.
    if (!defaults || !controp[0]) return;
    // Row 0 takes the customer's account and VAT code, and the VAT of its amount at that code.
    controp[0]->setText(Q(defaults->accountName));
    codiva[0]->setText(Q(defaults->vatCode));
    // Setting the code by program moves no focus, so the VAT is worked out here from the amount
    // already in row 0. A refused code leaves the old VAT amount standing, while an empty or
    // zero-rate code clears it.
    const VatCodeResult vat = EvaluateVatCode(defaults->vatCode, imponibile[0]->value());
    switch (vat.outcome) {
    case VatCodeOutcome::Refused: break;
    case VatCodeOutcome::Empty:
    case VatCodeOutcome::ZeroRate: importoiva[0]->clear(); break;
    case VatCodeOutcome::Computed: showVat(0, vat.vat); break;
    }
    // Row 0 may now carry a different VAT amount, which the total includes.
    RecalculateTotal();
}

}  // namespace registrations
