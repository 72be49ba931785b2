// A posting whose storage fails at any one of its synchronous writes (a write, a file's sync, a removal,
// the folder's sync after the commit point) answers the truth, read back from the archives: landed whole
// (0, or 112 when the disk failed after the commit point) or not landed with nothing of it in the
// archives; posting it again then lands it once. Nothing of the commit stays beside the archives. What a
// process killed in the middle of a commit leaves is settled by the start's VmxSettleJournals.
#include "archive_fixture.h"
#include "isam/faults.h"
#include "isam/internal.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>

namespace isam_test {
namespace {

using isam::kOk;
using isam::VmxPut;

class CommitFaults : public ArchiveTest {
protected:
    static void SetUpTestSuite() { isam::faults::Install(); }

    void SetUp() override {
        ArchiveTest::SetUp();
        for (const char *name : {"lines", "rows", "dues"}) Create(name, 8, "$,x8$");
    }
    void TearDown() override {
        isam::faults::FailAt(0, 0);
        while (isam::VmxPostingDepth() > 0) isam::VmxEndPosting(false);
        isam::VmxCloseAll();
        ArchiveTest::TearDown();
    }

    int Count(const std::string &name) { return std::stoi(Sql(Isd(name), "SELECT count(*) FROM records")[0][0]); }

    // One posting that adds record `key` to each of the archives; the status of its end.
    int Post(const std::vector<std::string> &archives, const std::string &key) {
        std::vector<std::int32_t> handles;
        for (const auto &name : archives) handles.push_back(Open(name));
        isam::VmxBeginPosting();
        bool written = true;
        for (auto h : handles) written = written && VmxPut(h, key, Record{Text("x"), Text("R" + key)}, 0) == kOk;
        const int status = isam::VmxEndPosting(written);
        for (auto h : handles) Close(h);
        return written ? status : -1;
    }

    // The names of the folder's files that a commit leaves only while it runs.
    std::vector<std::string> Leftovers() {
        std::vector<std::string> left;
        for (const auto &entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.find("-journal") != std::string::npos || name.find("-mj") != std::string::npos)
                left.push_back(name);
        }
        return left;
    }
};

// Every n in turn over postings of three archives and of one, with a failing disk and a full one.
TEST_F(CommitFaults, EveryFailedWriteOfAPostingIsToldAsWhatTheArchivesHold) {
    struct Case {
        std::vector<std::string> archives;
        int error;
    };
    const Case cases[] = {{{"lines", "rows", "dues"}, EIO}, {{"lines", "rows", "dues"}, ENOSPC}, {{"rows"}, EIO}};
    for (const Case &c : cases) {
        isam::VmxCloseAll();
        for (const auto &name : c.archives) {
            ASSERT_EQ(isam::VmxKill(Path(name)), kOk);
            Create(name, 8, "$,x8$");
        }
        int key = 0;
        isam::faults::FailAt(0, 0);
        ASSERT_EQ(Post(c.archives, std::to_string(++key)), kOk);
        const int writes = isam::faults::Counted();
        ASSERT_GT(writes, 3);
        std::set<int> answers;
        for (int n = 1; n <= writes; ++n) {
            const std::string what = std::to_string(c.archives.size()) + " archives, error " +
                                     std::to_string(c.error) + ", write " + std::to_string(n);
            const std::string posted = std::to_string(++key);
            isam::faults::FailAt(n, c.error);
            const int status = Post(c.archives, posted);
            EXPECT_TRUE(isam::faults::Failed()) << what;
            isam::faults::FailAt(0, 0);
            answers.insert(status);
            EXPECT_NE(status, isam::kLandedUnknown) << what;
            const bool landed = status == kOk || status == isam::kLandedDiskError;
            EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << what;
            for (const auto &name : c.archives)
                EXPECT_EQ(Sql(Isd(name), "SELECT count(*) FROM records WHERE pk = '" + posted + "'")[0][0],
                          landed ? "1" : "0")
                    << what << ": " << name << ", answered " << status;
            // Posted again, as the user does after "not registered" (-1: a write of it was refused): it lands once.
            if (!landed) {
                EXPECT_EQ(Post(c.archives, posted), kOk) << what;
            }
            for (const auto &name : c.archives) EXPECT_EQ(Count(name), key) << what << ": " << name;
        }
        // The folder's sync after the commit point is among the writes of a posting over several archives.
        if (c.archives.size() > 1) {
            EXPECT_TRUE(answers.count(isam::kLandedDiskError)) << c.error;
        }
        EXPECT_TRUE(answers.count(c.error == ENOSPC ? isam::kDiskFull : isam::kDiskError)) << c.error;
    }
}

// A super-journal that no journal names any more, a stale empty journal and a hot journal of a writer
// killed before its commit: the start's settling leaves the archives as they were committed, and none
// of those files.
TEST_F(CommitFaults, TheStartSettlesWhatACommitCutShortLeft) {
    ASSERT_EQ(Post({"lines", "rows", "dues"}, "1"), kOk);
    isam::VmxCloseAll();
    WriteFile(Isd("lines") + "-mj0A1B2C93D", Isd("rows") + "-journal" + std::string(1, '\0') + Isd("dues") +
                                                "-journal" + std::string(1, '\0'));
    WriteFile(Isd("dues") + "-journal", "");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A writer whose changes spill into the file before its commit, killed then.
        sqlite3 *db = nullptr;
        sqlite3_open_v2(Isd("rows").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN; UPDATE records SET f1 = hex(randomblob(3000));"
                         "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 40) "
                         "INSERT INTO records (pk, f1, f2, k2, kpk, seq) "
                         "SELECT 'z' || v, hex(randomblob(3000)), 'z', 'z', 'z' || v, 100 + v FROM n",
                     nullptr, nullptr, nullptr);
        ::_exit(std::filesystem::exists(Isd("rows") + "-journal") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no hot journal was left";
    ASSERT_GT(std::filesystem::file_size(Isd("rows") + "-journal"), 0u);

    isam::VmxSettleJournals(dir_);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    for (const char *name : {"lines", "rows", "dues"}) {
        EXPECT_EQ(Sql(Isd(name), "SELECT pk, f1 FROM records"), (std::vector<std::vector<std::string>>{{"1", "x"}}))
            << name;
        EXPECT_EQ(Sql(Isd(name), "PRAGMA integrity_check")[0][0], "ok") << name;
    }
}

// SQLite's layer over the system reports the error of a failed sync or removal to its log at the failing
// call, in its own words; by the time the failure reaches the library, SQLite's later calls have changed
// errno. A full disk so reported is a full disk (11), once.
TEST(StorageErrors, AFullDiskAtASyncIsReadFromTheSystemLayersReportNotFromErrno) {
    sqlite3_log(SQLITE_IOERR_FSYNC, "os_unix.c:%d: (%d) %s(%s) - %s", 38000, ENOSPC, "fsync", "/data/2024ABiv.ISD",
                "No space left on device");
    errno = ENOENT;   // what a later probe of a journal leaves
    EXPECT_EQ(isam::detail::StatusOf(SQLITE_IOERR_FSYNC), isam::kDiskFull);
    EXPECT_EQ(isam::detail::StatusOf(SQLITE_IOERR_FSYNC), isam::kDiskError);
    sqlite3_log(SQLITE_IOERR_DIR_FSYNC, "os_unix.c:%d: (%d) %s(%s) - %s", 38100, EIO, "fsync", "/data",
                "Input/output error");
    errno = ENOSPC;
    EXPECT_EQ(isam::detail::StatusOf(SQLITE_IOERR_DIR_FSYNC), isam::kDiskError);
}

// A super-journal names its databases by its writer's paths; a workstation that reaches the shared folder
// by another path (its own mount of the network drive) cannot find them, and the commit may be under way:
// the start, the end (the same settling) and the settling after a failed posting leave it to its writer.
TEST_F(CommitFaults, ASuperJournalOfAnotherWorkstationIsLeftToItsWriter) {
    const std::string elsewhere = "/nonexistent-mount-of-the-share/data/";
    const std::string foreign = Isd("lines") + "-mj1C2D3E4F";
    const std::string mixed = Isd("rows") + "-mj5A6B7C8D";
    const std::string foreignText = elsewhere + "lines.ISD-journal" + std::string(1, '\0') + elsewhere +
                                    "dues.ISD-journal" + std::string(1, '\0');
    // One database at our path, the other only at the writer's.
    const std::string mixedText =
        Isd("rows") + "-journal" + std::string(1, '\0') + elsewhere + "dues.ISD-journal" + std::string(1, '\0');
    WriteFile(foreign, foreignText);
    WriteFile(mixed, mixedText);
    auto leftAsWritten = [&](const std::string &when) {
        for (const auto &[file, text] : {std::pair{foreign, foreignText}, std::pair{mixed, mixedText}}) {
            ASSERT_TRUE(std::filesystem::exists(file)) << when << ": " << file;
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << when << ": " << file;
        }
    };

    isam::VmxSettleJournals(dir_);
    leftAsWritten("the start");

    isam::faults::FailAt(1, EIO);
    EXPECT_NE(Post({"lines", "rows", "dues"}, "1"), kOk);
    isam::faults::FailAt(0, 0);
    leftAsWritten("a failed posting");

    // Our own commits go on as ever beside them.
    EXPECT_EQ(Post({"lines", "rows", "dues"}, "2"), kOk);
    leftAsWritten("a posting");
    for (const char *name : {"lines", "rows", "dues"})
        EXPECT_EQ(Sql(Isd(name), "SELECT count(*) FROM records WHERE pk = '2'")[0][0], "1") << name;
}

}  // namespace
}  // namespace isam_test
