// A new company's archives are made whole or not at all, by "Nuova azienda" and by the duplication of a
// company alike. The work holds its slot from the check until its name is written (TakeSlot), and writes
// the name only once every archive of the company stands. Before it makes anything it notes in the data
// folder, in the lock file of its work (".pivra-creation-<id>.lock", held while it runs and readable by
// every user), the company code, the archives it is about to make, in the order it makes them (those
// that do not stand yet), and the mark of the work, random, which every archive it places then carries
// in its data file from the moment it stands (isam::PlacingMark). The mark is read alike by every
// workstation, whatever its mount of the shared folder (a device number, an inode number or a birth time
// is not), and no file put at a noted name by another work, a restore or a copy carries it. A work cut
// short (its process killed) leaves the note unheld; the next start, at any workstation, settles it, and
// so does the next "Nuova azienda" or duplication before it looks for a slot: when the slot carries a
// name the work was whole (the name is written last) or the code was given to a company since, and the
// note alone goes; else each noted archive that carries the work's mark is removed, and nothing else.
// Whatever stands at a noted name without the mark (restored, copied or made there since) stays, and so
// does an archive the work never came to. The note goes only once every noted archive that stands is
// judged, and those of the work are removed: one that cannot be read or removed now (open elsewhere)
// keeps the note for a later start, and its code stays noted meanwhile (CodesNoted).
// A note of the previous release noted each archive as it was placed by the identity of its data file:
// an archive settles as the work's when its inode number is the noted one, and its birth too where both
// tell one; the device number, which is the mount's, is not compared. A note of the release before it,
// which noted each archive once whole by the size and modification time of its data file, settles the
// archives still as so noted. Either way every other file stays.
#pragma once

#include "core/works.h"
#include "isam/vmx.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace company {

class CreationNote {
public:
    // Notes the archives of `archives` (base names in the data folder, under the company code `code`)
    // that do not stand: those the creation makes. A note that cannot be written is reported. With a
    // `year`, the work makes that accounting year of the listed company `code`, its control archive ct
    // last: it was whole when that archive stands as the work's with its record (else what it made goes),
    // and the year is offered by no company choice while its note stands (YearsNoted).
    CreationNote(const std::string &code, const std::vector<std::string> &archives, const std::string &year = "");
    CreationNote(const CreationNote &) = delete;
    CreationNote &operator=(const CreationNote &) = delete;

    // Whether the note stands: only then may the work make anything, or be listed once it made
    // everything.
    bool Written() const { return written_; }
    // The creation is not to be listed (an archive could not be made, or the slot's write failed): the
    // archives it made, each still carrying its mark, are removed, and the note goes with the object. One
    // that cannot be removed (open elsewhere) leaves the note for a start to settle: false then.
    bool Undo();
    // Undo, answering the end of the words that tell the user what became of the archives made: "e gli
    // archivi creati sono stati rimossi."; where one is open elsewhere, that a start removes them; where
    // the share or a read-only file refuses the removal, their files and what to do (StuckLeftoversRemedy).
    // `removed`, when given, tells whether every archive made was removed.
    std::string UndoTold(bool *removed = nullptr);
    // The end of the words of a work whose note could not be written (reported): nothing was made.
    static constexpr const char *kNotWrittenTold =
        "non è stato possibile scrivere nella cartella dei dati, e non è stato creato nessun archivio.";

private:
    // Undo; the archives whose removal was refused otherwise than for being open elsewhere go into `stuck`.
    bool Undo(std::vector<std::string> *stuck);

    core::WorkOwner owner_;
    std::vector<std::string> made_;   // base names, in the order they are made
    std::uint64_t mark_;              // the work's, carried by every archive it places
    bool written_ = false;
    std::optional<isam::PlacingMark> marking_;   // last: it goes first
};

// The years of listed companies whose creation is under way or was cut short and is not settled yet, as
// year and code ("2017AB"): none of them is books yet, nor offered.
std::set<std::string> YearsNoted(const std::string &dataPath);

// The company codes of the data folder `dataPath` under which a creation is under way, here or at another
// workstation (its note held): what stands under them is the creation's, not books. The creation of a
// listed company's year is no creation under its code.
std::set<std::string> CodesBeingCreated(const std::string &dataPath);
// Those and the codes of the creations cut short not settled yet (their notes unheld): no books to be
// offered to a new company or to a restore, since a start may remove what stands under them; and no
// restore writes under them until a start has settled them.
std::set<std::string> CodesNoted(const std::string &dataPath);

// Archives of a work cut short that a start found standing as the work's and could not remove (a share
// that denies their deletion, a read-only file) or read: the work's code and their files as on disk. No
// later start removes them until the user has made them removable, and meanwhile the code stays noted.
struct StuckLeftovers {
    std::string code;
    std::string year;                 // the year a work of a listed company's year made; else none
    std::vector<std::string> files;   // "2026ADct.ISD", "2026ADct.ISF"...
};

// Settles every creation cut short in the data folder `dataPath` (see above). A creation under way, here
// or at another workstation, is left alone, and so is one whose code another road holds now, or whose
// archives are open elsewhere: a later start settles it. While a restore's note stands nothing is done.
// Answers, for each note kept, the archives of its work that could not be removed or read, which the note
// keeps too (StuckLeftoversOf).
std::vector<StuckLeftovers> SettleCreationsCutShort(const std::string &dataPath);
// The files, as on disk, of the archives standing under `code` that a settling of a work cut short could
// not remove or read ([] when it never failed so, or they have gone since).
std::vector<std::string> StuckLeftoversOf(const std::string &dataPath, const std::string &code);
// What the user does about `files`: "Togliere al file la sola lettura, … e avviare di nuovo il programma,
// che lo rimuove" (no final point).
std::string StuckLeftoversRemedy(const std::vector<std::string> &files);
// "il file X che ha lasciato non può essere rimosso" / "i file X, Y e Z che ha lasciato non possono essere
// rimossi": the files a work cut short left, named in the words of a refusal they hold back.
std::string LeftFilesText(const std::vector<std::string> &files);
// The words of a start that could not remove them, naming the files and what to do.
std::string StuckLeftoversText(const StuckLeftovers &stuck);

// What the works of a company's archives noted in the data folder made under codes no company lists,
// under way or cut short (judged as their settling judges them: the archives that carry the work's mark),
// and so no books: a backup leaves them out; and what a work of a listed company's year not whole made.
// `registry` is the company list open on a handle of the
// caller's, who holds its lock of the names (NamesHold), so that no work lists its company meanwhile.
struct WorksArchives {
    std::set<std::string> underWay, cutShort;   // the codes of the works of new companies
    std::set<std::string> archives;              // their base names, as noted ("2026ADct")
};
WorksArchives ArchivesOfWorks(const std::string &dataPath, std::int32_t registry);

}  // namespace company
