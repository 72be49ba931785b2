/*
 * Builds and drives the entry window shared by the purchase documents, with a traits structure
 * deciding which parts exist and how they behave. The constructor creates header, rows, optional
 * self-invoice, buttons and optional cost panel, in an order where later parts rely on earlier
 * ones. Entering or leaving a field is dispatched to a handler, and changed rows lead to
 * RecomputeTotal, which derives the total from them. post gathers the controls into one document,
 * has it registered, and then closes a revision, opens the cost panel or empties the form for the
 * next document. The functions at the end supply the traits of the concrete windows.
 */
#include "registrations/forms/purchaseform.h"

#include "core/entry_defaults.h"
#include "core/guards.h"
#include "core/message.h"
#include "core/operation.h"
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

#include <utility>

namespace registrations {

namespace {

using shell::TwipsRect;

// Layout, in twips: three header lines above the rows.
constexpr int kFormWidth = 9060;
constexpr int kButtonsHeight = 420, kBottomMargin = 300;
constexpr int kFieldHeight = 300;
// Must reach below the panel, which starts 120 twips under the normal height. With a height of
// 7110 the panel's top is 7230, its buttons start at 8130 and end at 8550, leaving 250 twips of
// margin.
constexpr int kCostPanelHeight = 8800;  // the window with the cost row's panel open
constexpr int kLine1 = 120, kLine2 = 540, kLine3 = 960;
constexpr int kRowsHeadingTop = 1410, kFirstRowTop = 1680;
// The self-invoice, below the purchase rows: the separator, the number, the customer with the row.
constexpr int kSeparatorTop = 3420, kSalesLine1 = 3780, kSalesLine2 = 4200, kSelfInvoiceButtonsTop = 4680;

}  // namespace

// The parts are built from top to bottom because each adds its fields to the same tab order and
// the buttons are placed from the rows' bottom. watchFields is called last, when the controls of
// the cost panel exist too.
PurchaseDocumentForm::PurchaseDocumentForm(const PurchaseFormTraits &traits)
    : RowsForm(traits.name, traits.revision, !traits.revision), traits_(traits) {
    addLabel("Label1", "Data reg.:", TwipsRect(120, kLine1 + 30, 1100, 255));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1260, kLine1, 1380, kFieldHeight));
    addLabel("Label11", "Protocollo:", TwipsRect(2880, kLine1 + 30, 1500, 255));
    text7 = new shell::DigitBox(this);
    text7->setObjectName("text7");
    text7->setDigits(5);
    text7->setGeometry(TwipsRect(4440, kLine1, 900, kFieldHeight));
    acceptDigitsOnly(text7);

    addLabel("Label2", traits.numberLabel, TwipsRect(120, kLine2 + 30, 1100, 255));
    text2 = new QLineEdit(this);
    text2->setObjectName("text2");
    text2->setMaxLength(16);
    text2->setGeometry(TwipsRect(1260, kLine2, 2400, kFieldHeight));
    addLabel("Label3", traits.dateLabel, TwipsRect(5580, kLine2 + 30, 1800, 255));
    text3 = new shell::DateBox(this);
    text3->setObjectName("text3");
    text3->setMasked(false);  // the mask comes with the first focus
    text3->setGeometry(TwipsRect(7500, kLine2, 1380, kFieldHeight));
    acceptDigitsOnly(text3);

    addLabel("Label5", "Fornitore:", TwipsRect(120, kLine3 + 30, 1100, 255));
    text5 = new QLineEdit(this);
    text5->setObjectName("text5");
    text5->setMaxLength(30);
    text5->setGeometry(TwipsRect(1260, kLine3, 4200, kFieldHeight));
    shell::AttachNameField(text5, "ricerca3", {kSupplierKind});
    addLabel("Label6", traits.totalLabel, TwipsRect(5580, kLine3 + 30, 1500, 255));
    text6 = new shell::NumberBox(this);
    text6->setObjectName("text6");
    text6->setRange(0, PurchaseAmountMaximum(traits.kind));
    text6->setGeometry(TwipsRect(7260, kLine3, 1620, kFieldHeight));
    // The total can be clicked into but is skipped by Tab, and it is left out of the tab order
    // below; RecomputeTotal fills it from the rows.
    text6->setFocusPolicy(Qt::ClickFocus);
    GreyOut(text6);

    QList<QWidget *> tabOrder{text1, text7, text2, text3, text5};
    RowsLayout rowsLayout;
    // A self-invoice takes one row more than the purchase has: with five purchase rows, indexes 0
    // to 4 are the purchase and index 5 is the self-invoice's row. Code throughout the class
    // relies on kSelfInvoicedPurchaseRows being that last index.
    rowsLayout.rows = traits.selfInvoice ? kSelfInvoicedPurchaseRows + 1 : traits.rows;
    rowsLayout.accounts = traits.accounts;
    // Cost accounts are limited to the purchase rows, so the self-invoice's row is laid out
    // without one.
    if (traits.selfInvoice) rowsLayout.accountRows = kSelfInvoicedPurchaseRows;
    rowsLayout.accountHeading = "Conto";
    rowsLayout.nonDeductibleCodes = true;
    rowsLayout.firstLabel = 7;
    rowsLayout.headingTop = kRowsHeadingTop;
    rowsLayout.firstRowTop = kFirstRowTop;
    createRows(rowsLayout, tabOrder);
    // Has to follow createRows, since it moves cells of the last row that createRows made and
    // takes two of them out of the tab order.
    if (traits.selfInvoice) createSelfInvoice(tabOrder);
    const double maximum = PurchaseAmountMaximum(traits.kind);
    // The rows accept negative amounts down to the same maximum, although the total box starts at
    // 0.
    for (int r = 0; r < rowCount(); ++r) {
        imponibile[static_cast<std::size_t>(r)]->setRange(-maximum, maximum);
        importoiva[static_cast<std::size_t>(r)]->setRange(-maximum, maximum);
    }

    int buttonsTop = traits.selfInvoice ? kSelfInvoiceButtonsTop : rowsBottom() + 180;
    if (traits.priorYearBox) Check1 = addPriorYearBox(buttonsTop, tabOrder);
    createButtons(buttonsTop, 2400, 4900);
    tabOrder << command1 << Command2;
    // The self-invoice's taxable amount, which the purchase rows fill, comes last.
    if (traits.selfInvoice) tabOrder << imponibile[kSelfInvoicedPurchaseRows];
    chainTabOrder(tabOrder);
    // A height of 0 in the traits means that the window ends below its buttons. For the
    // self-invoice that is 4680 + 420 + 300 = 5400 twips.
    const int height = traits.height > 0 ? traits.height : buttonsTop + kButtonsHeight + kBottomMargin;
    resize(shell::TwipsToPixels(kFormWidth), shell::TwipsToPixels(height));
    if (traits.costPanel) createCostPanel();

    watchFields();
}

// Turns the extra row made by createRows into the self-invoice's row, moving its cells below the
// separator. Its taxable amount and VAT code leave the tab order first, because they would
// otherwise be reached before the number and the customer.
void PurchaseDocumentForm::createSelfInvoice(QList<QWidget *> &tabOrder) {
    const auto sales = static_cast<std::size_t>(kSelfInvoicedPurchaseRows);
    tabOrder.removeAll(imponibile[sales]);
    tabOrder.removeAll(codiva[sales]);

    const QString dashes = QString(58, QLatin1Char('-')) + QStringLiteral(" Iva vendite ") + QString(62, QLatin1Char('-'));
    addLabel("Label4", "", TwipsRect(120, kSeparatorTop, 8760, 255))->setText(dashes);

    addLabel("Label2_1", "N. fattura:", TwipsRect(120, kSalesLine1 + 30, 1100, 255));
    Text2x = new shell::DigitBox(this);
    Text2x->setObjectName("Text2x");
    Text2x->setDigits(5);
    Text2x->setGeometry(TwipsRect(1260, kSalesLine1, 900, kFieldHeight));
    acceptDigitsOnly(Text2x);

    addLabel("Label12", "Cliente:", TwipsRect(120, kSalesLine2 + 30, 1100, 255));
    Text5x = new QLineEdit(this);
    Text5x->setObjectName("Text5x");
    Text5x->setMaxLength(30);
    Text5x->setGeometry(TwipsRect(1260, kSalesLine2, 3000, kFieldHeight));
    shell::AttachNameField(Text5x, "ricerca2", {kCustomerKind});

    // The self-invoice's row under its own headings, in the columns of the purchase rows.
    const auto place = [this](QWidget *cell, const char *label, const char *caption) {
        // The cell's x is already in pixels while TwipsRect takes twips, so the label is created
        // at 0 and then moved over its cell.
        addLabel(label, caption, TwipsRect(0, kSalesLine1 + 30, 1700, 255))
            ->move(cell->x(), shell::TwipsToPixels(kSalesLine1 + 30));
        cell->move(cell->x(), shell::TwipsToPixels(kSalesLine2));
    };
    place(imponibile[sales], "Label15", "Imponibile");
    place(codiva[sales], "Label14", "Codice iva");
    place(importoiva[sales], "Label13", "Importo iva");
    // The code is put back after the number and the customer; the taxable amount is put back by
    // the constructor, after the buttons.
    tabOrder << Text2x << Text5x << codiva[sales];
}

PurchaseInvoice PurchaseDocumentForm::invoice() const {
    PurchaseInvoice doc;
    doc.registrationDate = S(text1->dateText());
    doc.protocol = S(text7->text());
    doc.number = S(text2->text());
    doc.documentDate = S(text3->dateText());
    doc.supplier = S(text5->text());
    doc.totalText = S(text6->text());
    doc.total = text6->value();
    doc.rows = rows();
    // Check1 exists only where the traits ask for the box; elsewhere the pointer is null and the
    // answer is false.
    doc.priorYear = Check1 && Check1->isChecked();
    if (traits_.selfInvoice) {
        // The self-invoice's row must be copied out before the resize cuts it off, leaving
        // doc.rows with the purchase rows alone.
        doc.salesRow = doc.rows[kSelfInvoicedPurchaseRows];
        doc.rows.resize(kSelfInvoicedPurchaseRows);
        doc.salesNumber = S(Text2x->text());
        doc.customer = S(Text5x->text());
    }
    return doc;
}

// Example with a self-invoice: rows of 100 + 22 and 50 + 11 give a taxable sum of 150 and a VAT
// sum of 33. The total shows 183, and the self-invoice's row receives 150 and 33.
void PurchaseDocumentForm::RecomputeTotal() {
    DocumentRows purchase = rows();
    if (!traits_.selfInvoice) {
        ShowTotal(text6, RowsTotal(purchase));
        return;
    }
    // The self-invoice's row holds the sums of the others, so counting it would double the result
    // at the next recomputation.
    purchase.resize(kSelfInvoicedPurchaseRows);
    core::Money taxable, vat;
    for (const DocumentRow &row : purchase) {
        taxable += core::Money::FromDouble(row.taxable);
        vat += core::Money::FromDouble(row.vat);
    }
    ShowTotal(text6, taxable + vat);
    const auto sales = static_cast<std::size_t>(kSelfInvoicedPurchaseRows);
    // The sums of rows left empty show as nothing, as those rows do.
    for (const auto &[box, sum] : {std::pair{imponibile[sales], taxable}, std::pair{importoiva[sales], vat}}) {
        // The test is on the sum, not on the rows, so amounts that cancel out, such as 100 and
        // -100, also leave the box empty.
        if (sum == core::Money()) box->clear();
        else box->setValue(sum.toDouble());
    }
}

void PurchaseDocumentForm::clearAfterPosting() {
    // Comes before the clearing, so that the field last entered is no longer pending when its
    // content disappears.
    forgetEnteredField();
    text7->clear();
    text2->clear();
    text3->clear();
    // Restores the state the constructor gave the box, so that the emptied date does not show a
    // mask before it is entered again.
    text3->setMasked(false);
    text5->clear();
    text6->clear();
    clearRows();
    if (Text2x) Text2x->clear();
    if (Text5x) Text5x->clear();
    if (Check1) Check1->setChecked(false);
}

// Translates the field named by a posting result into its control. The result can be null: for a
// field of the rows, which falls to the default, and for the two self-invoice fields in a form
// built without them.
QWidget *PurchaseDocumentForm::headerField(SalesField field) const {
    switch (field) {
    case SalesField::RegistrationDate: return text1;
    case SalesField::Protocol: return text7;
    case SalesField::Number: return text2;
    case SalesField::DocumentDate: return text3;
    case SalesField::Supplier: return text5;
    case SalesField::Total: return text6;
    case SalesField::SalesNumber: return Text2x;
    case SalesField::SelfInvoiceCustomer: return Text5x;
    default: return nullptr;
    }
}

// The order matters: the date is brought up to date and the focus placed for a refused posting
// too, and a revision reports its outcome before any return. What follows the second check of the
// outcome runs for a registered document alone.
void PurchaseDocumentForm::post() {
    PurchaseInvoice doc = invoice();
    const PostingResult result = PostPurchaseDocument(doc, traits_.kind, traits_.revision, replaced());
    // The posting works on doc and may leave another document date in it; the box then follows,
    // even when the document was not registered.
    if (S(text3->dateText()) != doc.documentDate) text3->setDateText(Q(doc.documentDate));
    if (result.outcome != PostingOutcome::Posted) focusField(result.focus);
    if (traits_.revision) revisionPosted(result.outcome);
    if (result.outcome != PostingOutcome::Posted) return;
    if (traits_.revision) {
        closeForm();
        return;
    }
    OfferPurchaseDocumentImage(result.protocol);
    // The form is deliberately not emptied here: the cost row still needs the registration date
    // and protocol from its controls. PostNonDeductibleCostRow does the emptying once that row is
    // registered.
    if (traits_.costPanel && OpensNonDeductibleCostPanel(doc.rows)) {
        openCostPanel(NonDeductibleVatOf(doc.rows));
        return;
    }
    clearAfterPosting();
    focusField({SalesField::RegistrationDate, 0});
}

// Places the panel from traits_.height, so a form with costPanel needs an explicit height. With 0
// the panel would start at 120 twips, on top of the header.
void PurchaseDocumentForm::createCostPanel() {
    const int top = traits_.height + 120;
    panel_ << addLabel("Label14", "Conto:", TwipsRect(120, top + 30, 1100, 255));
    text50 = new QLineEdit(this);
    text50->setObjectName("text50");
    text50->setMaxLength(30);
    text50->setGeometry(TwipsRect(1260, top, 4200, kFieldHeight));
    shell::AttachNameField(text50, "ricerca5", {kAccountKind});
    panel_ << text50 << addLabel("Label15", "Importo:", TwipsRect(5580, top + 30, 1500, 255));
    text60 = new shell::NumberBox(this);
    text60->setObjectName("text60");
    const double costMaximum = PurchaseAmountMaximum(PurchaseDocumentKind::Invoice);
    text60->setRange(-costMaximum, costMaximum);
    text60->setGeometry(TwipsRect(7260, top, 1620, kFieldHeight));
    panel_ << text60 << addLabel("Label16", "Causale:", TwipsRect(120, top + 450, 1100, 255));
    text200 = new QLineEdit(this);
    text200->setObjectName("text200");
    text200->setGeometry(TwipsRect(1260, top + 420, 7620, kFieldHeight));
    // Proposes the last description when the window is built; later cost rows in the same window
    // find the text left by the one before, as nothing here empties it.
    text200->setText(Q(LastCostRowDescription()));
    command5 = new QPushButton(QString::fromUtf8("&Registra"), this);
    command5->setObjectName("command5");
    command5->setGeometry(TwipsRect(2400, top + 900, 1335, kButtonsHeight));
    command6 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command6->setObjectName("command6");
    command6->setGeometry(TwipsRect(4900, top + 900, 1335, kButtonsHeight));
    panel_ << text200 << command5 << command6;
    connect(command5, &QPushButton::clicked, this, &PurchaseDocumentForm::PostNonDeductibleCostRow);
    shell::CloseButton(this, command6);
    // The panel has a tab chain of its own, because its controls are not in the list the
    // constructor chains.
    setTabOrder(text50, text60);
    setTabOrder(text60, text200);
    setTabOrder(text200, command5);
    setTabOrder(command5, command6);
    // Below the window's height the panel is out of reach until it opens: hidden, it takes neither the
    // focus of Tab nor the Alt+R and Alt+A of the window's own buttons.
    showCostPanel(false);
}

void PurchaseDocumentForm::showCostPanel(bool shown) {
    for (QWidget *control : panel_) control->setVisible(shown);
}

void PurchaseDocumentForm::setEntryEnabled(bool enabled) {
    // The children are disabled one by one because disabling the form itself would disable the
    // panel with it. Direct children are enough, as deeper ones follow their parent's state.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!panel_.contains(child)) child->setEnabled(enabled);
}

// Called after the invoice is registered, with its fields still filled. The entered field is
// forgotten first because disabling the controls takes the focus away from it, and the account is
// written early because the choice of focus at the end reads it.
void PurchaseDocumentForm::openCostPanel(const NonDeductibleVat &vat) {
    forgetEnteredField();
    text50->setText(Q(vat.account));
    setEntryEnabled(false);
    showCostPanel(true);
    resize(width(), shell::TwipsToPixels(kCostPanelHeight));
    // The window has just grown to 8800 twips, so it is moved near the top to leave room for the
    // panel below.
    move(x(), shell::TwipsToPixels(50));
    text60->setValue(vat.amount);
    (text50->text().isEmpty() ? text200 : text50)->setFocus(Qt::OtherFocusReason);
}

// The date and the protocol come from the disabled header, which still shows the invoice just
// registered; this ties the cost row to it. Outcomes other than Posted return with the panel open
// and the form disabled, so the row can be corrected and sent again.
void PurchaseDocumentForm::PostNonDeductibleCostRow() {
    NonDeductibleCostRow row;
    row.registrationDate = S(text1->dateText());
    row.protocol = S(text7->text());
    row.account = S(text50->text());
    row.amount = text60->value();
    row.description = S(text200->text());
    // The namespace is needed to reach the function that takes the row, as the method of the same
    // name hides it.
    switch (registrations::PostNonDeductibleCostRow(row)) {
    case CostRowOutcome::NoAccount:
    case CostRowOutcome::AccountRefused: text50->setFocus(Qt::OtherFocusReason); return;
    case CostRowOutcome::NoDescription: text200->setFocus(Qt::OtherFocusReason); return;
    case CostRowOutcome::Failed: return;
    case CostRowOutcome::Posted: break;
    }
    // The fields must be enabled again before focusField, since a disabled control cannot take the
    // focus.
    setEntryEnabled(true);
    resize(width(), shell::TwipsToPixels(traits_.height));
    clearAfterPosting();
    text60->clear();
    focusField({SalesField::RegistrationDate, 0});
    // Hidden once the focus has left it, so that it does not wander through the form on its way out.
    showCostPanel(false);
}

// Header fields with a behaviour of their own are picked out here; other fields, those of the rows
// included, go to the base class.
void PurchaseDocumentForm::fieldEntered(QWidget *field) {
    if (field == text1) registrationDateEntered(text1);
    else if (field == text7) protocolEntered();
    else if (field == text2) shell::SelectWhole(text2);
    else if (field == text3) documentDateEntered(text3);
    else RowsForm::fieldEntered(field);
}

void PurchaseDocumentForm::fieldLeft(QWidget *field) {
    // Further down, the self-invoice and panel fields are compared only for a non-null field: in
    // forms without them those pointers are null, and a null field would match them.
    if (field == text1) registrationDateLeftHere();
    else if (field == text7) protocolLeft();
    else if (field == text3) documentDateLeft(text3, text1);
    else if (field == text5) supplierLeft();
    else if (field == text6) text6->takeOverText();
    else if (field && field == Text2x) CheckSalesInvoiceNumber();
    else if (field && field == Text5x) nameFieldLeft(Text5x, kCustomerKind);
    else if (field && field == text50) nameFieldLeft(text50, kAccountKind);
    else RowsForm::fieldLeft(field);
}

void PurchaseDocumentForm::supplierLeft() {
    // With entry defaults the supplier also proposes values for the rows; without them leaving the
    // field handles just the name.
    if (traits_.entryDefaults) partyLeftWithDefaults(text5, core::kPurchaseDefaults, kSupplierKind);
    else nameFieldLeft(text5, kSupplierKind);
}

void PurchaseDocumentForm::registrationDateLeftHere() {
    // May change or refuse the date, so the journal check that follows reads the box again instead
    // of a value kept from before.
    registrationDateLeft(text1);
    // Whether the date was taken or not, the journal printed over it is told.
    core::CheckJournalPrinted(S(text1->dateText()));
}

void PurchaseDocumentForm::vatCodeLeft(int row) {
    if (!isSelfInvoiceRow(row)) {
        RowsForm::vatCodeLeft(row);
        return;
    }
    // The self-invoice's code is a sales code; the row's amounts stay the sums of the purchase rows.
    const auto r = static_cast<std::size_t>(row);
    // The code is evaluated against the row's taxable sum. When it is applied, RecomputeTotal
    // writes the purchase sums into the row again, replacing any amount the evaluation put there.
    if (applyVatCode(row, EvaluateVatCode(S(codiva[r]->text()), imponibile[r]->value()))) RecomputeTotal();
}

void PurchaseDocumentForm::CheckSalesInvoiceNumber() {
    // A number not yet registered passes silently; a registered one is reported and the focus goes
    // back to its box.
    if (!DocumentNumberRegistered(S(Text2x->text()))) return;
    platform::Beep();
    core::ShowMessage(kAlreadyRegisteredText, core::kStyleExclamation, kErrorTitle);
    refocus(Text2x);
}

void PurchaseDocumentForm::protocolEntered() {
    // A revision keeps the protocol it loaded; a proposal whose read was left is none.
    if (traits_.revision) return;
    // Opened before the proposal is read, so that Left can tell afterwards whether that read was
    // abandoned. Unless it was, the proposal replaces what the box held, also when the field is
    // entered a second time.
    core::Operation proposed(core::kLoadLeftText);
    const std::string protocol = ProposeProtocol();
    if (!proposed.Left()) text7->setText(Q(protocol));
}

// A protocol already registered returns early, so the check of the printed register is made just
// for a protocol that can stand. That check goes by the registration date, not by the number.
void PurchaseDocumentForm::protocolLeft() {
    if (ProtocolRegistered(S(text7->text()), revisedNumber())) {
        platform::Beep();
        core::ShowMessage(kProtocolRegisteredText, core::kStyleExclamation, kErrorTitle);
        refocus(text7);
        return;
    }
    core::CheckPurchaseRegisterPrinted(S(text1->dateText()));
}

}  // namespace registrations

namespace registrations {

namespace {

// Common starting point for the traits; the empty braces keep the defaults declared in the
// structure, and each caller then overrides what differs, including the row count.
PurchaseFormTraits NineRowTraits(const char *name, PurchaseDocumentKind kind) {
    PurchaseFormTraits t{};
    t.name = name;
    t.kind = kind;
    t.numberLabel = "N. fattura:";
    t.dateLabel = "Data fatt.:";
    t.rows = kRows;
    return t;
}

}  // namespace

PurchaseFormTraits PurchaseInvoiceTraits(const char *name) {
    PurchaseFormTraits t = NineRowTraits(name, PurchaseDocumentKind::Invoice);
    t.rows = kPurchaseInvoiceRows;
    // Fixed, not derived from the buttons, because the cost panel is placed below this height and
    // the window returns to it after the cost row.
    t.height = 7110;
    return t;
}

PurchaseFormTraits WithoutAccountTraits(const char *name) {
    PurchaseFormTraits t = NineRowTraits(name, PurchaseDocumentKind::InvoiceWithoutAccount);
    t.accounts = false;
    return t;
}

PurchaseFormTraits SupplierCreditNoteTraits(const char *name) {
    PurchaseFormTraits t = NineRowTraits(name, PurchaseDocumentKind::CreditNote);
    t.numberLabel = "N. nota cr.:";
    t.dateLabel = "Data n.c.:";
    t.priorYearBox = true;
    return t;
}

MCFA::MCFA()
    : PurchaseDocumentForm([] {
          // The traits are completed before the base constructor runs, as it builds the controls
          // from them. Defaults and cost panel are added here and not in PurchaseInvoiceTraits,
          // which the revision window MCFA2 shares.
          PurchaseFormTraits t = PurchaseInvoiceTraits("MCFA");
          t.entryDefaults = true;
          t.costPanel = true;
          return t;
      }()) {}

MCFAW::MCFAW() : PurchaseDocumentForm(WithoutAccountTraits("MCFAW")) {}

MCCA::MCCA() : PurchaseDocumentForm(SupplierCreditNoteTraits("MCCA")) {}

SelfInvoicedPurchaseForm::SelfInvoicedPurchaseForm(const char *name)
    : PurchaseDocumentForm([name] {
          PurchaseFormTraits t = NineRowTraits(name, PurchaseDocumentKind::SelfInvoiced);
          t.rows = kSelfInvoicedPurchaseRows;
          t.selfInvoice = true;
          return t;
      }()) {}

}  // namespace registrations
