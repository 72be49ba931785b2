// An operation whose wait for another workstation was left: it ends there. Its further archive calls
// answer at once without waiting again, it shows no message, a posting begun in it writes nothing, and
// its end tells once, in the words of what was not done.
#include "core/archives.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"
#include "child_process.h"
#include "held_elsewhere.h"
#include "support.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::Message;

class OperationTest : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        CreateArchives({"pr"});
        OpenCounters();
        SetCounter("mcc", 7);
        ASSERT_EQ(core::ArchiveFlush(core::State().hProgressivi), 0);
        // The user leaves every wait at once; the waits are counted.
        isam::VmxSetWaitCallback([this] {
            ++waits;
            return false;
        });
        messages.clear();
    }
    void TearDown() override {
        isam::VmxSetWaitCallback(nullptr);
        CompanyYearFixture::TearDown();
    }
    static int ReadCounter(const std::string &key) {
        core::CounterRecord counter;
        const int status = core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, key, counter);
        return status == 0 ? counter.Value : -status;
    }
    int waits = 0;
};

Message Told(const char *text) { return {text, core::kStyleExclamation, "Attenzione"}; }

TEST_F(OperationTest, AReadLeftEndsTheOperationWhichTellsItsWordsOnceAtItsEnd) {
    testsupport::HeldElsewhere other(core::ArchivePath("pr"), testsupport::HeldElsewhere::Hold::Write);
    ASSERT_TRUE(other.holding());
    {
        core::Operation operation;
        {
            core::Operation print(core::kPrintLeftText);
            EXPECT_EQ(ReadCounter("mcc"), -isam::kTurnGivenUp);
            EXPECT_TRUE(print.Left());
            core::CheckArchiveStatus(core::kOpRead, "pr", 1);
            // Every further call answers at once, whatever it reads.
            EXPECT_EQ(ReadCounter("mcc"), -isam::kTurnGivenUp);
            EXPECT_EQ(core::ArchiveBOF(core::State().hProgressivi, 0), isam::kTurnGivenUp);
            // What would follow from what was not read is not shown; a question is answered NO.
            EXPECT_EQ(core::ShowMessage("Totale: 0,00", core::kStyleInformation, "Stampa"), core::kResultOk);
            EXPECT_EQ(core::ShowMessage("Stampare ?", core::kStyleYesNo, "Stampa"), core::kResultNo);
        }
        EXPECT_TRUE(core::OperationLeft());
        EXPECT_TRUE(messages.messages().empty());
    }
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(core::OperationLeft());
    EXPECT_EQ(messages.messages(), std::vector<Message>{Told(core::kPrintLeftText)});
    EXPECT_EQ(testsupport::ReadFile(core::ErrorLogPath()), "");

    // The next operation reads again, and reads once the other workstation lets go.
    other.letGo();
    messages.clear();
    {
        core::Operation next(core::kShowLeftText);
        EXPECT_EQ(ReadCounter("mcc"), 7);
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(OperationTest, APostingBegunAfterTheWaitWasLeftWritesNothing) {
    testsupport::HeldElsewhere other(core::ArchivePath("pr"), testsupport::HeldElsewhere::Hold::Write);
    ASSERT_TRUE(other.holding());
    {
        core::Operation operation(core::kLoadLeftText);
        ASSERT_EQ(ReadCounter("mcc"), -isam::kTurnGivenUp);
        core::Posting posting(core::kRegistrationRefusedText);
        core::CounterRecord counter;
        counter.Value = 99;
        EXPECT_EQ(core::ArchivePut(core::State().hProgressivi, "mcc", counter, isam::kPutRewrite), isam::kTurnGivenUp);
        EXPECT_FALSE(posting.Commit("pr", 1));
    }
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(messages.messages(), std::vector<Message>{Told(core::kLoadLeftText)});
    other.letGo();
    EXPECT_EQ(ReadCounter("mcc"), 7);
}

// A posting refused because its wait was left tells its refusal, and ends the operation: what the road
// would read after it (a list shown again) meets no second wait and tells nothing more.
TEST_F(OperationTest, APostingRefusedByAWaitLeftEndsTheOperationWithItsOwnWords) {
    testsupport::HeldElsewhere other(core::ArchivePath("pr"), testsupport::HeldElsewhere::Hold::Write);
    ASSERT_TRUE(other.holding());
    {
        core::Operation operation(core::kShowLeftText);
        {
            core::Posting posting(core::kRegistrationRefusedText);
            core::CounterRecord counter;
            counter.Value = 99;
            core::ArchivePut(core::State().hProgressivi, "mcc", counter, isam::kPutRewrite);
            EXPECT_FALSE(posting.Commit("pr", 1));
        }
        EXPECT_TRUE(operation.Left());
        const int waitsOfThePosting = waits;
        EXPECT_GE(waitsOfThePosting, 1);
        EXPECT_EQ(ReadCounter("mcc"), -isam::kTurnGivenUp);
        EXPECT_EQ(waits, waitsOfThePosting);
    }
    EXPECT_EQ(messages.messages(), std::vector<Message>{Told(core::kRegistrationRefusedText)});
    other.letGo();
    EXPECT_EQ(ReadCounter("mcc"), 7);
}

// An operation a posting of which landed never says that nothing was changed: a read left after it, or
// a posting refused after it, names what stands, unless the road named words that say only what was not
// done; a posting that did not land (taken back, or joined to one taken back) changes nothing of the words.
// A save that is no registration is named in its own words (a save that names none in neutral ones), each
// once; one that landed in an event loop run inside the operation (a modal window) is named too.
TEST_F(OperationTest, AWaitLeftAfterAPostingLandedNamesWhatStands) {
    struct Post {
        core::PostingWork work;
        bool lands = true;
        bool inner = false;   // joined to an outer posting, which is taken back
        bool modal = false;   // in an operation of its own, as the events of a modal window are
        bool named = true;    // committed with its work (else with none)
    };
    enum class Then { Read, Posting };
    struct Case {
        const char *words;   // the operation's
        std::vector<Post> postings;
        Then then;
        const char *told;
    };
    using core::Landed;
    const std::string read = ", ma la lettura degli archivi che seguiva è stata interrotta";
    const std::string one = "La registrazione n. 12 è stata eseguita" + read;
    const std::string two = "Le registrazioni n. 12 e 13 sono state eseguite" + read;
    const std::string kinds = "La registrazione n. 12 è stata eseguita e il movimento n. 4 è stato annullato" + read;
    const std::string refused = "La registrazione n. 12 è stata eseguita, ma quanto seguiva non è stato eseguito";
    const core::PostingWork budget = core::SavedWork("Il bilancio previsionale del conto n. 00053 è stato registrato");
    const core::PostingWork table = core::SavedWork("La tabella Iva è stata registrata");
    const std::string saved = "Il bilancio previsionale del conto n. 00053 è stato registrato" + read;
    const std::string savedTwice =
        "Il bilancio previsionale del conto n. 00053 è stato registrato e la tabella Iva è stata registrata" + read;
    const std::string savedAfter =
        "La registrazione n. 12 è stata eseguita e il bilancio previsionale del conto n. 00053 è stato registrato" +
        read;
    const std::string unnamed = "I dati sono stati salvati" + read;
    const Case cases[] = {
        {nullptr, {{{"12"}}}, Then::Read, one.c_str()},
        {core::kRegistrationRefusedText, {{{"12"}}, {{"13"}}}, Then::Read, two.c_str()},
        {nullptr, {{{"12"}}, {{Landed::Cancelled, {"4"}}}}, Then::Read, kinds.c_str()},
        {core::kShowLeftText, {{{"12"}}}, Then::Read, core::kShowLeftText},
        {nullptr, {{{"12"}, false}}, Then::Read, core::kWaitLeftText},
        {core::kRegistrationRefusedText, {{{"12"}, false}}, Then::Read, core::kRegistrationRefusedText},
        {nullptr, {{{"12"}, true, true}}, Then::Read, core::kWaitLeftText},
        {core::kShowLeftText, {{{"12"}}}, Then::Posting, refused.c_str()},
        {core::kShowLeftText, {{{"12"}, false}}, Then::Posting, core::kRegistrationRefusedText},
        {nullptr, {{budget}}, Then::Read, saved.c_str()},
        {core::kRegistrationRefusedText, {{budget}, {table}, {budget}}, Then::Read, savedTwice.c_str()},
        {nullptr, {{{"12"}}, {budget}}, Then::Read, savedAfter.c_str()},
        {nullptr, {{{}, true, false, false, false}}, Then::Read, unnamed.c_str()},
        {nullptr, {{budget, true, false, true}}, Then::Read, saved.c_str()},
        {nullptr, {{{"12"}, true, false, true}, {budget, true, false, true}}, Then::Read, savedAfter.c_str()},
        {nullptr, {{budget, false, false, true}}, Then::Read, core::kWaitLeftText},
    };
    const auto write = [] {
        core::CounterRecord counter;
        counter.Value = 99;
        return core::ArchivePut(core::State().hProgressivi, "mcc", counter, isam::kPutRewrite);
    };
    for (const Case &c : cases) {
        messages.clear();
        {
            core::Operation operation(c.words);
            for (const Post &p : c.postings) {
                std::optional<core::Operation> modal;
                if (p.modal) modal.emplace(nullptr, true);
                std::optional<core::Posting> outer;
                if (p.inner) outer.emplace();
                {
                    core::Posting posting(core::kRegistrationRefusedText);
                    ASSERT_EQ(write(), 0);
                    if (p.lands) ASSERT_TRUE(p.named ? posting.Commit("pr", 1, p.work) : posting.Commit("pr", 1));
                    else posting.Abandon();
                }
                if (outer) outer->Abandon();
            }
            testsupport::HeldElsewhere other(core::ArchivePath("pr"), testsupport::HeldElsewhere::Hold::Write);
            ASSERT_TRUE(other.holding());
            if (c.then == Then::Read) {
                EXPECT_EQ(ReadCounter("mcc"), -isam::kTurnGivenUp);
                EXPECT_TRUE(messages.messages().empty());
            } else {
                core::Posting posting(core::kRegistrationRefusedText);
                write();
                EXPECT_FALSE(posting.Commit("pr", 1, {"13"}));
            }
        }
        EXPECT_EQ(messages.messages(), std::vector<Message>{Told(c.told)}) << c.told;
    }
}

// Outside every operation (the start) a wait left is told where its status is reported, as any other.
TEST_F(OperationTest, AWaitLeftOutsideEveryOperationIsToldWhereItIsReported) {
    testsupport::HeldElsewhere other(core::ArchivePath("pr"), testsupport::HeldElsewhere::Hold::Write);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(ReadCounter("mcc"), -isam::kTurnGivenUp);
    EXPECT_TRUE(messages.messages().empty());
    core::CheckArchiveStatus(core::kOpRead, "pr", 1);
    EXPECT_EQ(messages.messages(), std::vector<Message>{Told(core::kWaitLeftText)});
    EXPECT_FALSE(core::OperationLeft());
    other.letGo();
    EXPECT_EQ(ReadCounter("mcc"), 7);
    EXPECT_EQ(waits, 1);
}

}  // namespace

namespace {

// A posting that read an archive it had not declared, while another workstation held that archive's
// write lock and then wrote it: refused whole, in the words of what the user asked for, with the cause;
// after another posting of the same operation landed, in the words of what stands.
class ChangedMeanwhile : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        CreateArchives({"pr", "cc"});
        OpenCounters();
        SetCounter("mcc", 7);
        ASSERT_EQ(core::ArchiveFlush(core::State().hProgressivi), 0);
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cc"), accounts_), 0);
        core::BankAccountRecord account;
        account.Description = "Banca A";
        ASSERT_EQ(core::ArchivePutAtOnce(accounts_, "00001", account, isam::kPutWrite), 0);
        messages.clear();
    }
    void TearDown() override {
        isam::VmxSetWaitCallback(nullptr);
        core::ArchiveClose(accounts_);
        CompanyYearFixture::TearDown();
    }

    // A posting that counts a movement and renames the account it read: refused when, between its read
    // and its write, another workstation that held the account's archive wrote it.
    bool RenameWhileAnotherWrites(const core::PostingWork &work) {
        const std::string cc = core::ArchivePath("cc");
        testsupport::ChildProcess other([cc](const testsupport::Channel &ch) {
            std::int32_t h = 0;
            if (isam::VmxOpen(cc, 0, 0, h) != 0) return;
            isam::VmxBeginPosting();
            isam::VmxEnlist({h});
            ch.Send('e');
            ch.Receive();
            core::BankAccountRecord account;
            account.Description = "Banca B";
            isam::VmxPut(h, "00002", core::ToRecord(account), isam::kPutWrite);
            ch.Send(isam::VmxEndPosting(true));
        });
        EXPECT_EQ(other.Receive(), 'e');
        int waits = 0;
        isam::VmxSetWaitCallback([&] {
            if (waits++ == 0) other.Send('g');
            return true;
        });
        core::Posting posting(core::kRegistrationRefusedText);
        core::CounterRecord counter;
        counter.Value = 8;
        EXPECT_EQ(core::ArchivePut(core::State().hProgressivi, "mcc", counter, isam::kPutRewrite), 0);
        core::BankAccountRecord account;
        EXPECT_EQ(core::ArchiveGet(accounts_, 0, isam::kReadKey, "00001", account), 0);
        account.Description = "Banca A rinominata";
        core::ArchivePut(accounts_, "00001", account, isam::kPutRewrite);
        core::CheckArchiveStatus(core::kOpWrite, "cc", 1);
        const bool landed = posting.Commit("cc", 2, work);
        isam::VmxSetWaitCallback(nullptr);
        EXPECT_GE(waits, 1);
        EXPECT_EQ(other.Receive(), 0);   // the other's write landed
        return landed;
    }
    static std::string Stored(std::int32_t handle, const std::string &key) {
        core::BankAccountRecord account;
        return core::ArchiveGet(handle, 0, isam::kReadKey, key, account) == 0 ? account.Description : "";
    }

    std::int32_t accounts_ = 0;
};

TEST_F(ChangedMeanwhile, APostingWhoseReadWasWrittenMeanwhileIsRefusedWholeAndSaysWhy) {
    EXPECT_FALSE(RenameWhileAnotherWrites({"13"}));
    EXPECT_EQ(messages.messages(),
              std::vector<Message>{Told("Registrazione non eseguita: un'altra postazione ha modificato nel frattempo "
                                        "gli stessi dati; non è stato registrato nulla")});
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(testsupport::ReadFile(core::ErrorLogPath()), "");
    EXPECT_EQ(Stored(accounts_, "00001"), "Banca A");
    EXPECT_EQ(Stored(accounts_, "00002"), "Banca B");
    core::CounterRecord counter;
    EXPECT_EQ(core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, "mcc", counter), 0);
    EXPECT_EQ(counter.Value, 7);

    // Made again on what stands, it lands.
    messages.clear();
    {
        core::Posting posting(core::kRegistrationRefusedText);
        core::BankAccountRecord account;
        ASSERT_EQ(core::ArchiveGet(accounts_, 0, isam::kReadKey, "00001", account), 0);
        account.Description = "Banca A rinominata";
        ASSERT_EQ(core::ArchivePut(accounts_, "00001", account, isam::kPutRewrite), 0);
        EXPECT_TRUE(posting.Commit("cc", 2));
    }
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(Stored(accounts_, "00001"), "Banca A rinominata");
}

TEST_F(ChangedMeanwhile, AfterAnotherPostingOfTheOperationLandedTheRefusalNamesWhatStands) {
    {
        core::Operation operation;
        {
            core::Posting posting(core::kRegistrationRefusedText);
            core::CounterRecord counter;
            counter.Value = 9;
            ASSERT_EQ(core::ArchivePut(core::State().hProgressivi, "mcc", counter, isam::kPutRewrite), 0);
            ASSERT_TRUE(posting.Commit("pr", 1, {"12"}));
        }
        EXPECT_FALSE(RenameWhileAnotherWrites({"13"}));
    }
    EXPECT_EQ(messages.messages(),
              std::vector<Message>{Told("La registrazione n. 12 è stata eseguita, ma quanto seguiva non è stato eseguito")});
}

}  // namespace
