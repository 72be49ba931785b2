// A restore's swap that is not finished keeps the books of its data folder closed: while the note of
// its swap stands there, no archive of that folder is opened or created for work, by this process or by
// the program at any other workstation, until a start settles it.
#pragma once

#include <string>

namespace core {

// The note of a restore's swap in the data folder: "<prefix><id><suffix>". It is written under another
// name and renamed to this one before the swap's first rename, and removed once the folder is wholly
// the old or wholly the new one.
inline constexpr const char *kRestoreNotePrefix = ".pivra-restore-";
inline constexpr const char *kRestoreNoteSuffix = ".note";

// The status of an open or a creation refused because a restore's note stands in the archive's folder: a
// status of the program's archive layer, past those of the archive library (isam/vmx.h).
inline constexpr int kRestoreUnsettled = 116;

// What the refusal says, and what a start that could not settle the restore says.
inline constexpr const char *kRestoreUnsettledText =
    "Un ripristino interrotto non è stato ancora concluso: sarà concluso al prossimo avvio del programma";

// Whether the note of a restore stands in `folder` (a path ending with the separator).
bool RestoreUnsettled(const std::string &folder);

// The folder of the archive or file at `path`, with its separator ("./" for a bare name).
std::string FolderOf(const std::string &path);

}  // namespace core
