// A sales invoice of 2024 registered once 2025 was carried (December's invoices booked in January): its
// dues reach 2025 with the registration; taken out of the books for its revision, they leave 2025 with
// it, and come back under their own keys when the registration is put back as it stood; when 2025 has
// paid one of them, the revision is refused whole and says what to do where. A put-back that cannot land
// writes nothing in either year and says why.
#include "books_fixture.h"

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

TEST_F(CarriedInvoice, ItsDuesComeIntoTheNextYearWithItAndGoWithItsRevision) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    const auto dues = Dues();
    auto carried = NextDues();
    ASSERT_EQ(carried.size(), 3u);
    for (const auto &[key, due] : dues) {
        core::CustomerDueDate expected = due;
        expected.ResidualOf = "2024/" + key;
        salestest::ExpectRecord(carried[key], expected, "the carried due of " + key);
    }

    registrations::SalesRevisionData data;
    EXPECT_EQ(registrations::TakeOutSalesDocument("00000101", "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
    EXPECT_TRUE(Dues().empty());
    EXPECT_TRUE(NextDues().empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CarriedInvoice, PutBackTheRegistrationStandsAsItDidInBothYearsAndStaysLinked) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    const auto lines = Lines();
    const auto dues = Dues();
    const auto carried = NextDues();
    const std::int32_t counters[] = {Counter("iv"), Counter("scaclird"), NextCounter("scaclird")};

    registrations::SalesRevisionData data;
    ASSERT_EQ(registrations::TakeOutSalesDocument("00000101", "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
    EXPECT_EQ(data.taken.carried.size(), 3u);
    ASSERT_TRUE(NextDues().empty());
    EXPECT_EQ(registrations::PutBackRegistration(data.taken), registrations::PutBackOutcome::Landed);
    EXPECT_EQ(Messages(), (std::vector<Message>{
                              {"La registrazione n. 00000101 è stata rimessa negli archivi com'era", 64, ""}}));
    ExpectBothYears(lines, dues, carried);
    EXPECT_EQ(Counter("iv"), counters[0]);
    EXPECT_EQ(Counter("scaclird"), counters[1]);
    EXPECT_EQ(NextCounter("scaclird"), counters[2]);
    // Still linked: taken out again, its dues leave 2025 again.
    ASSERT_EQ(registrations::TakeOutSalesDocument("00000101", "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
    EXPECT_TRUE(NextDues().empty());
}

// A put-back that meets a key or the document's number taken meanwhile, in either year, writes nothing
// and says why and where the document stays; once the cause is gone, the same put-back lands.
TEST_F(CarriedInvoice, APutBackThatCannotLandWritesNothingAndLandsOnceItsCauseIsGone) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    const auto lines = Lines();
    const auto dues = Dues();
    const auto carried = NextDues();
    const std::string firstDue = dues.begin()->first;
    const std::string tail = ". Il documento resta in questa finestra: ";
    const std::string either = "registrarlo con \"Registra\" o annullarlo con \"Elimina\".";
    const std::string notBack = "La registrazione n. 00000101 non è tornata negli archivi";
    struct Case {
        const char *what;
        std::function<void()> spoil, mend;
        std::vector<Message> told;
    };
    const std::vector<Case> cases = {
        {"a due's key written meanwhile",
         [&] { PutRecord("sd", firstDue, core::CustomerDueDate{}); },
         [&] { DeleteAt(core::ArchivePath("sd"), firstDue); },
         {{notBack + ": nel frattempo altri dati sono stati scritti con i numeri delle sue righe o delle sue scadenze" +
               tail + either,
           48, "Attenzione"}}},
        {"its number given to another document",
         [&] { PutLine(" 900", "00012"); },
         [&] { DeleteAt(core::ArchivePath("iv"), " 900"); },
         {{notBack + ": il numero 12 è stato dato nel frattempo a un altro documento" + tail +
               "registrarlo con un altro numero o annullarlo con \"Elimina\".",
           48, "Attenzione"}}},
        {"a carried due's key written meanwhile in 2025",
         [&] { PutNext("sd", carried.begin()->first, core::CustomerDueDate{}); },
         [&] { DeleteAt(Next("sd"), carried.begin()->first); },
         {{"Operazione non eseguita: la scadenza di 59,00 del 30/04/2024 della fattura 12 del 15/03/2024, riportata "
           "nel 2025, non può tornarvi com'era: il suo numero " +
               carried.begin()->first + " è stato dato nel frattempo a un'altra scadenza del 2025; non è stato "
                                        "modificato nulla",
           48, "Attenzione"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        registrations::SalesRevisionData data;
        ASSERT_EQ(registrations::TakeOutSalesDocument("00000101", "mcfv2", data),
                  registrations::SalesLoadOutcome::Loaded);
        c.spoil();
        const auto out = Lines();
        const auto outDues = Dues();
        const auto outCarried = NextDues();
        EXPECT_NE(registrations::PutBackRegistration(data.taken), registrations::PutBackOutcome::Landed);
        EXPECT_EQ(Messages(), c.told);
        ExpectBothYears(out, outDues, outCarried);
        messages.clear();
        c.mend();
        EXPECT_EQ(registrations::PutBackRegistration(data.taken), registrations::PutBackOutcome::Landed);
        ExpectBothYears(lines, dues, carried);
        messages.clear();
    }
}

TEST_F(CarriedInvoice, ARevisionIsRefusedWholeWhenTheNextYearPaidOneOfItsDues) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    auto paid = NextDues()["00000002"];
    paid.PaymentDate = "20250210";
    paid.PaymentMovement = "00000004";
    PutNext("sd", "00000002", paid, isam::kPutRewrite);
    const auto lines = Lines();
    const auto dues = Dues();
    const auto carried = NextDues();

    registrations::SalesRevisionData data;
    EXPECT_NE(registrations::TakeOutSalesDocument("00000101", "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
    const std::string due = "la scadenza di 59,00 del 31/05/2024 della fattura 12 del 15/03/2024";
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Revisione non eseguita: " + due +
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
