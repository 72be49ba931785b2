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
const char *const kDataSavedText = "I dati sono stati salvati";

PostingWork SavedWork(std::string words) {
    PostingWork work(Landed::Saved);
    work.saved = std::move(words);
    return work;
}

bool SaysNothingChanged(const char *words) {
    for (const char *nothing : {kRegistrationRefusedText, kCancellationRefusedText, kRevisionRefusedText, kWaitLeftText})
        if (std::string_view(words) == nothing) return true;
    return false;
}

void TellWaitLeft(const char *text) {
    // One left for the program's end tells nothing.
    if (!isam::VmxWaitsGivenUp()) ShowMessage(text, kStyleExclamation, "Attenzione");
}

namespace {

// What one posting leaves standing: "La registrazione n. 12 è stata eseguita".
std::string StandingText(const PostingWork &work) {
    if (work.landed == Landed::Saved) return work.saved.empty() ? kDataSavedText : work.saved;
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
    if (work.numbers.empty() && work.landed == Landed::Deleted) return "La cancellazione è stata eseguita";
    return std::string(several ? w.several : w.one) +
           (work.numbers.empty() ? std::string() : " n. " + ListText(work.numbers)) +
           (several ? w.severalDone : w.oneDone);
}

// The words within a sentence: each begins with an article in plain ASCII ("La", "Le", "Il", "I", "L'").
std::string Lowered(std::string clause) {
    if (!clause.empty() && clause[0] >= 'A' && clause[0] <= 'Z') clause[0] = static_cast<char>(clause[0] - 'A' + 'a');
    return clause;
}
}  // namespace

std::string LandedText(const std::vector<PostingWork> &works) {
    std::vector<std::string> clauses;
    for (const PostingWork &work : works)
        clauses.push_back(clauses.empty() ? StandingText(work) : Lowered(StandingText(work)));
    return ListText(clauses);
}

std::string LandedDiskErrorText(const PostingWork &work) {
    std::string text = StandingText(work) + ", ma il disco ha segnalato un errore: controllare il disco";
    // A registration out for its revision is in the books again only once it is registered again.
    if (work.landed == Landed::TakenOutForRevision) text += work.numbers.size() > 1 ? " e registrarle di nuovo" : " e registrarla di nuovo";
    return text;
}

std::string LandedUnknownText(const PostingWork &work) {
    return "Non è stato possibile verificare se " + Lowered(StandingText(work)) +
           ": controllare prima di ripetere l'operazione";
}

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
    if (landed_) OperationLanded(work);
    else if (commit && status == isam::kLandedUnknown) OperationMayHaveLanded();
    // The counter locks taken by the posting, and its own, go once its writes are in the archives (or
    // taken back); the boxes held back meanwhile appear then.
    UnlockCounter(kPostingLock);
    ReleasePostingCounterLocks();
    // A wait within it left (its commit's too): nothing of it was written.
    if (refused || status == isam::kTurnGivenUp) {
        // After another posting of the operation landed, not in words that say nothing was changed.
        TellWaitLeft(WaitLeftWords(refusedText_, kPostingInterruptedText).c_str());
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
    if (status == isam::kLandedUnknown) ShowMessage(LandedUnknownText(work), kStyleExclamation, "Attenzione");
}

bool PostingUnderWay() { return isam::VmxPostingDepth() > 0; }

bool PostingRefused() { return isam::VmxPostingRefused(); }

void RefusePosting() { isam::VmxRefusePosting(); }

}  // namespace core
