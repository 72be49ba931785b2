// The counting file layer: an SQLite VFS over the default one, whose files count their writes and syncs
// and whose removals count the unlink and, when SQLite asks for it, the sync of the folder.
#include "isam/faults.h"
#include "isam/internal.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>

namespace isam::faults {

namespace {

std::atomic<int> g_failAt{0};
std::atomic<int> g_error{EIO};
std::atomic<int> g_counted{0};
std::atomic<bool> g_failed{false};
// Which synchronous writes count towards g_failAt: all of them, or only the folders' or the files' syncs.
enum class Counting { All, FolderSyncs, FileSyncs };
std::atomic<Counting> g_counting{Counting::All};
std::atomic<int> g_syncs{0};

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs{};

// Counts one synchronous write; true when it is the one that fails (errno is then set as the system
// would have set it).
bool FailsNow(Counting kind = Counting::All) {
    const int n = ++g_counted;
    if (g_counting != Counting::All) {
        if (kind != g_counting || ++g_syncs != g_failAt.load()) return false;
    } else if (n != g_failAt.load()) {
        return false;
    }
    g_failed = true;
    errno = g_error.load();
    // Noted as the system's layer of SQLite notes it at a failing call.
    detail::NoteStorageErrno(g_error.load());
    return true;
}

struct File {
    sqlite3_file base;
    sqlite3_file *real;   // placed right after this struct, in the same allocation
};

sqlite3_file *Real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }

int Close(sqlite3_file *f) {
    sqlite3_file *real = Real(f);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file *f, void *buf, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}
int Write(sqlite3_file *f, const void *buf, int amount, sqlite3_int64 offset) {
    if (FailsNow()) return g_error == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}
int Truncate(sqlite3_file *f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
// The syncs are counted and not made: a test's files need not outlast a crash, and a test that fails
// every sync of a posting in turn would otherwise wait for the disk most of its time.
int Sync(sqlite3_file *, int) { return FailsNow(Counting::FileSyncs) ? SQLITE_IOERR_FSYNC : SQLITE_OK; }
int FileSize(sqlite3_file *f, sqlite3_int64 *size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file *f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file *f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file *f, int *out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file *f, int op, void *arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file *f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file *f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file *f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file *f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file *f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file *f, sqlite3_int64 offset, void *p) { return Real(f)->pMethods->xUnfetch(Real(f), offset, p); }

const sqlite3_io_methods kMethods = {3,        Close,     Read,   Write,   Truncate,   Sync,
                                     FileSize, Lock,      Unlock, CheckReservedLock, FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                     ShmUnmap, Fetch,     Unfetch};

int Open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags) {
    auto *file = reinterpret_cast<File *>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (file->real->pMethods) file->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs *, const char *path, int syncFolder) {
    if (FailsNow()) return SQLITE_IOERR_DELETE;
    const int rc = g_real->xDelete(g_real, path, 0);
    if (rc != SQLITE_OK || !syncFolder) return rc;
    // The sync of the folder, as SQLite's own layer makes it after a removal (counted, not made).
    return FailsNow(Counting::FolderSyncs) ? SQLITE_IOERR_DIR_FSYNC : SQLITE_OK;
}

int Access(sqlite3_vfs *, const char *path, int flags, int *out) { return g_real->xAccess(g_real, path, flags, out); }
int FullPathname(sqlite3_vfs *, const char *path, int size, char *out) {
    return g_real->xFullPathname(g_real, path, size, out);
}
void *DlOpen(sqlite3_vfs *, const char *path) { return g_real->xDlOpen(g_real, path); }
void DlError(sqlite3_vfs *, int size, char *out) { g_real->xDlError(g_real, size, out); }
void (*DlSym(sqlite3_vfs *, void *handle, const char *symbol))(void) { return g_real->xDlSym(g_real, handle, symbol); }
void DlClose(sqlite3_vfs *, void *handle) { g_real->xDlClose(g_real, handle); }
int Randomness(sqlite3_vfs *, int size, char *out) { return g_real->xRandomness(g_real, size, out); }
int Sleep(sqlite3_vfs *, int microseconds) { return g_real->xSleep(g_real, microseconds); }
int CurrentTime(sqlite3_vfs *, double *out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs *, int size, char *out) { return g_real->xGetLastError(g_real, size, out); }
int CurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out) { return g_real->xCurrentTimeInt64(g_real, out); }

}  // namespace

void Install() {
    if (g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "pivra-counting";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xDlOpen = DlOpen;
    g_vfs.xDlError = DlError;
    g_vfs.xDlSym = DlSym;
    g_vfs.xDlClose = DlClose;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&g_vfs, 1);
}

void FailAt(int failAt, int error) {
    g_failAt = failAt;
    g_error = error;
    g_counted = 0;
    g_failed = false;
    g_counting = Counting::All;
    g_syncs = 0;
}

void FailFolderSyncAt(int failAt, int error) {
    FailAt(failAt, error);
    g_counting = Counting::FolderSyncs;
}

void FailFileSyncAt(int failAt, int error) {
    FailAt(failAt, error);
    g_counting = Counting::FileSyncs;
}

int Counted() { return g_counted; }

bool Failed() { return g_failed; }

}  // namespace isam::faults
