// The posting of a purchase invoice without its window: what it writes into ia, tt, sf, nx and the
// counters, the protocol counter that never goes back, the protocol checked again under the lock, an
// archive failure in the middle, and two workstations registering at once.
#include "books_fixture.h"
#include "core/counters.h"
#include "core/message.h"
#include "isam/vmx.h"
#include "registrations/purchase.h"

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

namespace {

using registrations::PostingOutcome;
using salestest::ExpectRecord;
using salestest::Message;
using salestest::OpenYear;

class PurchasePosting : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
    }
};

TEST_F(PurchasePosting, AnInvoiceWritesOneLinePerTaxableRowInRowOrderItsRowsCountersAndDefaults) {
    auto doc = PurchaseInvoice();
    const auto result = registrations::PostPurchaseInvoice(doc);
    ASSERT_EQ(result.outcome, PostingOutcome::Posted);
    EXPECT_EQ(result.registrationNumber, "00000101");
    EXPECT_EQ(result.protocol, "00012");
    EXPECT_TRUE(Messages().empty());

    ExpectPurchaseInvoicePosted();
}

TEST_F(PurchasePosting, ASupplierWithTermsGetsItsDueUnderTheInvoiceNumberAsTypedAndProt1NeverGoesBack) {
    SetCounter("prot1", 15);
    registrations::PurchaseInvoice doc;
    doc.registrationDate = "15/03/2024";
    doc.protocol = "13";
    doc.number = "77";
    doc.documentDate = "15/01/2024";
    doc.supplier = "BIANCHI SPA";
    doc.rows[0] = {"ACQUISTO MERCI", "100,00", 100, "22", "22,00", 22};
    doc.total = 122;
    ASSERT_EQ(registrations::PostPurchaseInvoice(doc).outcome, PostingOutcome::Posted);

    const auto dues = SupplierDues();
    ASSERT_EQ(dues.size(), 1u);
    ASSERT_TRUE(dues.count("00000001"));
    const core::SupplierDueDate &due = dues.at("00000001");
    EXPECT_EQ(due.DocumentNumber, "77");
    EXPECT_EQ(due.DocumentDate, "20240115");
    EXPECT_EQ(due.PartyCode, "00123");
    EXPECT_EQ(due.Amount, 122.0);
    EXPECT_EQ(due.DueDate, "20240229");
    EXPECT_EQ(due.PaymentDate, "");
    EXPECT_EQ(due.PartyDueDateKey, "0012320240229");
    EXPECT_EQ(due.PaymentType, "rd");
    EXPECT_EQ(Counter("prot1"), 15);
    EXPECT_EQ(PurchaseLines().begin()->second.ProtocolNumber, "00013");
}

TEST_F(PurchasePosting, ANonDeductibleCodeIsPostedWithItsRate) {
    auto doc = PurchaseInvoice();
    doc.rows[7] = {"CANONI", "50,00", 50, "I2", "11,00", 11};
    doc.total = 427;
    ASSERT_EQ(registrations::PostPurchaseInvoice(doc).outcome, PostingOutcome::Posted);
    const auto lines = PurchaseLines();
    ASSERT_TRUE(lines.count(" 104"));
    EXPECT_EQ(lines.at(" 104").VatCode, "I2");
    EXPECT_EQ(lines.at(" 104").VatRateText, " 22");
    EXPECT_EQ(lines.at(" 104").VatAmount, 11.0);
}

TEST_F(PurchasePosting, AProtocolIsOneToFiveDigitsNotZero) {
    for (const char *protocol : {"", "0", "00000", "1a", "123456", " 12"}) {
        SCOPED_TRACE(protocol);
        auto doc = PurchaseInvoice();
        doc.protocol = protocol;
        const auto result = registrations::PostPurchaseInvoice(doc);
        EXPECT_EQ(result.outcome, PostingOutcome::Refused);
        EXPECT_EQ(result.focus.field, registrations::SalesField::Protocol);
        EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATO INSERITO IL NUMERO DI PROTOCOLLO", 48, "Errore"}}));
        ExpectNoPurchasePosted();
        messages.clear();
    }
}

TEST_F(PurchasePosting, NamesAndCodesAreReadAgainBeforeAnythingIsWritten) {
    struct Case {
        const char *what;
        std::function<void(registrations::PurchaseInvoice &)> change;
        registrations::SalesField field;
        int row;
    };
    const Case cases[] = {
        {"a customer as supplier", [](auto &d) { d.supplier = "ROSSI MARIO"; }, registrations::SalesField::Supplier, 0},
        {"a master as account", [](auto &d) { d.rows[3].account = "COSTI"; }, registrations::SalesField::Account, 3},
        {"a supplier as account", [](auto &d) { d.rows[7].account = "VERDI SRL"; }, registrations::SalesField::Account,
         7},
        {"a code not in the table", [](auto &d) { d.rows[3].vatCode = "99"; }, registrations::SalesField::VatCode, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = PurchaseInvoice();
        c.change(doc);
        const int beepsBefore = beeps.count();
        const auto result = registrations::PostPurchaseInvoice(doc);
        EXPECT_EQ(result.outcome, PostingOutcome::Refused);
        EXPECT_EQ(result.focus.field, c.field);
        EXPECT_EQ(result.focus.row, c.row);
        EXPECT_EQ(beeps.count() - beepsBefore, 1);
        EXPECT_TRUE(Messages().empty());
        ExpectNoPurchasePosted();
    }
}

TEST_F(PurchasePosting, AProtocolRegisteredMeanwhileIsRefusedUnderTheLockWithEveryLockReleased) {
    PutPurchaseLine(" 90", "00012");
    auto doc = PurchaseInvoice();
    std::vector<int> locksWhileShown;
    const core::MessageAnswerer recording = core::CurrentMessageAnswerer();
    core::SetMessageAnswerer([&](const std::string &text, int style, const std::string &title) {
        locksWhileShown.push_back(core::CounterLocksHeld());
        return recording(text, style, title);
    });
    const auto result = registrations::PostPurchaseInvoice(doc);
    core::SetMessageAnswerer(recording);
    EXPECT_EQ(result.outcome, PostingOutcome::Refused);
    EXPECT_EQ(result.focus.field, registrations::SalesField::None);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Protocollo già registrato", 48, ""}}));
    EXPECT_EQ(locksWhileShown, std::vector<int>{0});
    EXPECT_EQ(PurchaseLines().size(), 1u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Counter("iv"), 100);
    EXPECT_EQ(Counter("prot1"), 11);
    EXPECT_EQ(core::CounterLocksHeld(), 0);
}

TEST_F(PurchasePosting, AnArchiveFailureLeavesNoLineNoRowNoCounterRaiseAndNoMessageUnderTheLock) {
    // The lines are written, then the row copies cannot be: tt is missing.
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("tt")), 0);
    std::vector<int> locksWhileShown;
    const core::MessageAnswerer recording = core::CurrentMessageAnswerer();
    core::SetMessageAnswerer([&](const std::string &text, int style, const std::string &title) {
        locksWhileShown.push_back(core::CounterLocksHeld());
        return recording(text, style, title);
    });
    auto doc = PurchaseInvoice();
    const auto result = registrations::PostPurchaseInvoice(doc);
    core::SetMessageAnswerer(recording);
    EXPECT_EQ(result.outcome, PostingOutcome::Failed);
    EXPECT_FALSE(Messages().empty());
    EXPECT_EQ(locksWhileShown, std::vector<int>(Messages().size(), 0));
    EXPECT_TRUE(PurchaseLines().empty());
    EXPECT_EQ(Counter("prot1"), 11);
    EXPECT_FALSE(Defaults("FA00124").has_value());
    EXPECT_EQ(core::CounterLocksHeld(), 0);
}

TEST_F(PurchasePosting, TheProposedProtocolFollowsProt1UpTo99999) {
    auto &s = core::State();
    SetCounter("prot1", 41);
    EXPECT_EQ(registrations::ProposeProtocol(), "42");
    EXPECT_EQ(s.ProtocolSeriesKey, "prot1");
    EXPECT_EQ(s.LastProtocol, 41);
    EXPECT_EQ(s.ProposedProtocol, 42);
    SetCounter("prot1", 99998);
    EXPECT_EQ(registrations::ProposeProtocol(), "99999");
    SetCounter("prot1", 99999);
    EXPECT_EQ(registrations::ProposeProtocol(), "");  // 100000 does not fit the five digits
    EXPECT_TRUE(Messages().empty());
}

// Two program processes on one company year, each posting twenty purchase invoices with protocols of
// its own.
class TwoPurchaseWorkstations : public PurchasePosting {
protected:
    void SetUp() override {
        PurchasePosting::SetUp();
        CreateArchives({"nx"});
        CloseEverything();
    }

    // A child posting the invoices of protocols `first` to `first + count - 1`; its exit status is the
    // number not posted plus the number of messages shown.
    static pid_t Workstation(int first, int count) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        int failures = 0;
        core::SetMessageAnswerer([&failures](const std::string &, int, const std::string &) {
            ++failures;
            return 1;
        });
        if (!OpenYear()) ::_exit(100);
        for (int n = first; n < first + count; ++n) {
            auto doc = PurchaseInvoice();
            doc.protocol = std::to_string(n);
            doc.number = "F" + std::to_string(n);
            if (registrations::PostPurchaseInvoice(doc).outcome != PostingOutcome::Posted) ++failures;
        }
        isam::VmxCloseAll();
        ::_exit(failures);
    }
};

TEST_F(TwoPurchaseWorkstations, InvoicesPostedAtOnceKeepTheirRegistrationNumbersApart) {
    const pid_t a = Workstation(1, 20);
    const pid_t b = Workstation(21, 20);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(salestest::ChildExitStatus(a), 0);
    EXPECT_EQ(salestest::ChildExitStatus(b), 0);

    ASSERT_TRUE(OpenYear());
    std::map<std::string, std::set<std::pair<std::string, std::string>>> invoicesOfRegistration;
    const auto lines = PurchaseLines();
    EXPECT_EQ(lines.size(), 120u);
    for (const auto &[key, line] : lines)
        invoicesOfRegistration[line.RegistrationNumber].insert({line.ProtocolNumber, line.SupplierInvoiceNumber});
    EXPECT_EQ(invoicesOfRegistration.size(), 40u);
    std::set<std::string> protocols;
    for (const auto &[number, invoices] : invoicesOfRegistration) {
        ASSERT_EQ(invoices.size(), 1u) << number;  // its own invoice's lines, no other's
        const auto &[protocol, invoiceNumber] = *invoices.begin();
        EXPECT_EQ("F" + std::to_string(std::stoi(protocol)), invoiceNumber) << number;
        protocols.insert(protocol);
    }
    EXPECT_EQ(protocols.size(), 40u);
    EXPECT_EQ(Counter("prot1"), 40);
    EXPECT_EQ(Counter("iv"), 100 + 40 * 4);
}

// Another workstation registers protocol 12 while this one waits for the counter lock: refused with
// nothing written, and the other can post again at once.
TEST_F(TwoPurchaseWorkstations, AProtocolRegisteredByAnotherProcessIsRefusedAndTheLockIsFree) {
    ASSERT_EQ(salestest::ChildExitStatus(Workstation(12, 1)), 0);
    ASSERT_TRUE(OpenYear());
    auto doc = PurchaseInvoice();
    const auto result = registrations::PostPurchaseInvoice(doc);
    EXPECT_EQ(result.outcome, PostingOutcome::Refused);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Protocollo già registrato", 48, ""}}));
    EXPECT_EQ(PurchaseLines().size(), 3u);
    EXPECT_EQ(Counter("iv"), 104);
    EXPECT_EQ(salestest::ChildExitStatus(Workstation(13, 1)), 0);
    EXPECT_EQ(PurchaseLines().size(), 6u);
}

}  // namespace
