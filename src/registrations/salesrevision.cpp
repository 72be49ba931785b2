// The revision windows of sales invoices, with and without revenue accounts, and of customer credit
// notes.
#include "registrations/revisionforms.h"

#include "core/message.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/numberbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

namespace registrations {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

// One flag drives both variants: with accounts the rows show them and the total is computed;
// without, the account column goes and the total is typed.
SalesFormTraits InvoiceRevisionTraits(bool accounts) {
    SalesFormTraits t{};
    t.name = accounts ? "mcfv2" : "mcfv2w";
    t.caption = accounts ? "Revisione fattura vendita" : "Revisione fattura vendita senza indicazione del conto";
    t.numberLabel = "N. fattura:";
    t.dateLabel = "Data fattura:";
    t.totalLabel = "Importo fattura:";
    t.accounts = accounts;
    t.entryForm = false;
    t.entryDefaults = false;
    // Without accounts, the total and the VAT amounts are typed.
    t.totalEditable = !accounts;
    t.revision = true;
    return t;
}

// priorYearBox makes the base constructor create Check1, which mccv2::showLoaded uses without a
// null test; the two must stay together.
SalesFormTraits CreditNoteRevisionTraits() {
    SalesFormTraits t{};
    t.name = "mccv2";
    t.caption = "Revisione nota credito cliente";
    t.numberLabel = "N. nota credito:";
    t.dateLabel = "Data nota credito:";
    t.totalLabel = "Totale:";
    t.accounts = true;
    t.entryForm = false;
    t.entryDefaults = false;
    t.priorYearBox = true;
    t.revision = true;
    return t;
}

PostingOptions RevisionOptions(SalesDocumentKind kind) {
    PostingOptions o;
    o.kind = kind;
    // As the entry forms: the registration number drawn and the document number checked once more under
    // the counter lock, so that a number typed meanwhile on another workstation is not registered twice.
    // The customer's entry defaults are not touched by a revision.
    o.counterLock = true;
    o.saveEntryDefaults = false;
    return o;
}

}  // namespace

SalesRevisionForm::SalesRevisionForm(const SalesFormTraits &traits, const PostingOptions &options)
    : SalesDocumentForm(traits), options_(options) {}

// Fills the form with the document named by LookupText1 in the shared state, which must be set
// before the form is constructed. It calls the virtual showLoaded, so it has to run from the body
// of the final class's constructor: called from the SalesRevisionForm constructor, it would miss
// the override in mccv2.
void SalesRevisionForm::LoadForRevision() {
    SalesRevisionData data;
    switch (TakeOutSalesDocument(core::State().LookupText1, data)) {
    case SalesLoadOutcome::Loaded: break;
    case SalesLoadOutcome::Paid:
        platform::Beep();
        core::ShowMessage(kPaidDuesText, core::kStyleExclamation, kPaidDuesTitle);
        // The form is still under construction and cannot be closed here, so the refusal is noted
        // for showEvent.
        refused_ = true;
        return;
    case SalesLoadOutcome::Failed:   // already reported
        refused_ = true;
        return;
    }
    // The header is filled only if it was found; the rows below do not depend on it.
    if (data.found) {
        text1->setDateText(Q(data.registrationDate));
        text2->setText(Q(data.number));
        text3->setDateText(Q(data.documentDate));
        text5->setText(Q(data.customer));
    }
    // Bounded on both sides: fewer rows leave the remaining cells blank, and rows past kRows are
    // not shown. Empty texts are skipped, and so is the account on forms without that column.
    for (std::size_t r = 0; r < data.rows.size() && r < static_cast<std::size_t>(kRows); ++r) {
        const RowCopy &row = data.rows[r];
        if (controp[r] && !row.account.empty()) controp[r]->setText(Q(row.account));
        if (!row.taxable.empty()) imponibile[r]->setText(Q(row.taxable));
        if (!row.vatCode.empty()) codiva[r]->setText(Q(row.vatCode));
        if (!row.vat.empty()) importoiva[r]->setText(Q(row.vat));
    }
    // The total shown is the sum of the loaded rows, on the form with a typed total too.
    RecalculateTotal();
    showLoaded(data);
}

// completeDocument may add to the document what the controls do not hold, so it runs before the
// posting. The window closes on success alone; otherwise it stays open with the fields as typed.
void SalesRevisionForm::post() {
    SalesDocument doc = document();
    completeDocument(doc);
    const PostingResult result = PostSalesDocument(doc, options_);
    showPostingResult(doc, result);
    if (result.outcome == PostingOutcome::Posted) closeForm();
}

void SalesRevisionForm::showEvent(QShowEvent *event) {
    SalesDocumentForm::showEvent(event);
    // The zero timer puts the closing off until control is back in the event loop, so the window
    // is not closed in the middle of its own show event.
    if (refused_) QTimer::singleShot(0, this, &shell::Form::closeForm);
}

mcfv2::mcfv2() : SalesRevisionForm(InvoiceRevisionTraits(true), RevisionOptions(SalesDocumentKind::Invoice)) {
    LoadForRevision();
}

mcfv2w::mcfv2w()
    : SalesRevisionForm(InvoiceRevisionTraits(false), RevisionOptions(SalesDocumentKind::InvoiceWithoutAccount)) {
    LoadForRevision();
}

mccv2::mccv2() : SalesRevisionForm(CreditNoteRevisionTraits(), RevisionOptions(SalesDocumentKind::CreditNote)) {
    LoadForRevision();
}

void mccv2::showLoaded(const SalesRevisionData &data) { Check1->setChecked(data.priorYear); }

}  // namespace registrations
