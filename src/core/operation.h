// Operations of the user. An operation is everything one action of the user does: a key, a click, a menu
// item, a timer's turn; the windows make one of each event that an event loop delivers
// (shell::Application), and a road of the program that reads, shows, prints or writes names what it does
// with an Operation of its own, which the one under way joins.
//
// A wait for another workstation that the user leaves ("Annulla") outside a posting ends the operation
// that met it, not the archive call alone:
// - every further archive call of the operation answers isam::kTurnGivenUp at once, without waiting
//   again (closes and unlocks still run);
// - it shows no message (ShowMessage answers at once: OK, or NO to a question), and a road asks
//   OperationLeft() before it shows, prints, writes or fills anything, so that nothing is made from what
//   was not read (the print preview and the printer refuse a report of it by themselves: shell::EndReport);
// - a posting begun in it is refused whole;
// - its end tells once, in the words of what was not done (those of the innermost Operation that named
//   words when the wait was left), that it was not done; nothing when the program's
//   end gave the wait up. What no road named is told in the neutral words (core::kWaitLeftText).
//   An operation a posting of which landed never says that nothing was changed (WaitLeftWords): words
//   that would say so (the neutral ones, a posting's refusal, at its end or at a later posting's
//   refusal) give way to what stands ("La registrazione n. 12 è stata eseguita, ma la lettura degli
//   archivi che seguiva è stata interrotta"), or, for a posting whose outcome could not be read back,
//   to words that say only what was not done.
// A wait left outside every operation (the start, a test calling a road directly) is told at once in the
// neutral words, as before.
#pragma once

#include "core/posting.h"

#include <string>
#include <vector>

namespace core {

// The words of an operation whose wait was left, by what was not done.
extern const char *const kPrintLeftText;       // a report, register, settlement: its preview, print or PDF
extern const char *const kShowLeftText;        // a list, a card, a balance, a total, a window filled to be seen
extern const char *const kLoadLeftText;        // a record loaded into its window to be changed
extern const char *const kLoadDataLeftText;    // data gathered from the archives into a working list

// What was interrupted after a posting of the operation landed: a read, a posting refused.
extern const char *const kReadInterruptedText;
extern const char *const kPostingInterruptedText;

class Operation {
public:
    // A new operation when none is under way, or when `own` (an event loop run inside an operation
    // makes operations of its own: what the user does in a modal window is not the outer action; what
    // its postings left standing is handed to the outer one when it ends, so that a wait left there
    // afterwards names it too); else a part of the operation under way that does `leftText` (nullptr:
    // what the outer one does).
    explicit Operation(const char *leftText = nullptr, bool own = false);
    ~Operation();
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    // The operation under way had a wait left: it must show, print, write and fill nothing more.
    bool Left() const;

    // What an operation under way holds.
    struct State {
        bool underWay = false;
        bool left = false;
        const char *words = nullptr;       // what the innermost part that named words does
        const char *leftWords = nullptr;   // the words when the wait was left
        bool told = false;                 // its refusal was told already (a posting's)
        std::vector<PostingWork> landed;   // what its postings that landed left standing, one per kind
        bool mayHaveLanded = false;        // a posting of it whose outcome could not be read back
    };

private:
    State saved_;
    bool outermost_;
};

// True while an operation is under way.
bool OperationUnderWay();
// The operation under way had a wait for another workstation left (see above); false outside one.
bool OperationLeft();
// A wait for another workstation was left outside a posting (the archive layer and the counter locks
// call it): the operation under way ends as above; outside every operation the neutral words are told
// at once.
void LeaveOperation();
// A posting of the operation under way landed, leaving `work` standing; or its commit's outcome could
// not be read back, so it may have. Posting's end calls them; outside every operation they do nothing.
void OperationLanded(const PostingWork &work);
void OperationMayHaveLanded();
// The words that tell a wait left in the operation under way, `words` being what was not done: those,
// unless they say that nothing was changed while a posting of the operation landed: then what stands,
// ", ma " and `interrupted` ("La registrazione n. 12 è stata eseguita, ma quanto seguiva non è stato
// eseguito"); or, where one may have landed, "Operazione non completata: " and `interrupted`.
std::string WaitLeftWords(const char *words, const char *interrupted);
// A posting refused because its wait was left has told its refusal: the operation under way ends as
// above, and its end tells nothing more (a re-reading after the refusal would meet the wait again).
void EndOperationAfterRefusal();

}  // namespace core
