// The rules of a party's registration: the copy into an opened following year under the same code,
// with that year's counter raised to the code.
#include "parties/party.h"
#include "chart_fixture.h"
#include "core/counters.h"

namespace {

using partytest::Message;

// Fixture for registering a customer in 2017 while archives of 2018 may already exist. The tests
// call parties::AddParty without a window and then read both years. With "conto" at 73, the first
// party registered gets the code 00074 in its own year.
class NextYearCopy : public partytest::ChartFixture {
protected:
    // Set in the constructor because it runs before SetUp, where the base fixture prepares its
    // archives.
    NextYearCopy() { year = "2017"; }

    void SetUp() override {
        ChartFixture::SetUp();
        SetCounter("conto", 73);
    }

    // An archive of 2018.
    static std::string NextYear(const char *name) { return core::CompanyYearPath("2018", "AB", name); }

    // Creates the chart and the counters of 2018, with "conto" at `counter`.
    void OpenNextYear(std::int32_t counter) {
        ASSERT_EQ(core::ArchiveCreate(NextYear("pc"), *core::FindArchive("pc")), 0);
        ASSERT_EQ(core::ArchiveCreate(NextYear("pr"), *core::FindArchive("pr")), 0);
        core::CounterRecord conto;
        conto.Value = counter;
        // A text that marks the record, so a test can show that raising the counter leaves its
        // other field as it was.
        conto.Text = "x";
        Write(NextYear("pr"), "conto", conto);
    }
    template <class R>
    static void Write(const std::string &path, const std::string &key, const R &record) {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(path, h), 0);
        ASSERT_EQ(core::ArchivePut(h, key, record, isam::kPutWrite), 0);
        core::ArchiveClose(h);
    }
    template <class R>
    static std::optional<R> Read(const std::string &path, const std::string &key) {
        std::int32_t h = 0;
        if (core::ArchiveOpen(path, h) != 0) return std::nullopt;
        R record;
        const int status = core::ArchiveGet(h, 0, isam::kReadKey, key, record);
        core::ArchiveClose(h);
        if (status != 0) return std::nullopt;
        return record;
    }
    std::optional<core::AccountRecord> NextYearRecord(const std::string &code) {
        return Read<core::AccountRecord>(NextYear("pc"), code);
    }
    std::int32_t NextYearCounter() {
        const auto c = Read<core::CounterRecord>(NextYear("pr"), "conto");
        // -1 stands for a missing counter, which keeps it apart from one that is at zero.
        return c ? c->Value : -1;
    }

    // A customer as the registration window adds one: its name and city typed, the terms at sight.
    static void RegisterCustomer(const char *name) {
        core::AccountRecord record;
        record.Description = name;
        record.City = "Milano";
        record.PaymentTerms = parties::kDefaultPaymentTerms;
        std::string code;
        // The result is not looked at: the tests judge by the messages and by what the two years
        // hold afterwards.
        parties::AddParty(parties::PartyKind::Customer, record, code);
    }
};

TEST_F(NextYearCopy, ThePartyIsCopiedUnderTheSameCodeAndTheNextYearsCounterFollows) {
    OpenNextYear(60);
    RegisterCustomer("Rossi Mario");
    EXPECT_TRUE(Messages().empty());
    const auto here = Record("00074");
    const auto there = NextYearRecord("00074");
    ASSERT_TRUE(here);
    ASSERT_TRUE(there);
    EXPECT_EQ(there->Description, "Rossi Mario");
    EXPECT_EQ(there->City, "Milano");
    EXPECT_EQ(there->SortKey, "0000100074");
    EXPECT_EQ(there->PaymentTerms, here->PaymentTerms);
    // Raised straight from 60 to 74, the code copied, and not by one step to 61.
    EXPECT_EQ(NextYearCounter(), 74);
    EXPECT_EQ(Read<core::CounterRecord>(NextYear("pr"), "conto")->Text, "x");
    EXPECT_EQ(Counter("conto"), 74);
}

TEST_F(NextYearCopy, ACounterAheadInTheNextYearStaysWhereItIs) {
    OpenNextYear(90);
    RegisterCustomer("Rossi Mario");
    EXPECT_TRUE(NextYearRecord("00074"));
    // The counter is only ever raised: lowering it from 90 to 74 would make that year draw numbers
    // it has already given out.
    EXPECT_EQ(NextYearCounter(), 90);
}

TEST_F(NextYearCopy, AMissingCounterInTheNextYearIsWrittenWithTheCode) {
    OpenNextYear(60);
    std::int32_t pr = 0;
    ASSERT_EQ(core::ArchiveOpen(NextYear("pr"), pr), 0);
    // Removes only the counter's record. The archive itself stays and can be opened, unlike in the
    // test where it does not exist.
    ASSERT_EQ(core::ArchiveDelete(pr, "conto"), 0);
    core::ArchiveClose(pr);
    RegisterCustomer("Rossi Mario");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(NextYearRecord("00074"));
    EXPECT_EQ(NextYearCounter(), 74);
}

TEST_F(NextYearCopy, ACodeTakenInTheNextYearIsReported) {
    OpenNextYear(80);
    core::AccountRecord other = Party("Registrato nel 2018", "c");
    // Another name holds the code there, so the clash is one of codes and not of names.
    Write(NextYear("pc"), "00074", other);
    RegisterCustomer("Rossi Mario");
    EXPECT_EQ(Messages(),
              (std::vector<Message>{
                  {"La scheda non è stata copiata nell'anno 2018: il codice 00074 è già utilizzato", 48, "Errore"}}));
    EXPECT_EQ(NextYearRecord("00074")->Description, "Registrato nel 2018");
    // The copy fails alone: the party stays registered in its own year, and the counter of 2018 is
    // not touched.
    EXPECT_TRUE(Record("00074"));
    EXPECT_EQ(NextYearCounter(), 80);
}

TEST_F(NextYearCopy, ThePartyAlreadyInTheNextYearIsLeftAsItIs) {
    OpenNextYear(80);
    // The same name and the same kind under another code counts as the same party, so no second
    // copy is made and nothing is reported.
    Write(NextYear("pc"), "00078", Party("Rossi Mario", "c"));
    Write(NextYear("pc"), "00079", Party("Spese varie", "m"));
    RegisterCustomer("Rossi Mario");
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(NextYearRecord("00074"));

    // A record of another kind holds the name there: the party cannot be copied, and says so.
    RegisterCustomer("Spese varie");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"La scheda non è stata copiata nell'anno 2018: la ragione "
                                                 "sociale è già registrata",
                                                 48, "Errore"}}));
    // The first customer took 00074, so this one has 00075 in its own year, although its copy was
    // refused.
    EXPECT_TRUE(Record("00075"));
    EXPECT_FALSE(NextYearRecord("00075"));
}

// The copy's counter comes before its record: a following year whose counters cannot be opened is
// reported, and the party stands in its own year alone, never there without its counter.
TEST_F(NextYearCopy, ACopyThatCannotRaiseItsCounterLeavesThePartyInItsYear) {
    // Creates the chart of 2018 without its counters, so the year counts as opened but the counter
    // cannot be raised.
    ASSERT_EQ(core::ArchiveCreate(NextYear("pc"), *core::FindArchive("pc")), 0);
    RegisterCustomer("Rossi Mario");
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().text.find("Operazione: apertura file\rArchivio: progressivi\rPosizione:  1154"),
              std::string::npos)
        << Messages().back().text;
    EXPECT_TRUE(Record("00074"));
    EXPECT_FALSE(NextYearRecord("00074"));
    EXPECT_EQ(Counter("conto"), 74);
}

TEST_F(NextYearCopy, WithoutTheNextYearThePartyStaysInItsYear) {
    RegisterCustomer("Rossi Mario");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Record("00074"));
    std::int32_t probe = 0;
    // The probe also shows that registering did not create the chart of the following year.
    EXPECT_EQ(core::ArchiveOpen(NextYear("pc"), probe), isam::kFileNotFound);
}

TEST_F(NextYearCopy, NothingIsCopiedAfterAFailedWrite) {
    OpenNextYear(60);
    // Deletes the counter of the party's own year, so no code can be drawn and the registration
    // fails at its start.
    ASSERT_EQ(core::ArchiveDelete(core::State().hProgressivi, "conto"), 0);
    RegisterCustomer("Rossi Mario");
    EXPECT_FALSE(Messages().empty());
    EXPECT_TRUE(Codes().empty());
    EXPECT_FALSE(NextYearRecord("00074"));
    // The counter of 2018 still has its starting value, so the failure came before any step of the
    // copy.
    EXPECT_EQ(NextYearCounter(), 60);
}

}  // namespace
