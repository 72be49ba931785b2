// Reads by key, next and previous, and the positions that each handle keeps per index.
#include "isam/internal.h"

namespace isam::detail {

namespace {

bool SamePosition(const Position &a, const Position &b) {
    return a.state == b.state && a.key == b.key && a.seq == b.seq;
}

sqlite3_stmt *ScanStatement(Handle &h, const std::string &sql) {
    return CachedStatement(h.scans, h.archive->Conn(), sql);
}

void ClearOut(std::string &indexKeyOut, std::string &primaryKeyOut) {
    indexKeyOut.clear();
    primaryKeyOut.clear();
}

// The statement of a read that does not go on from a scan, with its parameters bound; null with
// `status` set when there is nothing to read or it does not prepare.
sqlite3_stmt *FreshRead(Handle &h, const IndexDef &def, int readMode, const Position &pos, const std::string &searched,
                        int &status) {
    Archive &a = *h.archive;
    const std::string &col = def.column;
    // On the primary index keys are unique, and the position is the key alone: a record deleted and
    // written again under its key is not met a second time. Duplicates of a secondary index stand in
    // the order they were written.
    const bool primary = def.number == 0;
    const std::string ascending = primary ? col : col + ",seq";
    const std::string descending = primary ? col + " DESC" : col + " DESC,seq DESC";
    const std::string after = primary ? col + ">?1" : "(" + col + ",seq)>(?1,?2)";
    const std::string before = primary ? col + "<?1" : "(" + col + ",seq)<(?1,?2)";
    const std::string select = "SELECT " + ColumnList(a.spec) + "," + col + ",seq FROM " + a.Table() + " ";
    std::string sql;
    enum { kNone, kKey, kFrom } bind = kNone;
    switch (readMode) {
    case kReadExact:
    case kReadKey:
        sql = select + "WHERE " + col + "=?1 ORDER BY seq LIMIT 1";
        bind = kKey;
        break;
    case kReadNext:
        if (pos.state == Position::kEof) {
            status = kNotFound;
            return nullptr;
        }
        sql = select + (pos.state == Position::kBof ? "" : "WHERE " + after + " ") + "ORDER BY " + ascending;
        bind = pos.state == Position::kBof ? kNone : kFrom;
        break;
    case kReadPrevious:
        if (pos.state == Position::kBof) {
            status = kNotFound;
            return nullptr;
        }
        sql = select + (pos.state == Position::kEof ? "" : "WHERE " + before + " ") + "ORDER BY " + descending;
        bind = pos.state == Position::kEof ? kNone : kFrom;
        break;
    default:
        status = kBadArgument;
        return nullptr;
    }
    const bool scan = readMode == kReadNext || readMode == kReadPrevious;
    if (scan) h.cursor.Release();
    sqlite3_stmt *s = scan ? ScanStatement(h, sql) : a.Get(sql);
    if (!s) {
        status = StatusOf(sqlite3_errcode(a.Conn()));
        if (status == kOk) status = kStorageError;
        return nullptr;
    }
    if (bind == kKey) {
        BindText(s, 1, searched);
    } else if (bind == kFrom) {
        BindText(s, 1, pos.key);
        if (!primary) sqlite3_bind_int64(s, 2, pos.seq);
    }
    return s;
}

}  // namespace

void ReleaseCursors(const Archive *archive) {
    for (auto &[id, h] : Reg().handles)
        if (!archive || h.archive.get() == archive) h.cursor.Release();
}

}  // namespace isam::detail

namespace isam {

using namespace detail;

int VmxGet(std::int32_t handle, int indexNumber, int readMode, const std::string &key, std::string &indexKeyOut,
           std::string &primaryKeyOut, Record &record) {
    ClearOut(indexKeyOut, primaryKeyOut);
    return Guarded([&]() -> int {
        Handle *h = FindHandle(handle);
        if (!h) return kBadHandle;
        Archive &a = *h->archive;
        auto idx = a.indexes.find(indexNumber);
        if (idx == a.indexes.end()) return kBadIndex;
        // Within a posting an archive it has not written is read in a read transaction of its own kept
        // until the posting ends (or writes it), under one lock for the whole posting instead of a lock for
        // every read; one it has written is read through the postings' connection, which sees its writes.
        if (Reg().posting.depth > 0 && Reg().posting.failure == kOk && !a.InPosting()) HoldRead(h->archive);
        // Within a moment every archive read keeps its read from the first one on.
        if (int st = TakeIntoMoment(h->archive); st != kOk) return st;
        const IndexDef &def = idx->second;
        Position &pos = h->positions[indexNumber];
        const bool scan = readMode == kReadNext || readMode == kReadPrevious;
        Cursor &cur = h->cursor;
        sqlite3_stmt *s = nullptr;
        const std::string searched =
            readMode == kReadExact || readMode == kReadKey ? NormaliseKey(key, def.keyLength) : std::string();
        if (scan && cur.stmt && cur.index == indexNumber && cur.mode == readMode && cur.generation == a.generation &&
            SamePosition(cur.at, pos)) {
            s = cur.stmt;   // the scan goes on where it stands
        } else {
            if (cur.stmt && cur.index == indexNumber) cur.Release();
            int status = kOk;
            s = FreshRead(*h, def, readMode, pos, searched, status);
            if (!s) return status;
        }
        const int rc = sqlite3_step(s);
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
        if (rc == SQLITE_DONE) {
            if (readMode == kReadNext) pos = Position{Position::kEof, {}, 0};
            else if (readMode == kReadPrevious) pos = Position{Position::kBof, {}, 0};
            else pos = Position{Position::kAt, searched, 0};
            return finish(kNotFound);
        }
        if (rc != SQLITE_ROW) {
            a.NoteFailure(StatusOf(rc));
            return finish(StatusOf(rc));
        }
        // The row is decoded aside and handed over whole, so that a damaged row leaves the caller's record.
        static Record scratch;
        const int n = static_cast<int>(a.spec.fields.size());
        if (!ReadRow(s, a, primaryKeyOut, scratch)) {
            primaryKeyOut.clear();
            return finish(kNotAnArchive);
        }
        pos.state = Position::kAt;
        pos.key.assign(reinterpret_cast<const char *>(sqlite3_column_text(s, n + 1)),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, n + 1)));
        pos.seq = sqlite3_column_int64(s, n + 2);
        indexKeyOut = IndexText(def, scratch, primaryKeyOut, a.spec);
        record.swap(scratch);
        return finish(kOk);
    });
}

int VmxBOF(std::int32_t handle, int indexNumber) {
    Handle *h = FindHandle(handle);
    if (!h) return kBadHandle;
    if (!h->archive->indexes.count(indexNumber)) return kBadIndex;
    if (h->cursor.index == indexNumber) h->cursor.Release();
    h->positions[indexNumber] = Position{};
    return kOk;
}

void VmxReleaseCursors() { StandBack(nullptr); }

}  // namespace isam
