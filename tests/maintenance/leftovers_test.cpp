// What work cut short leaves behind: backups, restores, creations and copies of archives killed at random
// moments leave nothing after the next start, a work under way keeps its files, and no work file of the
// program is ever written through a link standing under its name.
#include "fixture.h"
#include "maintenance/backup.h"

#include <fcntl.h>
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

    // Runs `work` over and over in a child process killed 30 times, each at a random moment of a run of
    // it (once the child has done one whole, so that a loaded machine's slow start does not matter);
    // after each kill, what a start does leaves no work file in the data folder nor in the backups' folder.
    void KilledThirtyTimes(const std::function<void()> &work) {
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
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(ready[0]);
            ::close(ready[1]);
            leftBehind += !WorkFiles(data).empty() || !WorkFiles(backups).empty();
            maintenance::RemoveLeftovers(data);
            maintenance::RemoveBackupLeftovers(backups);
            EXPECT_EQ(WorkFiles(data), std::vector<std::string>{});
            EXPECT_EQ(WorkFiles(backups), std::vector<std::string>{});
        }
        // How many kills found work files to remove (for a reader of the log: the moments vary).
        RecordProperty("left_behind", leftBehind);
    }

    std::string backups, backup;
};

TEST_F(LeftoversTest, ABackupKilledAtAnyMomentLeavesNothingAfterTheNextStart) {
    KilledThirtyTimes([&] {
        maintenance::WriteBackup(backups + "again.zip", data, maintenance::FolderBackupFiles(data), false, {});
    });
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
