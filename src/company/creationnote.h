// A new company's archives are made whole or not at all, by "Nuova azienda" and by the duplication of a
// company alike. The work holds its slot from the check until its name is written (TakeSlot), and writes
// the name only once every archive of the company stands. Before it makes anything it notes in the data
// folder, in the lock file of its work (".pivra-creation-<id>.lock", held while it runs and readable by
// every user), the company code and the archives it is about to make, in the order it makes them: those
// that do not stand yet; and as it makes each one, once its data file is whole and before it stands under
// its name, the identity of that file (isam::PlacingNote: device, inode and birth), which no file put at
// that name later shares. A work cut short (its process killed) leaves the note unheld; the next start
// settles it, and so does the next "Nuova azienda" or duplication before it looks for a slot: when the
// slot carries a name the work was whole (the name is written last) or the code was given to a company
// since, and the note alone goes; else each archive noted that is still the very file the work made is
// removed. Whatever stands at a noted name and is another file (restored, copied or made there since)
// stays, and so does an archive the work never came to; the note goes then. A note of the previous
// release, which noted each archive once whole by the size and modification time of its data file,
// settles the archives still as so noted, and nothing else.
#pragma once

#include "core/works.h"
#include "isam/vmx.h"

#include <map>
#include <optional>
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

    // Whether the note stands, every archive placed noted so far: only then may the work make anything,
    // or be listed once it made everything.
    bool Written() const { return written_ && !unnoted_; }
    // The creation is not to be listed (an archive could not be made, or the slot's write failed): the
    // archives it made, each still the file it made, are removed, and the note goes with the object. One
    // that cannot be removed (open elsewhere) leaves the note for a start to settle.
    void Undo();

private:
    // Notes the archive `base` about to be placed with `identity` when it is one the work makes.
    bool NotePlacing(const std::string &base, const isam::FileIdentity &identity);

    core::WorkOwner owner_;
    std::vector<std::string> made_;                      // base names, in the order they are made
    std::map<std::string, isam::FileIdentity> placed_;   // those placed so far, by base name
    bool written_ = false;
    bool unnoted_ = false;   // an archive made could not be noted
    std::optional<isam::PlacingNote> noting_;   // last: it goes first
};

// The company codes of the data folder `dataPath` under which a creation is under way, here or at another
// workstation (its note held): what stands under them is the creation's, not books.
std::set<std::string> CodesBeingCreated(const std::string &dataPath);
// Those and the codes of the creations cut short not settled yet (their notes unheld): no books to be
// offered to a new company or to a restore, since a start may remove what stands under them; and no
// restore writes under them until a start has settled them.
std::set<std::string> CodesNoted(const std::string &dataPath);

// Settles every creation cut short in the data folder `dataPath` (see above). A creation under way, here
// or at another workstation, is left alone, and so is one whose code another road holds now, or whose
// archives are open elsewhere: a later start settles it. While a restore's note stands nothing is done.
void SettleCreationsCutShort(const std::string &dataPath);

}  // namespace company
