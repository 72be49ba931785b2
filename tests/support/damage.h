// Damages one stored value of an archive, as a failing disk or another program may: the field then
// holds a text where the record has a number, and every read of the record fails with status 105.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>

#include <filesystem>
#include <string>

namespace testsupport {

// `archive` is the archive's path as the program names it (core::ArchivePath), `key` the record's
// primary key and `field` the number of a numeric field.
inline void DamageNumberField(const std::string &archive, const std::string &key, int field) {
    const std::filesystem::path wanted = archive + ".ISD";
    std::string file;
    for (const auto &entry : std::filesystem::directory_iterator(wanted.parent_path()))
        if (QString::fromStdString(entry.path().filename().string())
                .compare(QString::fromStdString(wanted.filename().string()), Qt::CaseInsensitive) == 0)
            file = entry.path().string();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << archive;
    const std::string sql = "UPDATE records SET f" + std::to_string(field) + " = 'x' WHERE pk = '" + key + "'";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

}  // namespace testsupport
