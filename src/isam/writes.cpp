// Writes: puts and deletes, the flush, and the posting that makes the writes of several archives land
// together.
#include "isam/internal.h"

#include <algorithm>

namespace isam::detail {

namespace {

// The next place in the order of writing, taken from the archive's meta table inside the write
// transaction, so that it never goes back even after the last record was deleted.
int NextSeq(Archive &a, std::int64_t &seq) {
    // Two plain statements: a RETURNING clause would build a table of its own for every put.
    const std::string take =
        "UPDATE " + a.MetaTable() + " SET value=CAST(value AS INTEGER)+1 WHERE name='next_seq'";
    const std::string taken = "SELECT CAST(value AS INTEGER)-1 FROM " + a.MetaTable() + " WHERE name='next_seq'";
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt *s = a.Get(take);
        if (!s) return StatusOf(sqlite3_errcode(a.Conn()));
        {
            ResetGuard guard{s};
            if (int rc = sqlite3_step(s); rc != SQLITE_DONE) return StatusOf(rc);
        }
        if (sqlite3_changes(a.Conn()) > 0) {
            sqlite3_stmt *r = a.Get(taken);
            if (!r) return StatusOf(sqlite3_errcode(a.Conn()));
            ResetGuard guard{r};
            const int rc = sqlite3_step(r);
            if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? kStorageError : StatusOf(rc);
            seq = sqlite3_column_int64(r, 0);
            if (seq > 0) return kOk;
        }
        // An archive written before the order was kept in meta starts after its highest record.
        const std::string start = "INSERT OR IGNORE INTO " + a.MetaTable() +
                                  "(name, value) SELECT 'next_seq', coalesce(max(seq),0)+1 FROM " + a.Table();
        if (int st = a.Exec(start.c_str()); st != kOk) return st;
    }
    return kStorageError;
}

// Takes the write lock of the archive: the posting's transaction while a posting is under way, else a
// transaction of the archive's own.
int BeginWriteOf(Handle &h) {
    if (Reg().posting.depth > 0) return Enlist(h.archive);
    return h.archive->BeginWrite();
}

// Whether the archive holds the record under `pk` exactly as it would be written: every column, the
// keys included, the same value of the same kind. Such a write changes nothing and is not made, so that
// an archive a posting leaves as it was takes no part in its commit.
bool StoredAlready(Archive &a, const std::string &pk, const Record &record) {
    const std::vector<std::string> columns = RecordColumns(a);
    // kpk, the last, is looked up by its index; every other column is compared with it.
    std::string sql = "SELECT 1 FROM " + a.Table() + " WHERE kpk=?" + std::to_string(columns.size());
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) sql += " AND " + columns[i] + " IS ?" + std::to_string(i + 1);
    sqlite3_stmt *s = a.Get(sql);
    if (!s) return false;
    ResetGuard guard{s};
    BindRecord(s, a, pk, record);
    return sqlite3_step(s) == SQLITE_ROW;
}

// Reads the record under the normalised key `normalised` as it stands into `change` (its key as
// written and the record; `existed` false, and the key `pk`, when there is none).
int ReadStanding(Archive &a, const std::string &pk, const std::string &normalised, PostingChange &change) {
    sqlite3_stmt *s = a.Get("SELECT " + ColumnList(a.spec) + " FROM " + a.Table() + " WHERE kpk=?1");
    if (!s) return StatusOf(sqlite3_errcode(a.Conn()));
    ResetGuard guard{s};
    BindText(s, 1, normalised);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        if (!ReadRow(s, a, change.key, change.before)) return kNotAnArchive;
        change.existed = true;
    } else if (rc == SQLITE_DONE) {
        change.key = pk;
    } else {
        return StatusOf(rc);
    }
    return kOk;
}

// Before the posting's first write of `pk` to a watched archive (VmxWatchPosting), under the archive's
// write lock: notes the record as it stands then.
int NoteBefore(const std::shared_ptr<Archive> &archive, const std::string &pk) {
    auto &watched = Reg().posting.watched;
    const auto w = std::find_if(watched.begin(), watched.end(), [&](const auto &x) { return x.archive == archive; });
    if (w == watched.end()) return kOk;
    Archive &a = *archive;
    const std::string normalised = NormaliseKey(pk, a.keyLength);
    if (!w->keys.insert(normalised).second) return kOk;
    PostingChange change;
    if (int st = ReadStanding(a, pk, normalised, change); st != kOk) return st;
    w->changes.push_back(std::move(change));
    return kOk;
}

// Whether a write of the posting under way is told to the observer of postings' writes.
bool Observed() { return Reg().posting.depth > 0 && Reg().postingWrites; }

}  // namespace

}  // namespace isam::detail

namespace isam {

using namespace detail;

int VmxPut(std::int32_t handle, const std::string &key, const Record &record, int putFlag) {
    return Guarded([&]() -> int {
        Handle *h = FindHandle(handle);
        if (!h) return kBadHandle;
        Archive &a = *h->archive;
        if (putFlag < kPutWrite || putFlag > kPutRewrite) return kBadArgument;
        if (!ShapeMatches(a.spec, record)) return kBadRecord;
        const std::string pk = CutToLength(key, a.keyLength);
        if (NormaliseKey(pk, a.keyLength).empty()) return kBadArgument;   // no record without a key
        ReleaseCursors(&a);
        ++a.generation;
        // Compared where the write would go: under the write lock, or, for an archive that a posting has not
        // written yet, in the posting's read of it before it joins the posting, so that a write that
        // changes nothing leaves the archive out of the posting's commit.
        const PostingConnection &posting = Reg().posting;
        const bool joining = posting.depth > 0 && posting.failure == kOk && !a.InPosting();
        if (joining && putFlag != kPutAddOnly) {
            HoldRead(h->archive);
            if (StoredAlready(a, pk, record)) return kOk;
        }
        if (int st = BeginWriteOf(*h); st != kOk) return st;
        if (!joining && putFlag != kPutAddOnly && StoredAlready(a, pk, record)) return kOk;
        if (int st = NoteBefore(h->archive, pk); st != kOk) return st;
        // What the write replaces, for the observer: a put that only adds replaces nothing.
        PostingChange replaced;
        const bool observed = Observed();
        if (observed && putFlag != kPutAddOnly)
            if (int st = ReadStanding(a, pk, NormaliseKey(pk, a.keyLength), replaced); st != kOk) return st;

        const std::vector<std::string> columns = RecordColumns(a);
        const int count = static_cast<int>(columns.size());
        std::string cols = columns[0], placeholders = "?", excluded = "excluded." + columns[0];
        for (int i = 1; i < count; ++i) {
            cols += "," + columns[i];
            placeholders += ",?";
            excluded += ",excluded." + columns[i];
        }
        const std::string seqParam = "?" + std::to_string(count + 1);
        std::string sql;
        std::int64_t seq = 0;
        if (putFlag == kPutRewrite) {
            sql = "UPDATE " + a.Table() + " SET (" + cols + ")=(" + placeholders + ") WHERE kpk=" + seqParam;
        } else {
            if (int st = NextSeq(a, seq); st != kOk) {
                a.NoteFailure(st);
                return st;
            }
            sql = "INSERT INTO " + a.Table() + "(" + cols + ",seq) VALUES(" + placeholders + "," + seqParam +
                  ")";
            if (putFlag == kPutWrite) {
                sql += " ON CONFLICT(kpk) DO UPDATE SET (" + cols + ")=(" + excluded + ")";
            } else {
                sql += " ON CONFLICT(kpk) DO NOTHING";
            }
        }
        sqlite3_stmt *s = a.Get(sql);
        if (!s) return StatusOf(sqlite3_errcode(a.Conn()));
        ResetGuard guard{s};
        BindRecord(s, a, pk, record);
        if (putFlag == kPutRewrite) BindText(s, count + 1, NormaliseKey(pk, a.keyLength));
        else sqlite3_bind_int64(s, count + 1, seq);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            a.NoteFailure(StatusOf(rc));
            return StatusOf(rc);
        }
        if (sqlite3_changes(a.Conn()) == 0) return putFlag == kPutAddOnly ? kDuplicateKey : kNotFound;
        if (observed) Reg().postingWrites({handle, pk, replaced.existed ? &replaced.before : nullptr, &record});
        return kOk;
    });
}

int VmxDelete(std::int32_t handle, const std::string &key) {
    return Guarded([&]() -> int {
        Handle *h = FindHandle(handle);
        if (!h) return kBadHandle;
        Archive &a = *h->archive;
        ReleaseCursors(&a);
        ++a.generation;
        if (int st = BeginWriteOf(*h); st != kOk) return st;
        if (int st = NoteBefore(h->archive, CutToLength(key, a.keyLength)); st != kOk) return st;
        sqlite3_stmt *s = a.Get("DELETE FROM " + a.Table() + " WHERE kpk=?1");
        if (!s) return StatusOf(sqlite3_errcode(a.Conn()));
        ResetGuard guard{s};
        BindText(s, 1, NormaliseKey(key, a.keyLength));
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            a.NoteFailure(StatusOf(rc));
            return StatusOf(rc);
        }
        if (sqlite3_changes(a.Conn()) == 0) return kNotFound;
        if (Observed()) Reg().postingWrites({handle, CutToLength(key, a.keyLength), nullptr, nullptr});
        return kOk;
    });
}

void VmxObservePostingWrites(std::function<void(const PostingWrite &)> observer) {
    Reg().postingWrites = std::move(observer);
}

int VmxFlush(std::int32_t handle) {
    return Guarded([&]() -> int {
        Handle *h = FindHandle(handle);
        if (!h) return kBadHandle;
        return h->archive->Commit();   // within a posting, the posting's commit flushes
    });
}

}  // namespace isam
