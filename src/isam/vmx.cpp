// The archive routines on SQLite. See vmx.h for the behaviour every caller relies on.
#include "isam/vmx.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace isam {

// Keeps keyed records in one SQLite file per archive and reads them by primary key, by
// single-field indexes or by joined-field indexes. A handle number leads through the registry to
// an archive that all handles of the process on that file share, with one connection, one open
// transaction and one set of record locks. Reads move a position kept per handle and index, and a
// running scan goes on from its stepping statement until a write or a move ends it. Writes open a
// transaction that stays open until a flush or the last close. The .ISF file beside the database
// carries the byte locks: byte 0 marks the archive as in use, higher bytes stand for record keys.
std::string EncodeArray(const FieldValue &value);
bool DecodeArray(const std::string &json, FieldType type, int length, FieldValue &out);

namespace {

constexpr int kFormatVersion = 1;

// Called by BusyHandler between two attempts, so it runs inside an SQLite call. It must not use
// the connection that is waiting.
std::function<void()> g_waitCallback;
int g_busyTimeoutMs = 30000;

// ---------------------------------------------------------------------------------------------
// File names

std::string ToLowerAscii(std::string s) {
    // Bytes outside A to Z stay as they are, so multi-byte UTF-8 characters come through whole,
    // but they are matched with regard to case.
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A directory taken from the path keeps its slash, so dir + name gives the path back:
// "data/KUNDEN" becomes "data/" and "KUNDEN". Without a slash dir is "." and has none, which
// FindFile and NewBase treat as a case of its own.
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

// Follows symbolic links and accepts regular files only, so a directory of the same name does not
// count as an archive.
bool FileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The existing file base & ext, found without regard to case; "" when there is none.
std::string FindFile(const std::string &base, const std::string &ext) {
    const std::string exact = base + ext;
    // The exact spelling wins before the directory is searched, so it is preferred when several
    // names differ only in case.
    if (FileExists(exact)) return exact;
    std::string dir, name;
    SplitPath(base, dir, name);
    const std::string wanted = ToLowerAscii(name + ext);
    std::string found;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (dirent *e = ::readdir(d)) {
            if (ToLowerAscii(e->d_name) == wanted) {
                // A base without a slash must give a bare file name again, since "." + name would
                // run the two together.
                std::string candidate = (dir == "." && base.find('/') == std::string::npos)
                                            ? std::string(e->d_name)
                                            : dir + e->d_name;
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

// The base path under which a new archive is written: the directory as given, the name in lower case.
std::string NewBase(const std::string &base) {
    std::string dir, name;
    SplitPath(base, dir, name);
    // The extension is added by the caller and keeps its upper case: "data/KUNDEN" ends up as
    // "data/kunden.ISD".
    return (base.find('/') == std::string::npos ? std::string() : dir) + ToLowerAscii(name);
}

// Expects a path that ends in a four-character extension such as ".ISD"; a shorter string would
// make the length wrap round.
std::string BaseOf(const std::string &isdPath) { return isdPath.substr(0, isdPath.size() - 4); }

// ---------------------------------------------------------------------------------------------
// Byte locks on the lock file

bool LockByte(int fd, off_t offset, short type, bool wait) {
    // Sets or clears an fcntl lock on one byte. Such locks belong to the process, not to the
    // descriptor: they do not conflict within the process, and closing any descriptor of the file
    // drops them all. A lock may lie beyond the end of the file, so the lock file can stay empty.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0) return true;
        // A signal only interrupts the call, so it is tried again; any other error, a lock held
        // elsewhere among them, ends in false.
        if (errno != EINTR) return false;
    }
}

// Maps a key to the byte that stands for it. Every process must compute the same offset for the
// same key, so a change here breaks locking between programs that run side by side. Two keys that
// fall on the same offset share one lock.
off_t KeyLockOffset(const std::string &normalisedKey) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : normalisedKey) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // The remainder lies between 0 and 0x3FFFFFFE, so the offset starts at 1 and byte 0 stays free
    // for the in-use lock.
    return static_cast<off_t>(1 + h % 0x3FFFFFFFULL);
}

// Takes the shared in-use lock of byte 0, trying for a short while when a kill or a rebuild holds it.
bool TakeInUseLock(int fd) {
    // 400 attempts with 5 ms between them give about two seconds before the caller reports kInUse.
    for (int i = 0; i < 400; ++i) {
        if (LockByte(fd, 0, F_RDLCK, false)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Status of an SQLite result code

int StatusOf(int rc) {
    // The low byte is the primary result code, so extended codes fall under their family: 266, a
    // read error, is 0x10A and gives 10, SQLITE_IOERR.
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return kOk;
    case SQLITE_FULL: return kDiskFull;
    case SQLITE_NOMEM: return kOutOfMemory;
    case SQLITE_IOERR: return kDiskError;
    // SQLite reports only that the file could not be opened; errno tells a lack of descriptors
    // from other causes. It must be read before another system call changes it.
    case SQLITE_CANTOPEN: return errno == EMFILE || errno == ENFILE ? kTooManyFiles : kDiskError;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kBusy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return kNotAnArchive;
    default: return kStorageError;
    }
}

// SQLite calls this with the number of earlier calls for the same lock; returning 0 gives up and
// lets the statement end in SQLITE_BUSY.
int BusyHandler(void *, int count) {
    // Waiting time is reckoned as 5 ms a call: with 30000 the handler gives up at count 6000. Time
    // spent in the callback is not counted.
    if (count * 5 >= g_busyTimeoutMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (g_waitCallback) g_waitCallback();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Statements

class Statement {
public:
    Statement() = default;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }
    // Meant to be called once per object, since a second call would overwrite the pointer without
    // finalizing the first statement. The persistent flag tells SQLite that the statement will be
    // kept for a long time.
    bool Prepare(sqlite3 *db, const std::string &sql) {
        return sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) ==
               SQLITE_OK;
    }
    sqlite3_stmt *get() const { return stmt_; }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

// Resets a statement when it goes out of scope, so that no read keeps the database locked.
struct ResetGuard {
    sqlite3_stmt *s;
    ~ResetGuard() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void BindText(sqlite3_stmt *s, int i, const std::string &v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may pass temporaries such
    // as the result of NormaliseKey. An empty string is bound as empty text, not as NULL, which
    // the NOT NULL columns need.
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt *s, int i) {
    // The text is fetched before its length, because sqlite3_column_bytes then counts the bytes of
    // that UTF-8 form. NULL becomes an empty string.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// ---------------------------------------------------------------------------------------------
// One archive, shared by every handle of this process on it

struct IndexDef {
    int number = 0;
    int keyLength = 0;
    std::vector<int> fields;   // 1-based; empty for the primary key
    std::string column;        // "kpk" or "k<number>"
};

// Lives as long as a handle refers to it; the registry holds only a weak pointer. Because the
// connection is shared, a write through one handle is visible to the process's other handles
// before it is committed.
struct Archive {
    std::string isdPath;
    sqlite3 *db = nullptr;
    int lockFd = -1;
    // Counts the open handles; VmxClose commits when it falls to 0.
    int handles = 0;
    bool inTransaction = false;
    std::uint64_t generation = 0;   // raised by every write
    int keyLength = 0;
    FieldSpec spec;
    std::map<int, IndexDef> indexes;
    // fcntl does not count repeated locks of one process, so the count is kept here and the byte
    // is freed only when it reaches 0.
    std::map<off_t, int> heldLocks;   // offset -> times locked by this process
    std::map<std::string, std::unique_ptr<Statement>> statements;

    ~Archive() {
        // Statements are finalized before the connection goes, and closing the lock file last
        // releases the in-use lock and all record locks only once the database is closed.
        statements.clear();
        if (db) sqlite3_close_v2(db);
        if (lockFd >= 0) ::close(lockFd);
    }

    // Prepares a statement on first use and keeps it under its full SQL text. The pointer belongs
    // to the archive, and callers must reset the statement after stepping it.
    sqlite3_stmt *Get(const std::string &sql) {
        auto &slot = statements[sql];
        if (!slot) {
            auto s = std::make_unique<Statement>();
            if (!s->Prepare(db, sql)) {
                // The empty slot is taken out again so that a later call makes a fresh attempt.
                statements.erase(sql);
                return nullptr;
            }
            slot = std::move(s);
        }
        return slot->get();
    }

    int Exec(const char *sql) { return StatusOf(sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }

    // Starts the transaction that later puts and deletes join. The flag must match SQLite's own
    // state, so whoever rolls back clears it as well.
    int BeginWrite() {
        if (inTransaction) return kOk;
        // IMMEDIATE takes the write lock now, so waiting for another writer happens here through
        // BusyHandler and not in the middle of a transaction that has already read.
        const int st = Exec("BEGIN IMMEDIATE");
        if (st == kOk) inTransaction = true;
        return st;
    }

    int Commit() {
        if (!inTransaction) return kOk;
        const int st = Exec("COMMIT");
        // The flag stays set when COMMIT fails, so that a busy commit can be tried again or rolled
        // back by the caller.
        if (st == kOk) inTransaction = false;
        return st;
    }
};

// Where a handle stands in one index. The pair of key and seq identifies a row even among equal
// keys, and it outlives the statement that found it, so a scan can be taken up again from it.
struct Position {
    enum State { kBof, kAt, kEof } state = kBof;
    std::string key;       // normalised index key
    std::int64_t seq = 0;  // 0: just before `key`
};

// A scan by next or previous keeps its statement stepping while nothing moves the position elsewhere
// and nobody writes to the archive; every other read starts a statement afresh from the key values.
struct Cursor {
    sqlite3_stmt *stmt = nullptr;   // owned by Handle::scans; stepping while `stmt` is set
    int index = -1;
    int mode = 0;
    // The archive's generation when the last row was read; a different value means a write has
    // happened since, and the statement is not continued.
    std::uint64_t generation = 0;
    Position at;

    // Resetting ends the read and with it the shared lock; the statement itself stays in
    // Handle::scans for the next scan.
    void Release() {
        if (stmt) sqlite3_reset(stmt);
        stmt = nullptr;
    }
};

// One opened handle. Members are destroyed in reverse order, so the scan statements are finalized
// while the archive still keeps the connection open.
struct Handle {
    std::shared_ptr<Archive> archive;   // first, so that it outlives the statements below
    std::map<int, Position> positions;
    std::map<std::string, std::unique_ptr<Statement>> scans;
    Cursor cursor;

    Handle(std::shared_ptr<Archive> a) : archive(std::move(a)) {}
    Handle(Handle &&) = default;
    ~Handle() { cursor.Release(); }
};

// All open handles and archives of the process. Handle numbers count upwards and are not reused
// after a close. std::map keeps its nodes in place, so a Handle pointer stays valid while other
// handles come and go.
struct Registry {
    std::int32_t nextHandle = 1;
    std::map<std::int32_t, Handle> handles;
    std::map<std::string, std::weak_ptr<Archive>> archives;   // by real path of the .ISD
};

bool g_forked = false;

// Builds the registry on first use and registers a fork handler that only sets a flag; the next
// call in the child then swaps in an empty registry. The old one is left undestroyed on purpose,
// since SQLite connections may be neither used nor closed across a fork.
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

// Gives one name to an archive reached by different paths or links, so that they meet in the same
// registry entry. A path that cannot be resolved is used as given.
std::string RealPath(const std::string &path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// ---------------------------------------------------------------------------------------------
// Schema

std::string FieldColumnType(const FieldDef &f) {
    // Arrays are stored as JSON text whatever the type of their elements.
    if (f.arrayLength > 0) return "TEXT";
    switch (f.type) {
    case FieldType::Text: return "TEXT";
    case FieldType::Double: return "REAL";
    default: return "INTEGER";
    }
}

// Works out the indexes from the layout. A field's index has the field's 1-based position as its
// number: field 3 with index length 10 gives index 3 in column k3. An index joined from fields of
// lengths 10 and 4 gets key length 14. The map runs in ascending number order, and the SQL
// builders and the binding code rely on walking it in that same order.
std::map<int, IndexDef> IndexesOf(const FieldSpec &spec, int keyLength) {
    std::map<int, IndexDef> out;
    out[0] = IndexDef{0, keyLength, {}, "kpk"};
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        if (spec.fields[i].indexLength > 0) {
            const int n = static_cast<int>(i + 1);
            out[n] = IndexDef{n, spec.fields[i].indexLength, {n}, "k" + std::to_string(n)};
        }
    }
    for (const auto &d : spec.derived) {
        int len = 0;
        for (int f : d.fields) len += spec.fields[f - 1].indexLength;
        out[d.number] = IndexDef{d.number, len, d.fields, "k" + std::to_string(d.number)};
    }
    return out;
}

// For two fields the result is "pk,f1,f2". ReadRow counts on this order, and columns a caller
// appends start at field count + 1.
std::string ColumnList(const FieldSpec &spec) {
    std::string cols = "pk";
    for (std::size_t i = 0; i < spec.fields.size(); ++i) cols += ",f" + std::to_string(i + 1);
    return cols;
}

// Creates the tables and indexes in one transaction, then fills the meta table. VmxCreate runs it
// on a temporary file, so a failure half way is discarded with that file.
int CreateSchema(sqlite3 *db, const std::string &specText, const FieldSpec &spec, int keyLength) {
    // The journal mode is set before BEGIN because SQLite does not change it inside a transaction.
    std::string sql = "PRAGMA journal_mode=DELETE;BEGIN;"
                      "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "CREATE TABLE records(pk TEXT NOT NULL";
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        sql += ", f" + std::to_string(i + 1) + " " + FieldColumnType(spec.fields[i]);
    const auto indexes = IndexesOf(spec, keyLength);
    for (const auto &[n, def] : indexes)
        if (n != 0) sql += ", " + def.column + " TEXT NOT NULL";
    // An INTEGER PRIMARY KEY is SQLite's row number, assigned on insert. It orders records with
    // equal keys and gives Position its second part. pk keeps the key as handed in, kpk its
    // normalised form.
    sql += ", kpk TEXT NOT NULL, seq INTEGER PRIMARY KEY);";
    for (const auto &[n, def] : indexes) {
        // The unique index is what makes VmxPut's ON CONFLICT(kpk) possible. The other indexes
        // allow duplicates and carry seq, so scans in the order key, seq can follow the index.
        if (n == 0) sql += "CREATE UNIQUE INDEX i0 ON records(kpk);";
        else sql += "CREATE INDEX i" + std::to_string(n) + " ON records(" + def.column + ", seq);";
    }
    sql += "COMMIT;";
    if (int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return StatusOf(rc);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO meta VALUES(?,?)", -1, &s, nullptr) != SQLITE_OK)
        return kStorageError;
    int st = kOk;
    const std::pair<std::string, std::string> rows[] = {
        {"format", std::to_string(kFormatVersion)},
        {"key_length", std::to_string(keyLength)},
        {"field_spec", specText}};
    for (const auto &[name, value] : rows) {
        BindText(s, 1, name);
        BindText(s, 2, value);
        // A failure is remembered and not overwritten by a later row that succeeds.
        if (int rc = sqlite3_step(s); rc != SQLITE_DONE) st = StatusOf(rc);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return st;
}

// Builds the readable description for the .ISM file. OpenDatabase takes the layout from the meta
// table, not from this text.
std::string Describe(const std::string &specText, const FieldSpec &spec, int keyLength) {
    std::string text = "Archive of the bookkeeping program.\nPrimary key length: " +
                       std::to_string(keyLength) + "\nField layout: " + specText + "\n";
    // Indexed by the numeric value of FieldType, so the order here must follow that enumeration.
    const char *names[] = {"text", "double", "integer (16 bit)", "integer (32 bit)"};
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        const auto &f = spec.fields[i];
        text += "f" + std::to_string(i + 1) + ": " + names[static_cast<int>(f.type)];
        if (f.arrayLength) text += ", array of " + std::to_string(f.arrayLength) + " (JSON)";
        if (f.indexLength) text += ", index " + std::to_string(i + 1) + " of " +
                                   std::to_string(f.indexLength) + " characters";
        text += "\n";
    }
    for (const auto &d : spec.derived) {
        text += "index " + std::to_string(d.number) + ": fields";
        for (int f : d.fields) text += " " + std::to_string(f);
        text += " joined\n";
    }
    return text;
}

bool WriteTextFile(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the expression so that the file is closed even after a short write; it
    // also reports errors that show only when the buffer is flushed.
    return std::fclose(f) == 0 && ok;
}

// Opens the database of an archive and reads its meta table.
int OpenDatabase(const std::string &isdPath, std::shared_ptr<Archive> &out) {
    auto a = std::make_shared<Archive>();
    a->isdPath = isdPath;
    // Without SQLITE_OPEN_CREATE a missing file is an error and not a new empty database. NOMUTEX
    // means the connection must not be used by two threads at once.
    if (int rc = sqlite3_open_v2(isdPath.c_str(), &a->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        rc != SQLITE_OK)
        return rc == SQLITE_CANTOPEN ? kDiskError : StatusOf(rc);
    sqlite3_busy_handler(a->db, BusyHandler, nullptr);
    sqlite3_stmt *s = nullptr;
    // sqlite3_open_v2 does not read the file yet, so a file that is no database, or one without a
    // meta table, is found out here.
    if (int rc = sqlite3_prepare_v2(a->db, "SELECT name, value FROM meta", -1, &s, nullptr);
        rc != SQLITE_OK) {
        return (rc & 0xFF) == SQLITE_BUSY ? kBusy : kNotAnArchive;
    }
    std::map<std::string, std::string> meta;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) meta[ColumnText(s, 0)] = ColumnText(s, 1);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return rc == SQLITE_BUSY ? kBusy : kNotAnArchive;
    a->keyLength = std::atoi(meta["key_length"].c_str());
    // A missing key_length row reads as empty text, which atoi turns into 0, and so is refused
    // here.
    if (a->keyLength <= 0 || !ParseFieldSpec(meta["field_spec"], a->spec)) return kNotAnArchive;
    a->indexes = IndexesOf(a->spec, a->keyLength);
    // The table must have the columns the layout calls for.
    std::string probe = "SELECT " + ColumnList(a->spec);
    for (const auto &[n, def] : a->indexes) probe += "," + def.column;
    probe += ",seq FROM records LIMIT 0";
    // Preparing is enough, since SQLite resolves every column name then; the statement is not
    // stepped.
    if (sqlite3_prepare_v2(a->db, probe.c_str(), -1, &s, nullptr) != SQLITE_OK) return kNotAnArchive;
    sqlite3_finalize(s);
    if (a->Exec("PRAGMA journal_mode=DELETE") != kOk) return kNotAnArchive;
    out = std::move(a);
    return kOk;
}

// ---------------------------------------------------------------------------------------------
// Records

bool ShapeMatches(const FieldSpec &spec, const Record &record) {
    if (record.size() != spec.fields.size()) return false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const auto &f = spec.fields[i];
        const auto &v = record[i];
        // 0 stands for a single value, any other number for an array that must have exactly that
        // many elements.
        const auto n = static_cast<std::size_t>(f.arrayLength);
        auto inRange16 = [](std::int32_t x) { return x >= -32768 && x <= 32767; };
        switch (f.type) {
        case FieldType::Text:
            if (n ? !(std::holds_alternative<std::vector<std::string>>(v) &&
                      std::get<std::vector<std::string>>(v).size() == n)
                  : !std::holds_alternative<std::string>(v))
                return false;
            break;
        case FieldType::Double:
            if (n ? !(std::holds_alternative<std::vector<double>>(v) &&
                      std::get<std::vector<double>>(v).size() == n)
                  : !std::holds_alternative<double>(v))
                return false;
            break;
        case FieldType::Int16:
        case FieldType::Int32:
            if (n) {
                if (!std::holds_alternative<std::vector<std::int32_t>>(v)) return false;
                const auto &arr = std::get<std::vector<std::int32_t>>(v);
                if (arr.size() != n) return false;
                // Both integer types arrive as 32-bit values, so a 16-bit field needs the range
                // check: 40000 is refused here but accepted for Int32.
                if (f.type == FieldType::Int16)
                    for (auto x : arr)
                        if (!inRange16(x)) return false;
            } else {
                if (!std::holds_alternative<std::int32_t>(v)) return false;
                if (f.type == FieldType::Int16 && !inRange16(std::get<std::int32_t>(v))) return false;
            }
            break;
        }
    }
    return true;
}

// `field` is 1-based as in IndexDef, and the value must hold a single text.
const std::string &TextField(const Record &r, int field) { return std::get<std::string>(r[field - 1]); }

// The stored text of an index key, cut to the key length and not folded.
std::string IndexText(const IndexDef &def, const Record &r, const std::string &pk, const FieldSpec &spec) {
    if (def.number == 0) return pk;
    if (def.fields.size() == 1) return CutToLength(TextField(r, def.fields[0]), def.keyLength);
    std::string joined;
    for (int f : def.fields) {
        // Each part is cut to its own field's length and loses its trailing spaces before joining:
        // "AB  " and "C" give "ABC". A single-field key above is cut but keeps its spaces.
        std::string part = CutToLength(TextField(r, f), spec.fields[f - 1].indexLength);
        while (!part.empty() && part.back() == ' ') part.pop_back();
        joined += part;
    }
    return joined;
}

// Binds in the order pk, fields, secondary keys by ascending number, kpk. VmxPut builds its column
// list in the same order, and the two must be changed together.
void BindRecord(sqlite3_stmt *s, const Archive &a, const std::string &pk, const Record &r) {
    int col = 1;
    BindText(s, col++, pk);
    for (std::size_t i = 0; i < r.size(); ++i, ++col) {
        const auto &f = a.spec.fields[i];
        if (f.arrayLength) {
            BindText(s, col, EncodeArray(r[i]));
        } else if (f.type == FieldType::Text) {
            BindText(s, col, std::get<std::string>(r[i]));
        } else if (f.type == FieldType::Double) {
            sqlite3_bind_double(s, col, std::get<double>(r[i]));
        } else {
            sqlite3_bind_int(s, col, std::get<std::int32_t>(r[i]));
        }
    }
    for (const auto &[n, def] : a.indexes) {
        if (n == 0) continue;
        // Key columns hold the normalised form, and VmxGet normalises the searched key with the
        // same length; both sides must agree for a key to be found.
        BindText(s, col++, NormaliseKey(IndexText(def, r, pk, a.spec), def.keyLength));
    }
    BindText(s, col, NormaliseKey(pk, a.keyLength));
}

// Reads pk and the fields from the columns 0..N of a row; false when a value is damaged.
bool ReadRow(sqlite3_stmt *s, const Archive &a, std::string &pk, Record &r) {
    pk = ColumnText(s, 0);
    const std::size_t n = a.spec.fields.size();
    r.resize(n);   // values already of the right kind are overwritten in place
    for (std::size_t i = 0; i < n; ++i) {
        const auto &f = a.spec.fields[i];
        const int col = static_cast<int>(i + 1);
        if (f.arrayLength) {
            if (!DecodeArray(ColumnText(s, col), f.type, f.arrayLength, r[i])) return false;
        } else if (f.type == FieldType::Text) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, col));
            const auto len = static_cast<std::size_t>(sqlite3_column_bytes(s, col));
            // Assigning into the string already there reuses its memory, which pays off when a
            // scan reads many rows into the same record.
            if (auto *t = std::get_if<std::string>(&r[i])) t->assign(p ? p : "", p ? len : 0);
            else r[i] = std::string(p ? p : "", p ? len : 0);
        } else if (f.type == FieldType::Double) {
            r[i] = sqlite3_column_double(s, col);
        } else {
            r[i] = static_cast<std::int32_t>(sqlite3_column_int(s, col));
        }
    }
    return true;
}

// Returns null for an unknown or closed number; the pointer holds until that handle is closed.
Handle *FindHandle(std::int32_t h) {
    auto &reg = Reg();
    auto it = reg.handles.find(h);
    return it == reg.handles.end() ? nullptr : &it->second;
}

void ClearOut(std::string &indexKeyOut, std::string &primaryKeyOut) {
    indexKeyOut.clear();
    primaryKeyOut.clear();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Routines

int VmxCreate(const std::string &fileName, int keyLength, int, int, int, const std::string &fieldSpec) {
    FieldSpec spec;
    if (!ParseFieldSpec(fieldSpec, spec)) return kBadFieldSpec;
    if (keyLength <= 0 || keyLength > 255 || fileName.empty()) return kBadArgument;
    if (VmxExists(fileName) || !FindFile(fileName, ".ISD").empty()) return kAlreadyExists;
    const std::string base = NewBase(fileName);
    // The process number keeps two creators from writing to the same temporary file; a leftover of
    // that name is removed first.
    const std::string temp = base + ".ISD.new" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // errno is looked at before the connection is closed, as closing may change it. ENOENT here
    // means that the directory is missing.
    int st = rc == SQLITE_OK ? CreateSchema(db, fieldSpec, spec, keyLength)
                             : (errno == ENOENT ? kFileNotFound : StatusOf(rc));
    // Closed before the link, so that the file that gets its final name is no longer being
    // written.
    sqlite3_close_v2(db);
    if (st == kOk) {
        // The archive appears whole or not at all; a concurrent creator finds it taken.
        if (::link(temp.c_str(), (base + ".ISD").c_str()) != 0)
            st = errno == EEXIST ? kAlreadyExists : (errno == ENOSPC ? kDiskFull : kDiskError);
    }
    ::unlink(temp.c_str());
    ::unlink((temp + "-journal").c_str());
    if (st != kOk) return st;
    const std::string isf = base + ".ISF";
    const int fd = ::open(isf.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0) return kDiskError;
    ::close(fd);
    // The result is not checked: an archive without its description still counts as created.
    WriteTextFile(base + ".ISM", Describe(fieldSpec, spec, keyLength));
    return kOk;
}

bool VmxExists(const std::string &fileName) { return !FindFile(fileName, ".ISD").empty(); }

// Joins an archive the process already has open, or opens it in the order lock, check, database.
// The lock comes first so that a kill or rebuild cannot start once the database is being opened.
// The two unnamed numbers have no effect.
int VmxOpen(const std::string &fileName, int, int, std::int32_t &handle) {
    auto &reg = Reg();
    const std::string isd = FindFile(fileName, ".ISD");
    if (isd.empty()) return kFileNotFound;
    const std::string real = RealPath(isd);
    std::shared_ptr<Archive> archive = reg.archives[real].lock();
    // An open archive is reused and its lock file not opened a second time: closing a second
    // descriptor would drop every lock the process holds on that file.
    if (!archive) {
        std::string isf = FindFile(BaseOf(isd), ".ISF");
        // A missing lock file is created again beside the .ISD, with the spelling that was found
        // there.
        if (isf.empty()) isf = BaseOf(isd) + ".ISF";
        const int fd = ::open(isf.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return errno == EMFILE || errno == ENFILE ? kTooManyFiles : kDiskError;
        if (!TakeInUseLock(fd)) {
            ::close(fd);
            return kInUse;
        }
        if (!FileExists(isd)) {   // killed while we waited
            ::close(fd);
            return kFileNotFound;
        }
        std::shared_ptr<Archive> opened;
        const int st = OpenDatabase(isd, opened);
        if (st != kOk) {
            ::close(fd);
            return st;
        }
        // From here on the Archive owns the descriptor; the error paths above have to close it
        // themselves.
        opened->lockFd = fd;
        archive = opened;
        reg.archives[real] = archive;
    }
    ++archive->handles;
    handle = reg.nextHandle++;
    reg.handles.emplace(handle, Handle(archive));
    return kOk;
}

// The handle is gone afterwards whatever the status says. Only the last handle on an archive
// commits; earlier closes leave the shared transaction open and return kOk.
int VmxClose(std::int32_t handle) {
    auto &reg = Reg();
    auto it = reg.handles.find(handle);
    if (it == reg.handles.end()) return kBadHandle;
    // This reference keeps the archive alive past the erase, which finalizes the handle's scans,
    // so that none of them is still reading when the commit runs.
    std::shared_ptr<Archive> a = it->second.archive;
    reg.handles.erase(it);
    int st = kOk;
    if (--a->handles == 0) {
        st = a->Commit();
        if (st != kOk) {
            // A commit that fails at the last close discards the pending writes, and the caller
            // learns it from the status.
            a->Exec("ROLLBACK");
            a->inTransaction = false;
        }
        reg.archives.erase(RealPath(a->isdPath));
    }
    return st;
}

namespace {

bool SamePosition(const Position &a, const Position &b) {
    return a.state == b.state && a.key == b.key && a.seq == b.seq;
}

// Ends every scan that stands on `archive` (after a write) or on every archive (archive null).
void ReleaseCursors(const Archive *archive) {
    // All handles are walked because several may be scanning the same archive through the one
    // connection.
    for (auto &[id, h] : Reg().handles)
        if (!archive || h.archive.get() == archive) h.cursor.Release();
}

// Scan statements are cached per handle, not in the archive: two handles may step through the same
// SQL at once, and a shared statement would let one reset the other.
sqlite3_stmt *ScanStatement(Handle &h, const std::string &sql) {
    auto &slot = h.scans[sql];
    if (!slot) {
        auto st = std::make_unique<Statement>();
        if (!st->Prepare(h.archive->db, sql)) {
            h.scans.erase(sql);
            return nullptr;
        }
        slot = std::move(st);
    }
    return slot->get();
}

}  // namespace

// Reads one record by key or by a step from the position in the given index. A step either
// continues the running statement or starts a new one just after or before the stored key and seq;
// both ways yield the same order. The position is kept per index, so reads on one index do not
// move another. The key outputs are cleared first and stay empty on failure, and `record` changes
// only on success.
int VmxGet(std::int32_t handle, int indexNumber, int readMode, const std::string &key,
           std::string &indexKeyOut, std::string &primaryKeyOut, Record &record) {
    ClearOut(indexKeyOut, primaryKeyOut);
    Handle *h = FindHandle(handle);
    if (!h) return kBadHandle;
    Archive &a = *h->archive;
    auto idx = a.indexes.find(indexNumber);
    if (idx == a.indexes.end()) return kBadIndex;
    const IndexDef &def = idx->second;
    Position &pos = h->positions[indexNumber];
    const std::string &col = def.column;
    const bool scan = readMode == kReadNext || readMode == kReadPrevious;
    Cursor &cur = h->cursor;
    sqlite3_stmt *s = nullptr;
    std::string searched;
    // The statement may go on only if index, direction, generation and position are all unchanged;
    // for example, turning from next to previous needs the opposite sort order and so a new
    // statement.
    if (scan && cur.stmt && cur.index == indexNumber && cur.mode == readMode &&
        cur.generation == a.generation && SamePosition(cur.at, pos)) {
        s = cur.stmt;   // the scan goes on where it stands
    } else {
        // A read that moves the position on this index ends its scan. A keyed read on another
        // index leaves the scan running.
        if (cur.stmt && cur.index == indexNumber) cur.Release();
        const std::string select = "SELECT " + ColumnList(a.spec) + "," + col + ",seq FROM records ";
        std::string sql;
        enum { kNone, kKey, kAfter } bind = kNone;
        switch (readMode) {
        case kReadExact:
        case kReadKey:
            searched = NormaliseKey(key, def.keyLength);
            // Among equal keys the lowest seq comes first. With "MEYER" at seq 4 and 9 this finds
            // 4, and the next step asks for rows after ("MEYER",4) and finds 9.
            sql = select + "WHERE " + col + "=?1 ORDER BY seq LIMIT 1";
            bind = kKey;
            break;
        case kReadNext:
            // At the end there is nothing further in this direction, so no statement is run; a
            // read backwards from there starts with the last row.
            if (pos.state == Position::kEof) return kNotFound;
            if (pos.state == Position::kBof) {
                sql = select + "ORDER BY " + col + ",seq";
            } else {
                // The row comparison orders by key and then seq, so duplicates are neither skipped
                // nor read twice.
                sql = select + "WHERE (" + col + ",seq)>(?1,?2) ORDER BY " + col + ",seq";
                bind = kAfter;
            }
            break;
        case kReadPrevious:
            if (pos.state == Position::kBof) return kNotFound;
            if (pos.state == Position::kEof) {
                sql = select + "ORDER BY " + col + " DESC,seq DESC";
            } else {
                sql = select + "WHERE (" + col + ",seq)<(?1,?2) ORDER BY " + col + " DESC,seq DESC";
                bind = kAfter;
            }
            break;
        default:
            return kBadArgument;
        }
        if (scan) {
            // A handle has one cursor only, so a scan that runs on another index is ended before
            // this one starts; its position stays stored.
            cur.Release();
            s = ScanStatement(*h, sql);
        } else {
            s = a.Get(sql);
        }
        if (!s) return StatusOf(sqlite3_errcode(a.db));
        if (bind == kKey) {
            BindText(s, 1, searched);
        } else if (bind == kAfter) {
            BindText(s, 1, pos.key);
            sqlite3_bind_int64(s, 2, pos.seq);
        }
    }
    const int rc = sqlite3_step(s);
    // Closes every read. A successful scan step leaves its statement standing on the row for the
    // next call; everything else is reset so that no read lock remains.
    auto finish = [&](int status) {
        if (scan && status == kOk) {
            cur.stmt = s;
            cur.index = indexNumber;
            cur.mode = readMode;
            cur.generation = a.generation;
            cur.at = pos;
        } else if (scan) {
            cur.stmt = s;
            cur.Release();
        } else {
            sqlite3_reset(s);
        }
        return status;
    };
    // Running off either end parks the position there. A keyed read that finds nothing stands at
    // the searched key with seq 0: after a failed search for "M", next gives the first larger key
    // and previous the last smaller one.
    if (rc == SQLITE_DONE) {
        if (readMode == kReadNext) pos = Position{Position::kEof, {}, 0};
        else if (readMode == kReadPrevious) pos = Position{Position::kBof, {}, 0};
        else pos = Position{Position::kAt, searched, 0};
        return finish(kNotFound);
    }
    if (rc != SQLITE_ROW) return finish(StatusOf(rc));
    // The row is decoded aside and handed over whole, so that a damaged row leaves the caller's record.
    static Record scratch;
    const int n = static_cast<int>(a.spec.fields.size());
    if (!ReadRow(s, a, primaryKeyOut, scratch)) {
        primaryKeyOut.clear();
        return finish(kNotAnArchive);
    }
    // The position is taken from the normalised key column and seq that follow the fields, not
    // from the caller's key, so the next comparison matches what is stored.
    pos.state = Position::kAt;
    pos.key.assign(reinterpret_cast<const char *>(sqlite3_column_text(s, n + 1)),
                   static_cast<std::size_t>(sqlite3_column_bytes(s, n + 1)));
    pos.seq = sqlite3_column_int64(s, n + 2);
    // The caller gets the key text rebuilt from the record, not the normalised form in the key
    // column.
    indexKeyOut = IndexText(def, scratch, primaryKeyOut, a.spec);
    // Swapping hands the values over without copying; the caller's former record becomes the
    // scratch space of the next read.
    record.swap(scratch);
    return finish(kOk);
}

// A standing scan holds SQLite's shared lock, which keeps other processes from committing.
// Releasing costs no position: the next step starts again from the stored key.
void VmxReleaseCursors() { ReleaseCursors(nullptr); }

void VmxCloseAll() {
    // The numbers are collected first because VmxClose removes entries from the map that is being
    // walked.
    std::vector<std::int32_t> open;
    for (const auto &[id, h] : Reg().handles) open.push_back(id);
    for (std::int32_t id : open) VmxClose(id);
}

// Adds, overwrites or rewrites a record depending on `putFlag`. The write joins the archive's open
// transaction and becomes durable only with VmxFlush or the last close. The SQL depends on the
// layout and the flag alone, so each archive caches one statement per kind of put.
int VmxPut(std::int32_t handle, const std::string &key, const Record &record, int putFlag) {
    Handle *h = FindHandle(handle);
    if (!h) return kBadHandle;
    Archive &a = *h->archive;
    if (putFlag < kPutWrite || putFlag > kPutRewrite) return kBadArgument;
    if (!ShapeMatches(a.spec, record)) return kBadRecord;
    const std::string pk = CutToLength(key, a.keyLength);
    if (NormaliseKey(pk, a.keyLength).empty()) return kBadArgument;   // no record without a key
    const std::string cols = ColumnList(a.spec);
    std::string keyCols, placeholders = "?";
    int count = 1 + static_cast<int>(a.spec.fields.size());
    for (const auto &[n, def] : a.indexes)
        if (n != 0) {
            keyCols += "," + def.column;
            ++count;
        }
    keyCols += ",kpk";
    ++count;
    // With two fields and one secondary index count is 3 + 1 + 1 = 5, which gives five question
    // marks; the key in a rewrite's WHERE then is ?6.
    for (int i = 1; i < count; ++i) placeholders += ",?";
    std::string sql;
    if (putFlag == kPutRewrite) {
        sql = "UPDATE records SET (" + cols + keyCols + ")=(" + placeholders + ") WHERE kpk=?" +
              std::to_string(count + 1);
    } else {
        sql = "INSERT INTO records(" + cols + keyCols + ") VALUES(" + placeholders + ")";
        if (putFlag == kPutWrite) {
            // Updating on conflict keeps the row's seq, so an overwritten record retains its place
            // among records with equal index keys. Deleting and inserting would give it a new one.
            sql += " ON CONFLICT(kpk) DO UPDATE SET (" + cols + keyCols + ")=(";
            std::string ex = "excluded.pk";
            for (std::size_t i = 0; i < a.spec.fields.size(); ++i) ex += ",excluded.f" + std::to_string(i + 1);
            for (const auto &[n, def] : a.indexes)
                if (n != 0) ex += ",excluded." + def.column;
            sql += ex + ",excluded.kpk)";
        } else {
            sql += " ON CONFLICT(kpk) DO NOTHING";
        }
    }
    // Standing scans end before the table changes, and the raised generation keeps any older
    // cursor from being continued, even if the write then fails.
    ReleaseCursors(&a);
    ++a.generation;
    if (int st = a.BeginWrite(); st != kOk) return st;
    sqlite3_stmt *s = a.Get(sql);
    if (!s) return StatusOf(sqlite3_errcode(a.db));
    ResetGuard guard{s};
    BindRecord(s, a, pk, record);
    if (putFlag == kPutRewrite) BindText(s, count + 1, NormaliseKey(pk, a.keyLength));
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return StatusOf(rc);
    // No changed row means that the insert met an existing key or that the rewrite found no
    // record; a plain write changes one row either way.
    if (sqlite3_changes(a.db) == 0) return putFlag == kPutAddOnly ? kDuplicateKey : kNotFound;
    return kOk;
}

// Removes the record with this primary key, compared in normalised form. Like VmxPut it ends scans
// and joins the open transaction, which stays open even when nothing was found.
int VmxDelete(std::int32_t handle, const std::string &key) {
    Handle *h = FindHandle(handle);
    if (!h) return kBadHandle;
    Archive &a = *h->archive;
    ReleaseCursors(&a);
    ++a.generation;
    if (int st = a.BeginWrite(); st != kOk) return st;
    sqlite3_stmt *s = a.Get("DELETE FROM records WHERE kpk=?1");
    if (!s) return StatusOf(sqlite3_errcode(a.db));
    ResetGuard guard{s};
    BindText(s, 1, NormaliseKey(key, a.keyLength));
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return StatusOf(rc);
    return sqlite3_changes(a.db) == 0 ? kNotFound : kOk;
}

// Commits what all handles of this process have written to the archive, not just this one. Without
// an open transaction it does nothing and returns kOk.
int VmxFlush(std::int32_t handle) {
    Handle *h = FindHandle(handle);
    if (!h) return kBadHandle;
    return h->archive->Commit();
}

int VmxBOF(std::int32_t handle, int indexNumber) {
    Handle *h = FindHandle(handle);
    if (!h) return kBadHandle;
    if (!h->archive->indexes.count(indexNumber)) return kBadIndex;
    // The statement has to end too, or a read lock would remain for a scan that will not be
    // continued.
    if (h->cursor.index == indexNumber) h->cursor.Release();
    h->positions[indexNumber] = Position{};
    return kOk;
}

// Locks a key for the whole process, whether or not such a record exists. It does not wait: a lock
// held by another process gives kLocked at once. The locks are advisory, and the put and delete
// routines do not look at them.
int VmxLock(std::int32_t handle, const std::string &key) {
    Handle *h = FindHandle(handle);
    if (!h) return kBadHandle;
    Archive &a = *h->archive;
    const off_t offset = KeyLockOffset(NormaliseKey(key, a.keyLength));
    auto it = a.heldLocks.find(offset);
    // The process already holds this byte, so only the count goes up; each further lock needs its
    // own unlock.
    if (it != a.heldLocks.end()) {
        ++it->second;
        return kOk;
    }
    if (!LockByte(a.lockFd, offset, F_WRLCK, false)) return kLocked;
    a.heldLocks[offset] = 1;
    return kOk;
}

int VmxUnlock(std::int32_t handle, const std::string &key) {
    Handle *h = FindHandle(handle);
    if (!h) return kBadHandle;
    Archive &a = *h->archive;
    const off_t offset = KeyLockOffset(NormaliseKey(key, a.keyLength));
    auto it = a.heldLocks.find(offset);
    // Unlocking a key that is not locked counts as success.
    if (it == a.heldLocks.end()) return kOk;
    if (--it->second > 0) return kOk;
    a.heldLocks.erase(it);
    return LockByte(a.lockFd, offset, F_UNLCK, false) ? kOk : kStorageError;
}

namespace {

// SQLite answers with the single row "ok" for a sound database and with descriptions of the damage
// otherwise, so the first row decides.
bool IntegrityOk(sqlite3 *db) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) return false;
    const bool ok = sqlite3_step(s) == SQLITE_ROW && ColumnText(s, 0) == "ok";
    sqlite3_finalize(s);
    return ok;
}

// Runs `work` on an archive that no process has open, holding byte 0 of its lock file exclusively.
template <typename Work>
int WithArchiveExclusive(const std::string &fileName, Work work) {
    auto &reg = Reg();
    const std::string isd = FindFile(fileName, ".ISD");
    if (isd.empty()) return kFileNotFound;
    // fcntl would not report a lock of this same process, so its own open archives are looked up
    // here. A failed open can leave an empty entry, hence the test for expired.
    if (reg.archives.count(RealPath(isd)) && !reg.archives[RealPath(isd)].expired()) return kInUse;
    const std::string isf = FindFile(BaseOf(isd), ".ISF");
    int fd = -1;
    // Without a lock file there is no byte to hold, and `work` runs directly.
    if (!isf.empty()) {
        fd = ::open(isf.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return kDiskError;
        if (!LockByte(fd, 0, F_WRLCK, false)) {
            ::close(fd);
            return kInUse;
        }
    }
    const int st = work(isd, isf);
    // Closing releases the exclusive lock, so this must come after `work` has finished.
    if (fd >= 0) ::close(fd);
    return st;
}

}  // namespace

// Deletes an archive and its companion files. A missing archive is no error, so the call can be
// repeated.
int VmxKill(const std::string &fileName) {
    if (FindFile(fileName, ".ISD").empty()) {
        // Nothing to kill; stray companions of a missing archive are removed too.
        for (const char *ext : {".ISF", ".ISM"})
            if (auto f = FindFile(fileName, ext); !f.empty()) ::unlink(f.c_str());
        return kOk;
    }
    return WithArchiveExclusive(fileName, [&](const std::string &isd, const std::string &isf) -> int {
        // The database goes first: if it cannot be removed, its companions stay and the archive
        // remains usable.
        if (::unlink(isd.c_str()) != 0) return kDiskError;
        ::unlink((isd + "-journal").c_str());
        if (auto ism = FindFile(BaseOf(isd), ".ISM"); !ism.empty()) ::unlink(ism.c_str());
        if (!isf.empty()) ::unlink(isf.c_str());
        return static_cast<int>(kOk);
    });
}

// Computes all key columns again and rebuilds the indexes in one transaction, so the archive is
// either fully rebuilt or unchanged. It works on an Archive of its own outside the registry;
// returning early closes that connection, which rolls back whatever is uncommitted.
int VmxRebuild(const std::string &fileName) {
    return WithArchiveExclusive(fileName, [&](const std::string &isd, const std::string &) -> int {
        std::shared_ptr<Archive> a;
        int st = OpenDatabase(isd, a);
        if (st != kOk) return st;
        // A damaged file is refused before anything is written to it.
        if (!IntegrityOk(a->db)) return kNotAnArchive;
        if ((st = a->BeginWrite()) != kOk) return st;
        // Every key column is computed again from the stored values.
        const std::string select = "SELECT " + ColumnList(a->spec) + ",seq FROM records ORDER BY seq";
        // All rows are held in memory, so the reading statement is finished before the updates
        // change the table it reads.
        std::vector<std::pair<std::int64_t, std::pair<std::string, Record>>> rows;
        {
            sqlite3_stmt *s = a->Get(select);
            if (!s) return kNotAnArchive;
            ResetGuard guard{s};
            int rc;
            const int n = static_cast<int>(a->spec.fields.size());
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                std::string pk;
                Record r;
                if (!ReadRow(s, *a, pk, r)) return static_cast<int>(kNotAnArchive);
                rows.push_back({sqlite3_column_int64(s, n + 1), {pk, std::move(r)}});
            }
            if (rc != SQLITE_DONE) return StatusOf(rc);
        }
        std::string update = "UPDATE records SET ";
        int col = 1;
        for (const auto &[n, def] : a->indexes)
            if (n != 0) update += def.column + "=?" + std::to_string(col++) + ",";
        // With secondary indexes 1 and 3 the text is "UPDATE records SET k1=?1,k3=?2,kpk=?3 WHERE
        // seq=?4". The loop below binds in the same order.
        update += "kpk=?" + std::to_string(col) + " WHERE seq=?" + std::to_string(col + 1);
        sqlite3_stmt *u = a->Get(update);
        if (!u) return StatusOf(sqlite3_errcode(a->db));
        for (const auto &[seq, row] : rows) {
            // Resets the statement at the end of each round, without which it could not be bound
            // for the next row.
            ResetGuard guard{u};
            int c = 1;
            for (const auto &[n, def] : a->indexes)
                if (n != 0)
                    BindText(u, c++, NormaliseKey(IndexText(def, row.second, row.first, a->spec), def.keyLength));
            BindText(u, c++, NormaliseKey(row.first, a->keyLength));
            sqlite3_bind_int64(u, c, seq);
            // An update fails here if two records now get the same normalised primary key, since
            // i0 is unique; all changes are then undone.
            if (int rc = sqlite3_step(u); rc != SQLITE_DONE) {
                a->Exec("ROLLBACK");
                a->inTransaction = false;
                return StatusOf(rc);
            }
        }
        if ((st = a->Exec("REINDEX")) != kOk) {
            a->Exec("ROLLBACK");
            a->inTransaction = false;
            return st;
        }
        return a->Commit();
    });
}

// Hands out copies of the layout and key length; for an unknown handle it returns false and leaves
// both arguments untouched.
bool VmxDescribe(std::int32_t handle, FieldSpec &spec, int &keyLength) {
    Handle *h = FindHandle(handle);
    if (!h) return false;
    spec = h->archive->spec;
    keyLength = h->archive->keyLength;
    return true;
}

// Applies to all archives of the process; an empty function switches the callback off.
void VmxSetWaitCallback(std::function<void()> callback) { g_waitCallback = std::move(callback); }

// Zero and negative values become 1 ms, which still allows one wait of 5 ms before BusyHandler
// gives up.
void VmxSetBusyTimeout(int milliseconds) { g_busyTimeoutMs = milliseconds > 0 ? milliseconds : 1; }

}  // namespace isam
