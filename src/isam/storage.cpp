// SQLite underneath the archive routines: statuses, the busy wait, statements, and this process's
// registry of archives and handles.
#include "isam/faults.h"
#include "isam/internal.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <thread>

#include <fcntl.h>
#include <pthread.h>

namespace isam::detail {

std::function<bool()> g_waitCallback;
int g_busyTimeoutMs = 30000;
std::atomic<bool> g_giveUpWaits{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

namespace {
// The moment after which every wait gives up (VmxGiveUpWaitsAfter), in the steady clock's nanoseconds;
// 0: none.
std::atomic<std::int64_t> g_waitsEndAt{0};

std::int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

namespace {
// The system's error behind the storage's last failed write, sync, removal or creation of a file on this
// thread, as the operating-system layer of SQLite reports it to its log ("…: (28) fsync(…) - …") at the
// failing call, or as that layer's open notes it for a file it cannot create (NoteCreations):
// errno itself is changed by the calls SQLite makes after it (the rollback, the journal's probes).
thread_local int t_storageErrno = 0;

void NoteStorageLog(void *, int code, const char *message) {
    // A close that fails is no failure of any call: SQLite goes on as if it had not.
    if ((code & 0xFF) != SQLITE_IOERR || code == SQLITE_IOERR_CLOSE || code == SQLITE_IOERR_DIR_CLOSE || !message)
        return;
    const char *open = std::strstr(message, ": (");
    if (!open) return;
    int error = 0;
    for (const char *c = open + 3; *c >= '0' && *c <= '9'; ++c) error = error * 10 + (*c - '0');
    if (error > 0) t_storageErrno = error;
}

// The system's open as SQLite's layer over the system calls it.
using SystemOpen = int (*)(const char *, int, int);
SystemOpen g_systemOpen = nullptr;

// SQLite's layer opens every file through this. A file it creates (a journal, a super-journal) and cannot
// create notes the system's reason at once: that layer then tries the file again for reading only, and
// what errno and its report to the log tell afterwards is that retry's (no such file), so that a full
// disk would read as a fault of the disk.
int OpenNotingCreation(const char *path, int flags, int mode) {
    const bool creating = (flags & O_CREAT) != 0;
    const int fd = creating && faults::CreationFails() ? -1 : g_systemOpen(path, flags, mode);
    if (fd < 0 && creating) t_storageErrno = errno;
    return fd;
}

void NoteCreations() {
    sqlite3_vfs *system = sqlite3_vfs_find("unix");
    if (!system || !system->xGetSystemCall || !system->xSetSystemCall) return;
    g_systemOpen = reinterpret_cast<SystemOpen>(system->xGetSystemCall(system, "open"));
    if (g_systemOpen)
        system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(OpenNotingCreation));
}

// Installed before any other use of SQLite in the process (the log can be set only then), and the
// library's file layers after it.
const int g_storageLog = [] {
    const int rc = sqlite3_config(SQLITE_CONFIG_LOG, NoteStorageLog, nullptr);
    NoteCreations();
    InstallSharedFolderLayer();
    return rc;
}();
}  // namespace

void ForgetStorageError() {
    t_storageErrno = 0;
    errno = 0;
}

namespace {
// Whether the wait of the routine under way was given up by the wait callback (the user left it), so
// that the busy answer it ends with is the wait's refusal, not a wait run out of time.
thread_local bool t_waitLeft = false;
}  // namespace

void ForgetWaitLeft() { t_waitLeft = false; }

int BusyStatus() { return t_waitLeft ? kTurnGivenUp : kBusy; }

bool WaitsGivenUp() {
    if (g_giveUpWaits.load()) return true;
    const std::int64_t endAt = g_waitsEndAt.load();
    return endAt != 0 && SteadyNow() >= endAt;
}

bool NoRoomLeft(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

namespace {

// The system's error behind the failure just met: as noted at the failing call, else errno.
int FailedCallError() {
    const int error = std::exchange(t_storageErrno, 0);
    return error != 0 ? error : errno;
}

}  // namespace

int StatusOf(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return kOk;
    case SQLITE_FULL: return kDiskFull;
    case SQLITE_NOMEM: return kOutOfMemory;
    // A write, a sync or a removal refused for want of room: a full disk, wherever it comes from.
    case SQLITE_IOERR: return NoRoomLeft(FailedCallError()) ? kDiskFull : kDiskError;
    // A file SQLite could not create tells its reason as it was noted (OpenNotingCreation). A file gone
    // meanwhile (another workstation's deletion) is no fault of the disk.
    case SQLITE_CANTOPEN: return StatusOfErrno(FailedCallError());
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return BusyStatus();
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return kNotAnArchive;
    default: return kStorageError;
    }
}

int StatusOfErrno(int error) {
    switch (error) {
    case ENOENT: return kFileNotFound;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EACCES:
    case EPERM: return kAccessDenied;
    default: return NoRoomLeft(error) ? kDiskFull : kDiskError;
    }
}

int OpenConnection(const std::string &path, int flags, sqlite3 *&db) {
    db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int cause = sqlite3_system_errno(db);
        sqlite3_close_v2(db);
        db = nullptr;
        errno = cause;
        return rc;
    }
    // An archive may come from elsewhere (a restored backup, another company's copy): what its schema
    // holds beyond the library's own tables and indexes never runs, and no statement can damage it.
    for (const int option : {SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW,
                             SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION})
        sqlite3_db_config(db, option, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return SQLITE_OK;
}

bool WaitTurn(sqlite3 *waiting, int count, int timeoutMs) {
    if (count == 0) t_waitLeft = false;
    // A wait that the wait callback shows lasts until the other process lets go, the callback gives it
    // up (the user leaves it) or the program's end does: a wait, never a failure. One that nothing shows
    // runs out of time.
    if ((!g_waitCallback && count * 5 >= timeoutMs) || WaitsGivenUp()) return false;
    // The reads this process keeps open elsewhere may be what the other process waits for in turn.
    if (count == 0) StandBack(waiting);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The callback may give the wait up (the user left it): the routine answers kTurnGivenUp, and the
    // posting under way is refused whole, as when its turn's wait is left.
    if (!g_waitCallback || g_waitCallback()) return true;
    t_waitLeft = true;
    if (Reg().posting.depth > 0) NotePostingFailure(kTurnGivenUp);
    return false;
}

int BusyHandler(void *db, int count) { return WaitTurn(static_cast<sqlite3 *>(db), count, g_busyTimeoutMs) ? 1 : 0; }

sqlite3_stmt *CachedStatement(StatementCache &cache, sqlite3 *db, const std::string &sql) {
    auto &slot = cache[sql];
    if (!slot) {
        auto s = std::make_unique<Statement>();
        if (!s->Prepare(db, sql)) {
            cache.erase(sql);
            return nullptr;
        }
        slot = std::move(s);
    }
    return slot->get();
}

void BindText(sqlite3_stmt *s, int i, const std::string &v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt *s, int i) {
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

sqlite3 *Archive::Conn() const { return InPosting() ? Reg().posting.db : db; }

sqlite3_stmt *Archive::Get(const std::string &sql) {
    return InPosting() ? CachedStatement(Reg().posting.statements, Reg().posting.db, sql)
                       : CachedStatement(statements, db, sql);
}

int ExecReleasingReads(sqlite3 *db, const char *sql) {
    ForgetStorageError();   // what a failure of this statement's storage tells, not an earlier one
    t_waitLeft = false;     // the first attempt does not wait
    sqlite3_busy_handler(db, nullptr, nullptr);
    int st = StatusOf(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
    sqlite3_busy_handler(db, BusyHandler, db);
    if (st == kBusy) {
        // Another process holds the lock. A read of this process left open may be what that process
        // waits for in turn: it is released before this one waits, the scans' on this connection too.
        ReleaseCursors(nullptr);
        StandBack(db);
        st = StatusOf(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
    }
    return st;
}

void HoldRead(const std::shared_ptr<Archive> &archive) {
    Archive &a = *archive;
    if (a.heldRead || a.inTransaction || a.InPosting() || !sqlite3_get_autocommit(a.db)) return;
    if (sqlite3_exec(a.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    a.heldRead = true;
    Reg().posting.heldReads.push_back(archive);
}

void NoteSeen(const std::shared_ptr<Archive> &archive, std::uint32_t counter, bool known) {
    Archive &a = *archive;
    if (!a.seen) {
        a.seen = true;
        a.seenChanged = !known;
        a.seenCounter = counter;
        Reg().posting.seen.push_back(archive);
    } else if (!known || counter != a.seenCounter) {
        a.seenChanged = true;
    }
}

void EndHeldRead(Archive &a) {
    if (!a.heldRead) return;
    a.heldRead = false;
    // Its scans go first: a transaction with a statement still stepping does not end.
    ReleaseCursors(&a);
    auto &held = Reg().posting.heldReads;
    const auto it = std::find_if(held.begin(), held.end(), [&](const auto &h) { return h.get() == &a; });
    // Before the read ends, the change counter as it found the file: while the read is kept no other
    // process can commit a write of the archive, so the counter stands for everything it saw.
    if (it != held.end() && sqlite3_txn_state(a.db, "main") >= SQLITE_TXN_READ) {
        std::uint32_t counter = 0;
        const bool known = ChangeCounter(a.db, "main", counter);
        NoteSeen(*it, counter, known);
    }
    if (!a.inTransaction && !sqlite3_get_autocommit(a.db)) sqlite3_exec(a.db, "COMMIT", nullptr, nullptr, nullptr);
    if (it != held.end()) held.erase(it);
}

void EndHeldReads(sqlite3 *except) {
    const auto held = Reg().posting.heldReads;
    for (const auto &a : held)
        if (a->db != except) EndHeldRead(*a);
}

void StandBack(sqlite3 *waiting) {
    auto &reg = Reg();
    for (auto &[id, h] : reg.handles)
        if (h.cursor.stmt && sqlite3_db_handle(h.cursor.stmt) != waiting) h.cursor.Release();
    EndHeldReads(waiting);
    for (const auto &a : reg.moment.archives)
        if (a->db != waiting) EndMomentRead(*a);
    for (sqlite3 *db : reg.imageReads)
        if (db != waiting && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

int Archive::BeginWrite() {
    if (InPosting() || inTransaction) return kOk;
    EndMomentRead(*this);   // a write is no read of the moment
    const int st = ExecReleasingReads(db, "BEGIN IMMEDIATE");
    if (st == kOk) inTransaction = true;
    return st;
}

int Archive::Commit() {
    if (InPosting() || !inTransaction) return kOk;
    const int st = ExecReleasingReads(db, "COMMIT");
    // A commit whose wait the user left is taken back: the archive stays as it was, as the user is told.
    if (st == kTurnGivenUp && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (st == kOk || sqlite3_get_autocommit(db)) inTransaction = false;
    return st;
}

void Archive::NoteFailure(int status) {
    if (InPosting()) {
        if (sqlite3_get_autocommit(Reg().posting.db)) NotePostingFailure(status);
    } else if (inTransaction && sqlite3_get_autocommit(db)) {
        inTransaction = false;
    }
}

namespace {
bool g_forked = false;
}  // namespace

Registry &Reg() {
    static Registry *reg = [] {
        ::pthread_atfork(nullptr, nullptr, [] { g_forked = true; });
        return new Registry;
    }();
    if (g_forked) {
        // A forked child never uses its parent's connections; it starts with none.
        g_forked = false;
        reg = new Registry;
    }
    return *reg;
}

Handle *FindHandle(std::int32_t h) {
    auto &reg = Reg();
    auto it = reg.handles.find(h);
    return it == reg.handles.end() ? nullptr : &it->second;
}

std::string RealPath(const std::string &path) {
    // A path resolves once: its links are read the first time only. Whether the file is still the one
    // that was opened is told by its identity, wherever that matters.
    auto &known = Reg().realPaths;
    if (auto it = known.find(path); it != known.end()) return it->second;
    char buf[PATH_MAX];
    if (!::realpath(path.c_str(), buf)) return path;
    return known.emplace(path, std::string(buf)).first->second;
}

}  // namespace isam::detail

namespace isam {

void VmxSetWaitCallback(std::function<bool()> callback) { detail::g_waitCallback = std::move(callback); }

std::function<bool()> VmxWaitCallback() { return detail::g_waitCallback; }

void VmxSetBusyTimeout(int milliseconds) { detail::g_busyTimeoutMs = milliseconds > 0 ? milliseconds : 1; }

int VmxBusyTimeout() { return detail::g_busyTimeoutMs; }

int VmxErrnoStatus(int error) { return detail::StatusOfErrno(error); }

void VmxGiveUpWaits(bool giveUp) {
    detail::g_giveUpWaits.store(giveUp);
    if (!giveUp) detail::g_waitsEndAt.store(0);
}

void VmxGiveUpWaitsAfter(int milliseconds) {
    detail::g_waitsEndAt.store(detail::SteadyNow() + std::int64_t{std::max(milliseconds, 1)} * 1000000);
    detail::g_giveUpWaits.store(false);
}

bool VmxWaitsGivenUp() { return detail::WaitsGivenUp(); }

}  // namespace isam
