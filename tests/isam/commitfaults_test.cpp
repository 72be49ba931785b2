// A posting whose storage fails at any one of its synchronous writes (a write, a file's sync, a removal,
// the folder's sync after the commit point) answers the truth, read back from the archives: landed whole
// (0, or 112 when the disk failed after the commit point) or not landed with nothing of it in the
// archives; posting it again then lands it once. Nothing of the commit stays beside the archives. What a
// process killed in the middle of a commit leaves is settled by the start's VmxSettleJournals, and rolled
// back whole by another workstation that reaches the folder by a path of its own.
#include "archive_fixture.h"
#include "isam/faults.h"
#include "isam/internal.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>

namespace isam_test {
namespace {

using isam::kOk;
using isam::VmxPut;

const char *const kArchives[] = {"lines", "rows", "dues"};

// One posting that adds record `key` to each of the archives of the folder `base` (ends with '/');
// `beforeCommit` is told how many synchronous writes were counted before its commit.
void PostAt(const std::string &base, const std::string &key, int *beforeCommit = nullptr) {
    std::int32_t h[3] = {};
    for (int i = 0; i < 3; ++i)
        if (isam::VmxOpen(base + kArchives[i], 0, 0, h[i]) != kOk) return;
    isam::VmxBeginPosting();
    for (const std::int32_t handle : h) VmxPut(handle, key, Record{Text("x"), Text("R" + key)}, 0);
    if (beforeCommit) *beforeCommit = isam::faults::Counted();
    isam::VmxEndPosting(true);
    for (const std::int32_t handle : h) isam::VmxClose(handle);
}

// The records of each archive of the folder `base` as this process reads them, sent one byte each
// (255: the archive could not be read whole).
void SendCounts(const Channel &ch, const std::string &base) {
    for (const char *name : kArchives) {
        std::int32_t h = 0;
        int count = 0, status = isam::VmxOpen(base + name, 0, 0, h);
        if (status == kOk) {
            std::string indexKey, primaryKey;
            Record record;
            while ((status = isam::VmxGet(h, 0, isam::kReadNext, "", indexKey, primaryKey, record)) == kOk) ++count;
            isam::VmxClose(h);
        }
        ch.Send(status == isam::kNotFound ? count : 255);
    }
}

constexpr int kNoNamespace = 254;   // this system refuses a mount namespace to the test
constexpr int kNoMount = 253;

// A workstation: a child process that reaches the folder only by its own path `mountPoint` (a bind mount
// in a mount namespace of its own, the test's path to the folder hidden under an empty one) and does
// its work there, given its path to the folder.
std::function<void(const Channel &)> Workstation(const std::string &folder, const std::string &mountPoint,
                                                 std::function<void(const Channel &, const std::string &)> work) {
    return [=](const Channel &ch) {
        if (::unshare(CLONE_NEWNS) != 0) {
            ch.Send(errno == EPERM ? kNoNamespace : kNoMount);
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(folder.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, nullptr) != 0) {
            ch.Send(kNoMount);
            return;
        }
        work(ch, mountPoint + "/");
    };
}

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

namespace isam_test {
namespace {

// A journal that names a super-journal standing in the folder, written by another workstation under its
// own path, is no stale journal: the start leaves it to the rollback of its commit (here it is no hot
// journal: its header was never written, and the archive is read as committed). Once its super-journal
// has gone, it goes.
TEST_F(CommitFaults, AJournalWhoseSuperJournalStandsIsNeverRemovedAsStale) {
    const std::string superName = "lines.ISD-mj7E8F9A0B";
    const std::string named = "/nonexistent-mount-of-the-share/data/" + superName;
    std::string tail(4, '\0');
    tail += named;
    std::uint32_t sum = 0;
    for (const char c : named) sum += static_cast<std::uint32_t>(static_cast<signed char>(c));
    const auto word = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    tail += word(static_cast<std::uint32_t>(named.size())) + word(sum) + "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
    const std::string journal = std::string(512, '\0') + tail;
    WriteFile(Isd("rows") + "-journal", journal);
    WriteFile(Isd("lines") + "-mj7E8F9A0B", "/nonexistent-mount-of-the-share/data/rows.ISD-journal" + std::string(1, '\0'));
    ASSERT_EQ(isam::detail::SuperJournalNamedBy(Isd("rows") + "-journal"), named);

    isam::VmxSettleJournals(dir_);
    EXPECT_EQ(ReadFile(Isd("rows") + "-journal"), journal);
    const std::int32_t rows = Open("rows");
    EXPECT_EQ(Get(rows, 0, isam::kReadKey, "1").status, isam::kNotFound);
    Close(rows);
    isam::VmxCloseAll();

    std::filesystem::remove(Isd("lines") + "-mj7E8F9A0B");
    isam::VmxSettleJournals(dir_);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Two workstations reach the shared folder by paths of their own (two mounts of it). Workstation A is
// killed at each moment of a posting's commit over three archives; then B starts: it reads the archives
// before its settling or settles them first, reads them, and later A starts and so does B again. Every
// one of them finds the posting whole or absent, the one posted before it whole, and nothing of the
// commit stays in the folder in the end.
TEST_F(CommitFaults, APostingCutShortAtOneWorkstationIsRolledBackWholeAtAnotherOnItsOwnPath) {
    const std::string stations = dir_ + "-stations";
    ASSERT_EQ(::mkdir(stations.c_str(), 0700), 0);
    const std::string atA = stations + "/a", atB = stations + "/station-b";
    ASSERT_EQ(::mkdir(atA.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(atB.c_str(), 0700), 0);
    struct Removed {
        std::vector<std::string> folders;
        ~Removed() {
            for (const auto &folder : folders) ::rmdir(folder.c_str());
        }
    } removed{{atA, atB, stations}};
    // A workstation does what it is asked, one byte each: 'm' posts and sends how many synchronous writes
    // were counted before the commit and in all; 'k' and a moment posts in a process of its own that is
    // killed at that write; 'r' reads the archives (their records, one byte each), 's' settles the folder
    // as the start does and reads them. It answers 'd' when done.
    const auto serve = [](const Channel &ch, const std::string &base) {
        ch.Send('d');
        for (int command; (command = ch.Receive()) >= 0;) {
            if (command == 'm' || command == 'k') {
                const int moment = command == 'k' ? ch.Receive() : 0;
                std::fflush(nullptr);
                const pid_t poster = ::fork();
                if (poster == 0) {
                    int beforeCommit = 0;
                    isam::faults::FailAt(0, 0);
                    if (moment > 0) isam::faults::KillAt(moment);
                    PostAt(base, "1", &beforeCommit);
                    if (command == 'm') {
                        ch.Send(std::min(beforeCommit, 250));
                        ch.Send(std::min(isam::faults::Counted(), 250));
                    }
                    ::_exit(0);
                }
                ::waitpid(poster, nullptr, 0);
            } else {
                if (command == 's') isam::VmxSettleJournals(base);
                SendCounts(ch, base);
                isam::VmxCloseAll();
            }
            ch.Send('d');
        }
    };
    ChildProcess a(Workstation(dir_, atA, serve));
    const int ready = a.Receive();
    if (ready == kNoNamespace) GTEST_SKIP() << "this system refuses the test a mount namespace (EPERM)";
    ASSERT_EQ(ready, 'd') << "the folder could not be mounted at the workstation's path";
    ChildProcess b(Workstation(dir_, atB, serve));
    ASSERT_EQ(b.Receive(), 'd');
    // What a workstation reads: the records of each archive.
    const auto read = [](ChildProcess &station, char command) {
        station.Send(command);
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) seen.push_back(station.Receive());
        EXPECT_EQ(station.Receive(), 'd');
        return seen;
    };
    // The archives with one posting landed, before each kill.
    const auto fresh = [&] {
        isam::VmxCloseAll();
        for (const char *name : kArchives) {
            ASSERT_EQ(isam::VmxKill(Path(name)), kOk);
            Create(name, 8, "$,x8$");
        }
        ASSERT_EQ(Post({"lines", "rows", "dues"}, "0"), kOk);
        isam::VmxCloseAll();
    };

    // The moments: the writes of the commit, and the last one before it (a journal naming no super-journal).
    ASSERT_NO_FATAL_FAILURE(fresh());
    a.Send('m');
    const int firstMoment = a.Receive(), writes = a.Receive();
    ASSERT_EQ(a.Receive(), 'd');
    ASSERT_GT(writes, firstMoment + 10);
    for (const bool readFirst : {true, false}) {
        for (int n = firstMoment; n <= writes; ++n) {
            SCOPED_TRACE((readFirst ? "B reads before settling, A killed at write " : "B settles first, A killed at write ") +
                         std::to_string(n));
            ASSERT_NO_FATAL_FAILURE(fresh());
            a.Send('k');
            a.Send(n);
            ASSERT_EQ(a.Receive(), 'd');
            std::vector<std::vector<int>> seen;
            if (readFirst) seen.push_back(read(b, 'r'));
            seen.push_back(read(b, 's'));
            seen.push_back(read(a, 's'));
            seen.push_back(read(b, 's'));
            EXPECT_TRUE(seen[0] == std::vector<int>(3, 1) || seen[0] == std::vector<int>(3, 2))
                << ::testing::PrintToString(seen);
            for (const auto &counts : seen) EXPECT_EQ(counts, seen[0]) << ::testing::PrintToString(seen);
            // A super-journal that lists nothing may belong to a commit being written this moment: it stays,
            // and only it.
            for (const std::string &left : Leftovers()) {
                EXPECT_EQ(ReadFile(Path(left)), "") << left;
                std::filesystem::remove(Path(left));
            }
            for (const char *name : kArchives) EXPECT_EQ(Sql(Isd(name), "PRAGMA integrity_check")[0][0], "ok") << name;
        }
    }
}

}  // namespace
}  // namespace isam_test
