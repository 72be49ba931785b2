// A posting whose storage fails at any one of its synchronous writes (a write, a file's sync, a removal,
// the folder's sync after the commit point) answers the truth, read back from the archives: landed whole
// (0, or 112 when the disk failed after the commit point) or not landed with nothing of it in the
// archives; posting it again then lands it once. Nothing of the commit stays beside the archives. What a
// process killed in the middle of a commit leaves is settled by the start's VmxSettleJournals, and rolled
// back whole by another workstation that reaches the folder by a path of its own, also where the writer's
// path leads to a folder of that workstation's own; a commit under way is never disturbed by another
// workstation's start, and nothing outside the folder is ever touched, whatever a journal names.
#include "archive_fixture.h"
#include "isam/faults.h"
#include "isam/internal.h"
#include "disk_filled.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace isam_test {
namespace {

using isam::kOk;
using isam::VmxPut;

const char *const kArchives[] = {"lines", "rows", "dues"};

// One posting that adds record `key` to each of the archives of the folder `base` (ends with '/'); the
// status of its end (255: an archive did not open). `beforeCommit` is told how many synchronous writes
// were counted before its commit.
int PostAt(const std::string &base, const std::string &key, int *beforeCommit = nullptr) {
    std::int32_t h[3] = {};
    for (int i = 0; i < 3; ++i)
        if (isam::VmxOpen(base + kArchives[i], 0, 0, h[i]) != kOk) return 255;
    isam::VmxBeginPosting();
    for (const std::int32_t handle : h) VmxPut(handle, key, Record{Text("x"), Text("R" + key)}, 0);
    if (beforeCommit) *beforeCommit = isam::faults::Counted();
    const int status = isam::VmxEndPosting(true);
    for (const std::int32_t handle : h) isam::VmxClose(handle);
    return status;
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
// its work there, given its path to the folder. A folder of its own, `ownFolder`, may stand at another
// path of its own, `ownAt` (where another workstation reaches the shared folder).
std::function<void(const Channel &)> Workstation(const std::string &folder, const std::string &mountPoint,
                                                 std::function<void(const Channel &, const std::string &)> work,
                                                 const std::string &ownFolder = {}, const std::string &ownAt = {}) {
    return [=](const Channel &ch) {
        if (::unshare(CLONE_NEWNS) != 0) {
            ch.Send(errno == EPERM ? kNoNamespace : kNoMount);
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(folder.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, nullptr) != 0 ||
            (!ownFolder.empty() && ::mount(ownFolder.c_str(), ownAt.c_str(), nullptr, MS_BIND, nullptr) != 0)) {
            ch.Send(kNoMount);
            return;
        }
        work(ch, mountPoint + "/");
    };
}

// Files by name, each file's bytes told by their size and hash.
using Files = std::map<std::string, std::pair<std::size_t, std::size_t>>;

void Note(Files &files, const std::string &name, const std::string &path) {
    const std::string bytes = ReadFile(path);
    files[name] = {bytes.size(), std::hash<std::string>()(bytes)};
}

// Every file of a folder.
Files FilesOf(const std::string &folder) {
    Files files;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        Note(files, entry.path().filename().string(), entry.path().string());
    return files;
}

// The end of a journal that names the super-journal `name`, as SQLite writes it after the journal's pages.
std::string NamingTail(const std::string &name) {
    std::uint32_t sum = 0;
    for (const char c : name) sum += static_cast<std::uint32_t>(static_cast<signed char>(c));
    const auto word = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    return std::string(4, '\0') + name + word(static_cast<std::uint32_t>(name.size())) + word(sum) +
           "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
}

// A child that holds the write lock of the database at `isd` (a commit under way) until it is ended.
std::unique_ptr<ChildProcess> Writing(const std::string &isd) {
    auto writer = std::make_unique<ChildProcess>([isd](const Channel &ch) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(isd.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        ch.Send(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK ? 'w' : 'x');
        ch.Receive();
    });
    EXPECT_EQ(writer->Receive(), 'w');
    return writer;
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
        std::error_code ec;
        for (const std::string &folder : besides_) std::filesystem::remove_all(folder, ec);
    }

    // A folder beside the test's, removed with it.
    std::string Beside(const std::string &suffix) {
        const std::string folder = dir_ + suffix;
        EXPECT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
        besides_.push_back(folder);
        return folder;
    }

    // The archives anew, with one posting landed.
    void Fresh() {
        isam::VmxCloseAll();
        for (const std::string &left : Leftovers()) std::filesystem::remove(Path(left));
        for (const char *name : kArchives) {
            ASSERT_EQ(isam::VmxKill(Path(name)), kOk);
            Create(name, 8, "$,x8$");
        }
        ASSERT_EQ(Post({"lines", "rows", "dues"}, "0"), kOk);
        isam::VmxCloseAll();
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

    std::vector<std::string> besides_;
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

// A journal or a super-journal that the disk does not let SQLite create, at each creation of a posting in
// turn (each archive's journal at its first write, the super-journal at the commit of several archives):
// SQLite's own layer then tries the file for reading and tells "no such file", yet a full disk is told
// as a full disk (11) and any other fault as a fault of the disk (14). Nothing lands, nothing is left
// beside the archives, and the posting made again lands once.
TEST_F(CommitFaults, AFileOfACommitThatCannotBeCreatedIsToldAsTheDiskRefusedIt) {
    const std::vector<std::vector<std::string>> postings = {{"lines", "rows", "dues"}, {"rows"}};
    for (const auto &archives : postings) {
        for (const int error : {ENOSPC, EIO}) {
            ASSERT_NO_FATAL_FAILURE(Fresh());
            int key = 0, creations = 0;
            for (bool failed = true; failed; ++creations) {
                const std::string what = std::to_string(archives.size()) + " archives, error " +
                                         std::to_string(error) + ", creation " + std::to_string(creations + 1);
                const std::string posted = std::to_string(++key);
                isam::faults::FailCreationAt(creations + 1, error);
                std::vector<std::int32_t> handles;
                for (const auto &name : archives) handles.push_back(Open(name));
                isam::VmxBeginPosting();
                int status = kOk;
                for (const std::int32_t h : handles)
                    if (status == kOk) status = VmxPut(h, posted, Record{Text("x"), Text("R" + posted)}, 0);
                const int end = isam::VmxEndPosting(status == kOk);
                if (status == kOk) status = end;
                for (const std::int32_t h : handles) Close(h);
                failed = isam::faults::Failed();
                isam::faults::FailAt(0, 0);
                EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << what;
                if (!failed) {
                    EXPECT_EQ(status, kOk) << what;
                    break;
                }
                EXPECT_EQ(status, error == ENOSPC ? isam::kDiskFull : isam::kDiskError) << what;
                for (const auto &name : archives)
                    EXPECT_EQ(Sql(Isd(name), "SELECT count(*) FROM records WHERE pk = '" + posted + "'")[0][0], "0")
                        << what << ": " << name;
                EXPECT_EQ(Post(archives, posted), kOk) << what;
            }
            // Each archive's journal, and the super-journal of a commit over several.
            EXPECT_EQ(creations, static_cast<int>(archives.size() + (archives.size() > 1 ? 1 : 0))) << error;
        }
    }
    // A write outside a posting, into an archive kept open: its journal too.
    const std::int32_t h = Open("lines");
    isam::faults::FailCreationAt(1, ENOSPC);
    EXPECT_EQ(VmxPut(h, "single", Record{Text("x"), Text("single")}, 0), isam::kDiskFull);
    EXPECT_TRUE(isam::faults::Failed());
    isam::faults::FailAt(0, 0);
    EXPECT_EQ(VmxPut(h, "single", Record{Text("x"), Text("single")}, 0), kOk);
    Close(h);
}

// A disk that lets no file grow (the file's size limit, as a quota does) at a posting's writes: a full disk
// (11), whichever write meets it first, the journal's or an archive's; nothing lands, and once the disk
// has room the posting made again lands once.
TEST_F(CommitFaults, AWriteTheDiskHasNoRoomForIsAFullDiskWhateverTheSystemCallsIt) {
    const std::vector<std::vector<std::string>> postings = {{"lines", "rows", "dues"}, {"rows"}};
    for (const auto &archives : postings) {
        ASSERT_NO_FATAL_FAILURE(Fresh());
        std::vector<std::int32_t> handles;
        for (const auto &name : archives) handles.push_back(Open(name));
        int status = kOk;
        {
            const testsupport::DiskFilled disk;
            disk.Fill();
            isam::VmxBeginPosting();
            for (const std::int32_t h : handles)
                if (status == kOk) status = VmxPut(h, "full", Record{Text("x"), Text("full")}, 0);
            const int end = isam::VmxEndPosting(status == kOk);
            if (status == kOk) status = end;
        }
        for (const std::int32_t h : handles) Close(h);
        EXPECT_EQ(status, isam::kDiskFull) << archives.size();
        EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << archives.size();
        for (const auto &name : archives)
            EXPECT_EQ(Sql(Isd(name), "SELECT count(*) FROM records WHERE pk = 'full'")[0][0], "0") << name;
        EXPECT_EQ(Post(archives, "full"), kOk);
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


// A super-journal is judged by the archives it lists, found by their names in its own folder, whatever
// path its writer wrote: it stays while a commit under way holds one of them, and goes once none is
// held. One that lists nothing yet (its writer killed right after creating it) stays while any archive of
// the folder is held for writing, and goes at the next start after that.
TEST_F(CommitFaults, ASuperJournalStaysWhileItsCommitIsUnderWayAndGoesAtTheNextStartAfter) {
    const std::string elsewhere = "/nonexistent-mount-of-the-share/data/";
    const std::map<std::string, std::string> superJournals = {
        {Isd("lines") + "-mj1C2D3E4F",
         elsewhere + "lines.ISD-journal" + std::string(1, '\0') + elsewhere + "dues.ISD-journal" + std::string(1, '\0')},
        {Isd("rows") + "-mj5A6B7C8D",
         Isd("rows") + "-journal" + std::string(1, '\0') + elsewhere + "dues.ISD-journal" + std::string(1, '\0')},
        {Isd("dues") + "-mj9E8D7C6B", ""},
    };
    for (const auto &[file, text] : superJournals) WriteFile(file, text);
    auto writer = Writing(Isd("dues"));
    isam::VmxSettleJournals(dir_);
    for (const auto &[file, text] : superJournals) EXPECT_EQ(ReadFile(file), text) << file;

    // The posting of this process waits for the commit under way, and lands beside them.
    writer.reset();
    EXPECT_EQ(Post({"lines", "rows", "dues"}, "1"), kOk);
    for (const auto &[file, text] : superJournals) EXPECT_EQ(ReadFile(file), text) << file;

    isam::VmxSettleJournals(dir_);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    for (const char *name : kArchives) EXPECT_EQ(Count(name), 1) << name;
}

// A journal that names a super-journal standing in the folder is no stale journal: the start leaves it
// with its super-journal (here it is no hot journal: its header was never written, and the archive is
// read as committed). Once nothing holds the archives its super-journal lists, both go.
TEST_F(CommitFaults, AJournalWhoseSuperJournalStandsIsNeverRemovedAsStale) {
    const std::string elsewhere = "/nonexistent-mount-of-the-share/data/";
    const std::string named = elsewhere + "lines.ISD-mj7E8F9A0B";
    const std::string journal = std::string(512, '\0') + NamingTail(named);
    WriteFile(Isd("rows") + "-journal", journal);
    WriteFile(Isd("lines") + "-mj7E8F9A0B", elsewhere + "rows.ISD-journal" + std::string(1, '\0') + elsewhere +
                                                "dues.ISD-journal" + std::string(1, '\0'));
    ASSERT_EQ(isam::detail::SuperJournalNamedBy(Isd("rows") + "-journal"), named);

    auto writer = Writing(Isd("dues"));
    isam::VmxSettleJournals(dir_);
    EXPECT_EQ(ReadFile(Isd("rows") + "-journal"), journal);
    const std::int32_t rows = Open("rows");
    EXPECT_EQ(Get(rows, 0, isam::kReadKey, "1").status, isam::kNotFound);
    Close(rows);
    isam::VmxCloseAll();

    writer.reset();
    isam::VmxSettleJournals(dir_);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A journal names its super-journal by a path of its writer's, and a super-journal lists its journals so:
// in a damaged or crafted one, any path at all. The super-journal is looked for by its file name in the
// journal's folder and nowhere else, and a name not of the program's shape is never followed: the file
// outside the folder named (placed where it would be removed), or the archive of the folder named, is
// neither changed nor removed by a read that plays the journal back, nor by the settling. A journal whose
// super-journal stands in the folder is rolled back, one whose super-journal is not there is taken as
// landed, one naming something not of the program's shape is rolled back.
TEST_F(CommitFaults, NothingOutsideTheFolderIsTouchedWhateverAJournalNames) {
    const std::string outside = Beside("-outside");
    // The moment of a writer's death when every journal of its commit names the super-journal, which stands.
    int moment = 0;
    const auto killedAt = [&](int n) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            isam::faults::KillAt(n);
            PostAt(dir_ + "/", "1");
            ::_exit(0);
        }
        ::waitpid(pid, nullptr, 0);
    };
    for (int n = 1; n < 200 && moment == 0; ++n) {
        ASSERT_NO_FATAL_FAILURE(Fresh());
        killedAt(n);
        std::set<std::string> names;
        for (const char *name : kArchives)
            names.insert(isam::detail::NameOf(isam::detail::SuperJournalNamedBy(Isd(name) + "-journal")));
        if (names.size() == 1 && !names.begin()->empty() && std::filesystem::exists(Path(*names.begin()))) moment = n;
    }
    ASSERT_GT(moment, 0);

    struct Case {
        std::string named;   // what rows' journal names as its super-journal ("": the super-journal's own
                             // file name, outside the folder)
        bool placed;         // a file is placed there beforehand, outside the folder
        bool rolledBack;     // whether rows comes back without the posting
    };
    const Case cases[] = {
        {"", true, true},                                           // by its name: the folder's, which stands
        {outside + "/lines.ISD-mj0A1B2C3D", true, false},           // not in the folder: a commit landed
        {outside + "/notes.txt", true, true},                       // a user's file
        {Isd("dues"), false, true},                                 // an archive of the folder
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(Fresh());
        killedAt(moment);
        const std::string journal = Isd("rows") + "-journal";
        std::string bytes = ReadFile(journal);
        const std::string old = isam::detail::SuperJournalNamedBy(journal);
        ASSERT_FALSE(old.empty());
        const std::string named = c.named.empty() ? outside + "/" + isam::detail::NameOf(old) : c.named;
        SCOPED_TRACE(named);
        bytes.resize(bytes.size() - NamingTail(old).size());
        WriteFile(journal, bytes + NamingTail(named));
        ASSERT_EQ(isam::detail::SuperJournalNamedBy(journal), named);
        if (c.placed) WriteFile(named, "what the user keeps\n");
        const std::string kept = ReadFile(named);
        const auto changed = std::filesystem::last_write_time(named);

        // A plain read plays the journal back.
        const std::int32_t rows = Open("rows");
        EXPECT_EQ(Get(rows, 0, isam::kReadKey, "1").status, c.rolledBack ? isam::kNotFound : kOk);
        Close(rows);
        isam::VmxCloseAll();
        ASSERT_TRUE(std::filesystem::exists(named));
        EXPECT_EQ(ReadFile(named), kept);
        EXPECT_EQ(std::filesystem::last_write_time(named), changed);

        isam::VmxSettleJournals(dir_);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        if (c.placed) {
            EXPECT_EQ(ReadFile(named), kept);
            EXPECT_EQ(std::filesystem::last_write_time(named), changed);
        }
        EXPECT_EQ(Count("lines"), 1);
        EXPECT_EQ(Count("dues"), 1);
    }

    // A super-journal of the folder listing files outside it: the archive of that name outside (with a
    // journal of its own beside it) is neither opened nor changed; a super-journal listing a file that is
    // no journal is not the program's, and stays.
    ASSERT_NO_FATAL_FAILURE(Fresh());
    const std::string outsideArchive = outside + "/rows.ISD";
    std::filesystem::copy_file(Isd("rows"), outsideArchive);
    WriteFile(outsideArchive + "-journal", std::string(512, 'j'));
    const auto outsideBefore = FilesOf(outside);
    WriteFile(Isd("lines") + "-mj0A1B2C3E", outside + "/rows.ISD-journal" + std::string(1, '\0'));
    WriteFile(Isd("lines") + "-mj0A1B2C3F", outside + "/notes.txt" + std::string(1, '\0'));
    isam::VmxSettleJournals(dir_);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"lines.ISD-mj0A1B2C3F"});
    EXPECT_EQ(FilesOf(outside), outsideBefore);
}

// Two workstations reach the shared folder by paths of their own (two mounts of it); at B, A's path to it
// leads to a folder of B's own that holds archives of the same names (an installation of its own).
class TwoWorkstations : public CommitFaults {
protected:
    // A workstation does what it is asked, one byte each: 'm' posts and sends how many synchronous writes
    // were counted before the commit and in all; 'k' and a moment posts in a process of its own that is
    // killed at that write; 'h' and a moment posts so, held at that write (it sends 'h' and goes on when
    // sent a byte, then sends the posting's status); 'r' reads the archives (their records, one byte
    // each), 's' settles the folder as the start does and reads them. It answers 'd' when done.
    static void Serve(const Channel &ch, const std::string &base) {
        isam::VmxSetBusyTimeout(100);   // a read waiting for a commit held still gives up soon
        ch.Send('d');
        for (int command; (command = ch.Receive()) >= 0;) {
            if (command == 'm' || command == 'k' || command == 'h') {
                const int moment = command == 'm' ? 0 : ch.Receive();
                std::fflush(nullptr);
                const pid_t poster = ::fork();
                if (poster == 0) {
                    int beforeCommit = 0;
                    isam::faults::FailAt(0, 0);
                    if (command == 'k') isam::faults::KillAt(moment);
                    if (command == 'h') isam::faults::CallAt(moment, [&ch] {
                        ch.Send('h');
                        ch.Receive();
                    });
                    const int status = PostAt(base, "1", &beforeCommit);
                    if (command == 'm') {
                        ch.Send(std::min(beforeCommit, 250));
                        ch.Send(std::min(isam::faults::Counted(), 250));
                    }
                    if (command == 'h') ch.Send(status);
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
    }

    void SetUp() override {
        CommitFaults::SetUp();
        const std::string stations = Beside("-stations");
        const std::string atA = stations + "/a", atB = stations + "/station-b";
        ASSERT_EQ(::mkdir(atA.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(atB.c_str(), 0700), 0);
        own_ = Beside("-own");
        for (const char *name : kArchives) {
            ASSERT_EQ(isam::VmxCreate(own_ + "/" + name, 8, 0, 0, 0, "$,x8$"), kOk);
            std::int32_t h = 0;
            ASSERT_EQ(isam::VmxOpen(own_ + "/" + name, 0, 0, h), kOk);
            ASSERT_EQ(VmxPut(h, "b", Record{Text("b"), Text("B")}, 0), kOk);
            ASSERT_EQ(isam::VmxClose(h), kOk);
        }
        isam::VmxCloseAll();
        ownBefore_ = FilesOf(own_);
        a_ = std::make_unique<ChildProcess>(Workstation(dir_, atA, Serve));
        const int ready = a_->Receive();
        if (ready == kNoNamespace) GTEST_SKIP() << "this system refuses the test a mount namespace (EPERM)";
        ASSERT_EQ(ready, 'd') << "the folder could not be mounted at the workstation's path";
        b_ = std::make_unique<ChildProcess>(Workstation(dir_, atB, Serve, own_, atA));
        ASSERT_EQ(b_->Receive(), 'd');
        // The moments: the writes of the commit, and the last one before it (a journal naming no super-journal).
        ASSERT_NO_FATAL_FAILURE(Fresh());
        a_->Send('m');
        firstMoment_ = a_->Receive();
        writes_ = a_->Receive();
        ASSERT_EQ(a_->Receive(), 'd');
        ASSERT_GT(writes_, firstMoment_ + 10);
    }

    void TearDown() override {
        b_.reset();
        a_.reset();
        CommitFaults::TearDown();
    }

    // What a workstation reads: the records of each archive.
    static std::vector<int> Read(ChildProcess &station, char command) {
        station.Send(command);
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) seen.push_back(station.Receive());
        EXPECT_EQ(station.Receive(), 'd');
        return seen;
    }

    // The files a commit leaves beside the archives while it runs, with their bytes told by their size
    // and hash.
    Files LeftoverFiles() {
        Files files;
        for (const std::string &name : Leftovers()) Note(files, name, Path(name));
        return files;
    }

    std::string own_;
    Files ownBefore_;
    std::unique_ptr<ChildProcess> a_, b_;
    int firstMoment_ = 0, writes_ = 0;
};

// A is killed at each moment of a posting's commit over three archives; then B starts: it reads the
// archives before its settling or settles them first, reads them, and later A starts and so does B
// again. Every one of them finds the posting whole or absent, the one posted before it whole; nothing of
// the commit stays in the folder in the end (a super-journal that A left empty included), and B's own
// archives at A's path are never touched.
TEST_F(TwoWorkstations, APostingCutShortAtOneIsRolledBackWholeAtTheOtherWhereTheWritersPathLeadsToItsOwnFolder) {
    int emptyLeft = 0;
    for (const bool readFirst : {true, false}) {
        for (int n = firstMoment_; n <= writes_; ++n) {
            SCOPED_TRACE((readFirst ? "B reads before settling, A killed at write " : "B settles first, A killed at write ") +
                         std::to_string(n));
            ASSERT_NO_FATAL_FAILURE(Fresh());
            a_->Send('k');
            a_->Send(n);
            ASSERT_EQ(a_->Receive(), 'd');
            for (const auto &[name, bytes] : LeftoverFiles())
                if (name.find("-mj") != std::string::npos && bytes.first == 0) ++emptyLeft;
            std::vector<std::vector<int>> seen;
            if (readFirst) seen.push_back(Read(*b_, 'r'));
            seen.push_back(Read(*b_, 's'));
            seen.push_back(Read(*a_, 's'));
            seen.push_back(Read(*b_, 's'));
            EXPECT_TRUE(seen[0] == std::vector<int>(3, 1) || seen[0] == std::vector<int>(3, 2))
                << ::testing::PrintToString(seen);
            for (const auto &counts : seen) EXPECT_EQ(counts, seen[0]) << ::testing::PrintToString(seen);
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
            for (const char *name : kArchives) EXPECT_EQ(Sql(Isd(name), "PRAGMA integrity_check")[0][0], "ok") << name;
            EXPECT_EQ(FilesOf(own_), ownBefore_);
        }
    }
    // A kill right after the super-journal's creation left it empty, and a start removed it.
    EXPECT_GT(emptyLeft, 0);
}

// B starts (settles the folder and reads it) while A is held at each moment of its commit: nothing A's
// commit has written beside the archives is changed or removed, B reads the archives as they were
// before the commit or as they are after it (or waits), A is told that its posting landed, and then
// both read it whole.
TEST_F(TwoWorkstations, AStartDuringACommitUnderWayElsewhereLeavesItWhole) {
    for (int n = firstMoment_; n <= writes_; ++n) {
        SCOPED_TRACE("A held at write " + std::to_string(n));
        ASSERT_NO_FATAL_FAILURE(Fresh());
        a_->Send('h');
        a_->Send(n);
        ASSERT_EQ(a_->Receive(), 'h');
        const auto before = LeftoverFiles();
        const std::vector<int> seen = Read(*b_, 's');
        const std::set<int> counts(seen.begin(), seen.end());
        EXPECT_FALSE(counts.count(1) && counts.count(2)) << ::testing::PrintToString(seen);
        EXPECT_EQ(LeftoverFiles(), before);
        a_->Send('g');
        EXPECT_EQ(a_->Receive(), kOk);
        EXPECT_EQ(a_->Receive(), 'd');
        EXPECT_EQ(Read(*b_, 'r'), std::vector<int>(3, 2));
        EXPECT_EQ(Read(*a_, 'r'), std::vector<int>(3, 2));
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        EXPECT_EQ(FilesOf(own_), ownBefore_);
    }
}

}  // namespace
}  // namespace isam_test
