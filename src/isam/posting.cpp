// The posting: every archive that it writes is attached to one connection of its own, and one
// transaction over them commits the lot. In rollback-journal mode SQLite commits attached databases
// through a super-journal, so that after a crash at any moment every archive holds the posting whole or
// not at all; the next reader of each archive rolls back what did not land.
#include "isam/internal.h"

namespace isam::detail {

namespace {

// Ends the posting's transaction and hands every archive back to its own connection.
int FinishPosting(bool commit) {
    auto &reg = Reg();
    PostingConnection &p = reg.posting;
    int st = kOk;
    if (p.db) {
        const bool landing = commit && !p.abandoned && p.failure == kOk;
        if (landing) {
            // Reads of this process on the archives' own connections must not hold off the commit.
            ReleaseCursors(nullptr);
            st = ExecReleasingReads(p.db, "COMMIT");
        }
        if (!landing || st != kOk) {
            if (!sqlite3_get_autocommit(p.db)) sqlite3_exec(p.db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (landing) {
                // st tells why the commit failed
            } else if (commit) {
                st = p.failure != kOk ? p.failure : kStorageError;
            }
        }
        // Statements prepared on the posting's connection go with it.
        for (auto &[id, h] : reg.handles) {
            if (h.cursor.stmt && sqlite3_db_handle(h.cursor.stmt) == p.db) h.cursor.Release();
            for (auto it = h.scans.begin(); it != h.scans.end();) {
                if (sqlite3_db_handle(it->second->get()) == p.db) it = h.scans.erase(it);
                else ++it;
            }
        }
        p.statements.clear();
        sqlite3_close_v2(p.db);
    } else if (commit && (p.abandoned || p.failure != kOk)) {
        st = p.failure != kOk ? p.failure : kStorageError;
    }
    for (const auto &a : p.archives) {
        a->schema.clear();
        ++a->generation;
        if (a->handles == 0) {
            auto it = reg.archives.find(RealPath(a->isdPath));
            if (it != reg.archives.end() && it->second.lock() == a) reg.archives.erase(it);
        }
    }
    p = PostingConnection{};
    return st;
}

}  // namespace

int Enlist(const std::shared_ptr<Archive> &archive) {
    PostingConnection &p = Reg().posting;
    Archive &a = *archive;
    if (a.InPosting()) return kOk;
    if (p.failure != kOk) return p.failure;   // a posting whose transaction ended writes nothing more
    // What this process wrote on the archive before the posting lands on its own first.
    if (a.inTransaction) {
        if (int st = a.Commit(); st != kOk) return st;
    }
    // No read of this process may stand between the posting and the write locks it waits for.
    ReleaseCursors(nullptr);
    if (!p.db) {
        // The first archive written is the posting connection's main database: the super-journal of a
        // commit over several archives lies beside it.
        if (int rc = sqlite3_open_v2(a.isdPath.c_str(), &p.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            rc != SQLITE_OK) {
            sqlite3_close_v2(p.db);
            p.db = nullptr;
            return rc == SQLITE_CANTOPEN ? kDiskError : StatusOf(rc);
        }
        sqlite3_busy_handler(p.db, BusyHandler, nullptr);
        if (int st = StatusOf(sqlite3_exec(p.db, "BEGIN", nullptr, nullptr, nullptr)); st != kOk) {
            sqlite3_close_v2(p.db);
            p.db = nullptr;
            return st;
        }
        a.schema = "main";
    } else {
        if (p.attached + 1 > sqlite3_limit(p.db, SQLITE_LIMIT_ATTACHED, -1)) return kStorageError;
        const std::string name = "a" + std::to_string(p.attached + 1);
        sqlite3_stmt *s = nullptr;
        const std::string sql = "ATTACH ?1 AS " + name;
        if (sqlite3_prepare_v2(p.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return kStorageError;
        BindText(s, 1, a.isdPath);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return StatusOf(rc) == kOk ? kStorageError : StatusOf(rc);
        ++p.attached;
        a.schema = name;
    }
    p.archives.push_back(archive);
    return kOk;
}

void NotePostingFailure(int status) {
    PostingConnection &p = Reg().posting;
    if (p.failure == kOk) p.failure = status == kOk ? kStorageError : status;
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

}  // namespace isam
