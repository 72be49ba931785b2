// A sales invoice of 2024 registered once 2025 was carried (December's invoices booked in January): its
// dues reach 2025 with the registration; loaded for its revision it stays in both years, whatever becomes
// of the process that loaded it; registered again or cancelled, its dues leave 2025 with it in the same
// posting; when 2025 has paid one of them, the cancellation is refused whole and says what to do where.
#include "books_fixture.h"
#include "child_process.h"

#include "core/revisionmark.h"
#include "registrations/revision.h"

#include <functional>

namespace {

using salestest::Message;

class CarriedInvoice : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        auto &s = core::State();
        CreateArchives({"ct"});
        PutRecord("ct", "1", core::CompanyYearRecord{});
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ct"), s.hCt), 0);
        // 2025, its dues carried from 2024 by this release.
        for (const char *name : {"ct", "pr", "sd", "sf"})
            ASSERT_EQ(core::ArchiveCreate(Next(name), *core::FindArchive(name)), 0) << name;
        core::CompanyYearRecord carried;
        carried.DuesCarried = "n";
        carried.DuesLinked = "n";
        PutNext("ct", "1", carried);
        // The schedule counters a new year starts with.
        for (const char *counter : {"scaclird", "scafornrd"}) PutNext("pr", counter, core::CounterRecord{});
    }

    static std::string Next(const char *name) { return core::CompanyYearPath("2025", "AB", name); }
    template <class R>
    static void PutNext(const char *archive, const std::string &key, const R &record, int flag = isam::kPutAddOnly) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(Next(archive), handle), 0);
        ASSERT_EQ(core::ArchivePut(handle, key, record, flag), 0);
        core::ArchiveClose(handle);
    }
    // Both years' books as `lines` and `dues` of 2024 and `carried` of 2025, key by key and field by field.
    void ExpectBothYears(const std::map<std::string, core::SalesVatLine> &lines,
                         const std::map<std::string, core::CustomerDueDate> &dues,
                         const std::map<std::string, core::CustomerDueDate> &carried) {
        salestest::ExpectRecords(Lines(), lines, "iv");
        salestest::ExpectRecords(Dues(), dues, "sd");
        salestest::ExpectRecords(NextDues(), carried, "2025 sd");
    }
    // Deletes the record under `key` of the archive at `path`.
    static void DeleteAt(const std::string &path, const std::string &key) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(path, handle), 0);
        EXPECT_EQ(core::ArchiveDelete(handle, key), 0);
        EXPECT_EQ(core::ArchiveFlush(handle), 0);
        core::ArchiveClose(handle);
    }
    // The value of a counter of 2025.
    static std::int32_t NextCounter(const char *name) {
        std::int32_t handle = 0;
        core::CounterRecord counter;
        if (core::ArchiveOpen(Next("pr"), handle) != 0) return -1;
        core::ArchiveGet(handle, 0, isam::kReadKey, name, counter);
        core::ArchiveClose(handle);
        return counter.Value;
    }
    // 2025's customer dues, by key.
    static std::map<std::string, core::CustomerDueDate> NextDues() {
        std::map<std::string, core::CustomerDueDate> dues;
        std::int32_t handle = 0;
        if (core::ArchiveOpen(Next("sd"), handle) != 0) return dues;
        core::CustomerDueDate due;
        core::ArchiveBOF(handle, 0);
        while (core::ArchiveGet(handle, 0, isam::kReadNext, "", due) == 0) dues[core::State().PrimaryKeyOut] = due;
        core::ArchiveClose(handle);
        return dues;
    }
};

TEST_F(CarriedInvoice, ItsDuesComeIntoTheNextYearWithItAndGoWithItsCancellation) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    const auto dues = Dues();
    auto carried = NextDues();
    ASSERT_EQ(carried.size(), 3u);
    for (const auto &[key, due] : dues) {
        core::CustomerDueDate expected = due;
        expected.ResidualOf = "2024/" + key;
        salestest::ExpectRecord(carried[key], expected, "the carried due of " + key);
    }

    // Loaded for its revision, the registration stands in both years; cancelled, it leaves both.
    registrations::SalesRevisionData data;
    ASSERT_EQ(registrations::LoadSalesDocument("00000101", "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
    ExpectBothYears(Lines(), dues, carried);
    EXPECT_EQ(NextDues().size(), 3u);
    EXPECT_TRUE(registrations::CancelRevised(data.revised));
    EXPECT_TRUE(Dues().empty());
    EXPECT_TRUE(NextDues().empty());
    EXPECT_TRUE(Messages().empty());
}

// A process killed while it holds the invoice loaded for its revision leaves it in both years as it stood,
// field by field, its mark gone with the process.
TEST_F(CarriedInvoice, AProcessKilledWithTheInvoiceUnderRevisionLeavesItInBothYears) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    const auto lines = Lines();
    const auto dues = Dues();
    const auto carried = NextDues();
    CloseEverything();
    {
        testsupport::ChildProcess child([](const testsupport::Channel &channel) {
            if (!salestest::OpenYear()) ::_exit(3);
            registrations::SalesRevisionData data;
            if (registrations::LoadSalesDocument("00000101", "mcfv2", data) != registrations::SalesLoadOutcome::Loaded)
                ::_exit(4);
            channel.Send('o');
            channel.Receive();
            ::_exit(5);
        });
        ASSERT_EQ(child.Receive(), 'o');
        ASSERT_TRUE(salestest::OpenYear());
        EXPECT_EQ(core::RegistrationInRevision("00000101"), core::MarkedAt::AnotherWorkstation);
        child.Kill();
    }
    ExpectBothYears(lines, dues, carried);
    EXPECT_EQ(core::RegistrationInRevision("00000101"), core::MarkedAt::Nowhere);
}

// "Registra" of the revision: the old dues and their carried copies leave, the new ones come into both
// years linked to each other, in one posting.
TEST_F(CarriedInvoice, RegisteredAgainItsNewDuesAreCarriedAndLinkedInPlaceOfTheOld) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    const auto oldDues = Dues();
    registrations::SalesRevisionData data;
    ASSERT_EQ(registrations::LoadSalesDocument("00000101", "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
    auto doc = Invoice("ROSSINI SRL");
    auto options = salestest::InvoiceOptions();
    options.saveEntryDefaults = false;
    options.revision = true;
    options.replaces = &data.revised;
    const auto posted = registrations::PostSalesDocument(doc, options);
    ASSERT_EQ(posted.outcome, registrations::PostingOutcome::Posted);
    EXPECT_TRUE(Messages().empty());
    const auto dues = Dues();
    const auto carried = NextDues();
    ASSERT_EQ(dues.size(), 3u);
    ASSERT_EQ(carried.size(), 3u);
    for (const auto &[key, due] : dues) {
        EXPECT_EQ(oldDues.count(key), 0u) << key;
        core::CustomerDueDate expected = due;
        expected.ResidualOf = "2024/" + key;
        salestest::ExpectRecord(carried.at(key), expected, "the carried due of " + key);
    }
    for (const auto &[key, line] : Lines()) EXPECT_EQ(line.RegistrationNumber, posted.registrationNumber) << key;
}

// What the window loaded, changed meanwhile by a road that does not ask for its mark (here written
// directly), refuses its posting in words, and nothing is written in either year.
TEST_F(CarriedInvoice, ATakeOutThatFindsTheRegistrationChangedWritesNothingInEitherYear) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    const std::string changed = "La registrazione n. 00000101 è stata modificata nel frattempo: non è stato "
                                "modificato nulla. Chiudere la finestra e aprire di nuovo la revisione per vederla "
                                "com'è ora.";
    const std::vector<std::pair<const char *, std::function<void()>>> spoils = {
        {"a due rewritten", [&] {
             auto due = Dues().begin()->second;
             due.Amount += 1;
             PutRecord("sd", Dues().begin()->first, due, isam::kPutRewrite);
         }},
        {"a line deleted", [&] { DeleteAt(core::ArchivePath("iv"), Lines().begin()->first); }},
    };
    for (const auto &[what, spoil] : spoils) {
        SCOPED_TRACE(what);
        registrations::SalesRevisionData data;
        ASSERT_EQ(registrations::LoadSalesDocument("00000101", "mcfv2", data),
                  registrations::SalesLoadOutcome::Loaded);
        spoil();
        const auto lines = Lines();
        const auto dues = Dues();
        const auto carried = NextDues();
        EXPECT_FALSE(registrations::CancelRevised(data.revised));
        EXPECT_EQ(Messages(), (std::vector<Message>{{changed, 48, "Attenzione"}}));
        ExpectBothYears(lines, dues, carried);
        messages.clear();
    }
}

TEST_F(CarriedInvoice, ACancellationIsRefusedWholeWhenTheNextYearPaidOneOfItsDues) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    auto paid = NextDues()["00000002"];
    paid.PaymentDate = "20250210";
    paid.PaymentMovement = "00000004";
    PutNext("sd", "00000002", paid, isam::kPutRewrite);
    const auto lines = Lines();
    const auto dues = Dues();
    const auto carried = NextDues();

    registrations::SalesRevisionData data;
    ASSERT_EQ(registrations::LoadSalesDocument("00000101", "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
    EXPECT_FALSE(registrations::CancelRevised(data.revised));
    const std::string due = "la scadenza di 59,00 del 31/05/2024 della fattura 12 del 15/03/2024";
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Annullamento non eseguito: " + due +
                                                     ", riportata nel 2025, è stata pagata nel 2025 il 10/02/2025 con "
                                                     "il movimento 00000004: annullare prima quel movimento nel 2025; "
                                                     "non è stato modificato nulla",
                                                 48, "Attenzione"}}));
    EXPECT_EQ(Lines().size(), lines.size());
    EXPECT_EQ(Dues().size(), dues.size());
    EXPECT_EQ(NextDues().size(), carried.size());
    EXPECT_EQ(NextDues()["00000002"].PaymentMovement, "00000004");
}

}  // namespace
