// Images of archives, the copy of an archive, the check of a database file and the exclusive hold of
// several archive sets.
#include "archive_fixture.h"
#include "isam/faults.h"
#include "isam/moment.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace isam_test {
namespace {

using isam::kInUse;
using isam::kNotAnArchive;
using isam::kOk;
using isam::kReadKey;
using isam::kReadNext;

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ImagesTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char *name : {"one", "two"}) {
            Create(name, 4, "$,x4$");
            std::int32_t h = Open(name);
            for (const char *pk : {"1", "2"}) ASSERT_EQ(isam::VmxPut(h, pk, Record{Text(pk), Text(name)}, 0), kOk);
            ASSERT_EQ(Close(h), kOk);
        }
    }
};

TEST_F(ImagesTest, AnImageIsASoundArchiveWithTheSameRecords) {
    std::vector<std::string> images;
    ASSERT_EQ(isam::VmxImages({Path("one"), Path("TWO")}, images), kOk);
    ASSERT_EQ(images.size(), 2u);
    std::ofstream(Isd("copy"), std::ios::binary) << images[1];
    std::ofstream(Path("copy") + ".ISF");
    EXPECT_EQ(isam::VmxCheckFile(Isd("copy")), kOk);
    std::int32_t h = Open("copy");
    EXPECT_EQ(All(h, 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Get(h, 0, isam::kReadKey, "1").record, (Record{Text("1"), Text("two")}));
    ASSERT_EQ(Close(h), kOk);

    EXPECT_EQ(isam::VmxImages({Path("one"), Path("missing")}, images), isam::kFileNotFound);
    EXPECT_TRUE(images.empty());
}

TEST_F(ImagesTest, TheCheckRefusesWhatIsNoArchiveOfOurs) {
    std::ofstream(Path("junk.ISD"), std::ios::binary) << std::string(4096, 'q');
    EXPECT_EQ(isam::VmxCheckFile(Path("junk.ISD")), kNotAnArchive);
    EXPECT_EQ(isam::VmxCheckFile(Path("none.ISD")), isam::kFileNotFound);
    EXPECT_EQ(isam::VmxCheckFile(Isd("one")), kOk);
}

TEST_F(ImagesTest, ACopyReplacesAnOlderCopyAndKeepsTheDescription) {
    ASSERT_EQ(isam::VmxCopy(Path("one"), Path("saved")), kOk);
    ASSERT_EQ(isam::VmxCopy(Path("two"), Path("saved")), kOk);
    std::int32_t h = Open("saved");
    EXPECT_EQ(Get(h, 0, isam::kReadKey, "2").record, (Record{Text("2"), Text("two")}));
    ASSERT_EQ(Close(h), kOk);
    EXPECT_EQ(Bytes(Path("saved.ISM")), Bytes(Path("two.ISM")));
}

TEST_F(ImagesTest, AHoldKeepsEveryOtherProcessOutUntilReleased) {
    std::int32_t own = Open("one");
    std::int32_t hold = 0;
    EXPECT_EQ(isam::VmxHoldExclusive({Path("one"), Path("two")}, hold), kInUse);   // a handle of ours
    ASSERT_EQ(Close(own), kOk);
    ASSERT_EQ(isam::VmxHoldExclusive({Path("one"), Path("two"), Path("absent")}, hold), kOk);

    const std::string path = Path("two");
    ChildProcess child([path](const Channel &ch) {
        isam::VmxSetBusyTimeout(200);
        std::int32_t h = -1;
        ch.Send(isam::VmxOpen(path, 0, 0, h));
        if (ch.Receive() != 'o') return;
        ch.Send(isam::VmxOpen(path, 0, 0, h));
        ch.Receive();
    });
    EXPECT_EQ(child.Receive(), kInUse);
    ASSERT_EQ(isam::VmxReleaseExclusive(hold), kOk);
    child.Send('o');
    EXPECT_EQ(child.Receive(), kOk);

    // Another process holding it open: no hold.
    EXPECT_EQ(isam::VmxHoldExclusive({Path("one"), Path("two")}, hold), kInUse);
    child.Send('x');
    EXPECT_EQ(child.WaitExit(), 0);
    EXPECT_EQ(isam::VmxReleaseExclusive(hold + 100), isam::kBadHandle);
}


// A work that reads two archives at once (the images of a backup, a scan of one that reads the other by
// key) meets a posting over both whose commit takes them in the other order: the posting joined "two"
// first, while the images begin in the order of the names. Held apart at the moment that would close a
// circle: the reader has begun its read of "one" and asks for "two", which the posting's commit holds
// while it asks for "one". Both orders: the reader's read begun first, or the posting's commit. The
// reader stands back, the posting lands, the reader goes on and sees all of the posting; neither wait
// has to be left (each gives up after kGiveUpMs, so that a circle fails the test instead of hanging it).
TEST_F(ImagesTest, AReaderOfSeveralArchivesAndAPostingOverThemNeverWaitInACircle) {
    constexpr int kGiveUpMs = 5000;
    enum class Reader { Images, Scan };
    const struct {
        Reader reader;
        bool postingFirst;
    } cases[] = {{Reader::Images, false}, {Reader::Images, true}, {Reader::Scan, false}, {Reader::Scan, true}};
    isam::faults::Install();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.reader == Reader::Images ? "images" : "scan")
                                        << (c.postingFirst ? ", the posting's commit first" : ", the reads first"));
        isam::VmxCloseAll();   // every connection from now on through the layer that holds them apart
        const std::string one = Path("one"), two = Path("two");
        const std::string key = "p" + std::to_string(&c - cases);   // a record each posting adds
        // Until the deadline, and false after it.
        const auto waitsUntil = [](std::chrono::steady_clock::time_point deadline) {
            return std::chrono::steady_clock::now() < deadline;
        };
        ChildProcess posting([&](const Channel &ch) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
            bool told = false;
            isam::VmxSetWaitCallback([&] {
                if (!c.postingFirst && !told) ch.Send('c');   // waiting for the reader's read of "one"
                told = true;
                return waitsUntil(deadline);
            });
            if (c.postingFirst) {
                isam::faults::CallAtLock("one.ISD", SQLITE_LOCK_EXCLUSIVE, [&] {
                    ch.Send('c');   // "two" taken, "one" not yet
                    ch.Receive();
                });
            } else {
                isam::faults::CallAtLock("", 0, nullptr);
            }
            std::int32_t h1 = -1, h2 = -1;
            if (ch.Receive() != 'o' || isam::VmxOpen(one, 0, 0, h1) != kOk || isam::VmxOpen(two, 0, 0, h2) != kOk) return;
            isam::VmxBeginPosting();
            int st = isam::VmxPut(h2, key, Record{Text(key), Text("posted")}, 0);
            if (st == kOk) st = isam::VmxPut(h1, key, Record{Text(key), Text("posted")}, 0);
            if (!c.postingFirst) {
                ch.Send('w');
                ch.Receive();
            }
            ch.Send(st == kOk ? isam::VmxEndPosting(true) : st);
        });
        // The scan's archives are open before the posting begins (a child forked with connections open
        // would share their locks' bookkeeping).
        std::int32_t h1 = -1, h2 = -1;
        if (c.reader == Reader::Scan) {
            ASSERT_EQ(isam::VmxOpen(one, 0, 0, h1), kOk);
            ASSERT_EQ(isam::VmxOpen(two, 0, 0, h2), kOk);
        }
        posting.Send('o');
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
        int waits = 0;
        isam::VmxSetWaitCallback([&] {
            if (waits++ == 0 && c.postingFirst) posting.Send('g');
            return waitsUntil(deadline);
        });
        if (c.postingFirst) {
            ASSERT_EQ(posting.Receive(), 'c');
            isam::faults::CallAtLock("", 0, nullptr);
        } else {
            ASSERT_EQ(posting.Receive(), 'w');
            isam::faults::CallAtLock("two.ISD", SQLITE_LOCK_SHARED, [&] {
                posting.Send('g');
                EXPECT_EQ(posting.Receive(), 'c');
            });
        }
        // What the reader saw of the posting in each archive.
        std::vector<bool> seen;
        int status = kOk;
        if (c.reader == Reader::Images) {
            std::vector<std::string> images;
            status = isam::VmxImages({one, two}, images);
            for (std::size_t i = 0; i < images.size(); ++i) {
                WriteFile(Path("image.ISD"), images[i]);
                seen.push_back(Sql(Path("image.ISD"), "SELECT count(*) FROM records WHERE pk='" + key + "'")[0][0] == "1");
            }
        } else {
            std::string ik, pk;
            Record r;
            EXPECT_EQ(isam::VmxGet(h1, 0, kReadNext, "", ik, pk, r), kOk);   // the scan of "one" stands
            status = isam::VmxGet(h2, 0, kReadKey, key, ik, pk, r);
            seen.push_back(false);
            while (isam::VmxGet(h1, 0, kReadNext, "", ik, pk, r) == kOk) seen[0] = seen[0] || pk == key;
            seen.push_back(status == kOk);
            isam::VmxClose(h1);
            isam::VmxClose(h2);
        }
        isam::VmxSetWaitCallback(nullptr);
        isam::faults::CallAtLock("", 0, nullptr);
        EXPECT_EQ(status, kOk);
        EXPECT_GE(waits, 1);   // the reader met the posting
        EXPECT_EQ(posting.Receive(), kOk);
        EXPECT_EQ(posting.WaitExit(), 0);
        EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    }
}

// Reads of one moment against a posting over both archives, told to post once the moment has read "one"
// and asks for "two". When the posting joined "one" first, its commit waits for the moment's read of
// "one": the moment reads "two" without it, stands, and the posting lands once the moment ends. When it
// joined "two" first, its commit holds "two" while it waits for "one": the moment's read of "two" waits
// for it, stands back (its read of "one" ended), and no longer stands; read again in a new moment, the
// posting is there wholly. Neither wait has to be left.
TEST_F(ImagesTest, AMomentSeesAPostingOverItsArchivesWhollyOrNotAtAll) {
    constexpr int kGiveUpMs = 5000;
    isam::faults::Install();
    for (const bool oneFirst : {true, false}) {
        SCOPED_TRACE(oneFirst ? "the posting joins one first" : "the posting joins two first");
        isam::VmxCloseAll();   // every connection from now on through the layer that holds them apart
        const std::string one = Path("one"), two = Path("two");
        const std::string key = oneFirst ? "m1" : "m2";
        const auto waitsUntil = [](std::chrono::steady_clock::time_point deadline) {
            return std::chrono::steady_clock::now() < deadline;
        };
        ChildProcess posting([&](const Channel &ch) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
            bool told = false;
            isam::VmxSetWaitCallback([&] {
                if (!told) ch.Send('c');   // its commit waits for the moment
                told = true;
                return waitsUntil(deadline);
            });
            std::int32_t h1 = -1, h2 = -1;
            if (ch.Receive() != 'g' || isam::VmxOpen(one, 0, 0, h1) != kOk || isam::VmxOpen(two, 0, 0, h2) != kOk) return;
            isam::VmxBeginPosting();
            const Record posted{Text(key), Text("posted")};
            int st = isam::VmxPut(oneFirst ? h1 : h2, key, posted, 0);
            if (st == kOk) st = isam::VmxPut(oneFirst ? h2 : h1, key, posted, 0);
            ch.Send(st == kOk ? isam::VmxEndPosting(true) : st);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
        isam::VmxSetWaitCallback([&] { return waitsUntil(deadline); });
        isam::faults::CallAtLock("two.ISD", SQLITE_LOCK_SHARED, [&] {
            posting.Send('g');
            EXPECT_EQ(posting.Receive(), 'c');
        });
        // What a moment sees of the posting in each archive, and whether it stood.
        const auto read = [&](bool &stood) {
            std::vector<bool> seen;
            EXPECT_EQ(isam::VmxBeginMoment(), kOk);
            for (const std::string &name : {one, two}) {
                const std::int32_t h = Open(name == one ? "one" : "two");
                seen.push_back(false);
                std::string ik, pk;
                Record r;
                while (isam::VmxGet(h, 0, kReadNext, "", ik, pk, r) == kOk) seen.back() = seen.back() || pk == key;
                EXPECT_EQ(Close(h), kOk);
            }
            stood = isam::VmxMomentStood();
            isam::VmxEndMoment();
            return seen;
        };
        bool stood = false;
        const std::vector<bool> first = read(stood);
        EXPECT_EQ(stood, oneFirst);
        if (oneFirst) {
            EXPECT_EQ(first, (std::vector<bool>{false, false}));
        }
        EXPECT_EQ(posting.Receive(), kOk);   // landed once the moment ended, or while it stood back
        EXPECT_EQ(posting.WaitExit(), 0);
        isam::faults::CallAtLock("", 0, nullptr);
        EXPECT_EQ(read(stood), (std::vector<bool>{true, true}));
        EXPECT_TRUE(stood);
        isam::VmxSetWaitCallback(nullptr);
    }
}

}  // namespace
}  // namespace isam_test
