// What work cut short leaves behind: backups, restores, creations and copies of archives killed at random
// moments leave nothing after the next start, a work under way keeps its files, and no work file of the
// program is ever written through a link standing under its name.
#include "fixture.h"
#include "maintenance/backup.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <thread>

namespace maintenancetest {
namespace {

// The work files of ours in a folder: the backups' and restores' (".pivra-"), and the archive library's
// of creations and copies (".ISD.new").
std::vector<std::string> WorkFiles(const std::string &folder) {
    std::vector<std::string> out;
    for (const auto &[name, bytes] : Snapshot(folder))
        if (name.rfind(".pivra-", 0) == 0 || name.find(".ISD.new") != std::string::npos) out.push_back(name);
    return out;
}

class LeftoversTest : public MaintenanceTest {
protected:
    void SetUp() override {
        MaintenanceTest::SetUp();
        MakeCompanies();
        backups = dir.path() + "backups/";
        std::filesystem::create_directories(backups);
        backup = backups + "b.zip";
        ASSERT_TRUE(maintenance::WriteBackup(backup, data, maintenance::CompanyYearBackupFiles(data, "2024", "AB"),
                                             true, {}));
        isam::VmxCloseAll();
    }

    // Runs `work` over and over in a child process killed 30 times by `signal`, each at a random moment
    // of a run of it (once the child has done one whole, so that a loaded machine's slow start does not
    // matter); after each kill, what a start does leaves no work file in the data folder nor in the
    // backups' folder. A start that does not remember the backups' folder (`remembered` false) settles the
    // data folder only.
    void KilledThirtyTimes(const std::function<void()> &work, int signal = SIGKILL, bool remembered = true) {
        const auto start = std::chrono::steady_clock::now();
        work();   // how long one run takes here
        const auto once = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        isam::VmxCloseAll();
        std::mt19937 random(67);
        int leftBehind = 0;
        for (int round = 0; round < 30; ++round) {
            SCOPED_TRACE(round);
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            std::fflush(nullptr);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                work();
                (void)!::write(ready[1], "r", 1);
                for (;;) work();
            }
            char c;
            EXPECT_EQ(::read(ready[0], &c, 1), 1);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (once.count() + 1)));
            ::kill(child, signal);
            ::waitpid(child, nullptr, 0);
            ::close(ready[0]);
            ::close(ready[1]);
            leftBehind += !WorkFiles(data).empty() || !WorkFiles(backups).empty();
            maintenance::RemoveLeftovers(data);
            if (remembered) maintenance::RemoveBackupLeftovers(backups);
            EXPECT_EQ(WorkFiles(data), std::vector<std::string>{});
            EXPECT_EQ(WorkFiles(backups), std::vector<std::string>{});
        }
        // Some kills must have cut a work short, or nothing here was shown.
        RecordProperty("left_behind", leftBehind);
        EXPECT_GT(leftBehind, 0);
    }

    std::string backups, backup;
};

TEST_F(LeftoversTest, ABackupKilledAtAnyMomentLeavesNothingAfterTheNextStart) {
    KilledThirtyTimes([&] {
        maintenance::WriteBackup(backups + "again.zip", data, maintenance::FolderBackupFiles(data), false, {});
    });
}

// The first backup into a new folder (a stick), which no start remembers yet, ended by SIGTERM.
TEST_F(LeftoversTest, ABackupIntoAFolderNotRememberedEndedAtAnyMomentLeavesNothingAfterTheNextStart) {
    KilledThirtyTimes(
        [&] { maintenance::WriteBackup(backups + "stick.zip", data, maintenance::FolderBackupFiles(data), false, {}); },
        SIGTERM, false);
}

TEST_F(LeftoversTest, ARestoreKilledAtAnyMomentLeavesNothingAfterTheNextStart) {
    KilledThirtyTimes([&] { maintenance::RestoreBackup(backup, data, false, {}, {}); });
    EXPECT_EQ(Records(data + "2024abiv").size(), 2u);
}

TEST_F(LeftoversTest, ACreationKilledAtAnyMomentLeavesNothingAfterTheNextStart) {
    KilledThirtyTimes([&] {
        isam::VmxCreate(data + "made", 10, 0, 0, 0, kLayout);
        isam::VmxKill(data + "made");
    });
}

TEST_F(LeftoversTest, ACopyKilledAtAnyMomentLeavesNothingAfterTheNextStart) {
    KilledThirtyTimes([&] { isam::VmxCopy(data + "2024abiv", data + "copied"); });
    // What stands under the copy's name is a whole archive, or nothing.
    if (isam::VmxExists(data + "copied")) {
        EXPECT_EQ(isam::VmxCheckFile(data + "copied.ISD"), 0);
    }
}

// A creation or a copy under way, here or at another workstation, holds its work file: a start elsewhere
// leaves it, and removes it once the work is gone.
TEST_F(LeftoversTest, AWorkFileHeldByAWorkUnderWayStays) {
    const std::string work = data + "made.ISD.new4242x1f";
    HeldElsewhere held([work] {
        const int fd = ::open(work.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        return fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0;
    });
    maintenance::RemoveLeftovers(data);
    EXPECT_EQ(WorkFiles(data), std::vector<std::string>{"made.ISD.new4242x1f"});
    held.Release();
    maintenance::RemoveLeftovers(data);
    EXPECT_EQ(WorkFiles(data), std::vector<std::string>{});
}

// Two user ids share the data and backup folders (one group, the folders writable by it, files made under
// the usual umask): a start of one user leaves a backup and a restore of the other, paused while under way,
// alone, and each completes. The works run in a child process under the one id, the start in another
// child under the other id, since the test itself runs as root, to whom no permission is ever refused.
TEST_F(LeftoversTest, AWorkOfAnotherUserIsLeftAloneByAStart) {
    const uid_t holderId = 65534, starterId = 65533;
    const gid_t group = 65534;
    const auto becomes = [&](uid_t uid) {
        return ::setgroups(0, nullptr) == 0 && ::setgid(group) == 0 && ::setuid(uid) == 0 && ::geteuid() == uid;
    };
    {
        std::fflush(nullptr);
        const pid_t probe = ::fork();
        ASSERT_GE(probe, 0);
        if (probe == 0) ::_exit(becomes(holderId) ? 0 : 1);
        int status = 0;
        ::waitpid(probe, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            GTEST_SKIP() << "this process cannot switch to other user ids (it needs to run as root)";
    }
    // A line added after the backup, which the restore takes away.
    std::int32_t h = 0;
    ASSERT_EQ(isam::VmxOpen(data + "2024abiv", 0, 0, h), 0);
    ASSERT_EQ(isam::VmxPut(h, "3", TextRecord(h, "riga tre"), isam::kPutWrite), 0);
    ASSERT_EQ(isam::VmxClose(h), 0);
    isam::VmxCloseAll();
    // The folders belong to the holder and its group, which the starter shares.
    for (const std::string &folder : {data, backups}) {
        for (const auto &e : std::filesystem::directory_iterator(folder))
            ASSERT_EQ(::lchown(e.path().c_str(), holderId, group), 0) << e.path();
        ASSERT_EQ(::chown(folder.c_str(), holderId, group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    }
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);

    struct Work {
        const char *what;
        std::string folder;   // where its files stand while it runs
        std::function<bool(const maintenance::Progress &)> run;
    };
    const std::vector<Work> works = {
        {"restore", data,
         [&](const maintenance::Progress &progress) {
             return maintenance::RestoreBackup(backup, data, false, {}, progress).code == 0;
         }},
        {"backup", backups,
         [&](const maintenance::Progress &progress) {
             return maintenance::WriteBackup(backups + "again.zip", data, maintenance::FolderBackupFiles(data), false,
                                             progress);
         }},
    };
    for (const auto &work : works) {
        SCOPED_TRACE(work.what);
        int paused[2], resume[2];
        ASSERT_EQ(::pipe(paused), 0);
        ASSERT_EQ(::pipe(resume), 0);
        std::fflush(nullptr);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            if (!becomes(holderId)) ::_exit(2);
            ::umask(022);
            bool once = false;
            const bool done = work.run([&](int percent) {
                if (!once && percent > 0 && percent < 100) {
                    once = true;
                    char c;
                    (void)!::write(paused[1], "p", 1);
                    (void)!::read(resume[0], &c, 1);
                }
                return true;
            });
            ::_exit(done ? 0 : 1);
        }
        char c;
        ASSERT_EQ(::read(paused[0], &c, 1), 1);
        const auto midway = Snapshot(work.folder);
        EXPECT_FALSE(WorkFiles(work.folder).empty());
        const pid_t starter = ::fork();
        ASSERT_GE(starter, 0);
        if (starter == 0) {
            if (!becomes(starterId)) ::_exit(2);
            maintenance::RemoveLeftovers(data);
            maintenance::RemoveBackupLeftovers(backups);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(starter, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(Differences(midway, Snapshot(work.folder)), "");
        (void)!::write(resume[1], "r", 1);
        ::waitpid(holder, &status, 0);
        for (int fd : {paused[0], paused[1], resume[0], resume[1]}) ::close(fd);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the work did not complete";
        EXPECT_EQ(WorkFiles(work.folder), std::vector<std::string>{});
    }
    EXPECT_EQ(Records(data + "2024abiv").size(), 2u);   // restored
    EXPECT_EQ(ZipEntries(backups + "again.zip").count("2024abiv.ISD"), 1u);
}

// A link planted under each name the program writes its work to in the data folder, pointing outside
// it: the restore (with its safety copy), a creation and a copy replace the links and write nothing
// outside the data folder.
TEST_F(LeftoversTest, ALinkUnderAWorkNameIsNeverWrittenThrough) {
    const std::vector<std::string> names = {"tmpdataz.ISD", "tmpdataz.ISF",  "tmpdataz.ISM", "tmpdataz.ISD-journal",
                                            "made.ISF",     "made.ISM",      "copied.ISD",   "copied.ISF",
                                            "copied.ISM",   "copied.ISD-journal"};
    for (const auto &name : names)
        ASSERT_EQ(::symlink((outside + "planted-" + name).c_str(), (data + name).c_str()), 0) << name;
    const auto sentinel = Snapshot(outside);

    const maintenance::RestoreResult r = maintenance::RestoreBackup(backup, data, false, {}, {});
    EXPECT_EQ(r.code, 0) << maintenance::RestoreFailureText(r);
    EXPECT_EQ(isam::VmxCreate(data + "made", 10, 0, 0, 0, kLayout), 0);
    EXPECT_EQ(isam::VmxCopy(data + "2024abiv", data + "copied"), 0);
    std::int32_t h = 0;
    ASSERT_EQ(isam::VmxOpen(data + "made", 0, 0, h), 0);
    EXPECT_EQ(isam::VmxPut(h, "k", TextRecord(h, "scritto"), isam::kPutWrite), 0);
    EXPECT_EQ(isam::VmxClose(h), 0);
    isam::VmxCloseAll();

    EXPECT_EQ(Differences(sentinel, Snapshot(outside)), "");
    EXPECT_EQ(Records(data + "tmpdataz").size(), 3u);
    EXPECT_EQ(Records(data + "copied").size(), 2u);
    EXPECT_EQ(Records(data + "made").size(), 1u);
    for (const auto &name : names) EXPECT_FALSE(std::filesystem::is_symlink(data + name)) << name;
}

}  // namespace
}  // namespace maintenancetest
