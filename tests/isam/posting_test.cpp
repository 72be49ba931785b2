// Postings over several archives, positions that survive a rewrite, values that do not fit their
// field, the rebuild of dropped indexes, and two processes that must not wait on each other.
#include "archive_fixture.h"

#include <cmath>
#include <limits>
#include <random>
#include <thread>

namespace isam_test {
namespace {

using isam::kNotAnArchive;
using isam::kNotFound;
using isam::kOk;
using isam::kReadKey;
using isam::kReadNext;
using isam::VmxPut;

// ---------------------------------------------------------------------------------------------
// Postings

class PostingTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        for (const char *name : {"lines", "rows", "dues"}) Create(name, 8, "$,x8$");
    }
    void TearDown() override {
        while (isam::VmxPostingDepth() > 0) isam::VmxEndPosting(false);
        ArchiveTest::TearDown();
    }
    int Count(const std::string &name) { return std::stoi(Sql(Isd(name), "SELECT count(*) FROM records")[0][0]); }
};

TEST_F(PostingTest, APostingLandsWholeAtItsEndAndNotBefore) {
    const std::int32_t lines = Open("lines"), rows = Open("rows");
    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    ASSERT_EQ(VmxPut(lines, "1", Record{Text("a"), Text("R1")}, 0), kOk);
    ASSERT_EQ(VmxPut(rows, "1", Record{Text("b"), Text("R1")}, 0), kOk);
    // Within the posting a flush or the last close commits nothing, and reads see the posting's writes.
    EXPECT_EQ(isam::VmxFlush(lines), kOk);
    EXPECT_EQ(Close(rows), kOk);
    EXPECT_EQ(Get(lines, 2, kReadKey, "R1").primaryKey, "1");
    const std::int32_t again = Open("rows");
    EXPECT_EQ(Get(again, 0, kReadKey, "1").status, kOk);
    EXPECT_EQ(Count("lines") + Count("rows"), 0);

    ASSERT_EQ(isam::VmxEndPosting(true), kOk);
    EXPECT_EQ(Count("lines"), 1);
    EXPECT_EQ(Count("rows"), 1);
    // After the posting the archives write on their own again.
    ASSERT_EQ(VmxPut(again, "2", Record{Text("c"), Text("R2")}, 0), kOk);
    ASSERT_EQ(isam::VmxFlush(again), kOk);
    EXPECT_EQ(Count("rows"), 2);
}

// A watched archive tells each key the posting wrote with the record as it stood before the posting's
// first write of it (another handle's writes included, and a key added then deleted as one that was not
// there); an archive not watched, and the next posting, tell nothing.
TEST_F(PostingTest, AWatchedArchiveTellsWhatEachKeyWasBeforeThePostingsFirstWriteOfIt) {
    const std::int32_t dues = Open("dues"), other = Open("dues"), lines = Open("lines");
    ASSERT_EQ(VmxPut(dues, "1", Record{Text("one"), Text("R1")}, 0), kOk);
    ASSERT_EQ(VmxPut(dues, "2", Record{Text("two"), Text("R2")}, 0), kOk);
    ASSERT_EQ(isam::VmxFlush(dues), kOk);
    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    ASSERT_EQ(isam::VmxWatchPosting(dues), kOk);
    ASSERT_EQ(VmxPut(other, "1", Record{Text("one changed"), Text("R1")}, 2), kOk);
    ASSERT_EQ(VmxPut(dues, "1", Record{Text("one again"), Text("R1")}, 2), kOk);
    ASSERT_EQ(isam::VmxDelete(dues, "2"), kOk);
    ASSERT_EQ(VmxPut(dues, "3", Record{Text("three"), Text("R3")}, 1), kOk);
    ASSERT_EQ(isam::VmxDelete(dues, "3"), kOk);
    ASSERT_EQ(VmxPut(lines, "1", Record{Text("a"), Text("R1")}, 0), kOk);

    const std::vector<isam::PostingChange> changes = isam::VmxPostingChanges(other);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].key, "1");
    EXPECT_TRUE(changes[0].existed);
    EXPECT_EQ(changes[0].before, (Record{Text("one"), Text("R1")}));
    EXPECT_EQ(changes[1].key, "2");
    EXPECT_EQ(changes[1].before, (Record{Text("two"), Text("R2")}));
    EXPECT_EQ(changes[2].key, "3");
    EXPECT_FALSE(changes[2].existed);
    EXPECT_TRUE(isam::VmxPostingChanges(lines).empty());
    ASSERT_EQ(isam::VmxEndPosting(true), kOk);

    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    ASSERT_EQ(VmxPut(dues, "1", Record{Text("later"), Text("R1")}, 2), kOk);
    EXPECT_TRUE(isam::VmxPostingChanges(dues).empty());
    ASSERT_EQ(isam::VmxEndPosting(true), kOk);
}

TEST_F(PostingTest, APostingTakenBackLeavesNothingAndAnInnerOneTakesBackTheWhole) {
    const std::int32_t lines = Open("lines"), rows = Open("rows");
    ASSERT_EQ(VmxPut(lines, "0", Record{Text("before"), Text("R0")}, 0), kOk);   // flushed by the posting's first write
    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    ASSERT_EQ(VmxPut(lines, "1", Record{Text("a"), Text("R1")}, 0), kOk);
    ASSERT_EQ(isam::VmxDelete(lines, "0"), kOk);
    ASSERT_EQ(isam::VmxEndPosting(false), kOk);
    EXPECT_EQ(Get(lines, 0, kReadKey, "0").status, kOk);
    EXPECT_EQ(Get(lines, 0, kReadKey, "1").status, kNotFound);

    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    ASSERT_EQ(VmxPut(lines, "2", Record{Text("a"), Text("R2")}, 0), kOk);
    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    ASSERT_EQ(VmxPut(rows, "2", Record{Text("b"), Text("R2")}, 0), kOk);
    ASSERT_EQ(isam::VmxEndPosting(false), kOk);
    EXPECT_NE(isam::VmxEndPosting(true), kOk);
    EXPECT_EQ(Count("lines"), 1);
    EXPECT_EQ(Count("rows"), 0);
    EXPECT_EQ(isam::VmxEndPosting(true), isam::kBadArgument);   // none under way
}

TEST_F(PostingTest, APostingOfMoreArchivesThanOneCommitTakesIsRefusedWhole) {
    std::vector<std::int32_t> h;
    for (int i = 0; i < 12; ++i) {
        Create("many" + std::to_string(i), 8, "$");
        h.push_back(Open("many" + std::to_string(i)));
    }
    // Postings of two archives each, over all twelve: the connection makes room as it goes.
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(isam::VmxBeginPosting(), kOk);
        ASSERT_EQ(VmxPut(h[i], "p" + std::to_string(i), Record{Text("x")}, 0), kOk);
        ASSERT_EQ(VmxPut(h[(i + 5) % 12], "q" + std::to_string(i), Record{Text("y")}, 0), kOk);
        ASSERT_EQ(isam::VmxEndPosting(true), kOk) << i;
    }
    for (int i = 0; i < 12; ++i) EXPECT_EQ(All(h[i], 0).size(), 2u) << i;
    // One posting of all twelve cannot land: none of it does.
    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    int refused = kOk;
    for (int i = 0; i < 12 && refused == kOk; ++i) refused = VmxPut(h[i], "r", Record{Text("z")}, 0);
    EXPECT_EQ(refused, isam::kStorageError);
    isam::VmxEndPosting(refused == kOk);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Get(h[i], 0, kReadKey, "r").status, kNotFound) << i;
}

TEST_F(PostingTest, AnArchiveReplacedBetweenTwoPostingsIsWrittenAsItIsNow) {
    std::int32_t lines = Open("lines");
    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    ASSERT_EQ(VmxPut(lines, "1", Record{Text("old"), Text("R1")}, 0), kOk);
    ASSERT_EQ(isam::VmxEndPosting(true), kOk);
    ASSERT_EQ(Close(lines), kOk);
    // Killed and created again by this process, then by another one.
    ASSERT_EQ(isam::VmxKill(Path("lines")), kOk);
    Create("lines", 8, "$,x8$");
    const std::string base = dir_ + "/";
    ChildProcess child([base](const Channel &) {
        if (isam::VmxKill(base + "lines") == kOk) isam::VmxCreate(base + "lines", 8, 0, 0, 0, "$,x8$");
    });
    EXPECT_EQ(child.WaitExit(), 0);
    lines = Open("lines");
    const std::int32_t rows = Open("rows");
    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    ASSERT_EQ(VmxPut(rows, "2", Record{Text("b"), Text("R2")}, 0), kOk);
    ASSERT_EQ(VmxPut(lines, "2", Record{Text("new"), Text("R2")}, 0), kOk);
    ASSERT_EQ(isam::VmxEndPosting(true), kOk);
    EXPECT_EQ(Sql(Isd("lines"), "SELECT pk, f1 FROM records"), (std::vector<std::vector<std::string>>{{"2", "new"}}));
}

// While this process goes on posting, another one again and again replaces the archive "dues" (by a copy,
// as a duplication does; by another file put under its name while it holds the set, as a restore does),
// deletes it and makes it again: far more often than the archives one posting's connection can attach.
// Every posting lands in the files that stand in the folder (after a deletion in "lines" alone), "lines"
// written first (so that the posting has written something when it meets the replaced archive), then in
// the last rounds "dues" first.
TEST_F(PostingTest, PostingsLandInTheArchivesThatStandWhileAnotherProcessReplacesDeletesAndRemakesThem) {
    Create("spare", 8, "$,x8$");
    const std::string base = dir_ + "/";
    for (int round = 0; round < 40; ++round) {
        const int way = round % 4;
        ChildProcess child([base, way](const Channel &ch) {
            const std::string dues = base + "dues";
            int st = kOk;
            if (way == 0) {
                st = isam::VmxCopy(base + "spare", dues);
            } else if (way == 1) {
                std::int32_t hold = 0;
                st = isam::VmxCopy(base + "spare", base + "incoming");
                if (st == kOk) st = isam::VmxHoldExclusive({dues}, hold);
                if (st == kOk) {
                    for (const char *ext : {".ISD", ".ISM"})
                        if (std::rename((base + "incoming" + ext).c_str(), (dues + ext).c_str()) != 0) st = -1;
                    std::remove((base + "incoming.ISF").c_str());
                    isam::VmxReleaseExclusive(hold);
                }
            } else if (way == 2) {
                st = isam::VmxKill(dues);
            } else {
                st = isam::VmxCreate(dues, 8, 0, 0, 0, "$,x8$");
            }
            ch.Send(st);
        });
        ASSERT_EQ(child.Receive(), kOk) << round;
        ASSERT_EQ(child.WaitExit(), 0);
        const std::string key = "r" + std::to_string(round);
        const bool duesStand = way != 2;
        std::vector<std::int32_t> handles{Open("lines")};
        if (duesStand) handles.insert(round < 32 ? handles.end() : handles.begin(), Open("dues"));
        ASSERT_EQ(isam::VmxBeginPosting(), kOk);
        for (const std::int32_t h : handles) ASSERT_EQ(VmxPut(h, key, Record{Text("x"), Text(key)}, 0), kOk) << round;
        ASSERT_EQ(isam::VmxEndPosting(true), kOk) << round;
        for (const std::int32_t h : handles) ASSERT_EQ(Close(h), kOk);
        EXPECT_EQ(Sql(Isd("lines"), "SELECT count(*) FROM records WHERE pk='" + key + "'")[0][0], "1") << round;
        if (duesStand)
            EXPECT_EQ(Sql(Isd("dues"), "SELECT pk FROM records"), (std::vector<std::vector<std::string>>{{key}}))
                << round;
        else
            EXPECT_FALSE(isam::VmxExists(Path("dues"))) << round;
    }
}

// The postings' connection opened on the first archive a posting wrote (its main database, which cannot
// be detached) and keeps every archive written since attached, up to the ten that SQLite attaches beside
// it. Another process puts another file in the place of that first archive (a copy over it, as a
// duplication or a restore does): the next posting, which writes another archive first and then the one
// replaced, lands in both files that stand in the folder.
TEST_F(PostingTest, APostingLandsOnceAnotherProcessReplacedTheArchiveItsConnectionWasOpenedOn) {
    isam::VmxCloseAll();   // the postings' connection opens afresh, on this test's "dues"
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) {
        ten.push_back("more" + std::to_string(i));
        Create(ten.back(), 8, "$,x8$");
    }
    Create("spare", 8, "$,x8$");
    const auto post = [this](const std::vector<std::string> &archives, const std::string &key) {
        std::vector<std::int32_t> handles;
        for (const std::string &name : archives) handles.push_back(Open(name));
        EXPECT_EQ(isam::VmxBeginPosting(), kOk);
        int st = kOk;
        for (const std::int32_t h : handles)
            if (st == kOk) st = VmxPut(h, key, Record{Text("x"), Text(key)}, 0);
        const int ended = isam::VmxEndPosting(st == kOk);
        for (const std::int32_t h : handles) EXPECT_EQ(Close(h), kOk);
        return st != kOk ? st : ended;
    };
    ASSERT_EQ(post({"dues"}, "1"), kOk);
    ASSERT_EQ(post(ten, "2"), kOk);
    const std::string spare = Path("spare"), dues = Path("dues");
    ChildProcess other([spare, dues](const Channel &ch) { ch.Send(isam::VmxCopy(spare, dues)); });
    ASSERT_EQ(other.Receive(), kOk);
    ASSERT_EQ(other.WaitExit(), 0);
    EXPECT_EQ(post({"lines", "dues"}, "3"), kOk);
    for (const char *name : {"lines", "dues"})
        EXPECT_EQ(Sql(Isd(name), "SELECT pk FROM records"), (std::vector<std::vector<std::string>>{{"3"}})) << name;
}

// Another workstation whose start settles the folder holds an archive's write lock (SQLite's RESERVED
// lock, on a connection of its own, nothing written) for as long as its settling takes: a child that
// holds it so until the test lets it go.
class SettlingElsewhere {
public:
    explicit SettlingElsewhere(const std::string &isd)
        : child_([isd](const Channel &ch) {
              sqlite3 *db = nullptr;
              if (sqlite3_open_v2(isd.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                  return;
              ch.Send('h');
              ch.Receive();
              sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
              sqlite3_close(db);
          }) {
        holding_ = child_.Receive() == 'h';
    }
    bool holding() const { return holding_; }
    // Ends the settling: the lock goes with the child.
    void End() {
        if (ended_) return;
        ended_ = true;
        child_.Send('g');
        child_.WaitExit();
    }

private:
    ChildProcess child_;
    bool holding_ = false;
    bool ended_ = false;
};

// Each write of the library, within a posting and on its own: meeting another workstation's settling
// it waits (the wait callback called) and then lands, or, its wait left, writes nothing.
using Rows = std::vector<std::vector<std::string>>;

struct SettlingCase {
    const char *what;
    bool posting;
    bool readFirst;   // the record read before it is written, as a counter is
    std::function<int(std::int32_t)> write;
    Rows landed;      // what the archive holds once the write landed
};

const std::vector<SettlingCase> &SettlingCases() {
    static const std::vector<SettlingCase> cases = {
        {"rewrite after a read, in a posting", true, true,
         [](std::int32_t h) { return VmxPut(h, "1", Record{Text("new"), Text("R1")}, isam::kPutRewrite); },
         {{"1", "new"}}},
        {"write after a read, in a posting", true, true,
         [](std::int32_t h) { return VmxPut(h, "1", Record{Text("new"), Text("R1")}, isam::kPutWrite); },
         {{"1", "new"}}},
        {"write, in a posting", true, false,
         [](std::int32_t h) { return VmxPut(h, "1", Record{Text("new"), Text("R1")}, isam::kPutWrite); },
         {{"1", "new"}}},
        {"add, in a posting", true, false,
         [](std::int32_t h) { return VmxPut(h, "2", Record{Text("new"), Text("R2")}, isam::kPutAddOnly); },
         {{"1", "old"}, {"2", "new"}}},
        {"delete after a read, in a posting", true, true, [](std::int32_t h) { return isam::VmxDelete(h, "1"); }, {}},
        {"rewrite after a read, on its own", false, true,
         [](std::int32_t h) { return VmxPut(h, "1", Record{Text("new"), Text("R1")}, isam::kPutRewrite); },
         {{"1", "new"}}},
        {"add, on its own", false, false,
         [](std::int32_t h) { return VmxPut(h, "2", Record{Text("new"), Text("R2")}, isam::kPutAddOnly); },
         {{"1", "old"}, {"2", "new"}}},
    };
    return cases;
}

class SettlingTest : public PostingTest {
protected:
    void SetUp() override {
        isam::VmxCloseAll();   // the postings' connection opens afresh in this test's folder
        PostingTest::SetUp();
        lines_ = Open("lines");
        rows_ = Open("rows");
        // Written by an earlier posting: the archives stay attached to the postings' connection.
        ASSERT_EQ(isam::VmxBeginPosting(), kOk);
        ASSERT_EQ(VmxPut(lines_, "1", Record{Text("old"), Text("R1")}, 0), kOk);
        ASSERT_EQ(VmxPut(rows_, "1", Record{Text("old"), Text("R1")}, 0), kOk);
        ASSERT_EQ(isam::VmxEndPosting(true), kOk);
        isam::VmxSetBusyTimeout(kWaitMs);
    }
    void TearDown() override {
        isam::VmxSetWaitCallback(nullptr);
        isam::VmxSetBusyTimeout(30000);
        PostingTest::TearDown();
    }
    // Runs the case while another workstation settles "lines"; `waitAnswer` is what the wait callback
    // answers after it let the settling end (or not); the write's status.
    int RunWhileSettling(const SettlingCase &c, bool waitAnswer, int &waits) {
        SettlingElsewhere settling(Isd("lines"));
        EXPECT_TRUE(settling.holding());
        waits = 0;
        isam::VmxSetWaitCallback([&] {
            if (waits++ == 0 && waitAnswer) settling.End();
            return waitAnswer;
        });
        if (c.posting) {
            EXPECT_EQ(isam::VmxBeginPosting(), kOk);
            EXPECT_EQ(VmxPut(rows_, "3", Record{Text("row"), Text("R3")}, 0), kOk);
        }
        if (c.readFirst) {
            EXPECT_EQ(Get(lines_, 0, isam::kReadExact, "1").status, kOk);
        }
        int st = c.write(lines_);
        if (!c.posting) {
            const int flush = isam::VmxFlush(lines_);
            if (st == kOk) st = flush;
        }
        if (c.posting) {
            const int end = isam::VmxEndPosting(st == kOk);
            if (st == kOk) st = end;
        }
        isam::VmxSetWaitCallback(nullptr);
        settling.End();
        return st;
    }
    Rows Lines() { return Sql(Isd("lines"), "SELECT pk, f1 FROM records ORDER BY pk"); }

    std::int32_t lines_ = -1, rows_ = -1;
};

TEST_F(SettlingTest, AWriteThatMeetsAnotherWorkstationsSettlingWaitsForItThenLands) {
    for (const SettlingCase &c : SettlingCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(VmxPut(lines_, "1", Record{Text("old"), Text("R1")}, 0), kOk);
        isam::VmxDelete(lines_, "2");
        isam::VmxDelete(rows_, "3");
        ASSERT_EQ(isam::VmxFlush(lines_), kOk);
        ASSERT_EQ(isam::VmxFlush(rows_), kOk);
        int waits = 0;
        EXPECT_EQ(RunWhileSettling(c, true, waits), kOk);
        EXPECT_GE(waits, 1);
        EXPECT_EQ(Lines(), c.landed);
        EXPECT_EQ(Count("rows"), c.posting ? 2 : 1);   // the posting's other write with it
    }
}

TEST_F(SettlingTest, AWriteWhoseWaitForAnotherWorkstationsSettlingIsLeftWritesNothing) {
    for (const SettlingCase &c : SettlingCases()) {
        SCOPED_TRACE(c.what);
        int waits = 0;
        EXPECT_EQ(RunWhileSettling(c, false, waits), isam::kTurnGivenUp);
        EXPECT_GE(waits, 1);
        EXPECT_EQ(Lines(), (Rows{{"1", "old"}}));
        EXPECT_EQ(Count("rows"), 1);
    }
}

// Two workstations each add one to a tally in a posting: a read of the record, then its write. One
// stops between its read and its write while the other does the same; a posting that declares the
// archive (VmxEnlist) takes its write lock before it reads. Whatever each does, no addition is lost: a
// posting either lands on what stands when it writes, or is refused whole (117) because what it had read
// was written meanwhile.
class ReadThenWriteTest : public PostingTest {
protected:
    void SetUp() override {
        isam::VmxCloseAll();
        PostingTest::SetUp();
        Create("tally", 4, "$");
        const std::int32_t h = Open("tally");
        ASSERT_EQ(VmxPut(h, "1", Record{Text("0")}, 0), kOk);
        ASSERT_EQ(isam::VmxFlush(h), kOk);
        Close(h);
    }
    void TearDown() override {
        isam::VmxSetWaitCallback(nullptr);
        PostingTest::TearDown();
        isam::VmxCloseAll();   // the postings' connection stands in this test's folder
    }
    // One posting's addition; `first` runs before the read (the posting's other writes), `between` after
    // the read and before the write.
    static int AddOne(const std::string &tally, bool declare, const std::function<void()> &between,
                      const std::function<void()> &first = [] {}) {
        std::int32_t h = -1;
        if (isam::VmxOpen(tally, 0, 0, h) != kOk) return -1;
        isam::VmxBeginPosting();
        if (declare) isam::VmxEnlist({h});
        first();
        std::string ik, pk;
        Record r;
        int st = isam::VmxGet(h, 0, kReadKey, "1", ik, pk, r);
        between();
        if (st == kOk) st = VmxPut(h, "1", Record{Text(std::to_string(std::stoi(std::get<std::string>(r[0])) + 1))}, 0);
        const int end = isam::VmxEndPosting(st == kOk);
        isam::VmxClose(h);
        return st == kOk ? end : st;
    }
    int Tally() { return std::stoi(Sql(Isd("tally"), "SELECT f1 FROM records")[0][0]); }
};

TEST_F(ReadThenWriteTest, APostingStoppedBetweenItsReadAndItsWriteLosesNothingOfAnother) {
    struct Case {
        bool stoppedDeclares, otherDeclares;
        int stoppedAnswers, otherAnswers;
    } cases[] = {
        // Both hold the lock from their read: the other waits, then lands on the first's addition.
        {true, true, kOk, kOk},
        // The other read before it waited for the lock, and the first landed meanwhile.
        {true, false, kOk, isam::kChangedMeanwhile},
        // The first read before the other took the lock and landed.
        {false, true, isam::kChangedMeanwhile, kOk},
        {false, false, isam::kChangedMeanwhile, kOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "stopped declares " << c.stoppedDeclares << ", other declares "
                                        << c.otherDeclares);
        const std::string tally = dir_ + "/tally";
        const int before = Tally();
        ChildProcess stopped([&](const Channel &ch) {
            const int st = AddOne(tally, c.stoppedDeclares, [&] {
                ch.Send('r');
                ch.Receive();
            });
            ch.Send(st);
        });
        ASSERT_EQ(stopped.Receive(), 'r');
        int waits = 0;
        isam::VmxSetWaitCallback([&] {
            if (waits++ == 0) stopped.Send('g');
            return true;
        });
        // The other posting writes a row of another archive first: a refusal takes it back too.
        const std::int32_t rows = Open("rows");
        const int rowsBefore = Count("rows");
        const int other = AddOne(tally, c.otherDeclares, [] {}, [&] {
            EXPECT_EQ(VmxPut(rows, std::to_string(rowsBefore), Record{Text("r"), Text("R")}, 0), kOk);
        });
        Close(rows);
        isam::VmxSetWaitCallback(nullptr);
        EXPECT_EQ(Count("rows") - rowsBefore, c.otherAnswers == kOk ? 1 : 0);
        if (waits == 0) stopped.Send('g');
        EXPECT_GE(waits, 1);   // the other met the stopped one
        EXPECT_EQ(stopped.Receive(), c.stoppedAnswers);
        EXPECT_EQ(stopped.WaitExit(), 0);
        EXPECT_EQ(other, c.otherAnswers);
        EXPECT_EQ(Tally() - before, (c.stoppedAnswers == kOk) + (c.otherAnswers == kOk));
    }
}

// The write locks a posting declares are taken in one order, whatever order it names them in: two
// postings that name two archives in opposite orders never wait for each other in a circle.
TEST_F(ReadThenWriteTest, TwoPostingsDeclaringTheSameArchivesInOppositeOrdersBothLand) {
    const std::string base = dir_ + "/";
    ChildProcess child([&](const Channel &ch) {
        std::int32_t l = -1, r = -1;
        if (isam::VmxOpen(base + "lines", 0, 0, l) != kOk || isam::VmxOpen(base + "rows", 0, 0, r) != kOk) return;
        isam::VmxBeginPosting();
        const int st = isam::VmxEnlist({r, l});
        ch.Send('e');
        ch.Receive();
        VmxPut(l, "c", Record{Text("c"), Text("C")}, 0);
        VmxPut(r, "c", Record{Text("c"), Text("C")}, 0);
        ch.Send(st == kOk ? isam::VmxEndPosting(true) : st);
    });
    ASSERT_EQ(child.Receive(), 'e');
    const std::int32_t lines = Open("lines"), rows = Open("rows");
    int waits = 0;
    isam::VmxSetWaitCallback([&] {
        if (waits++ == 0) child.Send('g');
        return true;
    });
    ASSERT_EQ(isam::VmxBeginPosting(), kOk);
    EXPECT_EQ(isam::VmxEnlist({lines, rows}), kOk);
    EXPECT_EQ(VmxPut(lines, "p", Record{Text("p"), Text("P")}, 0), kOk);
    EXPECT_EQ(VmxPut(rows, "p", Record{Text("p"), Text("P")}, 0), kOk);
    EXPECT_EQ(isam::VmxEndPosting(true), kOk);
    isam::VmxSetWaitCallback(nullptr);
    EXPECT_GE(waits, 1);
    EXPECT_EQ(child.Receive(), kOk);
    EXPECT_EQ(Count("lines"), 2);
    EXPECT_EQ(Count("rows"), 2);
}

TEST_F(PostingTest, APostingKilledAtAnyMomentLeavesEveryArchiveWholeOrWithoutIt) {
    // The child posts numbered groups: one record in each of the three archives per group.
    const std::string base = dir_ + "/";
    std::mt19937 random(7);
    int lastGroups = 0;
    for (int round = 0; round < 12; ++round) {
        ChildProcess child([base, round](const Channel &ch) {
            std::int32_t h[3];
            const char *names[] = {"lines", "rows", "dues"};
            for (int i = 0; i < 3; ++i)
                if (isam::VmxOpen(base + names[i], 0, 0, h[i]) != kOk) return;
            for (int g = 0;; ++g) {
                const std::string key = std::to_string(round * 100000 + g);
                isam::VmxBeginPosting();
                for (int i = 0; i < 3; ++i) VmxPut(h[i], key, Record{Text(std::string(300, 'x')), Text(key)}, 0);
                isam::VmxEndPosting(true);
                // Ready once a first group has landed, so that a slow start on a busy machine still leaves
                // the kill something to cut.
                if (g == 0) ch.Send('r');
            }
        });
        ASSERT_EQ(child.Receive(), 'r');
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        child.Kill();
        // Every archive holds the same groups.
        std::int32_t h[3] = {Open("lines"), Open("rows"), Open("dues")};
        const auto groups = All(h[0], 0);
        EXPECT_EQ(All(h[1], 0), groups) << "round " << round;
        EXPECT_EQ(All(h[2], 0), groups) << "round " << round;
        EXPECT_GE(static_cast<int>(groups.size()), lastGroups);
        lastGroups = static_cast<int>(groups.size());
        for (auto handle : h) Close(handle);
        for (const char *name : {"lines", "rows", "dues"})
            EXPECT_EQ(Sql(Isd(name), "PRAGMA integrity_check")[0][0], "ok");
    }
    EXPECT_GT(lastGroups, 0) << "the children posted nothing";
}

// ---------------------------------------------------------------------------------------------
// Positions

TEST_F(ArchiveTest, ARecordRewrittenThroughDeleteAndPutIsNotReadTwiceByAScan) {
    Create("pos", 5, "$");
    const std::int32_t h = Open("pos");
    for (const char *pk : {"00001", "00002", "00003"}) ASSERT_EQ(VmxPut(h, pk, Record{Text(pk)}, 0), kOk);
    std::vector<std::string> seen;
    isam::VmxBOF(h, 0);
    for (ReadResult r = Get(h, 0, kReadNext); r.status == kOk && seen.size() < 10; r = Get(h, 0, kReadNext)) {
        seen.push_back(r.primaryKey);
        ASSERT_EQ(isam::VmxDelete(h, r.primaryKey), kOk);
        ASSERT_EQ(VmxPut(h, r.primaryKey, Record{Text("again")}, 0), kOk);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"00001", "00002", "00003"}));
}

TEST_F(ArchiveTest, ADuplicateWrittenAfterTheLastOneWasDeletedComesAfterThePosition) {
    Create("dup", 5, "x1$");
    std::int32_t h = Open("dup");
    ASSERT_EQ(VmxPut(h, "00001", Record{Text("K")}, 0), kOk);
    ASSERT_EQ(VmxPut(h, "00002", Record{Text("K")}, 0), kOk);
    EXPECT_EQ(Get(h, 1, kReadKey, "K").primaryKey, "00001");
    EXPECT_EQ(Get(h, 1, kReadNext).primaryKey, "00002");
    ASSERT_EQ(isam::VmxDelete(h, "00002"), kOk);
    ASSERT_EQ(VmxPut(h, "00003", Record{Text("K")}, 0), kOk);
    EXPECT_EQ(Get(h, 1, kReadNext).primaryKey, "00003");
    // The order of writing is kept across closes too.
    ASSERT_EQ(isam::VmxDelete(h, "00003"), kOk);
    ASSERT_EQ(Close(h), kOk);
    h = Open("dup");
    ASSERT_EQ(VmxPut(h, "00004", Record{Text("K")}, 0), kOk);
    ASSERT_EQ(VmxPut(h, "00000", Record{Text("K")}, 0), kOk);
    EXPECT_EQ(All(h, 1), (std::vector<std::string>{"00001", "00004", "00000"}));
}

// ---------------------------------------------------------------------------------------------
// Values that do not fit

TEST_F(ArchiveTest, AStoredValueThatDoesNotFitItsFieldIsReadAsDamage) {
    Create("fit", 4, "$,%,&,#,A2%,A2#");
    const struct {
        const char *column;
        const char *value;
    } cases[] = {
        {"f2", "40000"},       {"f2", "99999999999"}, {"f2", "1.5"},      {"f3", "5000000000"},
        {"f3", "-5000000000"}, {"f4", "'text'"},      {"f4", "x'00ff'"}, {"f4", "NULL"},
        {"f5", "'[1,40000]'"}, {"f5", "'[1,2.5]'"},   {"f1", "x'41'"},
        // Numbers no amount can hold.
        {"f4", "1e300"}, {"f4", "-9e999"}, {"f4", "922337203685477.625"}, {"f6", "'[1,1e300]'"},
        {"f6", "'[nan,1]'"}, {"f6", "'[1e999,1]'"},
    };
    for (const auto &c : cases) {
        std::int32_t h = Open("fit");
        ASSERT_EQ(VmxPut(h, "1", Record{Text("a"), Int(1), Int(2), Num(3), FieldValue(std::vector<std::int32_t>{1, 2}),
                                        FieldValue(std::vector<double>{1, 2})}, 0), kOk);
        ASSERT_EQ(Close(h), kOk);
        Sql(Isd("fit"), std::string("UPDATE records SET ") + c.column + "=" + c.value);
        h = Open("fit");
        EXPECT_EQ(Get(h, 0, kReadKey, "1").status, kNotAnArchive) << c.column << " = " << c.value;
        ASSERT_EQ(Close(h), kOk);
    }
}

TEST_F(ArchiveTest, AValueThatWouldNotComeBackOrThatNoAmountHoldsIsRefused) {
    Create("inf", 4, "#,A2#,%");
    const std::int32_t h = Open("inf");
    const double inf = std::numeric_limits<double>::infinity();
    const double largest = 922337203685477.5;
    const auto put = [&](double scalar, double element, std::int32_t small) {
        return VmxPut(h, "1", Record{Num(scalar), FieldValue(std::vector<double>{element, 0}), Int(small)}, 0);
    };
    EXPECT_EQ(put(std::nan(""), 0, 0), isam::kBadRecord);
    EXPECT_EQ(put(0, inf, 0), isam::kBadRecord);
    EXPECT_EQ(put(0, std::nan(""), 0), isam::kBadRecord);
    EXPECT_EQ(put(0, 0, 40000), isam::kBadRecord);
    EXPECT_EQ(put(inf, 0, 0), isam::kBadRecord);
    EXPECT_EQ(put(-inf, 0, 0), isam::kBadRecord);
    EXPECT_EQ(put(1e300, 0, 0), isam::kBadRecord);
    EXPECT_EQ(put(0, -1e300, 0), isam::kBadRecord);
    EXPECT_EQ(put(std::nextafter(largest, inf), 0, 0), isam::kBadRecord);
    EXPECT_EQ(Get(h, 0, kReadKey, "1").status, kNotFound);
    for (double value : {largest, -largest}) {
        ASSERT_EQ(put(value, value, -32768), kOk);
        const ReadResult r = Get(h, 0, kReadKey, "1");
        ASSERT_EQ(r.status, kOk);
        EXPECT_EQ(std::get<double>(r.record[0]), value);
        EXPECT_EQ(std::get<std::vector<double>>(r.record[1])[0], value);
    }
}

// ---------------------------------------------------------------------------------------------
// Rebuild and create

TEST_F(ArchiveTest, RebuildRecreatesDroppedIndexes) {
    Create("idx", 4, "x6$,x1$;9=1+2");
    std::int32_t h = Open("idx");
    ASSERT_EQ(VmxPut(h, "1", Record{Text("ROSSI"), Text("A")}, 0), kOk);
    ASSERT_EQ(VmxPut(h, "2", Record{Text("BIANCHI"), Text("B")}, 0), kOk);
    ASSERT_EQ(Close(h), kOk);
    for (const auto &row : Sql(Isd("idx"), "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"))
        Sql(Isd("idx"), "DROP INDEX " + row[0]);
    ASSERT_EQ(isam::VmxRebuild(Path("idx")), kOk);
    EXPECT_EQ(Sql(Isd("idx"), "SELECT count(*) FROM sqlite_master WHERE type='index' AND sql IS NOT NULL")[0][0], "4");
    h = Open("idx");
    EXPECT_EQ(All(h, 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(All(h, 1), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(Get(h, 9, kReadKey, "ROSSIA").primaryKey, "1");
    EXPECT_EQ(VmxPut(h, "1", Record{Text("X"), Text("Y")}, isam::kPutAddOnly), isam::kDuplicateKey);
    EXPECT_EQ(VmxPut(h, "3", Record{Text("VERDI"), Text("C")}, isam::kPutAddOnly), kOk);
    EXPECT_EQ(All(h, 1), (std::vector<std::string>{"2", "1", "3"}));
}

TEST_F(ArchiveTest, RebuildRenumbersAnOrderOfWritingThatHasNoRoomLeft) {
    Create("order", 4, "$,x1$");
    std::int32_t h = Open("order");
    for (const char *key : {"1", "2", "3"}) ASSERT_EQ(VmxPut(h, key, Record{Text(key), Text("K")}, 0), kOk);
    ASSERT_EQ(Close(h), kOk);
    // A damaged place in the order of writing, at the largest value it can hold.
    Sql(Isd("order"), "UPDATE records SET seq=9223372036854775807 WHERE pk='2'");
    ASSERT_EQ(isam::VmxRebuild(Path("order")), kOk);
    h = Open("order");
    EXPECT_EQ(All(h, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(All(h, 2), (std::vector<std::string>{"1", "3", "2"}));
    // The next record comes after every one before it.
    ASSERT_EQ(VmxPut(h, "4", Record{Text("4"), Text("K")}, 0), kOk);
    EXPECT_EQ(All(h, 2), (std::vector<std::string>{"1", "3", "2", "4"}));
    for (const auto &key : All(h, 2)) EXPECT_EQ(Get(h, 0, kReadKey, key).record[0], Text(key));
}

TEST_F(ArchiveTest, AnOpenThatFailsLeavesTheFolderAsItWas) {
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto &entry : std::filesystem::directory_iterator(dir_)) out.push_back(entry.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    };
    WriteFile(Isd("text"), std::string(50, 'x') + "\nnot an archive\n");
    WriteFile(Isd("foreign"), "");
    Sql(Isd("foreign"), "CREATE TABLE t(x)");
    const auto before = names();
    for (const char *name : {"text", "foreign"}) {
        std::int32_t h = -1;
        EXPECT_EQ(isam::VmxOpen(Path(name), 0, 0, h), kNotAnArchive) << name;
    }
    EXPECT_EQ(names(), before);
}

TEST_F(ArchiveTest, CreateRefusesANameWithoutABaseName) {
    EXPECT_EQ(isam::VmxCreate(dir_ + "/", 4, 0, 0, 0, "$"), isam::kBadArgument);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// ---------------------------------------------------------------------------------------------
// Two processes

TEST_F(ArchiveTest, TwoProcessesThatEachWaitForTheOtherBothFinish) {
    Create("first", 4, "$");
    Create("second", 4, "$");
    std::int32_t first = Open("first"), second = Open("second");
    for (const char *pk : {"A", "B"}) ASSERT_EQ(VmxPut(first, pk, Record{Text(pk)}, 0), kOk);
    ASSERT_EQ(isam::VmxFlush(first), kOk);

    // The child scans the first archive and, with the scan open, writes to the second.
    const std::string base = dir_ + "/";
    ChildProcess child([base](const Channel &ch) {
        isam::VmxSetBusyTimeout(4000);
        std::int32_t a = -1, b = -1;
        if (isam::VmxOpen(base + "first", 0, 0, a) != kOk || isam::VmxOpen(base + "second", 0, 0, b) != kOk) return;
        std::string ik, pk;
        Record r;
        isam::VmxGet(a, 0, kReadNext, "", ik, pk, r);
        ch.Send('s');
        ch.Receive();
        int st = VmxPut(b, "C", Record{Text("C")}, 0);
        if (st == kOk) st = isam::VmxFlush(b);
        ch.Send(st);
    });
    isam::VmxSetBusyTimeout(4000);
    // This process writes to both without flushing, then flushes the first while the child scans it.
    ASSERT_EQ(VmxPut(first, "D", Record{Text("D")}, 0), kOk);
    ASSERT_EQ(VmxPut(second, "E", Record{Text("E")}, 0), kOk);
    ASSERT_EQ(child.Receive(), 's');
    child.Send('w');
    std::this_thread::sleep_for(std::chrono::milliseconds(100));   // the child now waits for the second
    EXPECT_EQ(isam::VmxFlush(first), kOk);
    EXPECT_EQ(isam::VmxFlush(second), kOk);
    EXPECT_EQ(child.Receive(), kOk);
    isam::VmxSetBusyTimeout(30000);
    EXPECT_EQ(All(second, 0), (std::vector<std::string>{"C", "E"}));
}

}  // namespace
}  // namespace isam_test
