// What the archive routines share inside the library: the SQLite statements and status mapping, one
// archive as this process holds it, the handles with their positions, and the posting's connection.
// Nothing here is seen outside src/isam.
#pragma once

#include "isam/refusals.h"
#include "isam/vmx.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace isam::detail {

// ---------------------------------------------------------------------------------------------
// Settings and statuses (storage.cpp)

extern std::function<bool()> g_waitCallback;
extern int g_busyTimeoutMs;
extern std::atomic<bool> g_giveUpWaits;
// Whether a wait gives up at once now (VmxWaitsGivenUp).
bool WaitsGivenUp();

// The status of an SQLite result code; a file that could not be opened or created answers 13 when the
// system tells that it is not there (ENOENT: removed meanwhile), 18 when no descriptor was left (EMFILE,
// ENFILE), 114 when its access rights refuse this user (EACCES, EPERM), 11 when no room was left to
// create it (NoRoomLeft), else 14.
int StatusOf(int rc);
// Forgets the system's error noted from SQLite's log at a failing call, and errno, so that what a call
// of the library reads after a failure is that call's own; at the start of every call (Guarded).
void ForgetStorageError();
// Whether the system's error refuses a write for want of room: the disk or the quota full (ENOSPC,
// EDQUOT), or the file grown past the size it may have (EFBIG).
bool NoRoomLeft(int error);
// The status of a failed system call on a file by its errno: 13 no such file, 11 no room left (the disk
// or the quota full, the file grown past its limit), 18 no descriptor left, 114 refused by the access
// rights, else 14.
int StatusOfErrno(int error);
// One turn (the `count`-th, from 0) of a wait for another process: waits a few milliseconds, keeping the
// windows painted, and answers whether to try again. The first turn ends this process's reads but
// `waiting`'s (StandBack). With no wait callback the wait ends after `timeoutMs`; it ends at once while
// waits are given up (VmxGiveUpWaits, VmxGiveUpWaitsAfter) and when the wait callback says so, which
// refuses the posting under way (kTurnGivenUp) and makes BusyStatus answer kTurnGivenUp.
bool WaitTurn(sqlite3 *waiting, int count, int timeoutMs);
// SQLite's busy handler: a wait while another process writes (WaitTurn, VmxSetBusyTimeout's time).
int BusyHandler(void *, int count);
// The status of a busy answer of SQLite: kTurnGivenUp when the wait of the routine under way was given
// up by the wait callback, else kBusy (the wait ran out of time, or was given up for the program's end).
// StatusOf answers it for SQLITE_BUSY. ForgetWaitLeft starts a routine afresh (Guarded does).
int BusyStatus();
void ForgetWaitLeft();
// Opens a connection on the database at `path` (SQLite's open flags), defended as every connection of the
// library is: SQLite's defensive mode on, the schema not trusted, no extension loadable, and no trigger
// or view run, so that a schema object the library did not create never runs. The SQLite result code;
// on a failure `db` is null and errno holds the system's reason, as SQLite met it.
int OpenConnection(const std::string &path, int flags, sqlite3 *&db);
// Runs a statement that takes a write lock; when another process holds it, this process's open reads
// are released before it waits, so that two processes never wait for each other.
int ExecReleasingReads(sqlite3 *db, const char *sql);

// Runs a routine's body so that nothing thrown leaves the library: memory that cannot be had
// answers kOutOfMemory, anything else kStorageError.
template <typename Body>
int Guarded(Body body) noexcept {
    ForgetStorageError();
    ForgetWaitLeft();
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    } catch (...) {
        return kStorageError;
    }
}

class Statement {
public:
    Statement() = default;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }
    bool Prepare(sqlite3 *db, const std::string &sql) {
        return sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt *get() const { return stmt_; }

private:
    sqlite3_stmt *stmt_ = nullptr;
};
using StatementCache = std::map<std::string, std::unique_ptr<Statement>>;
// The cached statement of `sql` on `db`; null when it does not prepare.
sqlite3_stmt *CachedStatement(StatementCache &cache, sqlite3 *db, const std::string &sql);

// Resets a statement when it goes out of scope, so that no read keeps the database locked.
struct ResetGuard {
    sqlite3_stmt *s;
    ~ResetGuard() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void BindText(sqlite3_stmt *s, int i, const std::string &v);
std::string ColumnText(sqlite3_stmt *s, int i);

// ---------------------------------------------------------------------------------------------
// Files and byte locks (files.cpp, locks.cpp)

// The existing file base & ext, found without regard to case; "" when there is none.
std::string FindFile(const std::string &base, const std::string &ext);
bool FileExists(const std::string &path);
// Whether a file (not a link, nor anything else) stands at `path` itself.
bool StandsAsFile(const std::string &path);
// The folder part of a path, with its last '/'; "" for a bare name.
std::string FolderOf(const std::string &path);
// The file name of a path: what follows its last '/'.
std::string NameOf(const std::string &path);
std::string BaseOf(const std::string &isdPath);
std::string RealPath(const std::string &path);

bool LockByte(int fd, off_t offset, short type, bool wait);
// Takes the shared in-use lock of byte 0. While another process holds the set (a kill, a rebuild, a
// restore) it waits as for any lock (WaitTurn): as long as the wait callback lets it, else a short while.
// kOk; kInUse when the wait ran out or was given up for the program's end; kTurnGivenUp when the
// callback gave it up.
int TakeInUseLock(int fd);

// ---------------------------------------------------------------------------------------------
// One archive, shared by every handle of this process on it

struct IndexDef {
    int number = 0;
    int keyLength = 0;
    std::vector<int> fields;   // 1-based; empty for the primary key
    std::string column;        // "kpk" or "k<number>"
};

struct Archive {
    std::string isdPath;
    sqlite3 *db = nullptr;   // the archive's own connection
    int lockFd = -1;
    int handles = 0;
    bool inTransaction = false;   // writes of this process pending on `db`
    // A read transaction on `db` kept for the posting under way, so that the archive is locked for
    // reading once per posting rather than once per read.
    bool heldRead = false;
    // A read transaction on `db` begun for the moment under way (VmxBeginMoment).
    bool momentRead = false;
    // Within a posting, before it writes the archive: the change counter of the archive's file as the
    // posting's reads of it on its own connection found it, and whether one of its reads found another
    // than the first (the kept read was ended while this process waited, and another process wrote the
    // archive meanwhile). The posting that then writes the archive finds under its write lock whether
    // another process wrote it since (kChangedMeanwhile).
    bool seen = false;
    bool seenChanged = false;
    std::uint32_t seenCounter = 0;
    std::uint64_t generation = 0;   // raised by every write
    int keyLength = 0;
    FieldSpec spec;
    std::map<int, IndexDef> indexes;
    std::map<off_t, int> heldLocks;   // offset -> times locked by this process
    StatementCache statements;        // prepared on `db`
    // While a posting has written to the archive: its schema name on the posting's connection, through
    // which every read and write of the archive goes until the posting ends.
    std::string schema;
    // The file as it was opened, and its layout's text, to tell whether an idle connection still
    // serves the archive of that name.
    dev_t device = 0;
    ino_t inode = 0;
    std::string specText;
    // When the archive went idle: the file's size and time of change, so that a file touched since is
    // opened afresh.
    off_t idleSize = 0;
    timespec idleChanged{};

    ~Archive() {
        statements.clear();
        if (db) sqlite3_close_v2(db);
        if (lockFd >= 0) ::close(lockFd);
    }

    bool InPosting() const { return !schema.empty(); }
    // The connection that reads and writes the archive now.
    sqlite3 *Conn() const;
    // The records table and the meta table as the statements name them.
    std::string Table() const { return InPosting() ? "\"" + schema + "\".records" : "records"; }
    std::string MetaTable() const { return InPosting() ? "\"" + schema + "\".meta" : "meta"; }
    sqlite3_stmt *Get(const std::string &sql);
    int Exec(const char *sql) { return StatusOf(sqlite3_exec(Conn(), sql, nullptr, nullptr, nullptr)); }

    // A write transaction on the archive's own connection (nothing to do while in a posting, whose
    // transaction is already open).
    int BeginWrite();
    // Commits what this process wrote on the own connection; the posting commits its own writes.
    int Commit();
    // After a failed statement: a transaction that SQLite ended by itself is no longer open.
    void NoteFailure(int status);
};

struct Position {
    enum State { kBof, kAt, kEof } state = kBof;
    std::string key;       // normalised index key
    std::int64_t seq = 0;  // secondary indexes: the record's place among equal keys; 0 just before `key`
};

// A scan by next or previous keeps its statement stepping while nothing moves the position elsewhere
// and nobody writes to the archive; every other read starts a statement afresh from the key values.
struct Cursor {
    sqlite3_stmt *stmt = nullptr;   // owned by Handle::scans; stepping while `stmt` is set
    int index = -1;
    int mode = 0;
    std::uint64_t generation = 0;
    Position at;

    void Release() {
        if (stmt) sqlite3_reset(stmt);
        stmt = nullptr;
    }
};

struct Handle {
    std::shared_ptr<Archive> archive;   // first, so that it outlives the statements below
    std::map<int, Position> positions;
    StatementCache scans;
    Cursor cursor;

    Handle(std::shared_ptr<Archive> a) : archive(std::move(a)) {}
    Handle(Handle &&) = default;
    ~Handle() { cursor.Release(); }
};

// The postings' connection: every archive written by a posting is attached to it, and one transaction
// over them makes the posting's writes land together or not at all. Between postings it stays open,
// idle and without locks, with its archives attached and its statements prepared.
struct PostingConnection {
    struct Attached {
        std::string schema;
        dev_t device = 0;
        ino_t inode = 0;
    };
    sqlite3 *db = nullptr;
    std::map<std::string, Attached> attached;   // by real path of the .ISD
    int names = 0;                              // schema names given so far
    StatementCache statements;
    bool inTransaction = false;
    // The connection is closed once the posting under way ends: its main database's file was replaced,
    // or an archive could not be attached to it.
    bool reopen = false;
    // The posting under way.
    int depth = 0;
    bool abandoned = false;   // an inner posting was taken back: the whole posting is
    int failure = kOk;        // a storage failure that ended the transaction: nothing more is written
    int landedDiskStatus = kDiskError;   // the disk's answer behind the last posting that landed with an error
    std::vector<std::shared_ptr<Archive>> archives;   // written by it
    std::vector<std::shared_ptr<Archive>> heldReads;  // read by it on their own connections
    std::vector<std::shared_ptr<Archive>> seen;       // read by it before it wrote them (Archive::seen)
    // The data files of the archives it joined at a write rather than at its start (VmxEnlist).
    std::vector<std::string> joinedLate;
    // The archives whose records it notes as they stood before its first write of each (VmxWatchPosting).
    struct Watched {
        std::shared_ptr<Archive> archive;
        std::vector<PostingChange> changes;   // in the order of the first writes
        std::set<std::string> keys;           // normalised primary keys noted
    };
    std::vector<Watched> watched;
};

struct Registry {
    std::int32_t nextHandle = 1;
    std::map<std::int32_t, Handle> handles;
    std::map<std::string, std::weak_ptr<Archive>> archives;   // by real path of the .ISD
    PostingConnection posting;
    // Told every write of a posting that changed its archive (VmxObservePostingWrites).
    std::function<void(const PostingWrite &)> postingWrites;
    // Archives whose last handle was closed, kept with their connection and statements (but without
    // any lock of the lock file) so that opening them again is cheap; by real path, oldest first.
    std::vector<std::pair<std::string, std::shared_ptr<Archive>>> idle;
    // The names found by reading a folder, by the name asked for (another case).
    std::map<std::string, std::string> foundNames;
    // The real path of every archive's file met so far, by the path as given.
    std::map<std::string, std::string> realPaths;
    // The connections of the images being taken (VmxImages), whose reads StandBack ends.
    std::vector<sqlite3 *> imageReads;
    // The reads of one moment under way (VmxBeginMoment): the archives it took, and whether one of their
    // reads was ended before the moment's end (it no longer stands).
    struct Moment {
        bool underWay = false;
        bool broken = false;
        std::vector<std::shared_ptr<Archive>> archives;
    } moment;
};

Registry &Reg();
Handle *FindHandle(std::int32_t h);

// Ends every scan that stands on `archive` (after a write) or on every archive (archive null).
void ReleaseCursors(const Archive *archive);
// Within a posting, keeps a read transaction open on the archive's own connection until the posting
// ends (or until this process must wait for a lock), so that its reads take the lock once.
void HoldRead(const std::shared_ptr<Archive> &archive);
// Ends the read transaction kept on the archive's own connection.
void EndHeldRead(Archive &archive);
// Notes for the posting under way the change counter of the archive's file as it read the archive on its
// own connection (`known` false: it could not be read): the first one noted, or that a later one differs
// (Archive::seen).
void NoteSeen(const std::shared_ptr<Archive> &archive, std::uint32_t counter, bool known);
// Ends every read transaction kept for the posting, but the one on `except` (a connection waiting).
void EndHeldReads(sqlite3 *except = nullptr);
// Ends every read this process keeps open but those on `waiting` (the connection about to wait for
// another process, null for none): the scans' statements, the reads kept for the posting and those begun
// for images (Registry::imageReads). A process that waits for another therefore holds no read that the
// other may wait for in turn (a commit over several archives waits for every reader of each), so that
// two processes never wait for each other in a circle; whoever kept a read begins it again when it next
// needs it (a scan from its position, a posting noting what it saw, images all over again).
void StandBack(sqlite3 *waiting);
// Takes the archive into the moment under way (VmxBeginMoment) at a read: its read transaction is begun
// unless it stands; one that had to wait for another process ended the moment's other reads first
// (StandBack), and the moment no longer stands. Nothing outside a moment, or for an archive this process
// writes.
int TakeIntoMoment(const std::shared_ptr<Archive> &archive);
// Ends the read that the moment under way keeps on the archive (before this process writes it, or waits):
// the moment no longer stands (VmxMomentStood).
void EndMomentRead(Archive &archive);

// An archive that no handle holds any more: kept idle when it holds no record lock, else closed.
void Retire(const std::shared_ptr<Archive> &archive);
// Closes the idle connection of the archive at `realPath` (all of them when empty): before its files
// are replaced or removed, and at the end.
void DropIdle(const std::string &realPath);

// ---------------------------------------------------------------------------------------------
// Schema and records (records.cpp)

std::map<int, IndexDef> IndexesOf(const FieldSpec &spec, int keyLength);
std::string ColumnList(const FieldSpec &spec);
// The statements that create the records table and its indexes (without the meta table).
std::string TableSql(const FieldSpec &spec, int keyLength);
// The statements that create a new archive's whole schema: the meta table, then TableSql.
std::string SchemaSql(const FieldSpec &spec, int keyLength);
std::string IndexSql(const IndexDef &def);
// A human-readable description of the layout, for the .ISM file.
std::string Describe(const std::string &specText, const FieldSpec &spec, int keyLength);

// Whether the record has the layout's shape and every value fits its field.
bool ShapeMatches(const FieldSpec &spec, const Record &record);
// The stored text of an index key, cut to the key length and not folded.
std::string IndexText(const IndexDef &def, const Record &r, const std::string &pk, const FieldSpec &spec);
// The columns of a record's row in the order BindRecord binds them: pk, the fields, the index columns, kpk.
std::vector<std::string> RecordColumns(const Archive &a);
// Binds pk, the fields and the key columns (index columns, then kpk) from parameter 1 on.
void BindRecord(sqlite3_stmt *s, const Archive &a, const std::string &pk, const Record &r);
// Reads pk and the fields from the columns 0..N of a row; false when a value is damaged.
bool ReadRow(sqlite3_stmt *s, const Archive &a, std::string &pk, Record &r);

std::string EncodeArray(const FieldValue &value);
bool DecodeArray(const std::string &json, FieldType type, int length, FieldValue &out);

// Opens the database of an archive on a connection of its own and reads its meta table.
int OpenDatabase(const std::string &isdPath, std::shared_ptr<Archive> &out);

// ---------------------------------------------------------------------------------------------
// Archives taken in and the library's work files (intake.cpp)

// The version of the archives' format, kept in their meta table.
constexpr int kFormatVersion = 1;
// The highest place in the order of writing that leaves room for the next one.
constexpr std::int64_t kLastSeq = INT64_MAX - 1;

// Whether the archive opened by OpenDatabase is whole and sound as this library writes one: its schema
// exactly the one the library creates for its layout, its meta table exactly the library's, its next
// place in the order of writing after every record's, every record read back whole with each value
// fitting its field and each key column holding its key, the integrity check passed, and the file
// writable by this library and of the size its header declares; judged within one read transaction.
bool ArchiveSound(Archive &a);
// Whether SQLite's integrity check of the connection's main database passes.
bool IntegrityOk(sqlite3 *db);

// Writes `image` as the database of the new archive at the lower-case base path `base`, through a work
// file of ours created new beside it (never through a link) and held locked while it is written, so
// that the archive appears whole or not at all; then its lock file and, when `description` is not
// empty, its .ISM. 104 when a file or a link already stands at base.ISD.
int PlaceNewArchive(const std::string &base, const std::string &image, const std::string &description);

// Opens (creating it when missing) the lock file at `path`, never through a link: a link standing
// there is removed and a file of ours created. The descriptor, or -1 (errno tells why).
int OpenLockFile(const std::string &path);

// ---------------------------------------------------------------------------------------------
// The library's own file layer (sharedfolder.cpp)

// Lays the library's file layer over SQLite's default one and makes it the default: the super-journal a
// journal being played back names, and the journals a super-journal lists, are looked for by their file
// names in the journal's folder (and the super-journal's), never at the paths written into them, and a
// name not of the program's shape is answered as a file that stands and holds nothing (see
// sharedfolder.cpp), so that SQLite rolls back a commit cut short at any workstation as it does for its
// writer and touches nothing outside the folder. Once, before any connection is opened.
void InstallSharedFolderLayer();

// ---------------------------------------------------------------------------------------------
// What commits cut short leave beside the archives (journals.cpp)

// Whether a file name is that of a super-journal of an archive's database ("base.ISD-mj" and
// hexadecimal digits), or of an archive's journal ("base.ISD-journal").
bool IsSuperJournalName(const std::string &name);
bool IsJournalName(const std::string &name);
// The super-journal that the journal at `journal` names, read as SQLite reads it (as far as its first
// zero byte); "" when it names none. The journal is never read through a link.
std::string SuperJournalNamedBy(const std::string &journal);
// The file names of the journals that the super-journal at `superJournal` lists (never read through a
// link); false when it cannot be read, or when it lists a name not of a journal of an archive (a
// super-journal not of the program's making, never followed).
bool ReadListedJournals(const std::string &superJournal, std::vector<std::string> &names);
// Whether a journal of the folder of `superJournal` names it (by its file name, whatever path it wrote).
bool NamedByAJournal(const std::string &superJournal);

// The file change counter of the database `schema` of the connection (SQLite raises it with every
// commit that changes the file), read from the file; the connection must hold at least a read lock.
bool ChangeCounter(sqlite3 *db, const char *schema, std::uint32_t &counter);
// Whether the connection has the journal of `schema` open: its transaction has changed pages.
bool JournalOpen(sqlite3 *db, const char *schema);
// Settles the database at `isdPath` (a hot journal rolled back, a stale one removed) under its write
// lock, waiting as a write does; meanwhile its change counter is read into `counter` and whether a
// stale journal was removed into `staleJournal` (either may be null).
int SettleDatabase(const std::string &isdPath, std::uint32_t *counter, bool *staleJournal);
// Removes the super-journals of the folder that no commit needs any more, each judged by the files of
// its own folder (see journals.cpp).
void SettleSuperJournals(const std::string &folder, bool wait);
// Settles every database of the folder that has a journal beside it, and the super-journals.
void SettleJournalsOf(const std::string &folder, bool wait);

// ---------------------------------------------------------------------------------------------
// The posting (posting.cpp)

// Brings the archive into the posting under way before its first write, and takes its write lock there
// (waiting for another process's as every write does) before the posting reads anything of it.
int Enlist(const std::shared_ptr<Archive> &archive);
// Notes a failed statement of the posting's connection.
void NotePostingFailure(int status);
// Closes the postings' connection when no posting is under way and `realPath` is attached to it (any
// path when empty); false when a posting under way has it attached.
bool DropPostingConnection(const std::string &realPath);

}  // namespace isam::detail
