// Two program processes on one company year: invoices posted at the same moment keep their
// registration numbers apart, and a number registered by the other workstation while this one waits
// for the counter lock is refused once the lock is released.
#include "books_fixture.h"
#include "core/counters.h"
#include "core/message.h"
#include "isam/vmx.h"
#include "registrations/sales.h"

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

namespace {

using salestest::Message;
using salestest::OpenYear;

class TwoWorkstations : public salestest::BooksFixture {
protected:
    // The company year is prepared, then every archive is closed again: each process opens its own.
    void SetUp() override {
        BooksFixture::SetUp();
        CreateArchives({"nx"});
        CloseEverything();
    }

    // Invoice `number`: 100,00 at 22 and 50,00 at 10.
    static registrations::SalesDocument Invoice(int number) {
        registrations::SalesDocument doc;
        doc.registrationDate = "15/03/2024";
        doc.number = std::to_string(number);
        doc.documentDate = "15/03/2024";
        doc.customer = "ROSSI MARIO";
        doc.rows[0] = {"RICAVI VENDITE", "100,00", 100, "22", "22,00", 22};
        doc.rows[1] = {"RICAVI VENDITE", "50,00", 50, "10", "5,00", 5};
        doc.totalText = "177,00";
        doc.total = 177;
        return doc;
    }

    // A child process that posts invoices `first` to `first + count - 1`. Its exit status is the number
    // of invoices not posted plus the number of messages shown other than "Fattura già registrata";
    // with `countPosted`, the number of invoices posted.
    static pid_t Workstation(int first, int count, bool countPosted = false) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        int posted = 0, otherMessages = 0;
        core::SetMessageAnswerer([&otherMessages](const std::string &text, int, const std::string &) {
            if (text != "Fattura già registrata") ++otherMessages;
            return 1;
        });
        if (!OpenYear()) ::_exit(100);
        for (int n = first; n < first + count; ++n) {
            auto doc = Invoice(n);
            if (registrations::PostSalesDocument(doc, salestest::InvoiceOptions()).outcome ==
                registrations::PostingOutcome::Posted)
                ++posted;
        }
        isam::VmxCloseAll();
        ::_exit(countPosted ? posted : count - posted + otherMessages);
    }
};

TEST_F(TwoWorkstations, InvoicesPostedAtOnceKeepTheirRegistrationNumbersApart) {
    const pid_t a = Workstation(1, 20);
    const pid_t b = Workstation(21, 20);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(salestest::ChildExitStatus(a), 0);
    EXPECT_EQ(salestest::ChildExitStatus(b), 0);

    ASSERT_TRUE(OpenYear());
    // Registration number -> the document numbers and taxable amounts of its lines.
    std::map<std::string, std::vector<std::pair<std::string, double>>> registrations;
    std::set<std::string> keys;
    std::int32_t iv = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("iv"), iv), 0);
    core::SalesVatLine line;
    core::ArchiveBOF(iv, 0);
    while (core::ArchiveGet(iv, 0, isam::kReadNext, "", line) == 0) {
        keys.insert(core::State().PrimaryKeyOut);
        registrations[line.RegistrationNumber].emplace_back(line.DocumentNumber, line.TaxableAmount);
    }
    core::ArchiveClose(iv);
    EXPECT_EQ(keys.size(), 80u);
    EXPECT_EQ(registrations.size(), 40u);
    std::set<std::string> documents;
    for (const auto &[number, lines] : registrations) {
        ASSERT_EQ(lines.size(), 2u) << number;
        EXPECT_EQ(lines[0].first, lines[1].first) << number;  // one invoice's lines, no other's
        EXPECT_EQ(lines[0].second + lines[1].second, 150.0) << number;
        documents.insert(lines[0].first);
    }
    EXPECT_EQ(documents.size(), 40u);

    std::map<std::string, int> rowsPerRegistration;
    std::int32_t tt = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("tt"), tt), 0);
    core::RegistrationRow row;
    core::ArchiveBOF(tt, 0);
    while (core::ArchiveGet(tt, 0, isam::kReadNext, "", row) == 0) ++rowsPerRegistration[row.RegistrationNumber];
    core::ArchiveClose(tt);
    EXPECT_EQ(rowsPerRegistration.size(), 40u);
    for (const auto &[number, count] : rowsPerRegistration) {
        EXPECT_EQ(count, 2) << number;
        EXPECT_TRUE(registrations.count(number)) << number;
    }
    EXPECT_EQ(Counter("iv"), 220);
    EXPECT_EQ(Counter("dati"), 130);
}

// Both type the same twenty numbers: each number is registered once, by one of them.
TEST_F(TwoWorkstations, TheSameNumberTypedOnBothIsRegisteredOnce) {
    const pid_t a = Workstation(1, 20, true);
    const pid_t b = Workstation(1, 20, true);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const int postedA = salestest::ChildExitStatus(a), postedB = salestest::ChildExitStatus(b);
    EXPECT_EQ(postedA + postedB, 20);

    ASSERT_TRUE(OpenYear());
    std::map<std::string, std::set<std::string>> registrationsOfNumber;
    std::int32_t iv = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("iv"), iv), 0);
    core::SalesVatLine line;
    int count = 0;
    core::ArchiveBOF(iv, 0);
    while (core::ArchiveGet(iv, 0, isam::kReadNext, "", line) == 0) {
        ++count;
        registrationsOfNumber[line.DocumentNumber].insert(line.RegistrationNumber);
    }
    core::ArchiveClose(iv);
    EXPECT_EQ(count, 40);
    EXPECT_EQ(registrationsOfNumber.size(), 20u);
    for (const auto &[number, registrations] : registrationsOfNumber) EXPECT_EQ(registrations.size(), 1u) << number;
    EXPECT_EQ(Counter("iv"), 160);
}

TEST_F(TwoWorkstations, ANumberRegisteredWhileWaitingForTheLockIsRefusedOnceTheLockIsReleased) {
    // The other workstation holds the counter lock until told to let it go.
    salestest::CounterLockHolder other("iv");
    ASSERT_TRUE(other.holding());
    ASSERT_TRUE(OpenYear());

    // While this workstation waits, the other registers number 7 and releases the lock.
    bool registered = false;
    core::SetLockWaitHook([&](std::string_view) {
        if (registered) return true;
        registered = true;
        std::int32_t iv = 0;
        core::SalesVatLine line;
        line.DocumentNumber = "00007";
        if (core::ArchiveOpen(core::ArchivePath("iv"), iv) == 0) {
            core::ArchivePut(iv, " 90", line, isam::kPutAddOnly);
            core::ArchiveClose(iv);
        }
        other.letGo();
        return true;
    });
    std::vector<std::pair<Message, int>> shown;  // each message with the counter locks held meanwhile
    core::SetMessageAnswerer([&shown](const std::string &text, int style, const std::string &title) {
        shown.push_back({Message{text, style, title}, core::CounterLocksHeld()});
        return 1;
    });

    auto doc = Invoice(7);
    const auto result = registrations::PostSalesDocument(doc, salestest::InvoiceOptions());
    core::SetLockWaitHook(nullptr);
    EXPECT_EQ(other.release(), 0);

    EXPECT_TRUE(registered);
    EXPECT_EQ(result.outcome, registrations::PostingOutcome::Refused);
    EXPECT_EQ(result.focus.field, registrations::SalesField::Number);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, (Message{"Fattura già registrata", 48, ""}));
    EXPECT_EQ(shown[0].second, 0);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Counter("iv"), 100);
    EXPECT_EQ(Counter("dati"), 50);
    EXPECT_EQ(core::CounterLocksHeld(), 0);
}

}  // namespace
