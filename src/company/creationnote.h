// A new company's creation is whole or not at all. The creation holds its slot from the check until its
// name is written (TakeSlot), and writes the name only once every archive of the company stands. Before
// it makes anything it notes in the data folder, in the lock file of its work
// (".pivra-creation-<id>.lock", held while it runs and readable by every user), the company code and the
// archives it is about to make: those that do not stand yet. A creation cut short (its process killed)
// leaves the note unheld; the next start settles it, and so does the next "Nuova azienda" before it
// looks for books to take up: when the slot carries a name the creation was whole (the name is written
// last) or the code was given to a company since, and the note alone goes; else the archives it names
// are removed, and the code is as the creation found it.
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

    // Whether the note stands: only then may the creation make anything.
    bool Written() const { return written_; }
    // The creation is not to be listed (an archive could not be made, or the slot's write failed): the
    // archives it made are removed, and the note goes with the object. One that cannot be removed (open
    // elsewhere) leaves the note for a start to settle.
    void Undo();

private:
    core::WorkOwner owner_;
    std::vector<std::string> made_;   // base names
    bool written_ = false;
};

// The company codes of the data folder `dataPath` under which a creation is under way, here or at another
// workstation (its note held): what stands under them is the creation's, not books.
std::set<std::string> CodesBeingCreated(const std::string &dataPath);

// Settles every creation cut short in the data folder `dataPath` (see above). A creation under way, here
// or at another workstation, is left alone, and so is one whose code another road holds now, or whose
// archives are open elsewhere: a later start settles it. While a restore's note stands nothing is done.
void SettleCreationsCutShort(const std::string &dataPath);

}  // namespace company
