// The library's own SQLite file layer, laid over the system's and made the process's default before any
// connection is opened, so that every connection of the process goes through it.
//
// Every archive of the program lies in the one data folder, and so does every journal and super-journal
// of its commits. A commit over several archives names its files by its writer's paths: each archive's
// journal names the super-journal, and the super-journal lists the journals. The workstations sharing the
// folder reach it by paths of their own, and at another workstation a writer's path may lead nowhere, to
// a folder of that workstation's own that holds archives of the same names, or (in a damaged or crafted
// journal) anywhere at all. SQLite's playback of a hot journal looks for the super-journal it names, and
// after the rollback reads the super-journal, looks for each journal it lists, and removes it once none
// of them names it any more. So here, whatever path was written:
// - the super-journal that a journal being played back names is looked for by its file name in the
//   folder of that journal, and only there;
// - while a super-journal is read, each journal it lists is looked for by its file name in the folder of
//   the super-journal, and only there;
// - a name that is not of the program's shape ("<archive>.ISD-mj" and hexadecimal digits for a
//   super-journal, "<archive>.ISD-journal" for a journal), or that names something else than a file there
//   (a link, a folder), is not followed: it is answered as a file that stands and holds nothing; nothing
//   is opened for it, and its removal removes nothing. A journal naming such a super-journal is so rolled
//   back, as SQLite rolls back a journal whose super-journal name it cannot read (its archive comes back
//   to what it held before that write); and a super-journal that lists such a name is never removed;
// - a super-journal that a journal of its folder still names by its file name is never removed;
// - a super-journal of this process's own commit stands where SQLite created it until SQLite removes it,
//   and is used there; nothing is ever created away from its path.
// SQLite's own reading then holds at every workstation: a super-journal that stands means that its commit
// did not land (its journals are rolled back); one absent from the journal's folder was removed at the
// commit point, after every archive of the commit was written, or once no journal named it any more.
#include "isam/internal.h"
#include "isam/layer.h"

#include <cstring>
#include <mutex>
#include <set>

namespace isam::detail {

namespace {

namespace layer = detail::layer;

sqlite3_vfs g_layer{};

struct Known {
    std::mutex mutex;
    std::set<std::string> own;     // the super-journals this process created and has not removed
    std::set<std::string> paths;   // the paths opened in place of another (SQLite's layer keeps the name)
};

Known &Process() {
    static Known *known = new Known;
    return *known;
}

// The journal opened last on this thread to be played back: its folder, and the super-journal it names,
// as written (empty when it names none).
thread_local std::string t_playedFolder;
thread_local std::string t_playedNames;
// While a super-journal is read on this thread: its folder.
thread_local std::string t_readFolder;

// Where SQLite's path is served here.
struct Place {
    enum Kind { AsWritten, There, NotFollowed } kind = AsWritten;
    std::string path;   // There: the file in the folder
};

// The file `name` in `folder`, when the name is of the program's shape (`shaped`) and nothing but a file
// stands there, else nothing followed.
Place Within(const std::string &folder, const std::string &name, bool shaped) {
    const std::string there = folder + name;
    struct stat st {};
    if (!shaped || folder.empty() || (::lstat(there.c_str(), &st) == 0 && !S_ISREG(st.st_mode)))
        return {Place::NotFollowed, {}};
    return {Place::There, there};
}

bool Own(const std::string &path) {
    Known &known = Process();
    std::lock_guard<std::mutex> lock(known.mutex);
    return known.own.count(path) > 0;
}

Place PlaceOf(const char *path) {
    if (!path) return {};
    const std::string written = path, name = NameOf(written);
    // While a super-journal is read, SQLite looks for and opens nothing but the journals it lists.
    if (!t_readFolder.empty()) return Within(t_readFolder, name, IsJournalName(name));
    if (t_playedNames.empty() || written != t_playedNames || Own(written)) return {};
    return Within(t_playedFolder, name, IsSuperJournalName(name));
}

// A path kept for as long as the process runs: SQLite's layer keeps the name of an open file.
const char *Kept(const std::string &path) {
    Known &known = Process();
    std::lock_guard<std::mutex> lock(known.mutex);
    return known.paths.insert(path).first->c_str();
}

// A super-journal read: while it is open, the journals it lists are looked for in its folder.
int CloseReadSuperJournal(sqlite3_file *f) {
    t_readFolder.clear();
    return layer::HandingDown().xClose(f);
}

const sqlite3_io_methods kReadSuperJournal = [] {
    sqlite3_io_methods methods = layer::HandingDown();
    methods.xClose = CloseReadSuperJournal;
    return methods;
}();

// A name not followed, opened: a file that holds nothing, read-only, with no file underneath.
int NothingClose(sqlite3_file *) { return SQLITE_OK; }
int NothingRead(sqlite3_file *, void *buf, int amount, sqlite3_int64) {
    if (amount <= 0) return SQLITE_OK;
    std::memset(buf, 0, static_cast<std::size_t>(amount));
    return SQLITE_IOERR_SHORT_READ;
}
int NothingWrite(sqlite3_file *, const void *, int, sqlite3_int64) { return SQLITE_READONLY; }
int NothingTruncate(sqlite3_file *, sqlite3_int64) { return SQLITE_READONLY; }
int NothingSync(sqlite3_file *, int) { return SQLITE_OK; }
int NothingSize(sqlite3_file *, sqlite3_int64 *size) {
    *size = 0;
    return SQLITE_OK;
}
int NothingLock(sqlite3_file *, int) { return SQLITE_OK; }
int NothingReserved(sqlite3_file *, int *out) {
    *out = 0;
    return SQLITE_OK;
}
int NothingControl(sqlite3_file *, int, void *) { return SQLITE_NOTFOUND; }
int NothingSector(sqlite3_file *) { return 512; }
int NothingCharacteristics(sqlite3_file *) { return 0; }

const sqlite3_io_methods kNothing = {
    1,           NothingClose,   NothingRead,    NothingWrite,   NothingTruncate, NothingSync,
    NothingSize, NothingLock,    NothingLock,    NothingReserved, NothingControl, NothingSector,
    NothingCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int OpenNothing(sqlite3_file *f, int *outFlags) {
    auto *file = reinterpret_cast<layer::File *>(f);
    file->under = nullptr;
    file->flags = SQLITE_OPEN_READONLY;
    file->base.pMethods = &kNothing;
    if (outFlags) *outFlags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int Open(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags) {
    sqlite3_vfs *under = layer::UnderOf(vfs);
    if (!name) return layer::OpenOver(under, name, f, flags, outFlags, nullptr);
    if (flags & SQLITE_OPEN_MAIN_JOURNAL) {
        // Opened without being created, a journal is one to be played back (a hot one).
        t_playedFolder = FolderOf(name);
        t_playedNames = (flags & SQLITE_OPEN_CREATE) ? std::string() : SuperJournalNamedBy(name);
    }
    // SQLite opens a super-journal, and the journals it lists (these too), as super-journals to read them.
    if (!(flags & SQLITE_OPEN_SUPER_JOURNAL)) return layer::OpenOver(under, name, f, flags, outFlags, nullptr);
    if (flags & SQLITE_OPEN_CREATE) {
        const int rc = layer::OpenOver(under, name, f, flags, outFlags, nullptr);
        if (rc == SQLITE_OK) {
            Known &known = Process();
            std::lock_guard<std::mutex> lock(known.mutex);
            known.own.insert(name);
        }
        return rc;
    }
    const bool listed = !t_readFolder.empty();
    const Place place = PlaceOf(name);
    if (place.kind == Place::NotFollowed) return OpenNothing(f, outFlags);
    const char *opened = place.kind == Place::There ? Kept(place.path) : name;
    if (listed) return layer::OpenOver(under, opened, f, flags, outFlags, nullptr);
    const int rc = layer::OpenOver(under, opened, f, flags, outFlags, &kReadSuperJournal);
    if (rc == SQLITE_OK) t_readFolder = FolderOf(opened);
    return rc;
}

int Access(sqlite3_vfs *vfs, const char *path, int flags, int *out) {
    const Place place = PlaceOf(path);
    if (place.kind == Place::NotFollowed) {
        *out = 1;
        return SQLITE_OK;
    }
    sqlite3_vfs *under = layer::UnderOf(vfs);
    return under->xAccess(under, place.kind == Place::There ? place.path.c_str() : path, flags, out);
}

int Delete(sqlite3_vfs *vfs, const char *path, int syncFolder) {
    sqlite3_vfs *under = layer::UnderOf(vfs);
    const Place place = PlaceOf(path);
    if (place.kind == Place::NotFollowed) return SQLITE_OK;
    if (place.kind == Place::There) {
        // Another's super-journal that none of the journals it lists names any more (by the path written);
        // one that a journal of its folder still names by its file name stays, and so does one that lists
        // a name not followed (not the program's).
        std::vector<std::string> listed;
        if (!ReadListedJournals(place.path, listed) || NamedByAJournal(place.path)) return SQLITE_OK;
        return under->xDelete(under, place.path.c_str(), syncFolder);
    }
    const int rc = under->xDelete(under, path, syncFolder);
    if (path && (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT)) {
        Known &known = Process();
        std::lock_guard<std::mutex> lock(known.mutex);
        known.own.erase(path);
    }
    return rc;
}

}  // namespace

void InstallSharedFolderLayer() {
    if (g_layer.zName) return;
    layer::LayOver(g_layer, sqlite3_vfs_find(nullptr), "pivra-shared-folder");
    g_layer.xOpen = Open;
    g_layer.xAccess = Access;
    g_layer.xDelete = Delete;
    sqlite3_vfs_register(&g_layer, 1);
}

}  // namespace isam::detail
