// The counting file layer: an SQLite VFS over the default one, whose files count their writes and syncs
// and whose removals count the unlink and, when SQLite asks for it, the sync of the folder.
#include "isam/faults.h"
#include "isam/layer.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <functional>
#include <map>
#include <string>

namespace isam::faults {

namespace {

std::atomic<int> g_failAt{0};
std::atomic<int> g_error{EIO};
std::atomic<int> g_counted{0};
std::atomic<bool> g_failed{false};
// Which synchronous writes count towards g_failAt: all of them, or only the folders' or the files' syncs;
// or the closes of journals, which are no synchronous writes.
enum class Counting { All, FolderSyncs, FileSyncs, JournalCloses };
std::atomic<Counting> g_counting{Counting::All};
std::atomic<int> g_syncs{0};
// What the write counted as failing does instead of failing: runs this, then goes on (KillAt, CallAt).
std::function<void()> g_call;

sqlite3_vfs g_vfs{};

// CallAtLock: the file name, the level and the call; the name of every database file open.
std::string g_lockName;
int g_lockLevel = 0;
std::function<void()> g_lockCall;
std::map<sqlite3_file *, std::string> g_databases;

namespace layer = detail::layer;

// Counts one synchronous write; true when it is the one that fails (errno is then set as the system
// would have set it).
bool FailsNow(Counting kind = Counting::All) {
    const int n = ++g_counted;
    if (g_counting != Counting::All) {
        if (kind != g_counting || ++g_syncs != g_failAt.load()) return false;
    } else if (n != g_failAt.load()) {
        return false;
    }
    if (g_call) {
        g_call();
        return false;
    }
    g_failed = true;
    errno = g_error.load();
    return true;
}

// What the system's layer of SQLite reports to its log at a failing call of `call` on `path` ("fsync",
// "unlink", "close"; a write's failure it does not report).
void Report(int code, const char *call, const char *path) {
    sqlite3_log(code, "os_unix.c:%d: (%d) %s(%s) - %s", __LINE__, g_error.load(), call, path ? path : "",
                std::strerror(g_error.load()));
}

int Write(sqlite3_file *f, const void *buf, int amount, sqlite3_int64 offset) {
    if (FailsNow()) return g_error == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return layer::Under(f)->pMethods->xWrite(layer::Under(f), buf, amount, offset);
}
// The syncs are counted and not made: a test's files need not outlast a crash, and a test that fails
// every sync of a posting in turn would otherwise wait for the disk most of its time.
int Sync(sqlite3_file *, int) {
    if (!FailsNow(Counting::FileSyncs)) return SQLITE_OK;
    Report(SQLITE_IOERR_FSYNC, "fsync", "");
    return SQLITE_IOERR_FSYNC;
}
// A journal's close that fails is reported to the log, and SQLite goes on as if it had not: the file is
// closed all the same.
int Close(sqlite3_file *f) {
    g_databases.erase(f);
    const int rc = layer::HandingDown().xClose(f);
    if ((layer::FlagsOf(f) & SQLITE_OPEN_MAIN_JOURNAL) && g_counting == Counting::JournalCloses &&
        ++g_syncs == g_failAt.load()) {
        g_failed = true;
        Report(SQLITE_IOERR_CLOSE, "close", "");
    }
    return rc;
}

int Lock(sqlite3_file *f, int level) {
    if (level == g_lockLevel && g_lockCall) {
        const auto it = g_databases.find(f);
        if (it != g_databases.end() && it->second == g_lockName) std::exchange(g_lockCall, nullptr)();
    }
    return layer::Under(f)->pMethods->xLock(layer::Under(f), level);
}

const sqlite3_io_methods kMethods = [] {
    sqlite3_io_methods methods = layer::HandingDown();
    methods.xLock = Lock;
    methods.xClose = Close;
    methods.xWrite = Write;
    methods.xSync = Sync;
    return methods;
}();

int Open(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags) {
    const int rc = layer::OpenOver(layer::UnderOf(vfs), name, f, flags, outFlags, &kMethods);
    const std::string path = name ? name : "";
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB)) g_databases[f] = path.substr(path.rfind('/') + 1);
    return rc;
}

int Delete(sqlite3_vfs *vfs, const char *path, int syncFolder) {
    sqlite3_vfs *under = layer::UnderOf(vfs);
    if (FailsNow()) {
        Report(SQLITE_IOERR_DELETE, "unlink", path);
        return SQLITE_IOERR_DELETE;
    }
    const int rc = under->xDelete(under, path, 0);
    if (rc != SQLITE_OK || !syncFolder) return rc;
    // The sync of the folder, as SQLite's own layer makes it after a removal (counted, not made).
    if (!FailsNow(Counting::FolderSyncs)) return SQLITE_OK;
    Report(SQLITE_IOERR_DIR_FSYNC, "fsync", path);
    return SQLITE_IOERR_DIR_FSYNC;
}

}  // namespace

void Install() {
    if (g_vfs.zName) return;
    layer::LayOver(g_vfs, sqlite3_vfs_find(nullptr), "pivra-counting");
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    sqlite3_vfs_register(&g_vfs, 1);
}

namespace {

// A failure counted apart from the synchronous writes: the `failAt`-th call of Now() since Arm fails with
// `error`.
struct CountedFailure {
    std::atomic<int> failAt{0};
    std::atomic<int> count{0};
    std::atomic<int> error{EIO};

    void Arm(int at, int err) {
        failAt = 0;
        count = 0;
        error = err;
        failAt = at;
    }
    bool Now() {
        if (failAt == 0 || ++count != failAt.load()) return false;
        g_failed = true;
        errno = error.load();
        return true;
    }
};

CountedFailure g_creation;
CountedFailure g_placing;

}  // namespace

void FailAt(int failAt, int error) {
    g_creation.failAt = 0;
    g_call = nullptr;
    g_failAt = failAt;
    g_error = error;
    g_counted = 0;
    g_failed = false;
    g_counting = Counting::All;
    g_syncs = 0;
}

void FailCreationAt(int failAt, int error) {
    FailAt(0, 0);
    g_creation.Arm(failAt, error);
}

bool CreationFails() { return g_creation.Now(); }

void FailFolderSyncAt(int failAt, int error) {
    FailAt(failAt, error);
    g_counting = Counting::FolderSyncs;
}

void FailFileSyncAt(int failAt, int error) {
    FailAt(failAt, error);
    g_counting = Counting::FileSyncs;
}

void FailJournalCloseAt(int failAt, int error) {
    FailAt(failAt, error);
    g_counting = Counting::JournalCloses;
}

namespace {

std::atomic<int> g_placingKill{0};
std::atomic<int> g_placingSteps{0};
std::atomic<std::uint64_t> g_device{0};

}  // namespace

void KillAtPlacing(int step) {
    g_placingSteps = 0;
    g_placingKill = step;
}

void FailPlacingAt(int failAt, int error) {
    g_failed = false;
    g_placing.Arm(failAt, error);
}

bool PlacingFails() { return g_placing.Now(); }

void PlacingStep() {
    if (g_placingKill != 0 && ++g_placingSteps == g_placingKill.load()) ::raise(SIGKILL);
}

void SeeFilesOnDevice(std::uint64_t device) { g_device = device; }

std::uint64_t DeviceSeen() { return g_device; }

namespace {

std::string g_refusedRemoval;

}  // namespace

void RefuseRemoval(const std::string &fileName) { g_refusedRemoval = fileName; }

bool RemovalRefused(const std::string &path) {
    if (g_refusedRemoval.empty() || path.size() < g_refusedRemoval.size() ||
        path.compare(path.size() - g_refusedRemoval.size(), g_refusedRemoval.size(), g_refusedRemoval) != 0)
        return false;
    const std::size_t at = path.size() - g_refusedRemoval.size();
    if (at != 0 && path[at - 1] != '/') return false;
    errno = EACCES;
    return true;
}

void KillAt(int killAt) {
    CallAt(killAt, [] { ::raise(SIGKILL); });
}

void CallAt(int callAt, std::function<void()> call) {
    FailAt(callAt, 0);
    g_call = std::move(call);
}

void CallAtLock(const std::string &fileName, int level, std::function<void()> call) {
    g_lockName = fileName;
    g_lockLevel = level;
    g_lockCall = fileName.empty() ? nullptr : std::move(call);
}

int Counted() { return g_counted; }

bool Failed() { return g_failed; }

}  // namespace isam::faults
