#include "core/posting.h"
#include "core/text.h"

#include "core/counters.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/status.h"
#include "isam/refusals.h"
#include "isam/vmx.h"

#include <utility>

namespace core {

const char *const kPostingLock = "~posting";

const char *const kRegistrationRefusedText = "Registrazione non eseguita: non è stato registrato nulla";
const char *const kCancellationRefusedText = "Annullamento non eseguito: non è stato modificato nulla";
const char *const kRevisionRefusedText = "Revisione non eseguita: non è stato modificato nulla";
const char *const kWaitLeftText = "Operazione interrotta: non è stato modificato nulla";

void TellWaitLeft(const char *text) {
    // One left for the program's end tells nothing.
    if (!isam::VmxWaitsGivenUp()) ShowMessage(text, kStyleExclamation, "Attenzione");
}

std::string LandedDiskErrorText(const PostingWork &work) {
    struct Words {
        const char *one, *several;   // the subject and its verb, before and after the numbers
        const char *oneDone, *severalDone;
    };
    static const Words registered{"La registrazione", "Le registrazioni", " è stata eseguita", " sono state eseguite"};
    static const Words revision{"La registrazione", "Le registrazioni",
                                " è stata tolta dagli archivi per la revisione",
                                " sono state tolte dagli archivi per la revisione"};
    static const Words cancelled{"Il movimento", "I movimenti", " è stato annullato", " sono stati annullati"};
    static const Words deleted{"La registrazione", "Le registrazioni", " è stata cancellata", " sono state cancellate"};
    const bool several = work.numbers.size() > 1;
    const Words &w = work.landed == Landed::TakenOutForRevision ? revision
                     : work.landed == Landed::Cancelled         ? cancelled
                     : work.landed == Landed::Deleted           ? deleted
                                                                : registered;
    std::string text;
    if (work.numbers.empty() && work.landed == Landed::Deleted) text = "La cancellazione è stata eseguita";
    else
        text = std::string(several ? w.several : w.one) +
               (work.numbers.empty() ? std::string() : " n. " + ListText(work.numbers)) +
               (several ? w.severalDone : w.oneDone);
    text += ", ma il disco ha segnalato un errore: controllare il disco";
    // A registration out for its revision is in the books again only once it is registered again.
    if (work.landed == Landed::TakenOutForRevision) text += several ? " e registrarle di nuovo" : " e registrarla di nuovo";
    return text;
}

const char *const kLandedUnknownText =
    "Non è stato possibile verificare se la registrazione è stata eseguita: controllarla prima di ripeterla";

Posting::Posting(const char *refusedText) : refusedText_(refusedText) {
    outermost_ = isam::VmxPostingDepth() == 0;
    const bool refused =
        outermost_ && !LockCounter(kPostingLock, kAwaitingPostingText) && State().ArchiveStatus == isam::kTurnGivenUp;
    isam::VmxBeginPosting();
    if (refused) isam::VmxRefusePosting();
}

Posting::~Posting() {
    if (open_) End(false, {}, 0, {});
}

bool Posting::Commit(std::string_view archive, int position, const PostingWork &work) {
    if (open_) End(true, archive, position, work);
    return landed_;
}

void Posting::Abandon() {
    if (open_) End(false, {}, 0, {});
}

void Posting::End(bool commit, std::string_view archive, int position, const PostingWork &work) {
    open_ = false;
    const bool refused = isam::VmxPostingRefused();
    // A failed commit answers only once its outcome was read back from the archives: a posting that
    // stands is never told as failed, so that posting it again never registers it twice.
    const int status = isam::VmxEndPosting(commit);
    landed_ = commit && (status == 0 || status == isam::kLandedDiskError);
    if (!outermost_) return;
    // The counter locks taken by the posting, and its own, go once its writes are in the archives (or
    // taken back); the boxes held back meanwhile appear then.
    UnlockCounter(kPostingLock);
    ReleasePostingCounterLocks();
    // A wait within it left (its commit's too): nothing of it was written.
    if (refused || status == isam::kTurnGivenUp) {
        TellWaitLeft(refusedText_);
        EndOperationAfterRefusal();
        return;
    }
    if (!commit || status == 0) return;
    if (status == isam::kLandedDiskError) {
        // A full disk is told as a full disk is told wherever it is found, before what stands.
        if (isam::VmxLandedDiskStatus() == isam::kDiskFull) ShowMessage(kDiskFullText, kStyleStop, "Errore");
        ShowMessage(LandedDiskErrorText(work), kStyleExclamation, "Attenzione");
        return;
    }
    State().ArchiveStatus = status;
    CheckArchiveStatus(kOpWrite, archive, position);
    if (status == isam::kLandedUnknown) ShowMessage(kLandedUnknownText, kStyleExclamation, "Attenzione");
}

bool PostingUnderWay() { return isam::VmxPostingDepth() > 0; }

bool PostingRefused() { return isam::VmxPostingRefused(); }

void RefusePosting() { isam::VmxRefusePosting(); }

}  // namespace core
