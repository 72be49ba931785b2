#include "registrations/forms/purchaseform.h"

#include "core/entry_defaults.h"
#include "core/guards.h"
#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace registrations {

namespace {

using shell::TwipsRect;

// The total from 0 to 999.999.999.
constexpr double kTotalMaximum = 999999999.99;

// Layout, in twips: three header lines above the fourteen rows.
constexpr int kFormWidth = 9060, kFormHeight = 7110;
constexpr int kFieldHeight = 300;
constexpr int kLine1 = 120, kLine2 = 540, kLine3 = 960;

}  // namespace

MCFA::MCFA() : RowsForm("MCFA", false, true) {
    resize(shell::TwipsToPixels(kFormWidth), shell::TwipsToPixels(kFormHeight));

    addLabel("Label1", "Data reg.:", TwipsRect(120, kLine1 + 30, 1100, 255));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1260, kLine1, 1380, kFieldHeight));
    addLabel("Label11", "Protocollo:", TwipsRect(2880, kLine1 + 30, 1500, 255));
    text7 = new shell::DigitBox(this);
    text7->setObjectName("text7");
    text7->setMaxLength(5);
    text7->setGeometry(TwipsRect(4440, kLine1, 900, kFieldHeight));

    addLabel("Label2", "N. fattura:", TwipsRect(120, kLine2 + 30, 1100, 255));
    text2 = new QLineEdit(this);
    text2->setObjectName("text2");
    text2->setMaxLength(16);
    text2->setGeometry(TwipsRect(1260, kLine2, 2400, kFieldHeight));
    addLabel("Label3", "Data fatt.:", TwipsRect(5580, kLine2 + 30, 1800, 255));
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
    addLabel("Label6", "Totale:", TwipsRect(5580, kLine3 + 30, 1500, 255));
    text6 = new shell::NumberBox(this);
    text6->setObjectName("text6");
    text6->setRange(0, kTotalMaximum);
    text6->setGeometry(TwipsRect(7260, kLine3, 1620, kFieldHeight));
    text6->setFocusPolicy(Qt::ClickFocus);
    GreyOut(text6);

    QList<QWidget *> tabOrder{text1, text7, text2, text3, text5};
    RowsLayout rowsLayout;
    rowsLayout.rows = kPurchaseInvoiceRows;
    rowsLayout.accountHeading = "Conto";
    rowsLayout.nonDeductibleCodes = true;
    rowsLayout.firstLabel = 7;
    rowsLayout.headingTop = 1410;
    rowsLayout.firstRowTop = 1680;
    createRows(rowsLayout, tabOrder);

    createButtons(rowsBottom() + 180, 2400, 4900);
    tabOrder << command1 << Command2;
    chainTabOrder(tabOrder);

    watchFields();
}

PurchaseInvoice MCFA::invoice() const {
    PurchaseInvoice doc;
    doc.registrationDate = S(text1->dateText());
    doc.protocol = S(text7->text());
    doc.number = S(text2->text());
    doc.documentDate = S(text3->dateText());
    doc.supplier = S(text5->text());
    doc.total = text6->value();
    doc.rows = rows();
    return doc;
}

void MCFA::RecomputeTotal() { text6->setValue(RowsTotal(rows()).toDouble()); }

void MCFA::clearAfterPosting() {
    forgetEnteredField();
    text7->clear();
    text2->clear();
    text3->clear();
    text3->setMasked(false);
    text5->clear();
    text6->clear();
    clearRows();
}

QWidget *MCFA::headerField(SalesField field) const {
    switch (field) {
    case SalesField::RegistrationDate: return text1;
    case SalesField::Protocol: return text7;
    case SalesField::Number: return text2;
    case SalesField::DocumentDate: return text3;
    case SalesField::Supplier: return text5;
    case SalesField::Total: return text6;
    default: return nullptr;
    }
}

void MCFA::post() {
    PurchaseInvoice doc = invoice();
    const PostingResult result = PostPurchaseInvoice(doc);
    if (S(text3->dateText()) != doc.documentDate) text3->setDateText(Q(doc.documentDate));
    if (result.outcome != PostingOutcome::Posted) {
        focusField(result.focus);
        return;
    }
    clearAfterPosting();
    OfferPurchaseDocumentImage(result.protocol);
    focusField({SalesField::RegistrationDate, 0});
}

void MCFA::fieldEntered(QWidget *field) {
    if (field == text1) registrationDateEntered(text1);
    else if (field == text7) protocolEntered();
    else if (field == text2) SelectWhole(text2);
    else if (field == text3) documentDateEntered(text3);
    else RowsForm::fieldEntered(field);
}

void MCFA::fieldLeft(QWidget *field) {
    if (field == text1) registrationDateLeftHere();
    else if (field == text7) protocolLeft();
    else if (field == text3) documentDateLeft(text3, text1);
    else if (field == text5) partyLeftWithDefaults(text5, core::kPurchaseDefaults, kSupplierKind);
    else if (field == text6) text6->takeOverText();
    else RowsForm::fieldLeft(field);
}

void MCFA::registrationDateLeftHere() {
    registrationDateLeft(text1);
    // Whether the date was taken or not, the journal printed over it is told.
    core::CheckJournalPrinted(S(text1->dateText()));
}

void MCFA::protocolEntered() { text7->setText(Q(ProposeProtocol())); }

void MCFA::protocolLeft() {
    if (ProtocolRegistered(S(text7->text()))) {
        platform::Beep();
        core::ShowMessage(kProtocolRegisteredText, core::kStyleExclamation, kErrorTitle);
        refocus(text7);
        return;
    }
    core::CheckPurchaseRegisterPrinted(S(text1->dateText()));
}

}  // namespace registrations
