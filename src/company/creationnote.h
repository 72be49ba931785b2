// A new company's archives are made whole or not at all, by "Nuova azienda" and by the duplication of a
// company alike. The work holds its slot from the check until its name is written (TakeSlot), and writes
// the name only once every archive of the company stands. Before it makes anything it notes in the data
// folder, in the lock file of its work (".pivra-creation-<id>.lock", held while it runs and readable by
// every user), the company code and the archives it is about to make, in the order it makes them: those
// that do not stand yet; and as each one stands whole, what it is on the disk (the size and modification
// time of its data file), so that an archive written there later is told from the one the work made.
// A work cut short (its process killed) leaves the note unheld; the next start settles it, and so does
// the next "Nuova azienda" before it looks for books to take up: when the slot carries a name the work
// was whole (the name is written last) or the code was given to a company since, and the note alone
// goes; else what the work made and nothing has written since is removed: each archive noted as made
// that is still what the note says, and the one after the last so noted, which the work was making when
// it was cut short. An archive restored or written under the code since stays, and so does one the work
// never came to; the note goes then.
#pragma once

#include "core/works.h"

#include <set>
#include <string>
#include <vector>

namespace company {

class CreationNote {
public:
    // Notes the archives of `archives` (base names in the data folder, under the company code `code`)
    // that do not stand: those the creation makes. A note that cannot be written is reported.
    CreationNote(const std::string &code, const std::vector<std::string> &archives);
    CreationNote(const CreationNote &) = delete;
    CreationNote &operator=(const CreationNote &) = delete;

    // Whether the note stands, every archive made noted so far: only then may the work make anything,
    // or be listed once it made everything.
    bool Written() const { return written_ && !unnoted_; }
    // Notes each archive of the note that stands now and was not noted so yet, as it is on the disk:
    // called once an archive is whole, before the next is begun.
    void Record();
    // The creation is not to be listed (an archive could not be made, or the slot's write failed): the
    // archives it made are removed, and the note goes with the object. One that cannot be removed (open
    // elsewhere) leaves the note for a start to settle.
    void Undo();

private:
    core::WorkOwner owner_;
    std::vector<std::string> made_;   // base names, in the order they are made
    std::vector<bool> recorded_;      // those Record() noted
    bool written_ = false;
    bool unnoted_ = false;            // an archive made could not be noted
};

// The company codes of the data folder `dataPath` under which a creation is under way, here or at another
// workstation (its note held): what stands under them is the creation's, not books.
std::set<std::string> CodesBeingCreated(const std::string &dataPath);
// Those and the codes of the creations cut short not settled yet (their notes unheld): no books to be
// offered to a new company or to a restore, since a start may remove what stands under them.
std::set<std::string> CodesNoted(const std::string &dataPath);

// Settles every creation cut short in the data folder `dataPath` (see above). A creation under way, here
// or at another workstation, is left alone, and so is one whose code another road holds now, or whose
// archives are open elsewhere: a later start settles it. While a restore's note stands nothing is done.
void SettleCreationsCutShort(const std::string &dataPath);

}  // namespace company
