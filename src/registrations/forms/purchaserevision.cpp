// The revision windows of purchase invoices, with and without cost accounts, and of supplier credit
// notes.
#include "registrations/forms/revisionforms.h"

#include "shell/datebox.h"
#include "shell/numberbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

namespace registrations {

namespace {

// The flag has to be set before the base constructor receives the traits, because it passes the
// flag on while building the window.
PurchaseFormTraits RevisionTraits(PurchaseFormTraits t) {
    t.revision = true;
    return t;
}

}  // namespace

PurchaseRevisionForm::PurchaseRevisionForm(PurchaseFormTraits traits) : PurchaseDocumentForm(RevisionTraits(traits)) {
    LoadRegistrationForRevision();
}

void PurchaseRevisionForm::LoadRegistrationForRevision() {
    PurchaseRevisionData data;
    const SalesLoadOutcome outcome =
        LoadPurchaseDocument(core::State().LookupText1, S(objectName()), data, rowCount());
    // The refusal is remembered because the constructor calls this before the window is shown;
    // showEvent acts on it later. A refused load leaves the fields untouched.
    refused_ = LoadRefused(outcome, data.refusal);
    if (refused_) return;
    revise(std::move(data.revised));
    if (data.found) {
        text1->setDateText(Q(data.registrationDate));
        text7->setText(Q(data.protocol));
        text2->setText(Q(data.number));
        text3->setDateText(Q(data.documentDate));
        text5->setText(Q(data.supplier));
        if (Check1) Check1->setChecked(data.priorYear);
    }
    showRowCopies(data.rows);
    // Comes after the rows are shown, since the total is summed from the controls and not taken
    // from the loaded data.
    RecomputeTotal();
}

void PurchaseRevisionForm::showEvent(QShowEvent *event) {
    PurchaseDocumentForm::showEvent(event);
    // The zero timer puts the closing off until control is back in the event loop, so the window
    // is not closed inside its own show event.
    if (refused_) QTimer::singleShot(0, this, &shell::Form::closeForm);
}

MCFA2::MCFA2() : PurchaseRevisionForm(PurchaseInvoiceTraits("MCFA2")) {}

MCCA2::MCCA2() : PurchaseRevisionForm(SupplierCreditNoteTraits("MCCA2")) {}

MCFAW2::MCFAW2()
    : PurchaseRevisionForm([] {
          // Starts from the entry form's traits and changes the total's label, before the base
          // class builds the controls.
          PurchaseFormTraits t = WithoutAccountTraits("MCFAW2");
          t.totalLabel = "Importo fattura:";
          return t;
      }()) {}

}  // namespace registrations
