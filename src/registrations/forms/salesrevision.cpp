// The revision windows of sales invoices, with and without revenue accounts, and of customer credit
// notes.
#include "registrations/forms/revisionforms.h"

#include "core/message.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/numberbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

namespace registrations {

namespace {

// The traits of an entry form as its revision window has them: no year masks, "&Elimina"; without
// accounts, the total and the VAT amounts are typed.
SalesFormTraits RevisionTraits(SalesFormTraits t) {
    t.entryForm = false;
    t.entryDefaults = false;
    t.totalEditable = !t.accounts;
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
    o.revision = true;
    return o;
}

}  // namespace

bool LoadRefused(SalesLoadOutcome outcome, const std::string &refusal) {
    switch (outcome) {
    case SalesLoadOutcome::Loaded: return false;
    case SalesLoadOutcome::Paid:
        platform::Beep();
        core::ShowMessage(kPaidDuesText, core::kStyleExclamation, kPaidDuesTitle);
        return true;
    case SalesLoadOutcome::Failed: return true;  // already reported
    case SalesLoadOutcome::OtherKind:
        platform::Beep();
        core::ShowMessage(kOtherKindText, core::kStyleExclamation, kPaidDuesTitle);
        return true;
    case SalesLoadOutcome::TermsMissing:
    case SalesLoadOutcome::InRevision:
        platform::Beep();
        core::ShowMessage(refusal, core::kStyleExclamation, kPaidDuesTitle);
        return true;
    }
    return true;
}

SalesRevisionForm::SalesRevisionForm(const SalesFormTraits &traits, const PostingOptions &options)
    : SalesDocumentForm(traits), options_(options) {}

void SalesRevisionForm::LoadForRevision() {
    SalesRevisionData data;
    const SalesLoadOutcome outcome = LoadSalesDocument(core::State().LookupText1, S(objectName()), data);
    refused_ = LoadRefused(outcome, data.refusal);
    if (refused_) return;
    revise(std::move(data.revised));
    if (data.found) {
        text1->setDateText(Q(data.registrationDate));
        text2->setText(Q(data.number));
        text3->setDateText(Q(data.documentDate));
        text5->setText(Q(data.customer));
    }
    showRowCopies(data.rows);
    RecalculateTotal();
    showLoaded(data);
}

void SalesRevisionForm::post() {
    SalesDocument doc = document();
    completeDocument(doc);
    PostingOptions options = options_;
    options.replaces = replaced();
    const PostingResult result = PostSalesDocument(doc, options);
    showPostingResult(doc, result);
    revisionPosted(result.outcome);
    if (result.outcome == PostingOutcome::Posted) closeForm();
}

void SalesRevisionForm::showEvent(QShowEvent *event) {
    SalesDocumentForm::showEvent(event);
    if (refused_) QTimer::singleShot(0, this, &shell::Form::closeForm);
}

mcfv2::mcfv2()
    : SalesRevisionForm(RevisionTraits(InvoiceFormTraits("mcfv2", true)), RevisionOptions(SalesDocumentKind::Invoice)) {
    LoadForRevision();
}

mcfv2w::mcfv2w()
    : SalesRevisionForm(RevisionTraits(InvoiceFormTraits("mcfv2w", false)),
                        RevisionOptions(SalesDocumentKind::InvoiceWithoutAccount)) {
    LoadForRevision();
}

mccv2::mccv2()
    : SalesRevisionForm(RevisionTraits(CreditNoteFormTraits("mccv2")), RevisionOptions(SalesDocumentKind::CreditNote)) {
    LoadForRevision();
}

void mccv2::showLoaded(const SalesRevisionData &data) { Check1->setChecked(data.priorYear); }

}  // namespace registrations
