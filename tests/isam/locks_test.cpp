// Record locks between processes, and the refusal to kill or rebuild an archive another process has open.
// Each child opens its own archives after the fork and talks to the test through pipes.
#include "archive_fixture.h"

#include "isam/refusals.h"

namespace isam_test {
namespace {

using isam::kLocked;
using isam::kOk;

constexpr int kChildFailed = 250;   // a child could not open the archive

// A child that opens `path`, then for every 'l' answers the status of VmxLock(key), for every 'u' that
// of VmxUnlock(key), and ends at 'x' or when the test goes away.
std::function<void(const Channel &)> LockingChild(const std::string &path, const std::string &key) {
    return [path, key](const Channel &ch) {
        std::int32_t h = -1;
        if (isam::VmxOpen(path, 0, 0, h) != kOk) {
            ch.Send(kChildFailed);
            return;
        }
        ch.Send(kOk);
        for (int c = ch.Receive(); c == 'l' || c == 'u'; c = ch.Receive())
            ch.Send(c == 'l' ? isam::VmxLock(h, key) : isam::VmxUnlock(h, key));
    };
}

class LocksTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        if (HasFatalFailure()) return;
        Create("locks", 6, "$");
    }
};

TEST_F(LocksTest, AnotherProcessGetsAHeldLockOnlyAfterTheHolderUnlocks) {
    ChildProcess child(LockingChild(Path("locks"), "Key1"));
    ASSERT_EQ(child.Receive(), kOk);
    child.Send('l');
    ASSERT_EQ(child.Receive(), kOk);

    const std::int32_t h = Open("locks");
    EXPECT_EQ(isam::VmxLock(h, "KEY1  "), kLocked);   // the same key in another case and with blanks
    EXPECT_EQ(isam::VmxLock(h, "Key2"), kOk);

    child.Send('u');
    ASSERT_EQ(child.Receive(), kOk);
    EXPECT_EQ(isam::VmxLock(h, "key1"), kOk);

    // And the other way round: now the child is refused until this process lets go.
    child.Send('l');
    EXPECT_EQ(child.Receive(), kLocked);
    EXPECT_EQ(isam::VmxLock(h, "key1"), kOk);   // re-locking a held key succeeds
    EXPECT_EQ(isam::VmxUnlock(h, "key1"), kOk);
    EXPECT_EQ(isam::VmxUnlock(h, "key1"), kOk);
    child.Send('l');
    EXPECT_EQ(child.Receive(), kOk);
    child.Send('x');
    EXPECT_EQ(child.WaitExit(), 0);
}

TEST_F(LocksTest, TheLockOfAKilledProcessIsReleased) {
    ChildProcess child(LockingChild(Path("locks"), "K"));
    ASSERT_EQ(child.Receive(), kOk);
    child.Send('l');
    ASSERT_EQ(child.Receive(), kOk);

    const std::int32_t h = Open("locks");
    EXPECT_EQ(isam::VmxLock(h, "K"), kLocked);
    child.Kill();
    EXPECT_EQ(isam::VmxLock(h, "K"), kOk);
}

TEST_F(LocksTest, ClosingOtherHandlesOrTouchingTheArchiveKeepsTheProcessLocks) {
    const std::int32_t a = Open("locks");
    const std::int32_t b = Open("locks");
    ASSERT_EQ(isam::VmxLock(a, "K"), kOk);
    ASSERT_EQ(isam::VmxLock(b, "L"), kOk);
    ASSERT_EQ(Close(b), kOk);
    // Other routines that reach the archive's files from the holding process.
    const std::int32_t c = Open("locks");
    ASSERT_EQ(Close(c), kOk);
    EXPECT_TRUE(isam::VmxExists(Path("LOCKS")));
    EXPECT_NE(isam::VmxCreate(Path("locks"), 6, 0, 0, 0, "$"), kOk);
    EXPECT_NE(isam::VmxKill(Path("locks")), kOk);
    EXPECT_NE(isam::VmxRebuild(Path("locks")), kOk);

    for (const char *key : {"K", "L"}) {
        SCOPED_TRACE(key);
        ChildProcess child(LockingChild(Path("locks"), key));
        ASSERT_EQ(child.Receive(), kOk);
        child.Send('l');
        EXPECT_EQ(child.Receive(), kLocked);
        child.Send('x');
        EXPECT_EQ(child.WaitExit(), 0);
    }
    ASSERT_EQ(isam::VmxUnlock(a, "K"), kOk);
}

TEST_F(ArchiveTest, KillAndRebuildRefuseWhileAnotherProcessHasTheArchiveOpen) {
    Create("busy", 4, "$,x4$");
    std::int32_t h = Open("busy");
    for (const char *pk : {"1", "2", "3"}) ASSERT_EQ(isam::VmxPut(h, pk, Record{Text(pk), Text("same")}, 0), kOk);
    ASSERT_EQ(Close(h), kOk);

    const std::string path = Path("busy");
    ChildProcess child([path](const Channel &ch) {
        std::int32_t h = -1;
        ch.Send(isam::VmxOpen(path, 0, 0, h));
        if (ch.Receive() != 'c') return;
        ch.Send(isam::VmxClose(h));
        ch.Receive();
    });
    ASSERT_EQ(child.Receive(), kOk);

    EXPECT_EQ(isam::VmxKill(path), isam::kInUse);
    EXPECT_EQ(isam::VmxRebuild(path), isam::kInUse);
    EXPECT_TRUE(isam::VmxExists(path));
    h = Open("busy");   // opening it alongside is allowed
    EXPECT_EQ(Get(h, 0, isam::kReadKey, "2").status, kOk);
    ASSERT_EQ(Close(h), kOk);

    child.Send('c');
    ASSERT_EQ(child.Receive(), kOk);
    child.Send('x');
    EXPECT_EQ(child.WaitExit(), 0);

    ASSERT_EQ(isam::VmxRebuild(path), kOk);
    h = Open("busy");
    EXPECT_EQ(All(h, 2), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(Close(h), kOk);
    EXPECT_EQ(isam::VmxKill(path), kOk);
    EXPECT_FALSE(isam::VmxExists(path));
}

// Another process holds the archive's set (a restore, a rebuild of the archives): an open waits for it as
// every wait for another process does, for as long as the wait callback lets it, and lands once the set is
// let go; the wait left answers 115 and refuses the posting under way; with no callback the open answers
// 106 after a short while. The first open finds the archive idle in this process, the others afresh.
TEST_F(ArchiveTest, AnOpenWaitsForASetAnotherProcessHoldsForAsLongAsTheWaitCallbackLetsIt) {
    Create("held", 4, "$");
    ASSERT_EQ(Close(Open("held")), kOk);
    const std::string path = Path("held");
    ChildProcess child([path](const Channel &ch) {
        std::int32_t hold = 0;
        ch.Send(isam::VmxHoldExclusive({path}, hold));
        if (ch.Receive() != 'r') return;
        ch.Send(isam::VmxReleaseExclusive(hold));
        ch.Receive();
    });
    ASSERT_EQ(child.Receive(), kOk);
    std::int32_t h = 0;
    int turns = 0;
    isam::VmxSetWaitCallback([&turns] { return ++turns < 3; });
    EXPECT_EQ(isam::VmxOpen(path, 0, 0, h), isam::kTurnGivenUp);
    EXPECT_EQ(turns, 3);
    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    EXPECT_EQ(isam::VmxOpen(path, 0, 0, h), isam::kTurnGivenUp);
    EXPECT_TRUE(isam::VmxPostingRefused());
    isam::VmxEndPosting(false);

    isam::VmxSetWaitCallback(nullptr);
    EXPECT_EQ(isam::VmxOpen(path, 0, 0, h), isam::kInUse);

    turns = 0;
    isam::VmxSetWaitCallback([&] {
        if (++turns == 3) {
            child.Send('r');
            EXPECT_EQ(child.Receive(), kOk);
        }
        return true;
    });
    ASSERT_EQ(isam::VmxOpen(path, 0, 0, h), kOk);
    isam::VmxSetWaitCallback(nullptr);
    EXPECT_GE(turns, 3);
    EXPECT_EQ(Close(h), kOk);
    child.Send('x');
    EXPECT_EQ(child.WaitExit(), 0);
}

// While an open here waits for another process's hold of a set, that process puts another data file in
// its place (as a restore does, its lock file kept), deletes the set, or deletes it and makes it again.
// Once the hold ends the open serves what stands at the name, whether this process kept the archive idle
// from an earlier open or opens it afresh: the records of the file put in place, the set gone (13, and
// nothing of it left in the folder), and while it is open here it is held as every open archive is, so
// that the other process cannot delete it.
TEST_F(ArchiveTest, AnOpenThatWaitedForAnotherProcessesHoldServesWhatStandsOnceItEnds) {
    enum Way { kRestored, kDeleted, kMadeAgain };
    const struct {
        const char *name;
        Way way;
        bool idle;
    } cases[] = {{"restored, idle", kRestored, true},      {"restored, afresh", kRestored, false},
                 {"deleted, idle", kDeleted, true},        {"deleted, afresh", kDeleted, false},
                 {"made again, idle", kMadeAgain, true},   {"made again, afresh", kMadeAgain, false}};
    const auto put = [this](const std::string &name, const std::string &value) {
        const std::int32_t h = Open(name);
        EXPECT_EQ(isam::VmxPut(h, "1", Record{Text(value)}, 0), kOk);
        EXPECT_EQ(Close(h), kOk);
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "held" + std::to_string(++n), path = Path(name), incoming = Path(name + "in");
        Create(name, 4, "$");
        put(name, "before");
        Create(name + "in", 4, "$");
        put(name + "in", "restored");
        ASSERT_EQ(isam::VmxLetGo(incoming), kOk);
        if (!c.idle) {
            ASSERT_EQ(isam::VmxLetGo(path), kOk);
        }
        const Way way = c.way;
        ChildProcess other([path, incoming, way](const Channel &ch) {
            std::int32_t hold = 0;
            ch.Send(isam::VmxHoldExclusive({path}, hold));
            if (ch.Receive() != 'g') return;
            int st = kOk;
            if (way == kRestored) {
                for (const char *ext : {".ISD", ".ISM"})
                    if (std::rename((incoming + ext).c_str(), (path + ext).c_str()) != 0) st = -1;
                std::remove((incoming + ".ISF").c_str());
            } else {
                st = isam::VmxKill(path);
            }
            if (st == kOk && way == kMadeAgain) {
                std::int32_t h = 0;
                st = isam::VmxCreate(path, 4, 0, 0, 0, "$");
                if (st == kOk) st = isam::VmxOpen(path, 0, 0, h);
                if (st == kOk) st = isam::VmxPut(h, "1", Record{Text("made again")}, 0);
                if (st == kOk) st = isam::VmxClose(h);
            }
            isam::VmxReleaseExclusive(hold);
            ch.Send(st);
            if (ch.Receive() != 'k') return;
            ch.Send(isam::VmxKill(path));
            ch.Receive();
        });
        ASSERT_EQ(other.Receive(), kOk);
        int turns = 0;
        isam::VmxSetWaitCallback([&] {
            if (++turns == 1) {
                other.Send('g');
                EXPECT_EQ(other.Receive(), kOk);
            }
            return true;
        });
        std::int32_t h = 0;
        const int opened = isam::VmxOpen(path, 0, 0, h);
        isam::VmxSetWaitCallback(nullptr);
        EXPECT_GE(turns, 1);
        if (way == kDeleted) {
            EXPECT_EQ(opened, isam::kFileNotFound);
            std::vector<std::string> left;
            for (const auto &entry : std::filesystem::directory_iterator(dir_))
                if (entry.path().filename().string().rfind(name + ".", 0) == 0) left.push_back(entry.path());
            EXPECT_EQ(left, std::vector<std::string>{});
        } else {
            ASSERT_EQ(opened, kOk);
            const ReadResult read = Get(h, 0, isam::kReadKey, "1");
            EXPECT_EQ(read.status, kOk);
            EXPECT_EQ(read.record, (Record{Text(way == kRestored ? "restored" : "made again")}));
            other.Send('k');
            EXPECT_EQ(other.Receive(), isam::kInUse);
            EXPECT_TRUE(isam::VmxExists(path));
            EXPECT_EQ(isam::VmxClose(h), kOk);
        }
        other.Send('x');
        EXPECT_EQ(other.WaitExit(), 0);
    }
}

// A set kept idle here whose lock file was removed, and made again by another process's open: an open here
// holds the set by the lock file that stands, so that the other process cannot delete it while it is open
// here.
TEST_F(ArchiveTest, AnIdleArchiveWhoseLockFileWasMadeAgainIsHeldByTheOneThatStands) {
    Create("relocked", 4, "$");
    const std::string path = Path("relocked");
    EXPECT_EQ(Close(Open("relocked")), kOk);   // kept idle here
    ASSERT_EQ(std::remove((path + ".ISF").c_str()), 0);
    ChildProcess other([path](const Channel &ch) {
        std::int32_t h = 0;
        int st = isam::VmxOpen(path, 0, 0, h);   // the lock file made again
        if (st == kOk) st = isam::VmxClose(h);
        ch.Send(st);
        if (ch.Receive() != 'k') return;
        ch.Send(isam::VmxKill(path));
        ch.Receive();
    });
    ASSERT_EQ(other.Receive(), kOk);
    const std::int32_t h = Open("relocked");
    other.Send('k');
    EXPECT_EQ(other.Receive(), isam::kInUse);
    EXPECT_TRUE(isam::VmxExists(path));
    EXPECT_EQ(Close(h), kOk);
    other.Send('x');
    EXPECT_EQ(other.WaitExit(), 0);
}

}  // namespace
}  // namespace isam_test
