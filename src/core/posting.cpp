#include "core/posting.h"
#include "core/text.h"

#include "core/archive_table.h"
#include "core/archives.h"
#include "core/carried.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/restorenote.h"
#include "core/state.h"
#include "core/status.h"
#include "isam/refusals.h"
#include "isam/vmx.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace core {

const char *const kPostingLock = "~posting";

const char *const kRegistrationRefusedText = "Registrazione non eseguita: non è stato registrato nulla";
const char *const kCancellationRefusedText = "Annullamento non eseguito: non è stato modificato nulla";
const char *const kRevisionRefusedText = "Revisione non eseguita: non è stato modificato nulla";
const char *const kWaitLeftText = "Operazione interrotta: non è stato modificato nulla";
const char *const kRevisionStandingText =
    "La registrazione resta negli archivi com'era finché questa finestra non la registra di nuovo: chiudendola, "
    "resta com'era, senza le modifiche inserite; con \"Elimina\" viene annullata.";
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

std::string ChangedMeanwhileText(const char *refusedText) {
    const std::string_view words(refusedText);
    const std::size_t colon = words.find(": ");
    const std::string_view what = colon == std::string_view::npos ? words : words.substr(0, colon);
    const std::string_view nothing = colon == std::string_view::npos ? std::string_view() : words.substr(colon + 2);
    return std::string(what) + ": un'altra postazione ha modificato nel frattempo gli stessi dati" +
           (nothing.empty() ? std::string() : "; " + std::string(nothing));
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
    static const Words cancelled{"Il movimento", "I movimenti", " è stato annullato", " sono stati annullati"};
    static const Words deleted{"La registrazione", "Le registrazioni", " è stata cancellata", " sono state cancellate"};
    const bool several = work.numbers.size() > 1;
    const Words &w = work.landed == Landed::Cancelled ? cancelled
                     : work.landed == Landed::Deleted ? deleted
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
    return StandingText(work) + ", ma il disco ha segnalato un errore: controllare il disco";
}

std::string LandedUnknownText(const PostingWork &work) {
    return "Non è stato possibile verificare se " + Lowered(StandingText(work)) +
           ": controllare prima di ripetere l'operazione";
}

namespace {

// The path of an archive a posting declares: its name in the archive table (of the company and year in
// use), or its path.
std::string DeclaredPath(const std::string &name) {
    return name.find('/') != std::string::npos ? name : ArchivePath(name);
}

// The archive's base name as the folder names it ("2026ABpr" of ".../2026ABpr.ISD").
std::string BaseNameOf(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (base.size() > 4 && UpperCase(base.substr(base.size() - 4)) == ".ISD") base.resize(base.size() - 4);
    return base;
}

// Whether the archive at `path` belongs to the company year in use, whose postings the posting lock
// keeps apart.
bool OfTheYearInUse(const std::string &path) {
    std::string code, year;
    const auto &s = State();
    return CompanyOfArchive(BaseNameOf(path), code, year) && year == s.AccountingYear &&
           code == UpperCase(s.CompanyCode);
}

// The counters archive of the other company year the archive at `path` belongs to; "" for one of the
// year in use, of a company or of the installation.
std::string OtherYearCounters(const std::string &path) {
    std::string code, year;
    if (!CompanyOfArchive(BaseNameOf(path), code, year) || year.empty() || OfTheYearInUse(path)) return {};
    return CompanyYearPath(year, code, "pr", FolderOf(path));
}

}  // namespace

std::string PostingTurnOrder(const std::string &counters) { return UpperCase(BaseNameOf(counters)) + '\0' + counters; }

Posting::Posting(const char *refusedText, const std::vector<std::string> &writes) : refusedText_(refusedText) {
    outermost_ = isam::VmxPostingDepth() == 0;
    if (outermost_) carried_ = std::make_unique<CarriedDuesStep>();
    // The next year's posting lock, when its dues are carried from this one, after this year's.
    const bool refused = outermost_ && (!TakeTurns(writes) || !carried_->Begin(turns_, refusedText_));
    toldAtStart_ = refused && carried_->Told();
    const int status = State().ArchiveStatus;
    isam::VmxBeginPosting();
    if (refused) {
        isam::VmxRefusePosting();
        return;
    }
    Declare(writes);
    if (carried_) carried_->Watch();
    State().ArchiveStatus = status;
}

bool PostingTurns::Take(const std::vector<std::string> &counters) {
    std::vector<std::pair<std::string, std::string>> turns;   // order, path ("" the year in use)
    for (const std::string &path : counters)
        turns.emplace_back(PostingTurnOrder(path.empty() ? ArchivePath("pr") : path), path);
    std::sort(turns.begin(), turns.end());
    turns.erase(std::unique(turns.begin(), turns.end(),
                            [](const auto &a, const auto &b) { return a.first == b.first; }),
                turns.end());
    for (const auto &[order, path] : turns) {
        if (path.empty()) {
            if (LockCounter(kPostingLock, kAwaitingPostingText)) yearInUse_ = true;
            else if (State().ArchiveStatus == isam::kTurnGivenUp) return false;
            continue;
        }
        std::int32_t handle = 0;
        if (ArchiveOpen(path, handle) != 0) {
            // A wait for another workstation that holds the archives, left.
            if (State().ArchiveStatus == isam::kTurnGivenUp) return false;
            continue;
        }
        if (!LockCounterOn(handle, kPostingLock, kAwaitingPostingText)) {
            const bool givenUp = State().ArchiveStatus == isam::kTurnGivenUp;
            ArchiveClose(handle);
            if (givenUp) return false;
            continue;
        }
        handles_.push_back(handle);
    }
    return true;
}

void PostingTurns::Release() {
    if (yearInUse_) UnlockCounter(kPostingLock);
    yearInUse_ = false;
    const int status = State().ArchiveStatus;   // the year in use's unlock tells; the others' closes do not
    for (const std::int32_t handle : handles_) {
        UnlockCounterOn(handle, kPostingLock);
        ArchiveClose(handle);
    }
    handles_.clear();
    State().ArchiveStatus = status;
}

bool Posting::TakeTurns(const std::vector<std::string> &writes) {
    // The turn of the year in use, and of each other company year whose archives the posting declares.
    std::vector<std::string> counters{""};
    for (const std::string &name : writes)
        if (std::string other = OtherYearCounters(DeclaredPath(name)); !other.empty()) counters.push_back(other);
    return turns_.Take(counters);
}

void Posting::Declare(const std::vector<std::string> &writes) {
    for (const std::string &name : writes) {
        const std::string path = DeclaredPath(name);
        std::int32_t handle = 0;
        // One not standing yet is made by the posting itself, which has it alone until it lands; one
        // that cannot be opened is passed over: the road's own open meets it and reports it.
        if (path.empty()) continue;
        const int opened = ArchiveOpen(path, handle);
        if (opened == 0) declared_.push_back(handle);
        else if (opened == isam::kFileNotFound) made_.push_back(UpperCase(BaseNameOf(path)));
    }
    // A wait left refuses the posting whole (the library notes it); any other failure of a lock is met
    // again, and reported, by the write that needs it.
    if (!declared_.empty()) isam::VmxEnlist(declared_);
}

Posting::~Posting() {
    if (open_) End(false, {}, 0, {});
}

bool Posting::Commit(std::string_view archive, int position, const PostingWork &work) {
    if (!open_) return landed_;
    // What it wrote of the year's dues reaches the next year's carried dues, or nothing lands.
    if (carried_ && !carried_->Keep(refusedText_)) {
        End(false, {}, 0, {});
        return false;
    }
    End(true, archive, position, work);
    return landed_;
}

void Posting::Abandon() {
    if (open_) End(false, {}, 0, {});
}

void Posting::End(bool commit, std::string_view archive, int position, const PostingWork &work) {
    open_ = false;
    const int refusal = isam::VmxPostingRefusal();
#ifndef NDEBUG
    // An archive that another company year's postings write too, joined at a write, would have been
    // read before its lock was taken, and its lock taken out of the one order: it must be declared.
    if (outermost_)
        for (const std::string &joined : isam::VmxPostingJoinedLate())
            if (!OfTheYearInUse(joined) &&
                std::find(made_.begin(), made_.end(), UpperCase(BaseNameOf(joined))) == made_.end()) {
                std::fprintf(stderr, "A posting wrote %s without declaring it\n", joined.c_str());
                std::abort();
            }
#endif
    // A failed commit answers only once its outcome was read back from the archives: a posting that
    // stands is never told as failed, so that posting it again never registers it twice.
    const int status = isam::VmxEndPosting(commit);
    // The archives declared are closed once their locks went with the posting.
    const int endStatus = State().ArchiveStatus;
    for (const std::int32_t handle : declared_) ArchiveClose(handle);
    declared_.clear();
    State().ArchiveStatus = endStatus;
    landed_ = commit && (status == 0 || status == isam::kLandedDiskError);
    landedDiskError_ = commit && status == isam::kLandedDiskError;
    if (!outermost_) return;
    OwnWritesLanded(landed_);
    if (landed_) OperationLanded(work);
    else if (commit && status == isam::kLandedUnknown) OperationMayHaveLanded();
    // The counter locks taken by the posting, and its own, go once its writes are in the archives (or
    // taken back); the boxes held back meanwhile appear then.
    turns_.Release();
    ReleasePostingCounterLocks();
    // The next years' archives it kept in step go once the counter locks taken on them went.
    carried_.reset();
    // A wait within it left (its commit's too): nothing of it was written.
    if (refusal == isam::kTurnGivenUp || status == isam::kTurnGivenUp) {
        // After another posting of the operation landed, not in words that say nothing was changed.
        if (!toldAtStart_) TellWaitLeft(WaitLeftWords(refusedText_, kPostingInterruptedText).c_str());
        EndOperationAfterRefusal();
        return;
    }
    // What it read was written meanwhile by another workstation: nothing of it was written, and the
    // user may do it again on what stands now.
    if (refusal == isam::kChangedMeanwhile || status == isam::kChangedMeanwhile) {
        std::string words = WaitLeftWords(refusedText_, kPostingInterruptedText);
        if (words == refusedText_) words = ChangedMeanwhileText(refusedText_);
        ShowMessage(words, kStyleExclamation, "Attenzione");
        return;
    }
    if (!commit || status == 0) return;
    if (status == isam::kLandedDiskError) {
        // A full disk is told as a full disk is told wherever it is found, before what stands.
        if (isam::VmxLandedDiskStatus() == isam::kDiskFull) TellDiskFull();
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
