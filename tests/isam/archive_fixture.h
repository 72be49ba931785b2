// Shared helpers of the archive library's tests: a temporary folder per test, short-hands for records
// and reads, direct SQLite access to an archive's database, and child processes driven through pipes.
#pragma once

#include "child_process.h"
#include "isam/vmx.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace isam_test {

using isam::FieldValue;
using isam::Record;

inline FieldValue Text(std::string s) { return FieldValue(std::move(s)); }
inline FieldValue Num(double d) { return FieldValue(d); }
inline FieldValue Int(std::int32_t n) { return FieldValue(n); }

struct ReadResult {
    int status = -1;
    std::string indexKey;
    std::string primaryKey;
    Record record;
};

// Every wait on another process gives up after this long, so that a broken library fails instead of hanging.
constexpr int kWaitMs = 10000;

// Rows of an SQL statement run directly on a database file, every value as text ("NULL" for null).
inline std::vector<std::vector<std::string>> Sql(const std::string &dbPath, const std::string &sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << dbPath << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
            row.emplace_back(t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                               : std::string("NULL"));
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

inline void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

inline std::string ReadFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A temporary folder per test, removed afterwards, and the handles opened through it closed.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/isam_test_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        ASSERT_NE(::mkdtemp(buf.data()), nullptr);
        dir_ = buf.data();
    }

    void TearDown() override {
        for (auto h : handles_) isam::VmxClose(h);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    std::string Path(const std::string &name) const { return dir_ + "/" + name; }
    std::string Isd(const std::string &name) const { return Path(name) + ".ISD"; }

    void Create(const std::string &name, int keyLength, const std::string &spec) {
        ASSERT_EQ(isam::VmxCreate(Path(name), keyLength, 0, 0, 0, spec), isam::kOk) << spec;
    }

    std::int32_t Open(const std::string &name) {
        std::int32_t h = -1;
        EXPECT_EQ(isam::VmxOpen(Path(name), 0, 0, h), isam::kOk) << name;
        handles_.push_back(h);
        return h;
    }

    int Close(std::int32_t h) {
        handles_.erase(std::remove(handles_.begin(), handles_.end(), h), handles_.end());
        return isam::VmxClose(h);
    }

    static ReadResult Get(std::int32_t h, int index, int mode, const std::string &key = "") {
        ReadResult r;
        r.status = isam::VmxGet(h, index, mode, key, r.indexKey, r.primaryKey, r.record);
        return r;
    }

    // The primary keys read by repeating `mode` from the current position until the end, which must
    // answer 1.
    static std::vector<std::string> Walk(std::int32_t h, int index, int mode) {
        std::vector<std::string> keys;
        for (int i = 0; i < 10000; ++i) {
            ReadResult r = Get(h, index, mode);
            if (r.status != isam::kOk) {
                EXPECT_EQ(r.status, isam::kNotFound);
                return keys;
            }
            keys.push_back(r.primaryKey);
        }
        ADD_FAILURE() << "the walk never ends";
        return keys;
    }

    // Every primary key in the order of `index`, read from its start.
    static std::vector<std::string> All(std::int32_t h, int index) {
        EXPECT_EQ(isam::VmxBOF(h, index), isam::kOk);
        return Walk(h, index, isam::kReadNext);
    }

    std::string dir_;
    std::vector<std::int32_t> handles_;
};

using testsupport::Channel;
using testsupport::ChildProcess;

}  // namespace isam_test
