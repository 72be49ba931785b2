// The revision windows of receipts and of amounts outside VAT.
#include "registrations/forms/revisionforms.h"

#include "core/state.h"
#include "shell/datebox.h"
#include "shell/numberbox.h"

#include <QCheckBox>
#include <QLineEdit>

namespace registrations {

// ---- mcco2 ----

mcco2::mcco2() : ReceiptsForm({"mcco2", true}) {
    // The loaded rows hold net amounts: splitting them again would change the registration.
    Check1->setChecked(false);
    // Closing, by any road, takes down the status hint.
    connect(this, &shell::Form::formClosed, this, [] { core::ClearStatusHint(); });
    // A refused load returns before revise and before the fields are filled. Closing is left to
    // closeOnceShown, since the window is not yet on screen while its constructor runs.
    ReceiptsRevisionData data;
    if (LoadRefused(LoadReceipts(core::State().LookupText1, data), data.refusal)) {
        closeOnceShown();
        return;
    }
    revise(std::move(data.revised));
    if (data.found) {
        text1->setDateText(Q(data.registrationDate));
        text4->setText(Q(data.description));
    }
    // Runs even when data.found is false: that flag guards the date and the description, not the
    // rows.
    showRowCopies(data.rows);
}

// revisionPosted is told of each outcome, and before the window can close; an outcome other than
// Posted leaves the window open.
void mcco2::post() {
    const PostingOutcome outcome = postReceipts().outcome;
    revisionPosted(outcome);
    if (outcome == PostingOutcome::Posted) closeForm();
}

void mcco2::vatAmountEntered(int row) { importoiva[static_cast<std::size_t>(row)]->takeOverText(); }

void mcco2::vatAmountLeft(int) { core::ClearStatusHint(); }

// ---- mcyy2 ----

mcyy2::mcyy2() : NonVatForm({"mcyy2", true}) {
    // The register is derived from the account key in the shared state and must be known before
    // the load, which takes it as an argument.
    const auto &s = core::State();
    const NonVatRegister book = RegisterOfAccountKey(s.AccountKey);
    selectRegister(book);
    NonVatRevisionData data;
    if (LoadRefused(LoadNonVatAmount(s.LookupText1, book, data), data.refusal)) {
        closeOnceShown();
        return;
    }
    revise(std::move(data.revised));
    // With nothing found the register option stays selected and the revision is begun, but the
    // other fields stay as built.
    if (!data.found) return;
    text1->setDateText(Q(data.registrationDate));
    text20->setText(Q(data.reason));
    text6->setValue(data.amount);
    text5->setText(Q(data.account));
}

void mcyy2::post() {
    const PostingOutcome outcome = postAmount().outcome;
    revisionPosted(outcome);
    if (outcome == PostingOutcome::Posted) closeForm();
}

}  // namespace registrations
