// The library's own SQLite file layer, laid over the system's and made the process's default before any
// connection is opened, so that every connection of the process goes through it.
//
// The workstations sharing a data folder may reach it by paths of their own (a mount each), and a commit
// over several archives names its files by its writer's paths: each archive's journal names the
// super-journal, and the super-journal lists the journals. SQLite's playback of a hot journal looks for
// the super-journal it names: one that does not exist means that the commit is over, and the journal is
// dropped without a rollback. After the rollback it looks for each journal the super-journal lists and
// removes the super-journal once none of them names it any more. At another workstation the writer's
// paths lead nowhere, or elsewhere; so here
// - a super-journal not found as written is looked for by its file name (a random one, "-mj" and
//   hexadecimal digits) in the folder of the journal being played back, then in the folders of the
//   databases this process has opened;
// - while a super-journal found so is read, the journals it lists in its writer's folder are looked for
//   in the folder it was found in, and only there (the writer's path may lead to another folder here);
//   journals are never looked for elsewhere at any other time (a journal of this process's own
//   databases is where SQLite says);
// - a file is never created, and no file of this process's own commits is looked for, away from its
//   path: a name is looked for elsewhere only when it does not stand as written, and only when it is
//   opened without being created.
// Each workstation so rolls back another's commit cut short as SQLite rolls it back for its writer, and
// keeps the super-journal while any journal still names it.
#include "isam/internal.h"
#include "isam/layer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace isam::detail {

namespace {

namespace layer = detail::layer;

sqlite3_vfs g_layer{};

struct Places {
    std::mutex mutex;
    std::vector<std::string> folders;                  // of the databases opened, the latest first
    std::map<std::string, std::string> foundIn;        // a writer's folder -> where its super-journal was found
    std::set<std::string> paths;                       // the paths looked up and opened (SQLite's layer keeps them)
};

Places &Known() {
    static Places *places = new Places;
    return *places;
}

// The folder of the journal opened last on this thread: the one being played back.
thread_local std::string t_journalFolder;
// While a super-journal is read on this thread: its writer's folder and where it was found here.
thread_local std::string t_readWriterFolder;
thread_local std::string t_readFoundIn;

std::string NameOf(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// Where the super-journal `path` (a writer's) stands here; empty when it stands as written or nowhere.
std::string SuperJournalHere(const std::string &path) {
    if (FileExists(path)) return {};
    const std::string name = NameOf(path), writerFolder = FolderOf(path);
    Places &known = Known();
    std::lock_guard<std::mutex> lock(known.mutex);
    std::vector<std::string> folders{t_journalFolder};
    if (auto it = known.foundIn.find(writerFolder); it != known.foundIn.end()) folders.push_back(it->second);
    folders.insert(folders.end(), known.folders.begin(), known.folders.end());
    for (const std::string &folder : folders)
        if (!folder.empty() && folder != writerFolder && FileExists(folder + name)) return folder + name;
    return {};
}

// Where the journal `path`, listed by the super-journal being read on this thread, stands here; empty
// when it is to be looked for as written.
std::string ListedJournalHere(const std::string &path) {
    if (t_readWriterFolder.empty()) return {};
    const std::string writerFolder = FolderOf(path);
    if (writerFolder == t_readWriterFolder) return t_readFoundIn + NameOf(path);
    // A journal in another folder of the writer: in the folder here where a super-journal of that folder
    // was found, if one was.
    Places &known = Known();
    std::lock_guard<std::mutex> lock(known.mutex);
    if (auto it = known.foundIn.find(writerFolder); it != known.foundIn.end()) return it->second + NameOf(path);
    return {};
}

// The path at which SQLite's `path` is looked for here; empty for the path itself.
std::string Here(const char *path) {
    if (!path) return {};
    const std::string written = path;
    const std::string name = NameOf(written);
    if (IsSuperJournalName(name)) return SuperJournalHere(written);
    if (IsJournalName(name)) return ListedJournalHere(written);
    return {};
}

// A path kept for as long as the process runs: SQLite's layer keeps the name of an open file.
const char *Kept(const std::string &path) {
    Places &known = Known();
    std::lock_guard<std::mutex> lock(known.mutex);
    return known.paths.insert(path).first->c_str();
}

void NoteFolderOfDatabase(const std::string &folder) {
    Places &known = Known();
    std::lock_guard<std::mutex> lock(known.mutex);
    auto &folders = known.folders;
    folders.erase(std::remove(folders.begin(), folders.end(), folder), folders.end());
    folders.insert(folders.begin(), folder);
    if (folders.size() > 32) folders.pop_back();
}

// A super-journal read: while it is open, the journals it lists are looked for where it stands.
int CloseReadSuperJournal(sqlite3_file *f) {
    t_readWriterFolder.clear();
    t_readFoundIn.clear();
    return layer::HandingDown().xClose(f);
}

const sqlite3_io_methods kReadSuperJournal = [] {
    sqlite3_io_methods methods = layer::HandingDown();
    methods.xClose = CloseReadSuperJournal;
    return methods;
}();

int Open(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags) {
    sqlite3_vfs *under = layer::UnderOf(vfs);
    if (!name) return layer::OpenOver(under, name, f, flags, outFlags, nullptr);
    const std::string path = name;
    if (flags & SQLITE_OPEN_MAIN_DB) NoteFolderOfDatabase(FolderOf(path));
    if (flags & SQLITE_OPEN_MAIN_JOURNAL) t_journalFolder = FolderOf(path);
    // SQLite opens the super-journal and the journals it lists (these too) as super-journals to read them.
    if (!(flags & SQLITE_OPEN_SUPER_JOURNAL) || (flags & SQLITE_OPEN_CREATE))
        return layer::OpenOver(under, name, f, flags, outFlags, nullptr);
    const std::string here = Here(name);
    const std::string opened = here.empty() ? path : here;
    if (!IsSuperJournalName(NameOf(path)))
        return layer::OpenOver(under, here.empty() ? name : Kept(here), f, flags, outFlags, nullptr);
    const int rc = layer::OpenOver(under, Kept(opened), f, flags, outFlags, &kReadSuperJournal);
    if (rc == SQLITE_OK) {
        t_readWriterFolder = FolderOf(path);
        t_readFoundIn = FolderOf(opened);
        if (!here.empty()) {
            Places &known = Known();
            std::lock_guard<std::mutex> lock(known.mutex);
            known.foundIn[t_readWriterFolder] = t_readFoundIn;
        }
    }
    return rc;
}

int Access(sqlite3_vfs *vfs, const char *path, int flags, int *out) {
    const std::string here = Here(path);
    return layer::UnderOf(vfs)->xAccess(layer::UnderOf(vfs), here.empty() ? path : here.c_str(), flags, out);
}

int Delete(sqlite3_vfs *vfs, const char *path, int syncFolder) {
    const std::string here = Here(path);
    return layer::UnderOf(vfs)->xDelete(layer::UnderOf(vfs), here.empty() ? path : here.c_str(), syncFolder);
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
