// The calls of a file layer handed down to the layer underneath.
#include "isam/layer.h"

namespace isam::detail::layer {

namespace {

// A file underneath without methods was never opened, so there is nothing to close and the call
// succeeds. Nothing is freed here: both file objects lie in one block that SQLite owns.
int Close(sqlite3_file *f) {
    sqlite3_file *under = Under(f);
    return under->pMethods ? under->pMethods->xClose(under) : SQLITE_OK;
}
// The file underneath gets its own object, never f, because its methods cast the pointer to their
// own struct. The result code, a short read included, goes back unchanged.
int Read(sqlite3_file *f, void *buf, int amount, sqlite3_int64 offset) {
    return Under(f)->pMethods->xRead(Under(f), buf, amount, offset);
}
int Write(sqlite3_file *f, const void *buf, int amount, sqlite3_int64 offset) {
    return Under(f)->pMethods->xWrite(Under(f), buf, amount, offset);
}
int Truncate(sqlite3_file *f, sqlite3_int64 size) { return Under(f)->pMethods->xTruncate(Under(f), size); }
int Sync(sqlite3_file *f, int flags) { return Under(f)->pMethods->xSync(Under(f), flags); }
int FileSize(sqlite3_file *f, sqlite3_int64 *size) { return Under(f)->pMethods->xFileSize(Under(f), size); }
int Lock(sqlite3_file *f, int level) { return Under(f)->pMethods->xLock(Under(f), level); }
int Unlock(sqlite3_file *f, int level) { return Under(f)->pMethods->xUnlock(Under(f), level); }
int CheckReservedLock(sqlite3_file *f, int *out) { return Under(f)->pMethods->xCheckReservedLock(Under(f), out); }
int FileControl(sqlite3_file *f, int op, void *arg) { return Under(f)->pMethods->xFileControl(Under(f), op, arg); }
int SectorSize(sqlite3_file *f) { return Under(f)->pMethods->xSectorSize(Under(f)); }
int DeviceCharacteristics(sqlite3_file *f) { return Under(f)->pMethods->xDeviceCharacteristics(Under(f)); }
// The shared-memory and fetch methods are called without a look at the version of the file
// underneath, so its method table must have them too.
int ShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out) {
    return Under(f)->pMethods->xShmMap(Under(f), region, size, extend, out);
}
int ShmLock(sqlite3_file *f, int offset, int n, int flags) {
    return Under(f)->pMethods->xShmLock(Under(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file *f) { Under(f)->pMethods->xShmBarrier(Under(f)); }
int ShmUnmap(sqlite3_file *f, int deleteFlag) { return Under(f)->pMethods->xShmUnmap(Under(f), deleteFlag); }
int Fetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
    return Under(f)->pMethods->xFetch(Under(f), offset, amount, out);
}
int Unfetch(sqlite3_file *f, sqlite3_int64 offset, void *p) {
    return Under(f)->pMethods->xUnfetch(Under(f), offset, p);
}

int Delete(sqlite3_vfs *vfs, const char *path, int syncFolder) {
    return UnderOf(vfs)->xDelete(UnderOf(vfs), path, syncFolder);
}
int Access(sqlite3_vfs *vfs, const char *path, int flags, int *out) {
    return UnderOf(vfs)->xAccess(UnderOf(vfs), path, flags, out);
}
int FullPathname(sqlite3_vfs *vfs, const char *path, int size, char *out) {
    return UnderOf(vfs)->xFullPathname(UnderOf(vfs), path, size, out);
}
void *DlOpen(sqlite3_vfs *vfs, const char *path) { return UnderOf(vfs)->xDlOpen(UnderOf(vfs), path); }
void DlError(sqlite3_vfs *vfs, int size, char *out) { UnderOf(vfs)->xDlError(UnderOf(vfs), size, out); }
// A function that takes the layer, a library handle and a symbol name, and returns a pointer to a
// function.
void (*DlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))(void) {
    return UnderOf(vfs)->xDlSym(UnderOf(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs *vfs, void *handle) { UnderOf(vfs)->xDlClose(UnderOf(vfs), handle); }
int Randomness(sqlite3_vfs *vfs, int size, char *out) { return UnderOf(vfs)->xRandomness(UnderOf(vfs), size, out); }
int Sleep(sqlite3_vfs *vfs, int microseconds) { return UnderOf(vfs)->xSleep(UnderOf(vfs), microseconds); }
int CurrentTime(sqlite3_vfs *vfs, double *out) { return UnderOf(vfs)->xCurrentTime(UnderOf(vfs), out); }
int GetLastError(sqlite3_vfs *vfs, int size, char *out) {
    return UnderOf(vfs)->xGetLastError(UnderOf(vfs), size, out);
}
int CurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out) {
    return UnderOf(vfs)->xCurrentTimeInt64(UnderOf(vfs), out);
}

}  // namespace

// The entries are positional and must keep the order of sqlite3_io_methods. The table is returned
// by value, so a caller can replace entries in its own copy.
sqlite3_io_methods HandingDown() {
    return {3,        Close,     Read,   Write,  Truncate,          Sync,        FileSize,
            Lock,     Unlock,    CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
            ShmMap,   ShmLock,   ShmBarrier, ShmUnmap, Fetch, Unfetch};
}

// Stores the pointer to the methods, not a copy, so the table must outlive every file opened with
// it.
int OpenOver(sqlite3_vfs *under, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags,
             const sqlite3_io_methods *methods) {
    // Such a file has no File header, so Under and FlagsOf must not be used on it.
    if (!methods) return under->xOpen(under, name, f, flags, outFlags);
    auto *file = reinterpret_cast<File *>(f);
    file->base.pMethods = nullptr;
    // The first byte after the header: with a File of 24 bytes, the file underneath starts at
    // offset 24 of f.
    file->under = reinterpret_cast<sqlite3_file *>(file + 1);
    // The flags asked for, not those reported through outFlags.
    file->flags = flags;
    const int rc = under->xOpen(under, name, file->under, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. So the methods
    // underneath decide, not rc: what was left to close there is closed through this layer.
    if (file->under->pMethods) file->base.pMethods = methods;
    return rc;
}

// xOpen stays null here, so the layer cannot be registered before the caller sets it.
void LayOver(sqlite3_vfs &vfs, sqlite3_vfs *under, const char *name) {
    vfs = sqlite3_vfs{};
    vfs.iVersion = 2;
    // Room for both objects: a 24-byte File over a layer asking for 120 bytes makes 144.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + under->szOsFile;
    vfs.mxPathname = under->mxPathname;
    // Only the pointer is kept, so the name must live as long as the layer.
    vfs.zName = name;
    // UnderOf reads this back in every call handed down.
    vfs.pAppData = under;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
}

}  // namespace isam::detail::layer
