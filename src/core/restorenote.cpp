#include "core/restorenote.h"

#include "core/counters.h"
#include "core/works.h"

#include "platform/seams.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace core {

namespace {

platform::Seam<RestoreNoteFoundHook> &NoteFound() {
    static platform::Seam<RestoreNoteFoundHook> hook("core::SetRestoreNoteFoundHook");
    return hook;
}

}  // namespace

void SetRestoreNoteFoundHook(RestoreNoteFoundHook hook) { NoteFound() = std::move(hook); }

RestoreNotes RestoreNotesIn(const std::string &folder) {
    const std::string dir = folder.empty() ? "./" : folder;
    DIR *d = ::opendir(dir.c_str());
    if (!d) return RestoreNotes::None;
    const std::size_t prefix = std::strlen(kRestoreNotePrefix), suffix = std::strlen(kRestoreNoteSuffix);
    RestoreNotes notes = RestoreNotes::None;
    while (notes != RestoreNotes::Unsettled) {
        const dirent *e = ::readdir(d);
        if (!e) break;
        const std::size_t length = std::strlen(e->d_name);
        if (length <= prefix + suffix || std::strncmp(e->d_name, kRestoreNotePrefix, prefix) != 0 ||
            std::strcmp(e->d_name + length - suffix, kRestoreNoteSuffix) != 0)
            continue;
        const std::string note = dir + e->d_name;
        if (NoteFound()) NoteFound()(note);
        // The restore that wrote the note holds its lock while it runs, and removes the note before it lets
        // the lock go: with no lock held, the folder is looked at again, and only a note that stands still
        // is of a restore cut short; one gone meanwhile was of a restore that ended.
        const std::string lock = dir + std::string(e->d_name, length - suffix) + kRestoreLockSuffix;
        struct stat st {};
        if (WorkUnderWay(lock)) notes = RestoreNotes::UnderWay;
        else if (::lstat(note.c_str(), &st) == 0 || errno != ENOENT) notes = RestoreNotes::Unsettled;
    }
    ::closedir(d);
    return notes;
}

bool RestoreUnsettled(const std::string &folder) { return RestoreNotesIn(folder) == RestoreNotes::Unsettled; }

RestoreNotes AwaitRestoresUnderWay(const std::string &folder) {
    RestoreNotes notes = RestoreNotesIn(folder);
    while (notes == RestoreNotes::UnderWay && WaitForLockTurn(kAwaitingRestoreText)) notes = RestoreNotesIn(folder);
    return notes;
}

std::string FolderOf(const std::string &path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace core
