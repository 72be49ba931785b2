// Counters: the locked update, the retry procedures and the messages held back under a lock.
#include "core/counters.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/state.h"
#include "support.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <set>

namespace {

// Runs the counter functions against archives in the fixture's data directory and checks the
// stored numbers, the returned values and the boxes shown. SetUp creates the archives but leaves
// the counters closed, so a case that touches them calls OpenPr first. Handles and record buffers
// travel between calls through the shared core::State().
class CountersTest : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        CreateArchives({"pr", "sd", "tt"});
    }
    void OpenPr() { OpenCounters(); }
};

TEST_F(CountersTest, KeysAreNumberTextOrZeroPadded) {
    EXPECT_EQ(core::NumberTextKey(7), " 7");
    EXPECT_EQ(core::EightDigitKey(7), "00000007");
    EXPECT_EQ(core::FiveDigitKey(51), "00051");
}

TEST_F(CountersTest, TakenKeysMoveTheCounterOnUntilAFreeKey) {
    auto &s = core::State();
    OpenPr();
    core::OpenCustomerScheduleArchive();
    SetCounter("scaclird", 5);
    // With the counter at 5, the next three candidates 6, 7 and 8 are already taken, so 9 is the
    // first free key.
    for (int k = 6; k <= 8; ++k) {
        s.CustomerDueRecW = core::CustomerDueDate{};
        s.CustomerDueRecW.DocumentNumber = "old";
        ASSERT_EQ(core::ArchivePut(s.hCustomerSchedule, core::EightDigitKey(k), s.CustomerDueRecW, isam::kPutAddOnly),
                  0);
    }
    s.CustomerDueRecW.DocumentNumber = "new";
    // An add-only put on an existing key returns 2 and leaves the old record in place; this is the
    // collision the next call has to step over.
    ASSERT_EQ(core::ArchivePut(s.hCustomerSchedule, "00000006", s.CustomerDueRecW, isam::kPutAddOnly), 2);
    // Stores the record still held in CustomerDueRecW, the one marked "new", and moves the counter
    // from 5 to 9 without showing a box for the refused keys.
    core::NextCustomerScheduleNumber();
    EXPECT_EQ(s.ArchiveStatus, 0);
    EXPECT_EQ(Counter("scaclird"), 9);
    core::CustomerDueDate read;
    ASSERT_EQ(core::ArchiveGet(s.hCustomerSchedule, 0, isam::kReadKey, "00000009", read), 0);
    EXPECT_EQ(read.DocumentNumber, "new");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CountersTest, AnExhaustedCounterWritesNothing) {
    OpenPr();
    // This is the largest 32-bit signed value, so one more would overflow; the call must return an
    // empty optional and leave the counter as it was.
    SetCounter("dati", 2147483647);
    EXPECT_FALSE(core::AdvanceCounter("dati", 1, 2).has_value());
    EXPECT_EQ(Counter("dati"), 2147483647);
    // The registration that needed the number stops; the user is told why, with the counter's write.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{
                                    "Errore:  108\rOperazione: registrazione dati\rArchivio: progressivi\rPosizione:  2"});
}

TEST_F(CountersTest, AMissingCounterIsReportedAndStartsFromOne) {
    OpenPr();
    // The first position, 311, appears in the message because the read failed; the exhausted
    // counter above reports its second position instead.
    const auto value = core::AdvanceCounter("mcc", 311, 312);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, 1);
    EXPECT_EQ(Counter("mcc"), 1);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              "Errore:  1\rOperazione: lettura dati\rArchivio: progressivi\rPosizione:  311");
}

TEST_F(CountersTest, InformationBoxesWaitForTheLastCounterLock) {
    OpenPr();
    core::LockCounter("iv");
    core::LockCounter("dati");
    // The held box answers 1 at once, before the user has seen it.
    EXPECT_EQ(core::ShowMessage("Fattura già registrata", 48, "Errore"), 1);
    EXPECT_EQ(core::ShowMessage("Confermare l'operazione?", 292, ""), 7);  // a question cannot wait
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Confermare l'operazione?"});
    core::UnlockCounter("dati");
    EXPECT_EQ(messages.messages().size(), 1u);
    core::UnlockCounter("iv");
    // Texts are in order of display, not of call: the question overtook the box that was waiting.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Confermare l'operazione?", "Fattura già registrata"}));
    EXPECT_EQ(core::CounterLocksHeld(), 0);
}

// A case that ends with a counter lock held leaves nothing behind once the state is reset: the boxes
// of the next case are shown at once.
TEST_F(CountersTest, AResetForgetsTheCounterLocksAndTheBoxesHeldBack) {
    OpenPr();
    core::LockCounter("iv");
    core::ShowMessage("Fattura già registrata", 48, "Errore");
    isam::VmxCloseAll();
    core::ResetState();
    EXPECT_EQ(core::CounterLocksHeld(), 0);
    EXPECT_EQ(core::ShowMessage("Archivio chiuso", 64, ""), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Archivio chiuso"});
}

// Two processes take numbers from one counter at the same time.
TEST_F(CountersTest, TwoProcessesTakingNumbersAtOnceGetDistinctNumbers) {
    OpenPr();
    SetCounter("iv", 0);
    // Closed before the fork so that the children do not share the parent's open file; each opens
    // the archive for itself.
    core::ArchiveClose(core::State().hProgressivi);
    constexpr int kEach = 200;
    const std::string dataPath = dir.path();
    int pipes[2][2];
    pid_t children[2];
    // The parent closes its write end before the next fork, so the second child does not inherit
    // it and the first pipe reaches end of file when its own child exits.
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(::pipe(pipes[c]), 0);
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            ::close(pipes[c][0]);
            core::ResetState();
            auto &s = core::State();
            s.DataPath = dataPath;
            s.CompanyCode = "AB";
            s.AccountingYear = "2016";
            // _exit ends the child without running the test runner's exit handlers or flushing
            // buffers copied from the parent.
            if (core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) != 0) ::_exit(2);
            for (int i = 0; i < kEach; ++i) {
                const auto v = core::AdvanceCounter("iv", 1, 2);
                const std::int32_t out = v ? *v : -1;
                if (::write(pipes[c][1], &out, sizeof out) != sizeof out) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(pipes[c][1]);
    }
    // A multiset keeps duplicates, so a number handed out twice still counts in the total of 400
    // but makes the set built from it smaller.
    std::multiset<std::int32_t> taken;
    for (int c = 0; c < 2; ++c) {
        std::int32_t v;
        pollfd p{pipes[c][0], POLLIN, 0};
        while (::poll(&p, 1, 20000) > 0 && ::read(pipes[c][0], &v, sizeof v) == sizeof v) taken.insert(v);
        ::close(pipes[c][0]);
        int status = 0;
        ::waitpid(children[c], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(taken.size(), 2u * kEach);
    EXPECT_EQ(std::set<std::int32_t>(taken.begin(), taken.end()).size(), 2u * kEach);
    EXPECT_EQ(taken.count(-1), 0u);
    OpenPr();
    // Starting from 0, 2 * 200 takes must end at 400; a lost update would leave the counter lower.
    EXPECT_EQ(Counter("iv"), 2 * kEach);
}

}  // namespace
