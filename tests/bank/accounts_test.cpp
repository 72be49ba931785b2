// The bank accounts: numbering under "conto", the description's checks, the rewrite that keeps the
// balance stored meanwhile, and the deletion refused for an account with movements.
#include "bank/bank.h"
#include "bank_fixture.h"
#include "saves_meeting.h"

#include <functional>

namespace {

using banktest::Message;

class Accounts : public banktest::BankFixture {};

core::BankAccountRecord Boxes(const std::string &description) {
    core::BankAccountRecord r;
    r.Description = description;
    r.Address = "Via Roma 1";
    r.Abi = "01234";
    r.ExtraLine = "second line";
    r.Fax = "0123 456";
    r.Notes = "Notes";
    return r;
}

TEST_F(Accounts, AnAccountTakesTheNextFreeCodeOfConto) {
    std::string key;
    ASSERT_EQ(bank::AddBankAccount(Boxes("Banca A"), &key), bank::Outcome::Done);
    EXPECT_EQ(key, "00008");
    const auto a = Account("00008");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Description, "Banca A");
    EXPECT_EQ(a->ExtraLine, "second line");
    EXPECT_EQ(a->Fax, "0123 456");
    EXPECT_EQ(a->Notes, "Notes");
    EXPECT_EQ(a->Balance, 0);

    // The counter behind the keys: the taken code is passed over.
    SetCounter("conto", 7);
    PutAccount("00009", "Altra");
    ASSERT_EQ(bank::AddBankAccount(Boxes(" Banca B "), &key), bank::Outcome::Done);
    EXPECT_EQ(key, "00010");
    EXPECT_EQ(Account("00010")->Description, "Banca B");
    EXPECT_EQ(Counter("conto"), 10);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Accounts, ABlankOrTakenDescriptionIsRefusedAndNothingIsWritten) {
    PutAccount("00008", "Banca A");
    const auto before = AccountKeys();
    EXPECT_EQ(bank::AddBankAccount(Boxes("   ")), bank::Outcome::Refused);
    EXPECT_EQ(bank::AddBankAccount(Boxes(" banca a ")), bank::Outcome::Refused);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Non è stata inserita la descrizione ", 48, ""},
                                                {"Conto corrente già registrato", 48, ""}}));
    EXPECT_EQ(AccountKeys(), before);
    EXPECT_EQ(Counter("conto"), 7);
    // The check when the box is left.
    EXPECT_FALSE(bank::CheckBankAccountDescription("BANCA A"));
    EXPECT_TRUE(bank::CheckBankAccountDescription("Banca B"));
    EXPECT_TRUE(bank::CheckBankAccountDescription("banca A", "00008"));  // its own, other letter case
}

TEST_F(Accounts, CodesEndAt99999) {
    SetCounter("conto", 99999);
    EXPECT_EQ(bank::AddBankAccount(Boxes("Banca A")), bank::Outcome::Refused);
    EXPECT_EQ(AccountKeys(), std::vector<std::string>{"99999"});
    EXPECT_EQ(Counter("conto"), 99999);
    ASSERT_EQ(Texts().size(), 1u);
}

TEST_F(Accounts, ARewriteKeepsTheBalanceStoredMeanwhileAndTheHiddenFields) {
    core::BankAccountRecord stored = Boxes("Banca A");
    stored.Balance = 10;
    stored.OpeningBalance = 5;
    stored.Spare4 = "kept";
    Put("cc", "00008", stored);
    const core::BankAccountRecord loaded = stored;   // as the window read it
    PutAccount("00009", "Banca B");
    // A movement posted while the window was open.
    stored.Balance = 250;
    Put("cc", "00008", stored);

    core::BankAccountRecord boxes = Boxes("  BANCA a ");
    boxes.Address = "Corso Italia 2";
    boxes.Notes = "";
    ASSERT_EQ(bank::UpdateBankAccount("00008", loaded, boxes), bank::Outcome::Done);
    const auto a = Account("00008");
    EXPECT_EQ(a->Description, "BANCA a");
    EXPECT_EQ(a->Address, "Corso Italia 2");
    EXPECT_EQ(a->Notes, "");
    EXPECT_EQ(a->Balance, 250);
    EXPECT_EQ(a->OpeningBalance, 5);
    EXPECT_EQ(a->Spare4, "kept");

    EXPECT_EQ(bank::UpdateBankAccount("00008", loaded, Boxes("banca b")), bank::Outcome::Refused);
    EXPECT_EQ(bank::UpdateBankAccount("00008", loaded, Boxes("")), bank::Outcome::Refused);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Conto corrente già registrato", "Non è stata inserita la descrizione "}));
    EXPECT_EQ(Account("00008")->Description, "BANCA a");
}

// The same account changed at two workstations, each in other boxes: each save writes only what its
// user changed, over the account as it stands under the year's posting lock, so both changes stand
// whichever lands first; a description taken meanwhile by another account is refused under that lock.
TEST_F(Accounts, BoxesChangedAtAnotherWorkstationStayWhereThisSaveChangedNothing) {
    auto &s = core::State();
    for (const testsupport::OtherSave when : {testsupport::OtherSave::LandsBefore, testsupport::OtherSave::HeldInItsCommit}) {
        SCOPED_TRACE(testsupport::Named(when));
        Put("cc", "00008", Boxes("Banca A"));
        const core::BankAccountRecord loaded = *Account("00008");
        core::BankAccountRecord mine = loaded;
        mine.Address = "Corso Italia 2";
        const testsupport::Meeting meeting = testsupport::MeetOtherSave(
            when,
            [&] {
                core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
                core::BankAccountRecord theirs = loaded;
                theirs.Phone = "011 555";
                theirs.Notes = "nuove note";
                EXPECT_EQ(bank::UpdateBankAccount("00008", loaded, theirs), bank::Outcome::Done);
                if (when == testsupport::OtherSave::LandsBefore) {
                    EXPECT_EQ(bank::AddBankAccount(Boxes("Banca Nuova")), bank::Outcome::Done);
                }
                core::ArchiveClose(s.hProgressivi);
            },
            [&] { EXPECT_EQ(bank::UpdateBankAccount("00008", loaded, mine), bank::Outcome::Done); });
        EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
        EXPECT_EQ(meeting.waits > 0, when == testsupport::OtherSave::HeldInItsCommit);
        const auto a = Account("00008");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->Address + "|" + a->Phone + "|" + a->Notes + "|" + a->Fax, "Corso Italia 2|011 555|nuove note|0123 456");
        EXPECT_EQ(Texts(), std::vector<std::string>{});
    }
    // "Banca Nuova", added at the other workstation after this one had read its list, is refused.
    core::BankAccountRecord renamed = *Account("00008");
    const core::BankAccountRecord loaded = renamed;
    renamed.Description = "banca nuova";
    EXPECT_EQ(bank::UpdateBankAccount("00008", loaded, renamed), bank::Outcome::Refused);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Conto corrente già registrato"});
    EXPECT_EQ(Account("00008")->Description, "Banca A");
}

// The bank, its branch and the account's number go together: the account moved to another bank at one
// workstation and its number corrected at the other would make an account neither typed. The second save
// is refused in words that say what stands now, whichever workstation changes which, in both orders, and
// the first stands whole. Fields that do not go together (the telephone) both stand, and so does a save
// whose group the other changed only to what this one holds (the same number).
TEST_F(Accounts, TheBankAndTheNumberChangedAtTwoWorkstationsAreNeverLaidTogether) {
    auto &s = core::State();
    const auto moved = [](core::BankAccountRecord &r) {
        r.Abi = "03069";
        r.Cab = "01600";
    };
    const auto renumbered = [](core::BankAccountRecord &r) { r.AccountNumber = "000099887766"; };
    const auto phoned = [](core::BankAccountRecord &r) { r.Phone = "011 555"; };
    const struct {
        const char *what;
        std::function<void(core::BankAccountRecord &)> theirs, mine;
        const char *refusal;   // nullptr: both stand
    } cases[] = {
        {"moved there, renumbered here", moved, renumbered,
         "Il conto corrente n. 00008 è stato modificato nel frattempo da un'altra postazione (ABI 03069, CAB "
         "01600): non è stato registrato nulla"},
        {"renumbered there, moved here", renumbered, moved,
         "Il conto corrente n. 00008 è stato modificato nel frattempo da un'altra postazione (numero di conto "
         "000099887766): non è stato registrato nulla"},
        {"telephone there, renumbered here", phoned, renumbered, nullptr},
        {"renumbered there, renumbered and its branch changed here", renumbered,
         [&](core::BankAccountRecord &r) {
             renumbered(r);
             r.Cab = "02000";
         },
         nullptr},
    };
    for (const auto &c : cases)
        for (const testsupport::OtherSave when : {testsupport::OtherSave::LandsBefore, testsupport::OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(c.what) + ", " + testsupport::Named(when));
            core::BankAccountRecord stored = Boxes("Banca A");
            stored.Cab = "01000";
            stored.AccountNumber = "000011112222";
            Put("cc", "00008", stored);
            const core::BankAccountRecord loaded = *Account("00008");
            core::BankAccountRecord theirs = loaded, mine = loaded;
            c.theirs(theirs);
            c.mine(mine);
            bank::Outcome outcome = bank::Outcome::Failed;
            const testsupport::Meeting meeting = testsupport::MeetOtherSave(
                when,
                [&] {
                    core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
                    EXPECT_EQ(bank::UpdateBankAccount("00008", loaded, theirs), bank::Outcome::Done);
                    core::ArchiveClose(s.hProgressivi);
                },
                [&] { outcome = bank::UpdateBankAccount("00008", loaded, mine); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            const auto a = Account("00008");
            ASSERT_TRUE(a);
            const auto shown = [](const core::BankAccountRecord &r) {
                return r.Abi + "|" + r.Cab + "|" + r.AccountNumber + "|" + r.Phone;
            };
            if (c.refusal) {
                EXPECT_EQ(outcome, bank::Outcome::Failed);
                EXPECT_EQ(Messages(), (std::vector<Message>{{c.refusal, 48, "Attenzione"}}));
                EXPECT_EQ(shown(*a), shown(theirs));   // what the other typed, whole
            } else {
                EXPECT_EQ(outcome, bank::Outcome::Done);
                EXPECT_EQ(Messages(), std::vector<Message>{});
                core::BankAccountRecord both = theirs;
                c.mine(both);
                EXPECT_EQ(shown(*a), shown(both));
            }
            messages.clear();
        }
}

// An account deleted at another workstation while its window was open: the save says so and writes
// nothing.
TEST_F(Accounts, AnAccountDeletedMeanwhileIsToldInWordsAndNothingIsWritten) {
    Put("cc", "00008", Boxes("Banca A"));
    const core::BankAccountRecord loaded = *Account("00008");
    testsupport::OtherWorkstation other([](const testsupport::Channel &) {
        auto &s = core::State();
        core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
        EXPECT_EQ(bank::DeleteBankAccount("00008"), bank::DeleteOutcome::Deleted);
        core::ArchiveClose(s.hProgressivi);
    });
    EXPECT_EQ(other.Told(), std::vector<std::string>{});
    core::BankAccountRecord mine = loaded;
    mine.Phone = "011 555";
    EXPECT_EQ(bank::UpdateBankAccount("00008", loaded, mine), bank::Outcome::Failed);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il conto corrente n. 00008 è stato cancellato nel frattempo da "
                                                 "un'altra postazione: non è stato registrato nulla",
                                                 48, "Attenzione"}}));
    EXPECT_FALSE(Account("00008"));
}

TEST_F(Accounts, AnAccountWithAMovementIsNotDeleted) {
    PutAccount("00008", "Banca A");
    PutAccount("00009", "Banca B");
    PutMovement("00000001", "00009", "20240105", 100, 0);
    EXPECT_EQ(bank::DeleteBankAccount("00009"), bank::DeleteOutcome::HasMovements);
    EXPECT_EQ(Messages(), (std::vector<Message>{
                              {"Il conto corrente non può essere cancellato perchè già movimentato", 48, ""}}));
    EXPECT_EQ(bank::DeleteBankAccount("00008"), bank::DeleteOutcome::Deleted);
    EXPECT_EQ(AccountKeys(), (std::vector<std::string>{"00009", "99999"}));
}

TEST_F(Accounts, TheListsAreInDescriptionOrderAndFindEntriesWithoutRegardToCase) {
    PutAccount("00008", "Zeta");
    PutAccount("00009", "Alfa");
    const auto banks = bank::LoadAccountList(false);
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_EQ(banks[0].description, "Alfa");
    EXPECT_EQ(banks[1].key, "00008");
    const auto all = bank::LoadAccountList(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].description, "Alfa");
    EXPECT_EQ(all[1].key, "99999");
    ASSERT_NE(bank::FindEntry(all, "cassa CONTANTE"), nullptr);
    EXPECT_EQ(bank::FindEntry(all, "cassa CONTANTE")->key, "99999");
    EXPECT_EQ(bank::FindEntry(all, "Cassa"), nullptr);
    EXPECT_EQ(bank::FindEntry(banks, "Cassa contante"), nullptr);
}

TEST_F(Accounts, TheBalanceShownAddsTheOpeningBalance) {
    core::BankAccountRecord a;
    a.Balance = 1234.5;
    a.OpeningBalance = -0.25;
    EXPECT_EQ(bank::AccountBalanceText(a), "1.234,25");
    a.Balance = -30;
    a.OpeningBalance = 0;
    EXPECT_EQ(bank::AccountBalanceText(a), "-30,00");
}

}  // namespace
