// The rules of the payment of dues that the window tests leave aside: lists longer than any table, the
// residual in cents, and the residual due a payment registers taken back with the payment's cancellation.
#include "schedule/payment.h"
#include "schedule/schedulelist.h"
#include "listed_due.h"
#include "schedule_fixture.h"

#include "bank/bank.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/revisionmark.h"
#include "core/state.h"
#include "core/text.h"
#include "other_workstation.h"

#include <algorithm>

namespace {

class PaymentRulesTest : public testsupport::ScheduleFixture {};

TEST_F(PaymentRulesTest, EveryOpenDueOfThePartyIsListedHoweverMany) {
    constexpr int kDues = 1003;
    for (int i = 1; i <= kDues; ++i)
        PutCustomerDue(core::EightDigitKey(i), CustomerDueOf("00001", "20240102", kRossiCode, 1, "20240301"));
    PutCustomerDue(core::EightDigitKey(kDues + 1), CustomerDueOf("00002", "20240102", kVerdiCode, 1, "20240301"));
    const schedule::OpenDueList list = schedule::LoadOpenDues(true, kRossiCode);
    ASSERT_EQ(list.lines.size(), static_cast<std::size_t>(kDues));
    EXPECT_EQ(list.total, core::Money::FromCents(kDues * 100));
    EXPECT_EQ(list.lines.back().key, core::EightDigitKey(kDues));
}

TEST_F(PaymentRulesTest, TheResidualIsCountedInCents) {
    const core::Money residual = schedule::ResidualOf(core::Money::FromDouble(1000.10), 600.05);
    EXPECT_EQ(residual.toDouble(), 400.05);
    EXPECT_EQ(schedule::ResidualQuestion(residual), "Registrare la differenza di 400,05 come nuova scadenza ?");
    EXPECT_EQ(schedule::ResidualOf(core::Money::FromDouble(500), 500), core::Money());
}

// An invoice of 440,00 of a customer (sd) or of a supplier (sf), one due, paid 400,00 in cash with its
// residual of 40,00; the cancellation of the payment's movement.
class PaymentResidual : public testsupport::ScheduleFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ScheduleFixture::SetUp();
        core::CreateCashArchivesIfMissing();
        SetCounter("mcc", 0);
        PutBankAccount("99999", "Cassa contante");
        if (customers()) PutCustomerDue("00000001", CustomerDueOf("00012", "20240110", kRossiCode, 440, "20240210"));
        else PutSupplierDue("00000001", SupplierDueOf("A/12", "20240110", kBianchiCode, 440, "20240210"));
        SetCounter(customers() ? "scaclird" : "scafornrd", 1);
    }
    static bool customers() { return GetParam(); }
    const char *document() const { return customers() ? "00012" : "A/12"; }

    // Pays the open dues under `keys` with `amount`, leaving `residual` (0: none) due on 10/03/2024; the
    // movement's number.
    std::string Pay(const std::vector<std::string> &keys, double amount, double residual, const char *date) {
        return PayOf(party(), keys, amount, residual, date);
    }
    std::string PayOf(const char *payer, const std::vector<std::string> &keys, double amount, double residual,
                      const char *date) {
        schedule::Payment payment;
        payment.customers = customers();
        for (const schedule::OpenDueLine &line : schedule::LoadOpenDues(customers(), payer).lines)
            if (std::find(keys.begin(), keys.end(), line.key) != keys.end()) payment.ticked.push_back(line);
        EXPECT_EQ(payment.ticked.size(), keys.size());
        payment.date = date;
        payment.amount = amount;
        payment.description = "Incasso";
        if (residual != 0)
            payment.residual = core::OpenDue{document(), "20240110", party(), residual, "20240310", "rd", ""};
        std::string number;
        EXPECT_EQ(schedule::RegisterPayment(payment, &number), schedule::PaymentOutcome::Stored);
        return number;
    }
    const char *party() const { return customers() ? kRossiCode : kBianchiCode; }
    // A second invoice of the party (60,00) and both paid with 450,00, the difference of 50,00 registered
    // under a number typed (a customer's 99) or "0" (a supplier's), dated 01/03/2024, due 31/03/2024; the
    // movement's number (empty when it was not stored).
    std::string PayTwoDuesWithTypedDifference() {
        if (customers()) PutCustomerDue("00000009", CustomerDueOf("00013", "20240112", kRossiCode, 60, "20240212"));
        else PutSupplierDue("00000009", SupplierDueOf("A/13", "20240112", kBianchiCode, 60, "20240212"));
        schedule::Payment payment;
        payment.customers = customers();
        payment.ticked = schedule::LoadOpenDues(customers(), party()).lines;
        EXPECT_EQ(payment.ticked.size(), 2u);
        payment.date = "01/03/2024";
        payment.amount = 450;
        payment.description = "Incasso";
        payment.residual = core::OpenDue{customers() ? "00099" : "0", "20240301", party(), 50, "20240331", "rd", ""};
        std::string movement;
        EXPECT_EQ(schedule::RegisterPayment(payment, &movement), schedule::PaymentOutcome::Stored);
        return movement;
    }

    // The open dues of the invoice, as stored: "key amount" each, and their sum.
    std::vector<std::string> OpenDues(core::Money *sum = nullptr) {
        std::vector<std::string> open;
        core::Money total;
        const auto add = [&](const std::string &key, const auto &due) {
            if (!due.PaymentDate.empty() || due.DocumentNumber != document()) return;
            open.push_back(key + " " + core::FormatNumber(due.Amount, "###,##0.00"));
            total += core::Money::FromDouble(due.Amount);
        };
        if (customers())
            for (const std::string &key : testsupport::StoredKeys<core::CustomerDueDate>("sd"))
                add(key, *CustomerDue(key));
        else
            for (const std::string &key : testsupport::StoredKeys<core::SupplierDueDate>("sf"))
                add(key, *SupplierDue(key));
        if (sum) *sum = total;
        return open;
    }
    std::string ResidualOf(const std::string &key) {
        return customers() ? CustomerDue(key)->ResidualOf : SupplierDue(key)->ResidualOf;
    }
    static double CashBalance() {
        std::int32_t handle = 0;
        core::BankAccountRecord account;
        EXPECT_EQ(core::ArchiveOpen(core::ArchivePath("cc"), handle), 0);
        core::ArchiveGet(handle, 0, isam::kReadKey, "99999", account);
        core::ArchiveClose(handle);
        return account.Balance;
    }
    static std::vector<std::string> Movements() { return testsupport::StoredKeys<core::CashMovementRecord>("cx"); }
    // "la scadenza di 40,00 del 10/03/2024 della fattura 12 del 10/01/2024" and the supplier's.
    std::string ResidualNamed(const char *amount, const char *dueDate) const {
        return std::string("la scadenza di ") + amount + " del " + dueDate + " della fattura " +
               (customers() ? "12" : "A/12") + " del 10/01/2024";
    }
};

// A due whose document is under revision, in another window of this desk or at another workstation (a
// child process holding the revision's mark): its payment, its change and its deletion are refused in
// words that say so, and nothing is written; once the revision is closed, the payment lands.
TEST_P(PaymentResidual, ADueOfADocumentUnderRevisionIsNeitherPaidNorChangedNorDeleted) {
    const std::string identity =
        core::DueDocumentIdentity(customers(), party(), customers() ? "00012" : "A/12", "20240110");
    const auto before = OpenDues();
    const std::string due = std::string("La scadenza di 440,00 del 10/02/2024 della fattura ") +
                            (customers() ? "12" : "A/12") + " del 10/01/2024";
    const auto refusedAll = [&](const std::string &where) {
        schedule::Payment payment;
        payment.customers = customers();
        payment.ticked = schedule::LoadOpenDues(customers(), party()).lines;
        payment.date = "20/03/2024";
        payment.amount = 440;
        payment.description = "Incasso";
        EXPECT_EQ(schedule::RegisterPayment(payment), schedule::PaymentOutcome::DuesChanged);
        EXPECT_TRUE(schedule::UpdateScheduleEntry(customers(), testsupport::ListedDue(customers(), "00000001"), 50,
                                                  "20/03/2024")
                        .meanwhile);
        EXPECT_FALSE(schedule::DeleteScheduleEntry(customers(), testsupport::ListedDue(customers(), "00000001")));
        const std::string words = due + " appartiene a un documento in revisione " + where +
                                  " e non si può usare finché la revisione resta aperta: non è stato registrato nulla";
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{words, words, words}));
        EXPECT_EQ(OpenDues(), before);
        messages.clear();
    };
    {
        core::RevisionMark mark;
        ASSERT_EQ(mark.Take("00000099", {identity}), core::MarkedAt::Nowhere);
        refusedAll("in un'altra finestra");
        // Another registration of the same document is told apart from the registration itself.
        core::RevisionMark other;
        bool ofDocument = false;
        EXPECT_EQ(other.Take("00000098", {identity}, &ofDocument), core::MarkedAt::ThisWorkstation);
        EXPECT_TRUE(ofDocument);
        EXPECT_EQ(other.Take("00000099", {}, &ofDocument), core::MarkedAt::ThisWorkstation);
        EXPECT_FALSE(ofDocument);
    }
    {
        testsupport::OtherWorkstation other([&](const testsupport::Channel &channel) {
            if (core::ArchiveOpen(core::ArchivePath("pr"), core::State().hProgressivi) != 0) ::_exit(3);
            core::RevisionMark mark;
            if (mark.Take("00000099", {identity}) != core::MarkedAt::Nowhere) ::_exit(4);
            channel.Send('m');
            channel.Receive();
        });
        ASSERT_TRUE(other.Heard('m'));
        // This desk cannot mark it either.
        core::RevisionMark mine;
        EXPECT_EQ(mine.Take("00000099", {}), core::MarkedAt::AnotherWorkstation);
        refusedAll("in un'altra postazione");
        other.Say('g');
        EXPECT_EQ(other.Told(), std::vector<std::string>{});
    }
    EXPECT_FALSE(Pay({"00000001"}, 440, 0, "20/03/2024").empty());
}

INSTANTIATE_TEST_SUITE_P(CustomerAndSupplier, PaymentResidual, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Customer" : "Supplier"; });

TEST_P(PaymentResidual, TheCancellationTakesBackTheResidualItRegistered) {
    const std::string movement = Pay({"00000001"}, 400, 40, "01/03/2024");
    core::Money open;
    EXPECT_EQ(OpenDues(&open), std::vector<std::string>{"00000002 40,00"});
    EXPECT_EQ(ResidualOf("00000002"), movement);

    bool failed = true;
    const auto residual = bank::ResidualOfMovement(movement, failed);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(residual);
    EXPECT_FALSE(residual->paid() || residual->changed());

    EXPECT_TRUE(bank::CancelMovement(movement));
    EXPECT_EQ(OpenDues(&open), std::vector<std::string>{"00000001 440,00"});
    EXPECT_EQ(open, core::Money::FromDouble(440));
    EXPECT_TRUE(Movements().empty());
    EXPECT_EQ(CashBalance(), 0);
    EXPECT_TRUE(messages.messages().empty());
}

// A residual paid by a later payment: the first cannot be cancelled before the later one, and each
// cancellation in that order leaves the invoice owing 440,00 again.
TEST_P(PaymentResidual, AResidualPaidSinceIsNamedAndNothingIsCancelledBeforeItsPayment) {
    const std::string first = Pay({"00000001"}, 400, 40, "01/03/2024");
    const std::string second = Pay({"00000002"}, 40, 0, "05/03/2024");

    EXPECT_FALSE(bank::CancelMovement(first));
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {"Il movimento non può essere annullato: " + ResidualNamed("40,00", "10/03/2024") +
                       ", registrata come differenza di questo pagamento, è stata pagata il 05/03/2024 con il "
                       "movimento 00000002. Annullare prima quel movimento",
                   48, "Attenzione"}}));
    EXPECT_EQ(Movements(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(CashBalance(), customers() ? 440 : -440);
    EXPECT_TRUE(OpenDues().empty());

    messages.clear();
    EXPECT_TRUE(bank::CancelMovement(second));
    EXPECT_EQ(OpenDues(), std::vector<std::string>{"00000002 40,00"});
    EXPECT_TRUE(bank::CancelMovement(first));
    core::Money open;
    EXPECT_EQ(OpenDues(&open), std::vector<std::string>{"00000001 440,00"});
    EXPECT_EQ(open, core::Money::FromDouble(440));
    EXPECT_TRUE(messages.messages().empty());
}

// A residual changed since (VARSCA keeps its link) goes only as the user saw it; one the caller did not
// see changed is named and nothing is cancelled. A residual deleted since leaves nothing to take back.
TEST_P(PaymentResidual, AResidualChangedSinceGoesOnlyAsTheUserSawIt) {
    const std::string movement = Pay({"00000001"}, 400, 40, "01/03/2024");
    ASSERT_FALSE(schedule::UpdateScheduleEntry(customers(), testsupport::ListedDue(customers(), "00000002"), 30, "20/03/2024").refused);
    EXPECT_EQ(ResidualOf("00000002"), movement);
    bool failed = true;
    const auto residual = bank::ResidualOfMovement(movement, failed);
    ASSERT_TRUE(residual);
    EXPECT_TRUE(residual->changed());
    EXPECT_EQ(bank::ResidualChangedQuestion(*residual),
              "L" + ResidualNamed("30,00", "20/03/2024").substr(1) +
                  ", registrata come differenza di questo pagamento per 40,00 con scadenza 10/03/2024, è stata "
                  "modificata in seguito. Annullare il movimento ed eliminare anche questa scadenza?");

    EXPECT_FALSE(bank::CancelMovement(movement));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Il movimento non è stato annullato: " + ResidualNamed("30,00", "20/03/2024") +
                                       ", registrata come differenza di questo pagamento, è stata modificata nel "
                                       "frattempo"});
    EXPECT_EQ(Movements(), std::vector<std::string>{movement});
    // Changed again after the user saw it: still refused.
    ASSERT_FALSE(schedule::UpdateScheduleEntry(customers(), testsupport::ListedDue(customers(), "00000002"), 35, "20/03/2024").refused);
    EXPECT_FALSE(bank::CancelMovement(movement, residual));
    EXPECT_EQ(Movements(), std::vector<std::string>{movement});

    const auto seen = bank::ResidualOfMovement(movement, failed);
    EXPECT_TRUE(bank::CancelMovement(movement, seen));
    EXPECT_EQ(OpenDues(), std::vector<std::string>{"00000001 440,00"});

    // Deleted since: the payment alone is taken back.
    const std::string again = Pay({"00000001"}, 400, 40, "01/03/2024");
    ASSERT_EQ(OpenDues(), std::vector<std::string>{"00000003 40,00"});
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(customers() ? "sd" : "sf"), handle), 0);
    ASSERT_EQ(core::ArchiveDelete(handle, "00000003"), 0);
    core::ArchiveClose(handle);
    EXPECT_FALSE(bank::ResidualOfMovement(again, failed));
    EXPECT_TRUE(bank::CancelMovement(again));
    EXPECT_EQ(OpenDues(), std::vector<std::string>{"00000001 440,00"});
}

// Books of the previous release may hold a due whose link names a payment's movement that did not pay
// its document (a due reopened there took the link of the last difference written in that run). Such a
// due is never taken for that movement's difference, whether it stands before the difference in due-date
// order, is paid, or belongs to the same party: the cancellation takes back the real difference, or none
// when it is gone, and leaves that due as it stands.
TEST_P(PaymentResidual, ADueLinkedToAMovementThatDidNotPayItsDocumentIsNoDifferenceOfIt) {
    struct Foreign {
        const char *name;
        bool sameParty;
        const char *paidOn;     // "" when open
        const char *paidBy;
    };
    const Foreign foreign[] = {{"another party's due, open", false, "", ""},
                               {"another party's due, paid since", false, "20240201", "00000099"},
                               {"the party's due of another invoice", true, "", ""}};
    int key = 50;
    for (const Foreign &f : foreign)
        for (const bool residualStands : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (residualStands ? ", the difference standing" : ", the difference deleted"));
            messages.clear();
            const std::string movement = Pay({"00000001"}, 400, 40, "01/03/2024");
            const std::vector<std::string> open = OpenDues();
            ASSERT_EQ(open.size(), 1u);
            const std::string residualKey = open[0].substr(0, 8);
            const std::string foreignKey = core::EightDigitKey(key++);
            const char *number = f.sameParty ? (customers() ? "00013" : "A/13") : (customers() ? "00005" : "F/5");
            const char *owner = f.sameParty ? party() : customers() ? kVerdiCode : kRossiniCode;
            std::string stored;
            if (customers()) {
                auto due = CustomerDueOf(number, "20240105", owner, 122, "20240115", f.paidOn, "rb", f.paidBy);
                due.ResidualOf = movement;
                PutCustomerDue(foreignKey, due);
                stored = Fields(due);
            } else {
                auto due = SupplierDueOf(number, "20240105", owner, 122, "20240115", f.paidOn, "rb", f.paidBy);
                due.ResidualOf = movement;
                PutSupplierDue(foreignKey, due);
                stored = Fields(due);
            }
            if (!residualStands) {
                std::int32_t handle = 0;
                ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(customers() ? "sd" : "sf"), handle), 0);
                ASSERT_EQ(core::ArchiveDelete(handle, residualKey), 0);
                core::ArchiveClose(handle);
            }

            bool failed = true;
            const auto residual = bank::ResidualOfMovement(movement, failed);
            EXPECT_FALSE(failed);
            EXPECT_EQ(residual ? residual->key : "none", residualStands ? residualKey : "none");
            EXPECT_TRUE(bank::CancelMovement(movement, residual));
            EXPECT_TRUE(messages.messages().empty());
            EXPECT_EQ(OpenDues(), std::vector<std::string>{"00000001 440,00"});
            std::string stands = "deleted";
            if (const auto due = CustomerDue(foreignKey); customers() && due) stands = Fields(*due);
            if (const auto due = SupplierDue(foreignKey); !customers() && due) stands = Fields(*due);
            EXPECT_EQ(stands, stored);
            EXPECT_TRUE(Movements().empty());
            EXPECT_EQ(CashBalance(), 0);
        }
}

// The difference of several dues carries the invoice number the user typed, which may be of none of
// them: it is the payment's while it stands as registered on the party paid, and goes with it.
TEST_P(PaymentResidual, TheDifferenceOfSeveralDuesUnderATypedNumberGoesWithThePayment) {
    const std::string movement = PayTwoDuesWithTypedDifference();
    ASSERT_FALSE(movement.empty());

    bool failed = true;
    const auto residual = bank::ResidualOfMovement(movement, failed);
    ASSERT_TRUE(residual);
    EXPECT_EQ(residual->key, "00000002");
    EXPECT_TRUE(bank::CancelMovement(movement, residual));
    EXPECT_EQ(customers() ? CustomerDueCount() : SupplierDueCount(), 2);
    EXPECT_EQ(schedule::LoadOpenDues(customers(), party()).total, core::Money::FromDouble(500));
    EXPECT_TRUE(messages.messages().empty());
}

// A payment of earlier releases noted no key of its difference: the difference of several dues, under a
// typed number, is its difference while it stands on the party paid at the amount and due date the
// movement registered. Moved since, it cannot be told from a due that kept a stale link: it is neither
// asked about nor deleted, the cancellation lands and names it as left; a due of another party that
// bears the same link is not named.
TEST_P(PaymentResidual, ADifferenceOfAPaymentWithoutItsKeyIsTakenOnlyAsRegisteredAndMovedIsLeftAndNamed) {
    const std::string movement = PayTwoDuesWithTypedDifference();
    ASSERT_FALSE(movement.empty());
    // As an earlier release stored it: no key.
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cx"), handle), 0);
    core::CashMovementRecord stored;
    ASSERT_EQ(core::ArchiveGet(handle, 0, isam::kReadKey, movement, stored), 0);
    ASSERT_EQ(stored.ResidualKey, "00000002");
    stored.ResidualKey.clear();
    ASSERT_EQ(core::ArchivePut(handle, movement, stored, isam::kPutRewrite), 0);
    core::ArchiveClose(handle);
    if (customers()) {
        auto foreign = CustomerDueOf("00005", "20240105", kVerdiCode, 122, "20240115");
        foreign.ResidualOf = movement;
        PutCustomerDue("00000050", foreign);
    } else {
        auto foreign = SupplierDueOf("F/5", "20240105", kRossiniCode, 122, "20240115");
        foreign.ResidualOf = movement;
        PutSupplierDue("00000050", foreign);
    }
    bool failed = true;
    auto residual = bank::ResidualOfMovement(movement, failed);
    ASSERT_TRUE(residual);
    EXPECT_EQ(residual->key, "00000002");
    EXPECT_FALSE(residual->changed());

    ASSERT_FALSE(schedule::UpdateScheduleEntry(customers(), testsupport::ListedDue(customers(), "00000002"), 50,
                                               "30/04/2024").refused);
    residual = bank::ResidualOfMovement(movement, failed);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(residual);
    const std::string moved = customers() ? Fields(*CustomerDue("00000002")) : Fields(*SupplierDue("00000002"));
    messages.clear();
    EXPECT_TRUE(bank::CancelMovement(movement));
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {std::string("Il movimento è stato annullato, ma la scadenza di 50,00 del 30/04/2024 della fattura ") +
                       (customers() ? "99" : "0") +
                       " del 01/03/2024, collegata a questo pagamento, è rimasta com'era: non corrisponde alla "
                       "differenza registrata per 50,00 con scadenza 31/03/2024. Se non è più dovuta, cancellarla con "
                       "Variazione scadenzario",
                   48, "Attenzione"}}));
    EXPECT_TRUE(Movements().empty());
    EXPECT_EQ(customers() ? CustomerDueCount() : SupplierDueCount(), 4);
    EXPECT_EQ(customers() ? Fields(*CustomerDue("00000002")) : Fields(*SupplierDue("00000002")), moved);
    EXPECT_EQ(schedule::LoadOpenDues(customers(), party()).total, core::Money::FromDouble(550));
    EXPECT_TRUE(customers() ? CustomerDue("00000050").has_value() : SupplierDue("00000050").has_value());
}

// Two desks on one data folder, each its own run of the program: the invoice paid in part with its
// difference at one desk, another party's invoice paid in full at the other, and each payment cancelled
// at the other desk than the one that registered it, in both orders of the desks. Every due stands as it
// was, field by field, and nothing is told.
TEST_P(PaymentResidual, PaymentsRegisteredAndCancelledAtTwoDesksLeaveEveryDueAsItWas) {
    const std::string other = "00000009";
    const char *otherParty = customers() ? kVerdiCode : kRossiniCode;
    if (customers()) PutCustomerDue(other, CustomerDueOf("00005", "20240105", otherParty, 122, "20240115"));
    else PutSupplierDue(other, SupplierDueOf("F/5", "20240105", otherParty, 122, "20240115"));
    const auto dues = [&] {
        std::vector<std::string> fields;
        if (customers())
            for (const std::string &key : testsupport::StoredKeys<core::CustomerDueDate>("sd"))
                fields.push_back(key + " " + Fields(*CustomerDue(key)));
        else
            for (const std::string &key : testsupport::StoredKeys<core::SupplierDueDate>("sf"))
                fields.push_back(key + " " + Fields(*SupplierDue(key)));
        return fields;
    };
    const std::vector<std::string> before = dues();
    for (const bool differenceHere : {true, false}) {
        SCOPED_TRACE(differenceHere ? "the difference registered here" : "the difference registered there");
        const std::string difference = core::EightDigitKey(Counter("mcc") + 1);
        const std::string full = core::EightDigitKey(Counter("mcc") + 2);
        // B: the invoice paid 400,00 with its difference; A: the other party's paid in full; b and a: their
        // cancellations.
        const auto work = [&](char step) {
            switch (step) {
                case 'B': return Pay({"00000001"}, 400, 40, "01/03/2024") == difference;
                case 'A': return PayOf(otherParty, {other}, 122, 0, "01/03/2024") == full;
                case 'b': return bank::CancelMovement(difference);
                default: return bank::CancelMovement(full);
            }
        };
        testsupport::OtherWorkstation there([&](const testsupport::Channel &channel) {
            OpenCounters();
            OpenChartOfAccounts();
            for (int step; (step = channel.Receive()) > 0 && step != 'q';)
                channel.Send(work(static_cast<char>(step)) ? 'y' : 'n');
        });
        const auto at = [&](bool here, char step) {
            SCOPED_TRACE(std::string(1, step) + (here ? " here" : " there"));
            if (here) {
                EXPECT_TRUE(work(step));
                return;
            }
            there.Say(step);
            EXPECT_TRUE(there.Heard('y'));
        };
        at(differenceHere, 'B');
        at(!differenceHere, 'A');
        at(differenceHere, 'a');
        at(!differenceHere, 'b');
        there.Say('q');
        EXPECT_TRUE(there.Told().empty());
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_EQ(dues(), before);
        EXPECT_TRUE(Movements().empty());
        EXPECT_EQ(CashBalance(), 0);
    }
}

}  // namespace
