// Damages an archive as a failing disk or another program may: one stored value that no read can take,
// or a storage that refuses to write one record.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// The data file of the archive whose path the program names `archive` (core::ArchivePath), found in
// whatever letter case it was written.
inline std::string ArchiveDataFile(const std::string &archive) {
    const std::filesystem::path wanted = archive + ".ISD";
    std::string file;
    for (const auto &entry : std::filesystem::directory_iterator(wanted.parent_path()))
        if (QString::fromStdString(entry.path().filename().string())
                .compare(QString::fromStdString(wanted.filename().string()), Qt::CaseInsensitive) == 0)
            file = entry.path().string();
    return file;
}

// Runs `sql` on the data file of the archive.
inline void RunOnArchiveFile(const std::string &archive, const std::string &sql) {
    const std::string file = ArchiveDataFile(archive);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << archive;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The stored value of numeric field `field` of the record `key` becomes a text: every read of the record
// fails with status 105.
inline void DamageNumberField(const std::string &archive, const std::string &key, int field) {
    RunOnArchiveFile(archive, "UPDATE records SET f" + std::to_string(field) + " = 'x' WHERE pk = '" + key + "'");
}

// Sets the byte at `offset` of the archive's data file to `value`: its database header says what the
// file says, as another program may have written it (byte 18: the version of SQLite that may write it).
inline void SetFileByte(const std::string &archive, std::size_t offset, unsigned char value) {
    const std::string file = ArchiveDataFile(archive);
    FILE *f = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(f, nullptr) << archive;
    std::fseek(f, static_cast<long>(offset), SEEK_SET);
    std::fputc(value, f);
    std::fclose(f);
}

// Rewrites the declaration of the archive's records table with `change`, as a damaged or foreign archive
// may carry it (the library runs no trigger); every connection that holds the schema reads it again.
inline void ChangeRecordsTable(const std::string &archive, const std::function<void(std::string &)> &change) {
    const std::string file = ArchiveDataFile(archive);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << archive;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql, (SELECT schema_version FROM pragma_schema_version) FROM sqlite_schema "
                           "WHERE name = 'records'", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW) << archive;
    std::string table = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
    const std::string version = std::to_string(sqlite3_column_int64(s, 1) + 1);
    sqlite3_finalize(s);
    change(table);
    sqlite3_prepare_v2(db, "PRAGMA writable_schema = ON", -1, &s, nullptr);
    sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "UPDATE sqlite_schema SET sql = ?1 WHERE name = 'records'", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(s);
    const std::string bump = "PRAGMA schema_version = " + version + "; PRAGMA writable_schema = OFF";
    EXPECT_EQ(sqlite3_exec(db, bump.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The CHECK constraint by which the storage refuses the record `key`.
inline std::string RefusalOf(const std::string &key) { return ", CHECK(pk <> '" + key + "')"; }

// The storage refuses every write (an add or a rewrite) of the record `key`: its table gains a CHECK
// constraint.
inline void RefuseWrite(const std::string &archive, const std::string &key) {
    ChangeRecordsTable(archive, [&](std::string &table) { table.insert(table.rfind(')'), RefusalOf(key)); });
}

// The storage takes the record `key` again, as room made on a full disk lets a write through.
inline void AllowWrite(const std::string &archive, const std::string &key) {
    ChangeRecordsTable(archive, [&](std::string &table) {
        const auto at = table.find(RefusalOf(key));
        ASSERT_NE(at, std::string::npos) << archive << " does not refuse " << key;
        table.erase(at, RefusalOf(key).size());
    });
}

}  // namespace testsupport
