#include "core/posting.h"

#include "core/counters.h"
#include "core/message.h"
#include "core/state.h"
#include "core/status.h"
#include "isam/refusals.h"
#include "isam/vmx.h"

#include <utility>

namespace core {

namespace {
// The record lock of pr that serialises the postings of the company year; no counter has this key.
const char *const kPostingLock = "~posting";
// The posting under way was refused: its wait for another workstation was given up.
bool g_refused = false;
}  // namespace

const char *const kPostingRefusedText = "La registrazione è stata annullata: non è stato registrato nulla";

std::string LandedDiskErrorText(std::string_view number) {
    const std::string named = number.empty() ? std::string() : " n. " + std::string(number);
    return "La registrazione" + named + " è stata eseguita, ma il disco ha segnalato un errore: controllare il disco";
}

const char *const kLandedUnknownText =
    "Non è stato possibile verificare se la registrazione è stata eseguita: controllarla prima di ripeterla";

Posting::Posting() {
    outermost_ = isam::VmxPostingDepth() == 0;
    if (outermost_)
        g_refused = !LockCounter(kPostingLock, kAwaitingPostingText) && State().ArchiveStatus == isam::kTurnGivenUp;
    isam::VmxBeginPosting();
    if (g_refused) isam::VmxRefusePosting();
}

Posting::~Posting() {
    if (open_) End(false, {}, 0, {});
}

bool Posting::Commit(std::string_view archive, int position, std::string_view number) {
    if (open_) End(true, archive, position, number);
    return landed_;
}

void Posting::Abandon() {
    if (open_) End(false, {}, 0, {});
}

void Posting::End(bool commit, std::string_view archive, int position, std::string_view number) {
    open_ = false;
    // A failed commit answers only once its outcome was read back from the archives: a posting that
    // stands is never told as failed, so that posting it again never registers it twice.
    const int status = isam::VmxEndPosting(commit);
    landed_ = commit && (status == 0 || status == isam::kLandedDiskError);
    if (!outermost_) return;
    // The counter locks taken by the posting, and its own, go once its writes are in the archives (or
    // taken back); the boxes held back meanwhile appear then.
    UnlockCounter(kPostingLock);
    ReleasePostingCounterLocks();
    if (std::exchange(g_refused, false)) {
        // Left by the user; one left for the program's end tells nothing.
        if (!isam::VmxWaitsGivenUp()) ShowMessage(kPostingRefusedText, kStyleExclamation, "Attenzione");
        return;
    }
    if (!commit || status == 0) return;
    if (status == isam::kLandedDiskError) {
        ShowMessage(LandedDiskErrorText(number), kStyleExclamation, "Attenzione");
        return;
    }
    State().ArchiveStatus = status;
    CheckArchiveStatus(kOpWrite, archive, position);
    if (status == isam::kLandedUnknown) ShowMessage(kLandedUnknownText, kStyleExclamation, "Attenzione");
}

bool PostingUnderWay() { return isam::VmxPostingDepth() > 0; }

bool PostingRefused() { return PostingUnderWay() && g_refused; }

void RefusePosting() {
    if (!PostingUnderWay()) return;
    g_refused = true;
    isam::VmxRefusePosting();
}

}  // namespace core
