// Damages an archive as a failing disk or another program may: one stored value that no read can take,
// or a storage that refuses to write one record.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>

#include <filesystem>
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

// The storage refuses to add (`write` "INSERT") or rewrite ("UPDATE") the record `key`.
inline void RefuseWrite(const std::string &archive, const std::string &write, const std::string &key) {
    RunOnArchiveFile(archive, "DROP TRIGGER IF EXISTS refuse; CREATE TRIGGER refuse BEFORE " + write +
                                  " ON records WHEN NEW.pk = '" + key + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
}

}  // namespace testsupport
