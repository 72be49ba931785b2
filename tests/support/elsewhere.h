// An archive as another workstation finds it at this moment: through a connection of its own that waits
// for nothing, whether it can begin a write at once and whether a record is stored.
#pragma once

#include "damage.h"
#include "isam/vmx.h"

namespace testsupport {

struct SeenElsewhere {
    bool writable = false;   // no write of another workstation keeps the archive's write lock
    bool stored = false;     // the record is in the archive for everyone
};

// `archive` as core::ArchivePath names it, `keyLength` the key length of its table.
inline SeenElsewhere LookFromElsewhere(const std::string &archive, const std::string &key, int keyLength) {
    SeenElsewhere seen;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(ArchiveDataFile(archive).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << archive << " cannot be opened";
        return seen;
    }
    sqlite3_busy_timeout(db, 0);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM records WHERE kpk=?1", -1, &s, nullptr) == SQLITE_OK) {
        const std::string normalised = isam::NormaliseKey(key, keyLength);
        sqlite3_bind_text(s, 1, normalised.c_str(), static_cast<int>(normalised.size()), SQLITE_TRANSIENT);
        seen.stored = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
    }
    sqlite3_finalize(s);
    seen.writable = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return seen;
}

}  // namespace testsupport
