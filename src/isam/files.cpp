// The file set of an archive: finding it without regard to case, creating, opening and closing it,
// and the operations on the whole set (kill, rebuild) that no other process may have open.
#include "isam/datafile.h"
#include "isam/faults.h"
#include "isam/internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace isam::detail {

namespace {

std::string ToLowerAscii(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void SplitPath(const std::string &base, std::string &dir, std::string &name) {
    const auto slash = base.find_last_of('/');
    if (slash == std::string::npos) {
        dir = ".";
        name = base;
    } else {
        dir = base.substr(0, slash + 1);
        name = base.substr(slash + 1);
    }
}

// The base path under which a new archive is written: the directory as given, the name in lower case.
std::string NewBase(const std::string &base) {
    std::string dir, name;
    SplitPath(base, dir, name);
    return (base.find('/') == std::string::npos ? std::string() : dir) + ToLowerAscii(name);
}

int CreateSchema(sqlite3 *db, const std::string &specText, const FieldSpec &spec, int keyLength) {
    const std::string sql = "BEGIN;" + SchemaSql(spec, keyLength);
    if (int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) return StatusOf(rc);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO meta VALUES(?,?)", -1, &s, nullptr) != SQLITE_OK) return kStorageError;
    int st = kOk;
    const std::pair<std::string, std::string> rows[] = {{"format", std::to_string(kFormatVersion)},
                                                        {"key_length", std::to_string(keyLength)},
                                                        {"field_spec", specText},
                                                        {"next_seq", "1"}};
    for (const auto &[name, value] : rows) {
        BindText(s, 1, name);
        BindText(s, 2, value);
        if (int rc = sqlite3_step(s); rc != SQLITE_DONE) st = StatusOf(rc);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    if (st == kOk) st = StatusOf(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    return st;
}

// Closes the connections this process keeps on the archive whose data file is `isd` while no handle
// holds it: its idle connection, and the postings' connection it is attached to. kInUse when a handle of
// this process has it open or the posting under way holds it.
int LetGo(const std::string &isd) {
    auto &reg = Reg();
    const std::string real = RealPath(isd);
    if (auto it = reg.archives.find(real); it != reg.archives.end() && !it->second.expired()) return kInUse;
    if (!DropPostingConnection(real)) return kInUse;
    DropIdle(real);
    return kOk;
}

// Takes byte 0 of the archive's lock file exclusively without waiting, once this process holds it no
// more: the descriptor that holds it goes to `fd` (-1 when the set has no lock file).
int TakeExclusive(const std::string &isd, int &fd) {
    fd = -1;
    // Idle connections of this process go first: closing their descriptors later would drop the lock.
    if (int st = LetGo(isd); st != kOk) return st;
    const std::string isf = FindFile(BaseOf(isd), ".ISF");
    if (isf.empty()) return kOk;
    fd = ::open(isf.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return StatusOfErrno(errno);
    if (!LockByte(fd, 0, F_WRLCK, false)) {
        ::close(fd);
        fd = -1;
        return kInUse;
    }
    return kOk;
}

// Runs `work` on an archive that no process has open, holding byte 0 of its lock file exclusively.
template <typename Work>
int WithArchiveExclusive(const std::string &fileName, Work work) {
    const std::string isd = FindFile(fileName, ".ISD");
    if (isd.empty()) return kFileNotFound;
    int fd = -1;
    if (int st = TakeExclusive(isd, fd); st != kOk) return st;
    const int st = work(isd, FindFile(BaseOf(isd), ".ISF"));
    if (fd >= 0) ::close(fd);
    return st;
}

// An order of writing that has no room left after its last record (a damaged place at the largest
// value, or one below the first) is renumbered from 1 in the order the records stand.
int RenumberIfNoRoom(Archive &a) {
    {
        sqlite3_stmt *s = a.Get("SELECT coalesce(min(seq), 1), coalesce(max(seq), 0) FROM records");
        if (!s) return kNotAnArchive;
        ResetGuard guard{s};
        if (sqlite3_step(s) != SQLITE_ROW) return kNotAnArchive;
        if (sqlite3_column_int64(s, 0) >= 1 && sqlite3_column_int64(s, 1) <= kLastSeq) return kOk;
    }
    std::string columns;
    for (const std::string &column : RecordColumns(a)) columns += (columns.empty() ? "" : ",") + column;
    // The rows in their order go to a table of their own, whose row numbers run from 1, and come back
    // under those numbers.
    const std::string sql = "DROP TABLE IF EXISTS temp.renumbered;"
                            "CREATE TEMP TABLE renumbered AS SELECT " + columns + " FROM records ORDER BY seq;"
                            "DELETE FROM records;"
                            "INSERT INTO records(" + columns + ",seq) SELECT " + columns +
                            ",rowid FROM temp.renumbered ORDER BY rowid;"
                            "DROP TABLE temp.renumbered;";
    return a.Exec(sql.c_str());
}

// Every key column computed again from the stored values and every index created afresh, in one
// transaction on the archive's own connection.
int RebuildIndexes(Archive &a) {
    // The indexes go first: a damaged or missing one must not stand in the way of the rest.
    std::vector<std::string> names;
    {
        sqlite3_stmt *s = a.Get("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='records' "
                                "AND sql IS NOT NULL");
        if (!s) return kNotAnArchive;
        ResetGuard guard{s};
        while (sqlite3_step(s) == SQLITE_ROW) names.push_back(ColumnText(s, 0));
    }
    for (const auto &name : names) {
        const std::string drop = "DROP INDEX \"" + name + "\"";
        if (int st = a.Exec(drop.c_str()); st != kOk) return st;
    }
    if (!IntegrityOk(a.db)) return kNotAnArchive;
    if (int st = RenumberIfNoRoom(a); st != kOk) return st;

    const std::string select = "SELECT " + ColumnList(a.spec) + ",seq FROM records ORDER BY seq";
    std::vector<std::pair<std::int64_t, std::pair<std::string, Record>>> rows;
    {
        sqlite3_stmt *s = a.Get(select);
        if (!s) return kNotAnArchive;
        ResetGuard guard{s};
        int rc;
        const int n = static_cast<int>(a.spec.fields.size());
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string pk;
            Record r;
            if (!ReadRow(s, a, pk, r)) return static_cast<int>(kNotAnArchive);
            rows.push_back({sqlite3_column_int64(s, n + 1), {pk, std::move(r)}});
        }
        if (rc != SQLITE_DONE) return StatusOf(rc);
    }
    std::string update = "UPDATE records SET ";
    int col = 1;
    for (const auto &[n, def] : a.indexes)
        if (n != 0) update += def.column + "=?" + std::to_string(col++) + ",";
    update += "kpk=?" + std::to_string(col) + " WHERE seq=?" + std::to_string(col + 1);
    sqlite3_stmt *u = a.Get(update);
    if (!u) return StatusOf(sqlite3_errcode(a.db));
    std::int64_t lastSeq = 0;
    for (const auto &[seq, row] : rows) {
        ResetGuard guard{u};
        int c = 1;
        for (const auto &[n, def] : a.indexes)
            if (n != 0) BindText(u, c++, NormaliseKey(IndexText(def, row.second, row.first, a.spec), def.keyLength));
        BindText(u, c++, NormaliseKey(row.first, a.keyLength));
        sqlite3_bind_int64(u, c, seq);
        if (int rc = sqlite3_step(u); rc != SQLITE_DONE) return StatusOf(rc);
        lastSeq = std::max(lastSeq, seq);
    }
    std::string create;
    for (const auto &[n, def] : a.indexes) create += IndexSql(def);
    // Two records under one primary key cannot be told apart: the archive is damaged.
    if (int rc = sqlite3_exec(a.db, create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return (rc & 0xFF) == SQLITE_CONSTRAINT ? kNotAnArchive : StatusOf(rc);
    // The order of writing never goes back, whatever the meta table said; a stored next place that
    // leaves no room is damage, taken afresh after the last record.
    const std::string next = "INSERT INTO meta(name, value) VALUES('next_seq', " + std::to_string(lastSeq + 1) +
                             ") ON CONFLICT(name) DO UPDATE SET value=CASE WHEN CAST(value AS INTEGER) BETWEEN "
                             "excluded.value AND " +
                             std::to_string(kLastSeq) + " THEN CAST(value AS INTEGER) ELSE excluded.value END";
    return a.Exec(next.c_str());
}

constexpr std::size_t kIdleArchives = 16;

// Whether the lock file open on `fd` is still in the folder: one removed (a deletion, a set made again, by
// whatever program) holds nothing against the processes that open the one at its name.
bool LockFileStands(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// The idle archive at `real`, taken out of the idle list and ready for a handle when it still serves the
// archive found at `isd`; else null (and its connection closed). Its in-use lock is taken again first,
// waiting while another process holds the set (a restore, a deletion, a rebuild), and only then is the
// file at the name compared with the one it holds, so that whatever that process did with the set counts:
// the same file, untouched since it went idle, holds the layout it had and is not read again; a file
// written, replaced or removed meanwhile by whatever program, or a lock file removed (LockFileStands), has
// the set opened afresh, or found gone.
// `status`: kOk, or why the in-use lock could not be taken (TakeInUseLock).
std::shared_ptr<Archive> TakeIdle(const std::string &real, const std::string &isd, int &status) {
    status = kOk;
    auto &idle = Reg().idle;
    auto it = std::find_if(idle.begin(), idle.end(), [&](const auto &entry) { return entry.first == real; });
    if (it == idle.end()) return nullptr;
    std::shared_ptr<Archive> a = std::move(it->second);
    idle.erase(it);
    if ((status = TakeInUseLock(a->lockFd)) != kOk) return nullptr;
    struct stat st {};
    if (!LockFileStands(a->lockFd) || ::stat(isd.c_str(), &st) != 0 || st.st_dev != a->device ||
        st.st_ino != a->inode || st.st_size != a->idleSize || st.st_mtim.tv_sec != a->idleChanged.tv_sec ||
        st.st_mtim.tv_nsec != a->idleChanged.tv_nsec)
        return nullptr;
    return a;
}

// The answer of an open that found the set changed while it waited for it: its lock file removed or put
// aside (a deletion, a set made again), or its data file gone or replaced. The set is looked for again.
constexpr int kLookAgain = -1;
// How many times an open looks for a set that keeps changing under it before it takes it as in use.
constexpr int kOpenAttempts = 8;

// A data file this user may read but not write (SQLite falls back to reading it) is refused as the access
// rights refuse it, before anything is written: its first write would fail halfway through the work of
// the user.
int OpenWritable(const std::string &isd, std::shared_ptr<Archive> &opened) {
    if (int st = OpenDatabase(isd, opened); st != kOk) return st;
    return sqlite3_db_readonly(opened->db, "main") == 1 ? static_cast<int>(kAccessDenied) : kOk;
}

// The archive whose data file was found at `isd`, opened on a connection of its own with its in-use lock
// taken (waiting while another process holds the set); kLookAgain when the set changed during the wait.
int OpenAfresh(const std::string &isd, std::shared_ptr<Archive> &out) {
    std::shared_ptr<Archive> opened;
    std::string isf = FindFile(BaseOf(isd), ".ISF");
    if (isf.empty()) {
        // A set without its lock file gets one only once its database proves to be an archive: an open
        // that fails leaves the folder as it found it.
        if (int st = OpenWritable(isd, opened); st != kOk) return st;
        isf = BaseOf(isd) + ".ISF";
    }
    const int fd = OpenLockFile(isf);
    if (fd < 0) return StatusOfErrno(errno);
    if (const int held = TakeInUseLock(fd); held != kOk) {
        ::close(fd);
        return held;
    }
    // Held, the set stands as it is now: a lock file no longer in the folder holds nothing, and a data
    // file gone or replaced while this waited is not the one found.
    struct stat data {};
    if (!LockFileStands(fd) || ::stat(isd.c_str(), &data) != 0 ||
        (opened && (data.st_dev != opened->device || data.st_ino != opened->inode))) {
        ::close(fd);
        return kLookAgain;
    }
    if (!opened)
        if (const int st = OpenWritable(isd, opened); st != kOk) {
            ::close(fd);
            return st;
        }
    opened->lockFd = fd;
    out = std::move(opened);
    return kOk;
}

}  // namespace

void Retire(const std::shared_ptr<Archive> &archive) {
    auto &reg = Reg();
    const std::string real = RealPath(archive->isdPath);
    auto it = reg.archives.find(real);
    if (it != reg.archives.end() && it->second.lock() == archive) reg.archives.erase(it);
    // An archive whose record locks this process still holds is closed, which releases them.
    if (!archive->heldLocks.empty() || archive->inTransaction || archive->lockFd < 0) return;
    struct stat st {};
    if (::stat(archive->isdPath.c_str(), &st) != 0) return;
    archive->idleSize = st.st_size;
    archive->idleChanged = st.st_mtim;
    if (!LockByte(archive->lockFd, 0, F_UNLCK, false)) return;
    DropIdle(real);
    reg.idle.emplace_back(real, archive);
    if (reg.idle.size() > kIdleArchives) reg.idle.erase(reg.idle.begin());
}

void DropIdle(const std::string &realPath) {
    auto &idle = Reg().idle;
    idle.erase(std::remove_if(idle.begin(), idle.end(),
                              [&](const auto &entry) { return realPath.empty() || entry.first == realPath; }),
               idle.end());
}

bool FileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool StandsAsFile(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string &path) { return path.substr(path.rfind('/') + 1); }

namespace {

// The file base & ext found by reading the folder, without regard to case.
std::string FindInFolder(const std::string &base, const std::string &ext) {
    std::string dir, name;
    SplitPath(base, dir, name);
    const std::string wanted = ToLowerAscii(name + ext);
    std::string found;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (dirent *e = ::readdir(d)) {
            if (ToLowerAscii(e->d_name) == wanted) {
                std::string candidate =
                    (dir == "." && base.find('/') == std::string::npos) ? std::string(e->d_name) : dir + e->d_name;
                if (FileExists(candidate)) {
                    found = candidate;
                    break;
                }
            }
        }
        ::closedir(d);
    }
    return found;
}

}  // namespace

std::string FindFile(const std::string &base, const std::string &ext) {
    const std::string exact = base + ext;
    if (FileExists(exact)) return exact;
    // A name found before under another case is looked at first: the folder is read only when it is gone.
    auto &found = Reg().foundNames;
    if (auto it = found.find(exact); it != found.end()) {
        if (FileExists(it->second)) return it->second;
        found.erase(it);
    }
    const std::string name = FindInFolder(base, ext);
    if (!name.empty()) found[exact] = name;
    return name;
}


std::string BaseOf(const std::string &isdPath) { return isdPath.substr(0, isdPath.size() - 4); }

int OpenDatabase(const std::string &isdPath, std::shared_ptr<Archive> &out) {
    auto a = std::make_shared<Archive>();
    a->isdPath = isdPath;
    if (int rc = OpenConnection(isdPath, SQLITE_OPEN_READWRITE, a->db); rc != SQLITE_OK)
        return StatusOf(rc);
    sqlite3_busy_handler(a->db, BusyHandler, a->db);
    sqlite3_stmt *s = nullptr;
    if (int rc = sqlite3_prepare_v2(a->db, "SELECT name, value FROM meta", -1, &s, nullptr); rc != SQLITE_OK)
        return (rc & 0xFF) == SQLITE_BUSY ? BusyStatus() : kNotAnArchive;
    std::map<std::string, std::string> meta;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) meta[ColumnText(s, 0)] = ColumnText(s, 1);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return rc == SQLITE_BUSY ? BusyStatus() : kNotAnArchive;
    a->keyLength = std::atoi(meta["key_length"].c_str());
    a->specText = meta["field_spec"];
    if (a->keyLength <= 0 || !ParseFieldSpec(a->specText, a->spec)) return kNotAnArchive;
    struct stat st {};
    if (::stat(isdPath.c_str(), &st) == 0) {
        a->device = st.st_dev;
        a->inode = st.st_ino;
    }
    a->indexes = IndexesOf(a->spec, a->keyLength);
    // The table must have the columns the layout calls for.
    std::string probe = "SELECT " + ColumnList(a->spec);
    for (const auto &[n, def] : a->indexes) probe += "," + def.column;
    probe += ",seq FROM records LIMIT 0";
    if (sqlite3_prepare_v2(a->db, probe.c_str(), -1, &s, nullptr) != SQLITE_OK) return kNotAnArchive;
    sqlite3_finalize(s);
    if (a->Exec("PRAGMA journal_mode=DELETE") != kOk) return kNotAnArchive;
    out = std::move(a);
    return kOk;
}

}  // namespace isam::detail

namespace isam {

using namespace detail;

int VmxCreate(const std::string &fileName, int keyLength, int, int, int, const std::string &fieldSpec) {
    return Guarded([&]() -> int {
        FieldSpec spec;
        if (!ParseFieldSpec(fieldSpec, spec)) return kBadFieldSpec;
        // A name must remain once the folder is taken off.
        if (keyLength <= 0 || keyLength > 255 || fileName.empty() || fileName.back() == '/') return kBadArgument;
        if (VmxExists(fileName) || !FindFile(fileName, ".ISD").empty()) return kAlreadyExists;
        // The new database is made in memory and placed whole: a creation cut short leaves nothing.
        sqlite3 *db = nullptr;
        if (int rc = OpenConnection(":memory:", SQLITE_OPEN_READWRITE, db); rc != SQLITE_OK) return StatusOf(rc);
        int st = CreateSchema(db, fieldSpec, spec, keyLength);
        sqlite3_int64 size = 0;
        unsigned char *bytes = st == kOk ? sqlite3_serialize(db, "main", &size, 0) : nullptr;
        sqlite3_close_v2(db);
        if (st != kOk) return st;
        if (!bytes) return kOutOfMemory;
        const std::string image(reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(size));
        sqlite3_free(bytes);
        return PlaceNewArchive(NewBase(fileName), image, Describe(fieldSpec, spec, keyLength));
    });
}

bool VmxExists(const std::string &fileName) {
    try {
        return !FindFile(fileName, ".ISD").empty();
    } catch (...) {
        return false;
    }
}

std::string VmxDataFile(const std::string &fileName) {
    try {
        const std::string found = FindFile(fileName, ".ISD");
        return found.empty() ? NewBase(fileName) + ".ISD" : found;
    } catch (...) {
        return fileName + ".ISD";
    }
}

int VmxOpen(const std::string &fileName, int, int, std::int32_t &handle) {
    return Guarded([&]() -> int {
        auto &reg = Reg();
        std::shared_ptr<Archive> archive;
        for (int attempt = 0; !archive; ++attempt) {
            const std::string isd = FindFile(fileName, ".ISD");
            if (isd.empty()) return kFileNotFound;
            if (attempt == kOpenAttempts) return kInUse;
            const std::string real = RealPath(isd);
            if ((archive = reg.archives[real].lock())) break;
            int st = kOk;
            if (!(archive = TakeIdle(real, isd, st)) && st == kOk) st = OpenAfresh(isd, archive);
            if (st == kLookAgain) continue;
            if (st != kOk) return st;
            reg.archives[real] = archive;
        }
        ++archive->handles;
        handle = reg.nextHandle++;
        reg.handles.emplace(handle, Handle(archive));
        return kOk;
    });
}

int VmxClose(std::int32_t handle) {
    return Guarded([&]() -> int {
        auto &reg = Reg();
        auto it = reg.handles.find(handle);
        if (it == reg.handles.end()) return kBadHandle;
        std::shared_ptr<Archive> a = it->second.archive;
        reg.handles.erase(it);
        int st = kOk;
        // An archive written by the posting under way stays with the posting, which commits it.
        if (--a->handles == 0 && !a->InPosting()) {
            EndHeldRead(*a);
            st = a->Commit();
            if (st != kOk && a->inTransaction) {
                a->Exec("ROLLBACK");
                a->inTransaction = false;
            }
            Retire(a);
        }
        return st;
    });
}

void VmxCloseAll() {
    try {
        // A posting still under way is taken back: it never lands in part.
        while (Reg().posting.depth > 0) VmxEndPosting(false);
        std::vector<std::int32_t> open;
        for (const auto &[id, h] : Reg().handles) open.push_back(id);
        for (std::int32_t id : open) VmxClose(id);
        DropPostingConnection("");
        DropIdle("");
        Reg().realPaths.clear();
        Reg().foundNames.clear();
    } catch (...) {
    }
}

int VmxKill(const std::string &fileName) {
    return Guarded([&]() -> int {
        if (FindFile(fileName, ".ISD").empty()) {
            // Nothing to kill; stray companions of a missing archive are removed too.
            for (const char *ext : {".ISF", ".ISM"})
                if (auto f = FindFile(fileName, ext); !f.empty()) ::unlink(f.c_str());
            return kOk;
        }
        return WithArchiveExclusive(fileName, [&](const std::string &isd, const std::string &isf) -> int {
            // A share that denies the deletion, or a read-only file, is told apart from a fault of the disk.
            if (faults::RemovalRefused(isd) || ::unlink(isd.c_str()) != 0)
                return errno == EACCES || errno == EPERM ? kAccessDenied : kDiskError;
            ::unlink((isd + "-journal").c_str());
            if (auto ism = FindFile(BaseOf(isd), ".ISM"); !ism.empty()) ::unlink(ism.c_str());
            if (!isf.empty()) ::unlink(isf.c_str());
            return static_cast<int>(kOk);
        });
    });
}

int VmxRebuild(const std::string &fileName) {
    return Guarded([&]() -> int {
        return WithArchiveExclusive(fileName, [&](const std::string &isd, const std::string &) -> int {
            std::shared_ptr<Archive> a;
            int st = OpenDatabase(isd, a);
            if (st != kOk) return st;
            if ((st = a->BeginWrite()) != kOk) return st;
            st = RebuildIndexes(*a);
            if (st != kOk) {
                a->Exec("ROLLBACK");
                a->inTransaction = false;
                return st;
            }
            return a->Commit();
        });
    });
}

std::vector<std::string> VmxOpenFiles() {
    std::vector<std::string> files;
    for (const auto &[id, h] : Reg().handles) files.push_back(h.archive->isdPath);
    return files;
}

bool VmxDescribe(std::int32_t handle, FieldSpec &spec, int &keyLength) {
    Handle *h = FindHandle(handle);
    if (!h) return false;
    spec = h->archive->spec;
    keyLength = h->archive->keyLength;
    return true;
}

}  // namespace isam

namespace isam::detail {

namespace {

// One archive's database opened for an image, and its read transaction while one is begun. While
// images are being taken the connection is listed among the image reads, which StandBack ends.
struct ImageSource {
    sqlite3 *db = nullptr;
    ImageSource() = default;
    ImageSource(const ImageSource &) = delete;
    ImageSource &operator=(const ImageSource &) = delete;
    ~ImageSource() {
        if (!db) return;
        auto &reads = Reg().imageReads;
        reads.erase(std::remove(reads.begin(), reads.end(), db), reads.end());
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    bool Reading() const { return db && sqlite3_txn_state(db, "main") >= SQLITE_TXN_READ; }
};

int OpenImage(const std::string &fileName, ImageSource &src) {
    const std::string isd = FindFile(fileName, ".ISD");
    if (isd.empty()) return kFileNotFound;
    // Read-write, so that a journal left by a crashed writer is rolled back before the read.
    if (int rc = OpenConnection(isd, SQLITE_OPEN_READWRITE, src.db); rc != SQLITE_OK) return StatusOf(rc);
    sqlite3_busy_handler(src.db, BusyHandler, src.db);
    Reg().imageReads.push_back(src.db);
    return kOk;
}

// Begins the read transaction from which the image is taken.
int BeginImage(ImageSource &src) {
    if (int rc = sqlite3_exec(src.db, "BEGIN", nullptr, nullptr, nullptr); rc != SQLITE_OK) return StatusOf(rc);
    // The first read takes the snapshot that every later read of the transaction sees.
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(src.db, "SELECT count(*) FROM meta", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc == SQLITE_ROW) return kOk;
    // The transaction stays open after a failed first read: it is ended, the failure told.
    if (!sqlite3_get_autocommit(src.db)) sqlite3_exec(src.db, "COMMIT", nullptr, nullptr, nullptr);
    return (rc & 0xFF) == SQLITE_BUSY ? BusyStatus() : kNotAnArchive;
}

int TakeImage(ImageSource &src, std::string &image) {
    sqlite3_int64 size = 0;
    unsigned char *bytes = sqlite3_serialize(src.db, "main", &size, 0);
    if (!bytes) return kOutOfMemory;
    image.assign(reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    return kOk;
}

std::string ReadWhole(const std::string &path) {
    std::string out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

bool SameLayout(const FieldSpec &a, const FieldSpec &b) {
    if (a.fields.size() != b.fields.size() || a.derived.size() != b.derived.size()) return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].type != b.fields[i].type || a.fields[i].arrayLength != b.fields[i].arrayLength ||
            a.fields[i].indexLength != b.fields[i].indexLength)
            return false;
    for (std::size_t i = 0; i < a.derived.size(); ++i)
        if (a.derived[i].number != b.derived[i].number || a.derived[i].fields != b.derived[i].fields) return false;
    return true;
}

std::map<std::int32_t, std::vector<int>> &Holds() {
    static std::map<std::int32_t, std::vector<int>> holds;
    return holds;
}

}  // namespace

}  // namespace isam::detail

namespace isam {

using namespace detail;

int VmxImages(const std::vector<std::string> &fileNames, std::vector<std::string> &images) {
    return Guarded([&]() -> int {
        images.clear();
        std::vector<ImageSource> sources(fileNames.size());
        for (std::size_t i = 0; i < fileNames.size(); ++i)
            if (int st = OpenImage(fileNames[i], sources[i]); st != kOk) return st;
        // A read that has to wait for another process's commit ends the reads begun before it
        // (StandBack): that commit may be waiting for them. The reads are then begun again until all of
        // them stand at once, so that the images show one moment whatever landed meanwhile.
        for (bool whole = false; !whole;) {
            for (ImageSource &src : sources)
                if (!src.Reading())
                    if (int st = BeginImage(src); st != kOk) return st;
            whole = std::all_of(sources.begin(), sources.end(), [](const ImageSource &src) { return src.Reading(); });
        }
        images.resize(fileNames.size());
        for (std::size_t i = 0; i < fileNames.size(); ++i)
            if (int st = TakeImage(sources[i], images[i]); st != kOk) {
                images.clear();
                return st;
            }
        return static_cast<int>(kOk);
    });
}

int VmxCopy(const std::string &fromName, const std::string &toName) {
    return Guarded([&]() -> int {
        if (toName.empty() || toName.back() == '/') return kBadArgument;
        std::vector<std::string> images;
        if (int st = VmxImages({fromName}, images); st != kOk) return st;
        return VmxPlaceCopy(fromName, toName, images[0]);
    });
}

int VmxPlaceCopy(const std::string &fromName, const std::string &toName, const std::string &image) {
    return Guarded([&]() -> int {
        if (toName.empty() || toName.back() == '/') return kBadArgument;
        const std::string ism = ReadWhole(FindFile(BaseOf(FindFile(fromName, ".ISD")), ".ISM"));
        if (int st = VmxKill(toName); st != kOk) return st;
        // Whatever else stands at the copy's names (a link, for one) is replaced, never written through;
        // a journal left there belongs to no archive now and would be rolled back into the copy.
        const std::string base = NewBase(toName);
        for (const std::string ext : {".ISD", ".ISF", ".ISM", ".ISD-journal"}) {
            struct stat st {};
            if (::lstat((base + ext).c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || ext == ".ISD-journal"))
                ::unlink((base + ext).c_str());
        }
        return PlaceNewArchive(base, image, ism);
    });
}

int VmxCheckFile(const std::string &isdPath) {
    return Guarded([&]() -> int {
        if (!FileExists(isdPath)) return kFileNotFound;
        std::shared_ptr<Archive> a;
        if (int st = OpenDatabase(isdPath, a); st != kOk)
            return st == kBusy || st == kTurnGivenUp ? st : static_cast<int>(kNotAnArchive);
        return ArchiveSound(*a) ? kOk : kNotAnArchive;
    });
}

int VmxCheckLayout(const std::string &fileName, int keyLength, const std::string &fieldSpec) {
    return Guarded([&]() -> int {
        FieldSpec wanted;
        const bool anyLayout = keyLength == 0;
        if (!anyLayout && !ParseFieldSpec(fieldSpec, wanted)) return kBadFieldSpec;
        const std::string isd = FindFile(fileName, ".ISD");
        if (isd.empty()) return kFileNotFound;
        std::shared_ptr<Archive> a;
        if (int st = OpenDatabase(isd, a); st != kOk)
            return st == kBusy || st == kTurnGivenUp ? st : static_cast<int>(kNotAnArchive);
        if (!anyLayout && (a->keyLength != keyLength || !SameLayout(a->spec, wanted))) return kNotAnArchive;
        return ArchiveSound(*a) ? kOk : kNotAnArchive;
    });
}

int VmxHoldExclusive(const std::vector<std::string> &fileNames, std::int32_t &hold) {
    return Guarded([&]() -> int {
        static std::int32_t next = 1;
        std::vector<int> fds;
        auto releaseAll = [&] {
            for (int fd : fds) ::close(fd);
        };
        for (const auto &name : fileNames) {
            const std::string isd = FindFile(name, ".ISD");
            if (isd.empty()) continue;
            int fd = -1;
            if (int st = TakeExclusive(isd, fd); st != kOk) {
                releaseAll();
                return st;
            }
            if (fd >= 0) fds.push_back(fd);
        }
        hold = next++;
        Holds()[hold] = std::move(fds);
        return static_cast<int>(kOk);
    });
}

int VmxLetGo(const std::string &fileName) {
    return Guarded([&]() -> int {
        const std::string isd = FindFile(fileName, ".ISD");
        return isd.empty() ? static_cast<int>(kOk) : LetGo(isd);
    });
}

int VmxReleaseExclusive(std::int32_t hold) {
    auto it = Holds().find(hold);
    if (it == Holds().end()) return kBadHandle;
    for (int fd : it->second) ::close(fd);
    Holds().erase(it);
    return kOk;
}

}  // namespace isam
