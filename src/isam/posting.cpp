// The posting: every archive that it writes is attached to one connection of its own, and one
// transaction over them commits the lot. In rollback-journal mode SQLite commits attached databases
// through a super-journal, so that after a crash at any moment every archive holds the posting whole or
// not at all; the next reader of each archive rolls back what did not land.
#include "isam/internal.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace isam::detail {

namespace {

// Closes the postings' connection with every statement prepared on it.
void ClosePostingConnection() {
    auto &reg = Reg();
    PostingConnection &p = reg.posting;
    if (!p.db) return;
    for (auto &[id, h] : reg.handles) {
        if (h.cursor.stmt && sqlite3_db_handle(h.cursor.stmt) == p.db) h.cursor.Release();
        for (auto it = h.scans.begin(); it != h.scans.end();) {
            if (sqlite3_db_handle(it->second->get()) == p.db) it = h.scans.erase(it);
            else ++it;
        }
    }
    p.statements.clear();
    if (!sqlite3_get_autocommit(p.db)) sqlite3_exec(p.db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(p.db);
    p.db = nullptr;
    p.attached.clear();
    p.inTransaction = false;
    p.reopen = false;
}

// An archive's database that a commit changes, and its change counter before the commit.
struct Landing {
    std::string file;   // the database's file as SQLite names it
    std::uint32_t counter = 0;
    bool counterKnown = false;
};

// The archives whose pages the posting changed, with their change counters as they stand before the
// commit (the posting holds their write locks, so nobody else changes them meanwhile).
std::vector<Landing> Landings() {
    PostingConnection &p = Reg().posting;
    std::vector<Landing> landings;
    for (const auto &a : p.archives) {
        if (!JournalOpen(p.db, a->schema.c_str())) continue;
        Landing l;
        const char *file = sqlite3_db_filename(p.db, a->schema.c_str());
        l.file = file ? file : a->isdPath;
        l.counterKnown = ChangeCounter(p.db, a->schema.c_str(), l.counter);
        landings.push_back(std::move(l));
    }
    return landings;
}

// Settles what a commit over `landings` left beside the archives, and reads back whether it landed:
// `status` is what the commit answered. A posting that landed raised the change counter of every
// archive it changed, so one that stands unchanged tells that it did not land; after a commit that
// answered success, a stale journal tells that a removal after the commit point failed.
int SettleLandings(const std::vector<Landing> &landings, int status, const std::string &mainFile) {
    std::set<std::string> folders{FolderOf(mainFile)};
    for (const Landing &l : landings) folders.insert(FolderOf(l.file));
    if (status == kOk) {
        // A journal standing now may be another process's, begun since the commit: only one still
        // standing under the archive's write lock is stale.
        bool stale = false;
        for (const Landing &l : landings) {
            bool removed = false;
            if (FileExists(l.file + "-journal")) SettleDatabase(l.file, nullptr, &removed);
            stale = stale || removed;
        }
        if (!stale) return kOk;
        ClosePostingConnection();
        for (const std::string &folder : folders) SettleSuperJournals(folder, true);
        Reg().posting.landedDiskStatus = kDiskError;
        return kLandedDiskError;
    }
    bool unchanged = false, allRead = true;
    for (const Landing &l : landings) {
        std::uint32_t now = 0;
        if (SettleDatabase(l.file, &now, nullptr) != kOk || !l.counterKnown) allRead = false;
        else if (now == l.counter) unchanged = true;
    }
    for (const std::string &folder : folders) SettleSuperJournals(folder, true);
    if (unchanged || landings.empty()) return status;
    Reg().posting.landedDiskStatus = status == kDiskFull ? kDiskFull : kDiskError;
    return allRead ? kLandedDiskError : kLandedUnknown;
}

// Ends the posting's transaction and hands every archive back to its own connection. After a failure
// of the storage, what it left beside the archives is settled before the posting ends.
int FinishPosting(bool commit) {
    auto &reg = Reg();
    PostingConnection &p = reg.posting;
    int st = kOk;
    const bool landing = commit && !p.abandoned && p.failure == kOk;
    const bool storageFailed = p.failure != kOk;
    std::vector<Landing> landings;
    std::string mainFile;
    // The reads kept for the posting end before it lands: the commit must not wait for them.
    EndHeldReads();
    if (p.inTransaction) {
        if (landing) {
            // Reads of this process on the archives' own connections must not hold off the commit.
            ReleaseCursors(nullptr);
            landings = Landings();
            if (const char *file = sqlite3_db_filename(p.db, "main")) mainFile = file;
            st = ExecReleasingReads(p.db, "COMMIT");
        }
        if (!landing || st != kOk) {
            if (!sqlite3_get_autocommit(p.db)) sqlite3_exec(p.db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        p.inTransaction = false;
        for (auto &[id, h] : reg.handles)
            if (h.cursor.stmt && sqlite3_db_handle(h.cursor.stmt) == p.db) h.cursor.Release();
    }
    if (!landing && commit) st = p.failure != kOk ? p.failure : kStorageError;
    // After a failure of the storage the connection is not trusted again.
    if (p.failure != kOk || st != kOk || p.reopen) ClosePostingConnection();
    if (landing && (st != kOk || landings.size() > 1)) st = SettleLandings(landings, st, mainFile);
    for (const auto &a : p.seen) a->seen = a->seenChanged = false;
    p.seen.clear();
    p.joinedLate.clear();
    p.watched.clear();
    auto archives = std::move(p.archives);
    p.archives.clear();
    p.depth = 0;
    p.abandoned = false;
    p.failure = kOk;
    if (storageFailed)
        for (const auto &a : archives) SettleDatabase(a->isdPath, nullptr, nullptr);
    for (const auto &a : archives) {
        a->schema.clear();
        ++a->generation;
        if (a->handles == 0) Retire(a);
    }
    return st;
}

// Opens the postings' connection on the archive's file as its main database: the super-journal of a
// commit over several archives lies beside it.
int OpenPostingConnection(const Archive &a, const std::string &real) {
    PostingConnection &p = Reg().posting;
    if (int rc = OpenConnection(a.isdPath, SQLITE_OPEN_READWRITE, p.db); rc != SQLITE_OK)
        return StatusOf(rc);
    sqlite3_busy_handler(p.db, BusyHandler, p.db);
    p.attached[real] = {"main", a.device, a.inode};
    return kOk;
}

// Whether the posting under way has written the archive attached under `schema`.
bool Written(const std::string &schema) {
    const PostingConnection &p = Reg().posting;
    return std::any_of(p.archives.begin(), p.archives.end(), [&](const auto &a) { return a->schema == schema; });
}

// Detaches the archive attached at `it` (never "main"), the statements that name it first.
bool Detach(std::map<std::string, PostingConnection::Attached>::iterator it) {
    auto &reg = Reg();
    PostingConnection &p = reg.posting;
    const std::string name = it->second.schema;
    const std::string qualified = "\"" + name + "\".";
    auto naming = [&](StatementCache &cache) {
        for (auto s = cache.begin(); s != cache.end();) {
            if (s->first.find(qualified) != std::string::npos) s = cache.erase(s);
            else ++s;
        }
    };
    naming(p.statements);
    for (auto &[id, h] : reg.handles) {
        if (h.cursor.stmt && sqlite3_db_handle(h.cursor.stmt) == p.db) h.cursor.Release();
        naming(h.scans);
    }
    const std::string sql = "DETACH " + name;
    if (sqlite3_exec(p.db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    p.attached.erase(it);
    return true;
}

// Makes room for another archive: detaches one that the posting under way has not written.
bool DetachUnused() {
    PostingConnection &p = Reg().posting;
    for (auto it = p.attached.begin(); it != p.attached.end(); ++it)
        if (it->second.schema != "main" && !Written(it->second.schema)) return Detach(it);
    return false;
}

// Whether the file SQLite holds open for `schema` on `db` no longer stands under its name: removed, or
// replaced by another file (a restore, a deletion, a year made again at another workstation).
bool Moved(sqlite3 *db, const char *schema) {
    int moved = 0;
    return sqlite3_file_control(db, schema, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// Before a posting's first write: the idle connection lets go of every file that no longer stands under
// its name, so that nothing of the posting can reach a file taken out of the folder, and a connection that
// held replaced files never fills up with them. One stat of each attached file, no write.
void DropMoved() {
    PostingConnection &p = Reg().posting;
    if (!p.db || p.inTransaction || !p.archives.empty()) return;
    if (Moved(p.db, "main")) {
        ClosePostingConnection();
        return;
    }
    for (auto it = p.attached.begin(); it != p.attached.end();) {
        auto next = std::next(it);
        if (it->second.schema != "main" && Moved(p.db, it->second.schema.c_str()) && !Detach(it)) {
            ClosePostingConnection();
            return;
        }
        it = next;
    }
}

int Attach(const Archive &a, const std::string &real) {
    PostingConnection &p = Reg().posting;
    const std::string name = "a" + std::to_string(++p.names);
    sqlite3_stmt *s = nullptr;
    const std::string sql = "ATTACH ?1 AS " + name;
    if (sqlite3_prepare_v2(p.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return kStorageError;
    BindText(s, 1, a.isdPath);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return StatusOf(rc) == kOk ? kStorageError : StatusOf(rc);
    p.attached[real] = {name, a.device, a.inode};
    return kOk;
}

}  // namespace

namespace {

// Whether another process wrote the archive between the posting's reads of it on its own connection and
// the write lock the posting now holds (Archive::seen): then what the posting read may not stand.
bool WrittenSinceSeen(const Archive &a) {
    if (!a.seen) return false;
    std::uint32_t now = 0;
    return a.seenChanged || !ChangeCounter(Reg().posting.db, a.schema.c_str(), now) || now != a.seenCounter;
}

// Notes what this process's own commit of the archive leaves as its change counter, as if the posting
// had read it then: the commit raises it by one when it changed anything. Called under the write lock
// of the archive's own connection, before that commit (no read of the posting was kept meanwhile).
void NoteOwnCommit(const std::shared_ptr<Archive> &archive) {
    Archive &a = *archive;
    std::uint32_t counter = 0;
    const bool known = ChangeCounter(a.db, "main", counter);
    NoteSeen(archive, JournalOpen(a.db, "main") ? counter + 1 : counter, known);
}

int EnlistArchive(const std::shared_ptr<Archive> &archive, bool declared) {
    PostingConnection &p = Reg().posting;
    Archive &a = *archive;
    // A posting whose transaction ended writes nothing more, also to an archive it has written: on the
    // postings' connection out of its transaction each write would land on its own.
    if (p.failure == kOk && p.inTransaction && sqlite3_get_autocommit(p.db)) NotePostingFailure(kDiskError);
    if (p.failure != kOk) return p.failure;
    if (a.InPosting()) return kOk;
    // A read kept on the archive's own connection would hold off the posting's commit of it.
    EndHeldRead(a);
    // What this process wrote on the archive before the posting lands on its own first.
    if (a.inTransaction) {
        NoteOwnCommit(archive);
        if (int st = a.Commit(); st != kOk) return st;
    }
    // No read of this process may stand between the posting and the write locks it waits for.
    ReleaseCursors(nullptr);
    DropMoved();
    const std::string real = RealPath(a.isdPath);
    auto found = p.db ? p.attached.find(real) : p.attached.end();
    const bool attached = found != p.attached.end() && found->second.device == a.device &&
                          found->second.inode == a.inode;
    if (p.db && !attached && found != p.attached.end()) {
        // A file replaced since it was attached (its archive opened afresh): a posting that has written
        // nothing yet starts on a connection of its own; else the old file goes, and the archive is
        // attached again under another name. The old file stays only as the connection's main database
        // (which cannot be detached), until the posting ends.
        if (p.archives.empty()) ClosePostingConnection();
        else if (found->second.schema != "main") {
            if (Written(found->second.schema) || !Detach(found)) return kStorageError;
        } else {
            p.attached.erase(found);
            p.reopen = true;
        }
    }
    if (p.db && !attached && static_cast<int>(p.attached.size()) > sqlite3_limit(p.db, SQLITE_LIMIT_ATTACHED, -1) &&
        !DetachUnused())
        return kStorageError;   // more archives than one posting can write
    if (!p.db) {
        if (int st = OpenPostingConnection(a, real); st != kOk) return st;
    } else if (!attached) {
        if (int st = Attach(a, real); st != kOk) {
            // The next posting starts on a connection of its own rather than meet the same failure.
            p.reopen = true;
            return st;
        }
    }
    if (!p.inTransaction) {
        if (int st = StatusOf(sqlite3_exec(p.db, "BEGIN", nullptr, nullptr, nullptr)); st != kOk) return st;
        p.inTransaction = true;
    }
    a.schema = p.attached.at(real).schema;
    // The archive's write lock is taken before the postings' connection reads anything of it. Asked for
    // over a read of its own, SQLite does not wait for a write lock that another process holds (two
    // readers each waiting to write would wait for each other for good): it answers busy at once, so that
    // a posting's write that met another workstation's write lock (its start settling the folder, a
    // single write) would fail instead of waiting. Asked for here, before any read, it is waited for as
    // every lock is (the waiting window, "Annulla" refusing the posting whole). A statement that writes
    // nothing takes it.
    const std::string lock = "UPDATE " + a.MetaTable() + " SET value=value WHERE 0";
    if (int st = ExecReleasingReads(p.db, lock.c_str()); st != kOk) {
        a.schema.clear();
        // A failure of the storage that ended the transaction ends the posting's writes.
        if (sqlite3_get_autocommit(p.db)) NotePostingFailure(st);
        return st;
    }
    p.archives.push_back(archive);
    if (!declared) p.joinedLate.push_back(a.isdPath);
    // Read before its lock was taken, and written by another process since: nothing of the posting may
    // land on what it read.
    if (WrittenSinceSeen(a)) {
        NotePostingFailure(kChangedMeanwhile);
        return kChangedMeanwhile;
    }
    return kOk;
}

// The order in which a posting takes the write locks it declares: by the file's name, the same at
// every workstation whatever path it reaches the folder by, then by the path.
std::string LockOrderKey(const Archive &a) {
    const std::size_t slash = a.isdPath.find_last_of('/');
    std::string name = slash == std::string::npos ? a.isdPath : a.isdPath.substr(slash + 1);
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + '\0' + a.isdPath;
}

}  // namespace

int Enlist(const std::shared_ptr<Archive> &archive) { return EnlistArchive(archive, false); }

void NotePostingFailure(int status) {
    PostingConnection &p = Reg().posting;
    if (p.failure == kOk) p.failure = status == kOk ? kStorageError : status;
}

bool DropPostingConnection(const std::string &realPath) {
    PostingConnection &p = Reg().posting;
    if (!p.db || (!realPath.empty() && !p.attached.count(realPath))) return true;
    if (p.depth > 0) return false;
    ClosePostingConnection();
    return true;
}

}  // namespace isam::detail

namespace isam {

using namespace detail;

int VmxBeginPosting() {
    return Guarded([]() -> int {
        ++Reg().posting.depth;
        return kOk;
    });
}

int VmxEndPosting(bool commit) {
    return Guarded([&]() -> int {
        PostingConnection &p = Reg().posting;
        if (p.depth == 0) return kBadArgument;
        if (--p.depth > 0) {
            // An inner posting only joins the outer one; taking it back takes back the whole.
            if (!commit) p.abandoned = true;
            return kOk;
        }
        return FinishPosting(commit);
    });
}

int VmxPostingDepth() { return Reg().posting.depth; }

int VmxEnlist(const std::vector<std::int32_t> &handles) {
    return Guarded([&]() -> int {
        if (Reg().posting.depth == 0) return kBadArgument;
        std::vector<std::shared_ptr<Archive>> archives;
        for (const std::int32_t handle : handles) {
            Handle *h = FindHandle(handle);
            if (!h) return kBadHandle;
            archives.push_back(h->archive);
        }
        std::sort(archives.begin(), archives.end(),
                  [](const auto &x, const auto &y) { return LockOrderKey(*x) < LockOrderKey(*y); });
        archives.erase(std::unique(archives.begin(), archives.end()), archives.end());
        for (const auto &a : archives)
            if (int st = EnlistArchive(a, true); st != kOk) return st;
        return kOk;
    });
}

std::vector<std::string> VmxPostingJoinedLate() { return Reg().posting.joinedLate; }

int VmxWatchPosting(std::int32_t handle) {
    return Guarded([&]() -> int {
        PostingConnection &p = Reg().posting;
        if (p.depth == 0) return kBadArgument;
        Handle *h = FindHandle(handle);
        if (!h) return kBadHandle;
        for (const auto &w : p.watched)
            if (w.archive == h->archive) return kOk;
        p.watched.push_back({h->archive, {}, {}});
        return kOk;
    });
}

std::vector<PostingChange> VmxPostingChanges(std::int32_t handle) {
    const Handle *h = FindHandle(handle);
    if (!h) return {};
    for (const auto &w : Reg().posting.watched)
        if (w.archive == h->archive) return w.changes;
    return {};
}

int VmxRefusePosting() {
    return Guarded([]() -> int {
        PostingConnection &p = Reg().posting;
        if (p.depth == 0) return kBadArgument;
        NotePostingFailure(kTurnGivenUp);
        return kOk;
    });
}

bool VmxPostingRefused() { return VmxPostingRefusal() != kOk; }

int VmxPostingRefusal() {
    const PostingConnection &p = Reg().posting;
    return p.depth > 0 && (p.failure == kTurnGivenUp || p.failure == kChangedMeanwhile) ? p.failure : kOk;
}

int VmxLandedDiskStatus() { return Reg().posting.landedDiskStatus; }

}  // namespace isam
