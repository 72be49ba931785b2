// A sales invoice of 2024 registered once 2025 was carried (December's invoices booked in January): its
// dues reach 2025 with the registration; taken out of the books for its revision, they leave 2025 with
// it; and when 2025 has paid one of them, the revision is refused whole and says what to do where.
#include "books_fixture.h"

#include "registrations/revision.h"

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
