// The posting road: everything one user action writes (a registration with its VAT lines, rows, dues,
// entry defaults and the counter values it took; a revision's deletion; a payment; a bank movement; a
// depreciation run; a carry-over) lands whole or not at all, whatever moment the process dies at, and
// commits once.
//
// A posting holds the posting lock of the company year (a record lock of pr) from its start to its
// end, so that the postings of two workstations never interleave; the counter locks taken inside it are
// held until it ends, and the information and error boxes it shows appear after its end. A posting never
// waits for the user. A posting begun inside another joins it. An outermost posting of a year whose dues
// were carried into the next one keeps those carried dues in step with what it writes of its year's
// dues, within itself, or is refused whole (core/carried.h).
//
// The posting lock keeps apart only the postings of one company year. An archive that postings of other
// years or companies write too (the company's fixed assets `ba` and entry defaults `nx`, the
// installation's archives, another year's archives) is declared when the posting begins: its write lock
// is taken then, before the posting reads anything of it, in one order everywhere (isam::VmxEnlist), so
// that what the posting reads of it and writes back is what stands when it lands, and a posting of
// another workstation that declares it too waits for this one's end. An archive that the posting read
// before it took its write lock, and that another workstation wrote meanwhile, refuses the posting whole
// (isam::kChangedMeanwhile): its end tells so in the words of what the user asked for
// (ChangedMeanwhileText), and nothing of it is written.
//
// A wait for another workstation within a posting (its turn, a counter lock, the archive library's wait
// for another's write or read, its commit's included) that is given up (the user leaves the wait, the
// program's end is asked for) refuses the posting whole: it writes nothing (each of its writes answers
// isam::kTurnGivenUp, reported by nobody), Commit answers false, and its end tells once, in the words of
// what the user asked for (the refusal text it was begun with), that nothing was changed; nothing when
// the program's end gave it up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

class CarriedDuesStep;

// What a posting leaves standing once it lands, in the words of its warning after a disk error.
enum class Landed {
    Registered,            // a registration (or several) made
    Cancelled,             // a movement (or several) cancelled
    Deleted,               // a deletion made
    Saved,                 // anything else stored (a counter, a table, an account, a run): words of its own
};

// What a posting did and the numbers it stands under as the user knows them (a registration's, a
// movement's, an asset's, a due's), all of them, in order; or, for a save that is no registration, the
// words of what it stored.
struct PostingWork {
    Landed landed = Landed::Registered;
    std::vector<std::string> numbers;
    std::string saved;   // Landed::Saved: "La tabella Iva è stata registrata"

    PostingWork() = default;
    PostingWork(Landed what, std::vector<std::string> taken = {}) : landed(what), numbers(std::move(taken)) {}
    // A registration under one number (none when empty).
    PostingWork(std::string number) {
        if (!number.empty()) numbers.push_back(std::move(number));
    }
};

// A save that registers nothing, told in `words` of what it stored: a clause that begins with a capital
// article in plain ASCII ("Il", "La", "I", "L'"), as LandedText joins it to others.
PostingWork SavedWork(std::string words);
// The words of a save that names none of its own.
extern const char *const kDataSavedText;

// The words of a posting refused because its wait for another workstation was left, by what the user
// asked for: a registration, a cancellation, a revision, anything else (the neutral words, also those of
// any other wait left: TellWaitLeft).
extern const char *const kRegistrationRefusedText;
extern const char *const kCancellationRefusedText;
extern const char *const kRevisionRefusedText;
extern const char *const kWaitLeftText;
// Whether `words` are one of these, which say that nothing was changed.
bool SaysNothingChanged(const char *words);
// Where the document of a revision window stands once a "&Registra" of the window did not land, and what
// closing the window does (the window's words after a failure, and part of other refusals').
extern const char *const kRevisionStandingText;
// The words of a posting refused because another workstation wrote, after the posting had read it, an
// archive that the posting was to write: `refusedText` (one of the above) with the cause told before
// what was not changed ("Registrazione non eseguita: un'altra postazione ha modificato nel frattempo gli
// stessi dati; non è stato registrato nulla").
std::string ChangedMeanwhileText(const char *refusedText);

// Tells that a wait for another workstation was left and nothing was changed (`text`, style 48,
// "Attenzione"), unless the program's end gave the wait up (it tells nothing).
void TellWaitLeft(const char *text = kWaitLeftText);


// The posting locks of company years, taken in the one order of the postings (PostingTurnOrder) and held
// until Release or the object's end, so that whoever holds several never waits in a circle with a posting.
class PostingTurns {
public:
    PostingTurns() = default;
    PostingTurns(const PostingTurns &) = delete;
    PostingTurns &operator=(const PostingTurns &) = delete;
    ~PostingTurns() { Release(); }
    // Takes the posting lock of the company year of each counters archive in `counters` (its path; "" for
    // the year in use, whose counters stand open), waiting while a posting there is under way. A counters
    // archive that does not open, or whose lock fails otherwise, has no posting to wait for and is passed
    // over. False when a wait was left (the locks taken so far are still held).
    bool Take(const std::vector<std::string> &counters);
    void Release();

private:
    bool yearInUse_ = false;
    std::vector<std::int32_t> handles_;   // the other years' counters, opened for their locks
};

class Posting {
public:
    // `refusedText`: the words of its refusal when its wait is left (an inner posting's are the outer's).
    // `writes`: the archives it writes that postings of other company years or companies write too,
    // or that are written outside every posting, by their names in the archive table (of the company
    // and year in use) or by their paths; their write locks are taken now, before anything of them is
    // read. An archive not standing is passed over (a posting that makes it writes it as its own).
    explicit Posting(const char *refusedText = kWaitLeftText, const std::vector<std::string> &writes = {});
    // A posting that was not committed is taken back: nothing of it reaches the archives.
    ~Posting();
    Posting(const Posting &) = delete;
    Posting &operator=(const Posting &) = delete;

    // Lands the posting (an inner one only joins the outer); the operation under way learns that `work`
    // stands (OperationLanded), or that it may (the outcome not read back). False when it did not land:
    // nothing of it is in the archives, and the failure was reported as a write of `archive` (the archive table's
    // name) at `position`. A commit that the disk failed after its commit point landed: true, and the
    // user is warned of the disk's error (LandedDiskErrorText of `work`: what stands, under which
    // numbers). A failed commit whose outcome could not be read back: false, reported, and the user
    // told to check `work` before posting it again (LandedUnknownText). A save that is no registration
    // names what it stores (SavedWork), so that no word after it calls it a registration.
    bool Commit(std::string_view archive, int position, const PostingWork &work = SavedWork(kDataSavedText));
    // Takes the posting back (an inner one takes back the whole).
    void Abandon();

    // Once it landed: whether the disk reported an error after its commit point (told with what stands).
    bool LandedWithDiskError() const { return landedDiskError_; }

private:
    void End(bool commit, std::string_view archive, int position, const PostingWork &work);
    bool TakeTurns(const std::vector<std::string> &writes);
    void Declare(const std::vector<std::string> &writes);
    const char *refusedText_;
    std::vector<std::int32_t> declared_;   // handles of the archives declared, closed at its end
    PostingTurns turns_;                   // other company years whose posting lock it holds
    std::unique_ptr<CarriedDuesStep> carried_;   // the next year's carried dues kept in step (core/carried.h)
    std::vector<std::string> made_;        // archives declared that did not stand yet (base names)
    bool open_ = true;
    bool outermost_ = false;
    // Refused at its start in words of its own (a next year whose archives it cannot reach), which the
    // end does not tell again.
    bool toldAtStart_ = false;
    bool landed_ = false;
    bool landedDiskError_ = false;
};

// What postings that landed leave standing, each kind named once with every number it stands under, in
// the plural where there are several: "La registrazione n. 12 è stata eseguita", "Le registrazioni n. 12
// e 13 sono state eseguite e il movimento n. 4 è stato annullato".
std::string LandedText(const std::vector<PostingWork> &works);

// The warnings of a commit that the disk failed: landed all the same (what stands, as LandedText), or
// not known whether it landed.
std::string LandedDiskErrorText(const PostingWork &work);
std::string LandedUnknownText(const PostingWork &work);

// The record lock of pr that serialises the postings of the company year (no counter has this key): the
// turn of a posting between workstations.
extern const char *const kPostingLock;

// The key by which the posting locks of several company years are taken in one order, the same at every
// workstation whatever path it reaches the folder by: of the counters archive at `counters`.
std::string PostingTurnOrder(const std::string &counters);

// True while a posting is under way.
bool PostingUnderWay();
// The posting under way refused whole (a wait for another workstation within it given up): it waits for
// no lock and writes nothing more. RefusePosting refuses it.
bool PostingRefused();
void RefusePosting();

}  // namespace core
