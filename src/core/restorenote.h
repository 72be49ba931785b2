// A restore's swap that is not finished keeps the books of its data folder closed: while the note of
// its swap stands there, no archive of that folder is opened or created for work, by this process or by
// the program at any other workstation. The note of a restore under way (its swap being made) is waited
// for; the note of a restore cut short stays until a start settles it.
#pragma once

#include <functional>
#include <string>

namespace core {

// The note of a restore's swap in the data folder: "<prefix><id><suffix>". It is written under another
// name and renamed to this one before the swap's first rename, and once the folder is wholly the old one
// it is removed; wholly the new one, it is renamed the note of the restore made (another suffix), which
// tells what the restore made until that was told (maintenance/backup.cpp). The restore holds its lock "<prefix><id><lock suffix>" from before the
// note is written until after it is removed, so that a restore under way, here or at another
// workstation, is told from one cut short (no process holds its lock).
inline constexpr const char *kRestoreNotePrefix = ".pivra-restore-";
inline constexpr const char *kRestoreNoteSuffix = ".note";
inline constexpr const char *kRestoreLockSuffix = ".lock";

// The status of an open or a creation refused because a restore's note stands in the archive's folder: a
// status of the program's archive layer, past those of the archive library (isam/vmx.h).
inline constexpr int kRestoreUnsettled = 116;

// What the refusal says, and what a start that could not settle the restore says.
inline constexpr const char *kRestoreUnsettledText =
    "Un ripristino interrotto non è stato ancora concluso: sarà concluso al prossimo avvio del programma";
// What the wait for a restore under way at another workstation awaits, as its window says it; and what a
// start says when that wait was left.
inline constexpr const char *kAwaitingRestoreText = "In attesa che un'altra postazione concluda un ripristino…";
inline constexpr const char *kRestoreUnderWayText =
    "Un ripristino è in corso in un'altra postazione: avviare di nuovo il programma quando sarà concluso";

// The notes of restores that stand in a folder.
enum class RestoreNotes {
    None,        // none
    UnderWay,    // only notes of restores under way: the lock of each is held, here or at another workstation
    Unsettled,   // the note of a restore cut short (no process holds its lock): a start settles it
};
RestoreNotes RestoreNotesIn(const std::string &folder);

// For tests: called with the path of each restore's note RestoreNotesIn finds, before it looks at the
// note's lock (a workstation whose look is held there while another's restore ends).
using RestoreNoteFoundHook = std::function<void(const std::string &note)>;
void SetRestoreNoteFoundHook(RestoreNoteFoundHook hook);

// Whether the note of a restore cut short stands in `folder` (a path ending with the separator).
bool RestoreUnsettled(const std::string &folder);

// Waits while the notes in `folder` are those of restores under way, each turn through the wait of the
// record locks (WaitForLockTurn, saying kAwaitingRestoreText); what stands then: None or Unsettled, or
// UnderWay when the wait was given up (the user left it, or the program's end was asked for).
RestoreNotes AwaitRestoresUnderWay(const std::string &folder);

// The folder of the archive or file at `path`, with its separator ("./" for a bare name).
std::string FolderOf(const std::string &path);

}  // namespace core
