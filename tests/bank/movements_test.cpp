// Movements, transfers and their cancellation: numbering under "mcc", the balances posted once and
// taken back exactly, the checks in their order, and nothing half written when an archive fails.
#include "bank/bank.h"
#include "bank_fixture.h"
#include "damage.h"
#include "isam/vmx.h"

namespace {

using banktest::Message;

// Fixture that calls the `bank` functions directly, without a window, and then reads the stored
// records back. Each test registers or cancels movements and compares four things: the movement
// keys in `cx`, the balances in `cc`, the `mcc` counter and the messages shown. Two accounts are
// put in on top of what the base set-up provides, 00008 with no balance given and 00009 with 250,
// so a posting and its reversal both start from known figures. `Refuse` and `RefuseAdd` arrange a
// failed write, which shows whether the earlier steps of an operation are taken back.
class Movements : public banktest::BankFixture {
protected:
    void SetUp() override {
        BankFixture::SetUp();
        PutAccount("00008", "Banca A");
        PutAccount("00009", "Banca B", 250);
    }
    // Makes the storage of an archive refuse to write (add or rewrite) the record `key`, as a failing disk
    // would.
    static void Refuse(const char *archive, const std::string &key) {
        testsupport::RefuseWrite(core::ArchivePath(archive), key);
    }
    static void RefuseAdd(const std::string &number) { Refuse("cx", number); }
};

// The register functions take optional accounts, and `std::nullopt` stands for no account chosen.
// These two constants are ready-made values of that type.
const std::optional<std::string> kBank = std::string("00008");
const std::optional<std::string> kCash = std::string(bank::kCashAccount);

TEST_F(Movements, ARoundTripOfADepositATransferAndACancellation) {
    auto r = bank::RegisterBankMovement(kBank, "05/01/2024", "Versamento", 100, 0);
    ASSERT_EQ(r.outcome, bank::Outcome::Done);
    // The counter starts at 0, so the first number issued is 1, padded to eight digits.
    EXPECT_EQ(r.numbers, std::vector<std::string>{"00000001"});
    const auto m = Movement("00000001");
    // Stops the test here if the record is absent, since the lines below dereference it.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Account, "00008");
    EXPECT_EQ(m->DateKey, "20240105");
    // The account number followed by the date key: 00008 and 20240105 give 0000820240105.
    EXPECT_EQ(m->AccountDate, "0000820240105");
    EXPECT_EQ(m->Description, "Versamento");
    EXPECT_EQ(m->Dare, 100);
    EXPECT_EQ(m->FromPayment, 0);
    EXPECT_EQ(Balance("00008"), 100);

    // The first account receives the amount in `Dare`, which raises its balance, and the second in
    // `Avere`, which lowers it. Cash therefore goes from 0 to 30 and 00008 from 100 to 70.
    r = bank::RegisterTransfer(kCash, kBank, "06/01/2024", "Prelievo", 30);
    ASSERT_EQ(r.outcome, bank::Outcome::Done);
    EXPECT_EQ(r.numbers, (std::vector<std::string>{"00000002", "00000003"}));
    EXPECT_EQ(Movement("00000002")->Account, "99999");
    EXPECT_EQ(Movement("00000002")->Dare, 30);
    EXPECT_EQ(Movement("00000003")->Account, "00008");
    EXPECT_EQ(Movement("00000003")->Avere, 30);
    EXPECT_EQ(Balance("00008"), 70);
    EXPECT_EQ(Balance("99999"), 30);

    EXPECT_TRUE(bank::CancelMovement("00000001"));
    EXPECT_EQ(MovementKeys(), (std::vector<std::string>{"00000002", "00000003"}));
    // Taking back the deposit removes its 100 from the current balance of 70. The transfer stays
    // posted, so the account ends at -30.
    EXPECT_EQ(Balance("00008"), -30);
    EXPECT_EQ(Balance("99999"), 30);
    // Cancelling does not give the number back: the counter stays at 3 although movement 00000001
    // is gone.
    EXPECT_EQ(Counter("mcc"), 3);
    EXPECT_TRUE(Messages().empty());

    const auto lines = bank::BalancesOverview();
    const std::string separator = std::string(31, ' ') + std::string(14, '-');
    // Descriptions fill 31 columns and figures are right-aligned in the next 14. The first total
    // covers the banks, -30 + 250 = 220; the second adds the cash account to it, 220 + 30 = 250.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Banca A" + std::string(24, ' ') + std::string(8, ' ') + "-30,00",
                         "Banca B" + std::string(24, ' ') + std::string(8, ' ') + "250,00",
                         separator,
                         std::string(31, ' ') + std::string(8, ' ') + "220,00",
                         "",
                         "Cassa contante" + std::string(17, ' ') + std::string(9, ' ') + "30,00",
                         separator,
                         std::string(31, ' ') + std::string(8, ' ') + "250,00",
                         "",
                     }));
}

TEST_F(Movements, AWithdrawalLowersTheBalance) {
    ASSERT_EQ(bank::RegisterBankMovement(std::string("00009"), "10/02/2023", "Prelevamento", 0, 100).outcome,
              bank::Outcome::Done);  // a valid date outside the year is taken
    EXPECT_EQ(Balance("00009"), 150);
    EXPECT_EQ(Movement("00000001")->Avere, 100);
    EXPECT_EQ(Movement("00000001")->DateKey, "20230210");
}

// Each case mends the field that stopped the one before, so its message can only come from the
// next check. The date is empty in the first four cases and goes unreported, which shows that it
// is checked last.
TEST_F(Movements, TheChecksComeInOrderAndWriteNothing) {
    struct Case {
        std::optional<std::string> account;
        const char *date;
        const char *description;
        double dare, avere;
        const char *message;
    };
    const Case cases[] = {
        {std::nullopt, "", "", 0, 0, "Non è stato inserito nessun conto corrente"},
        {kBank, "", "", 0, 0, "Non è stata inserita nessuna descrizione"},
        {kBank, "", "x", 0, 0, "Non è stato inserito nessun importo"},
        {kBank, "", "x", 1, 1, "E' stato inserito sia un importo in dare che in avere"},
        {kBank, "31/02/2024", "x", 1, 0, "La data inserita non è valida"},
    };
    for (const Case &c : cases) {
        messages.clear();
        const auto r = bank::RegisterBankMovement(c.account, c.date, c.description, c.dare, c.avere);
        EXPECT_EQ(r.outcome, bank::Outcome::Refused) << c.message;
        EXPECT_EQ(Messages(), (std::vector<Message>{{c.message, 48, "Errore"}}));
    }
    // A refusal also tells the caller which field to return to.
    EXPECT_EQ(bank::RegisterBankMovement(kBank, "31/02/2024", "x", 1, 0).focus, bank::Focus::Date);

    messages.clear();
    // The same stepwise order for a transfer: a missing account, two equal accounts, the
    // description, then the amount.
    EXPECT_EQ(bank::RegisterTransfer(kBank, std::nullopt, "05/01/2024", "x", 1).outcome, bank::Outcome::Refused);
    EXPECT_EQ(bank::RegisterTransfer(kBank, kBank, "05/01/2024", "x", 1).outcome, bank::Outcome::Refused);
    EXPECT_EQ(bank::RegisterTransfer(kBank, kCash, "05/01/2024", "", 1).outcome, bank::Outcome::Refused);
    EXPECT_EQ(bank::RegisterTransfer(kBank, kCash, "05/01/2024", "x", 0).outcome, bank::Outcome::Refused);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Non è stato inserito nessun conto corrente",
                                                 "Sono stati selezionati due conti uguali",
                                                 "Non è stata inserita nessuna descrizione",
                                                 "Non è stato inserito nessun importo"}));
    EXPECT_TRUE(MovementKeys().empty());
    // A refused registration uses up no number.
    EXPECT_EQ(Counter("mcc"), 0);
    EXPECT_EQ(Balance("00008"), 0);
}

// With the counter at 1, the first movement would be 2, which is taken, so it gets 3. The second
// would be 4, also taken, and gets 5. The two numbers of a transfer need not be consecutive, and
// the counter ends on the last one used.
TEST_F(Movements, ATakenNumberIsPassedOverForEitherMovementOfATransfer) {
    PutMovement("00000002", "00009", "20240101", 1, 0);
    PutMovement("00000004", "00009", "20240101", 1, 0);
    SetCounter("mcc", 1);
    const auto r = bank::RegisterTransfer(kBank, kCash, "05/01/2024", "Giro", 40);
    ASSERT_EQ(r.outcome, bank::Outcome::Done);
    EXPECT_EQ(r.numbers, (std::vector<std::string>{"00000003", "00000005"}));
    EXPECT_EQ(Counter("mcc"), 5);
    EXPECT_EQ(Balance("00008"), 40);
    EXPECT_EQ(Balance("99999"), -40);
}

TEST_F(Movements, AFailedPostingLeavesNoMovementAndNoBalanceChanged) {
    // The second account is not in cc: its balance cannot be posted, so the whole transfer goes back.
    auto r = bank::RegisterTransfer(kBank, std::string("00077"), "05/01/2024", "Giro", 40);
    EXPECT_EQ(r.outcome, bank::Outcome::Failed);
    EXPECT_TRUE(MovementKeys().empty());
    EXPECT_EQ(Balance("00008"), 0);
    EXPECT_EQ(Counter("mcc"), 0);
    // As an account deleted at another workstation since it was chosen: told once, in words.
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Il conto corrente n. 00077 è stato cancellato nel frattempo da un'altra postazione: non "
                           "è stato registrato nulla"});

    // The second movement cannot be stored: nothing of the first stays.
    messages.clear();
    // The counter is back at 0, so this transfer takes numbers 1 and 2, and the refusal strikes
    // its second movement.
    RefuseAdd("00000002");
    r = bank::RegisterTransfer(kBank, kCash, "05/01/2024", "Giro", 40);
    EXPECT_EQ(r.outcome, bank::Outcome::Failed);
    EXPECT_TRUE(MovementKeys().empty());
    EXPECT_EQ(Balance("00008"), 0);
    EXPECT_EQ(Balance("99999"), 0);
    EXPECT_EQ(Counter("mcc"), 0);
    // Exactly one message is required before the first is indexed below.
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("1148"), std::string::npos) << Texts()[0];

    // A single movement whose add fails leaves every balance as it was.
    messages.clear();
    // This key is the one the next registration will ask for only because the failed transfers
    // above left the counter at 0.
    RefuseAdd("00000001");
    r = bank::RegisterBankMovement(std::string("00009"), "05/01/2024", "x", 10, 0);
    EXPECT_EQ(r.outcome, bank::Outcome::Failed);
    EXPECT_TRUE(MovementKeys().empty());
    EXPECT_EQ(Balance("00009"), 250);
}

// Adds two payment movements on 00009 and the dues they paid. Movement 00000005 paid two customer
// dues and one supplier due, while 00000006 paid one customer due. `PutMovement` stores the
// records without posting them, so the balance of 00009 is still 250 when a test starts.
class Cancellation : public Movements {
protected:
    void SetUp() override {
        Movements::SetUp();
        PutMovement("00000005", "00009", "20240301", 0, 90, 1);
        PutMovement("00000006", "00009", "20240302", 0, 10, 1);
        Due<core::CustomerDueDate>("sd", "00000001", "20240110", "00000005");
        Due<core::CustomerDueDate>("sd", "00000002", "20240210", "00000005");
        Due<core::CustomerDueDate>("sd", "00000003", "20240115", "00000006");
        Due<core::SupplierDueDate>("sf", "00000001", "20240120", "00000005");
    }
    // Stores one paid due of either kind. The payment date is the same for all of them, so only
    // `PaymentMovement` tells which movement paid a due.
    template <class R>
    static void Due(const char *archive, const std::string &key, const std::string &dueDate, const std::string &movement) {
        R due;
        due.DueDate = dueDate;
        due.PaymentDate = "20240301";
        due.PaymentMovement = movement;
        due.Amount = 30;
        Put(archive, key, due);
    }
};

TEST_F(Cancellation, APaymentMovementReopensTheDuesItPaidAndNoOther) {
    ASSERT_TRUE(bank::CancelMovement("00000005"));
    EXPECT_EQ(MovementKeys(), std::vector<std::string>{"00000006"});
    // Cancelling an `Avere` of 90 adds it back: 250 + 90 = 340.
    EXPECT_EQ(Balance("00009"), 340);
    for (const char *key : {"00000001", "00000002"}) {
        const auto due = Get<core::CustomerDueDate>("sd", key);
        EXPECT_EQ(due->PaymentDate, "") << key;
        EXPECT_EQ(due->PaymentMovement, "") << key;
        // Reopening clears the two payment fields and leaves the amount of the due alone.
        EXPECT_EQ(due->Amount, 30) << key;
    }
    EXPECT_EQ(Get<core::SupplierDueDate>("sf", "00000001")->PaymentMovement, "");
    // This due has the same payment date as the reopened ones but names another movement, so it
    // must stay paid.
    EXPECT_EQ(Get<core::CustomerDueDate>("sd", "00000003")->PaymentMovement, "00000006");
    EXPECT_EQ(Get<core::CustomerDueDate>("sd", "00000003")->PaymentDate, "20240301");
    EXPECT_TRUE(Messages().empty());
}

// No due may stay paid by a movement that is gone: a due that cannot be rewritten stops the whole
// cancellation, as a schedule that cannot be opened does.
TEST_F(Cancellation, ADueThatCannotBeRewrittenIsReportedAndNothingIsCancelled) {
    // The refused due is one of three paid by 00000005. The other two are checked as well, since
    // none may stay reopened when the cancellation fails.
    Refuse("sd", "00000002");
    EXPECT_FALSE(bank::CancelMovement("00000005"));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("8505"), std::string::npos) << Texts()[0];
    for (const char *key : {"00000001", "00000002"})
        EXPECT_EQ(Get<core::CustomerDueDate>("sd", key)->PaymentMovement, "00000005") << key;
    EXPECT_EQ(Get<core::SupplierDueDate>("sf", "00000001")->PaymentMovement, "00000005");
    EXPECT_EQ(MovementKeys(), (std::vector<std::string>{"00000005", "00000006"}));
    EXPECT_EQ(Balance("00009"), 250);
}

TEST_F(Cancellation, AScheduleThatCannotBeOpenedStopsTheCancellationWithNothingChanged) {
    // Only the supplier archive is removed. The customer dues could still be reopened, so the last
    // check makes sure they were not.
    ASSERT_EQ(isam::VmxKill(core::ArchivePath("sf")), 0);  // the supplier schedule is gone
    EXPECT_FALSE(bank::CancelMovement("00000005"));
    EXPECT_FALSE(Texts().empty());
    EXPECT_EQ(MovementKeys(), (std::vector<std::string>{"00000005", "00000006"}));
    EXPECT_EQ(Balance("00009"), 250);
    EXPECT_EQ(Get<core::CustomerDueDate>("sd", "00000001")->PaymentMovement, "00000005");
}

TEST_F(Cancellation, AMissingMovementOrAccountIsReportedAndNothingChanges) {
    EXPECT_FALSE(bank::CancelMovement("00000009"));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("8502"), std::string::npos) << Texts()[0];

    messages.clear();
    // The movement exists but its account 00077 is not in `cc`, so there is no balance to take the
    // amount back from. The movement must stay stored, and the message carries a different code
    // from that of a missing movement.
    PutMovement("00000007", "00077", "20240303", 5, 0);
    EXPECT_FALSE(bank::CancelMovement("00000007"));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("8503"), std::string::npos) << Texts()[0];
    EXPECT_EQ(MovementKeys(), (std::vector<std::string>{"00000005", "00000006", "00000007"}));
    EXPECT_EQ(Balance("00009"), 250);
}

}  // namespace
