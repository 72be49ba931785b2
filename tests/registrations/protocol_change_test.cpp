// Freeing a protocol number of the purchase register: the lines at or above it move up by one, fields 2
// and 14 only; refusals change nothing; the walk holds the counter lock of the postings.
#include "books_fixture.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "registrations/protocolchange.h"

namespace {

using registrations::FreeProtocolNumber;
using registrations::ProtocolChangeOutcome;
using salestest::ExpectRecord;
using salestest::Message;

// Puts purchase lines straight into the archive "ia", calls FreeProtocolNumber and compares the
// records with those expected. PutRegister stores a small register built with Line and returns the
// same map, which serves as the baseline: altered by hand where lines should move, left alone
// where a refusal must change nothing. The last test makes the walk compete with another holder of
// the counter lock, and the order of its steps decides whether it proves anything.
class ProtocolChange : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        // A failed ASSERT in a helper leaves only that helper; the wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
    }

    // A line of registration `number` with protocol `protocol` ("" for none), registered on `date`.
    static core::PurchaseVatLine Line(const char *protocol, const char *date, const char *number, double taxable) {
        core::PurchaseVatLine l;
        // Characters 3 and 4 of a dd/mm/yyyy date are the month: "01/02/2024" gives "02".
        l.Month = std::string(date).substr(3, 2);
        l.ProtocolNumber = protocol;
        l.SupplierCode = "00124";
        l.TaxableAmount = taxable;
        l.VatCode = "22";
        l.VatAmount = taxable * 0.22;
        l.RegistrationDate = date;
        l.OutsideVatAmount = protocol[0] ? 0 : 15.5;
        l.CostAccount = "00201";
        // The key is the date as yyyymmdd followed by the five-digit protocol: 03/02/2024 with
        // 00008 gives 2024020300008. A row without a protocol still gets a key ending in 00012, so
        // a test can tell whether the walk goes by the protocol field or by the key.
        l.DateProtocolKey = core::DateToKey(date) + (protocol[0] ? protocol : "00012");
        l.RegistrationNumber = number;
        l.NoAccountFlag = 1;
        l.PriorYearFlag = 1;
        return l;
    }

    // Protocols 7, 8, 8, 9 and 12 (01/02, 03/02 twice, 05/02 and 10/02/2024) and a cost row without one.
    std::map<std::string, core::PurchaseVatLine> PutRegister() {
        // Two lines share protocol 8 and must move together. Numbers 10 and 11 are unused, which
        // shows whether gaps are kept.
        const std::map<std::string, core::PurchaseVatLine> lines = {
            {" 1", Line("00007", "01/02/2024", "00000001", 10)},  {" 2", Line("00008", "03/02/2024", "00000002", 20)},
            {" 3", Line("00008", "03/02/2024", "00000002", 30)},  {" 4", Line("00009", "05/02/2024", "00000004", 40)},
            {" 5", Line("00012", "10/02/2024", "00000005", 50)},  {" 6", Line("", "10/02/2024", "00000006", 0)},
        };
        for (const auto &[key, line] : lines) PutRecord("ia", key, line);
        return lines;
    }
};

TEST_F(ProtocolChange, TheLinesFromTheNumberUpMoveUpByOneAndNothingElseChanges) {
    auto expected = PutRegister();
    EXPECT_EQ(FreeProtocolNumber(8), ProtocolChangeOutcome::Changed);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count(), 0);
    // Lines " 1" (protocol 7) and " 6" (no protocol) are not listed, so they are expected exactly
    // as stored. The gap survives: 9 becomes 10 and 12 becomes 13.
    const std::vector<std::tuple<const char *, const char *, const char *>> moved = {
        {" 2", "00009", "2024020300009"}, {" 3", "00009", "2024020300009"},
        {" 4", "00010", "2024020500010"}, {" 5", "00013", "2024021000013"}};
    for (const auto &[key, protocol, dateKey] : moved) {
        expected[key].ProtocolNumber = protocol;
        expected[key].DateProtocolKey = dateKey;
    }
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), expected.size());
    for (const auto &[key, line] : expected) ExpectRecord(lines.at(key), line, "ia" + key);
    // Moving lines leaves the protocol counter alone, even though the highest protocol is now 13.
    EXPECT_EQ(Counter("prot1"), 11);
    EXPECT_EQ(core::CounterLocksHeld(), 0);
}

TEST_F(ProtocolChange, TheLowestAndTheHighestProtocolMoveWhatIsAboveThemOnly) {
    PutRegister();
    EXPECT_EQ(FreeProtocolNumber(12), ProtocolChangeOutcome::Changed);
    auto lines = PurchaseLines();
    EXPECT_EQ(lines.at(" 5").ProtocolNumber, "00013");
    EXPECT_EQ(lines.at(" 4").ProtocolNumber, "00009");
    EXPECT_EQ(FreeProtocolNumber(7), ProtocolChangeOutcome::Changed);
    // The map is a copy taken at the time of the call, so it has to be read again after the second
    // change.
    lines = PurchaseLines();
    // Line " 5" has moved twice, 12 to 13 and then 13 to 14; the others with a protocol moved
    // once, in the second change.
    const std::vector<std::pair<const char *, const char *>> protocols = {
        {" 1", "00008"}, {" 2", "00009"}, {" 3", "00009"}, {" 4", "00010"}, {" 5", "00014"}, {" 6", ""}};
    for (const auto &[key, protocol] : protocols) EXPECT_EQ(lines.at(key).ProtocolNumber, protocol) << key;
    // The key ends in 00012, yet freeing 12 did not touch it, because the row has no protocol of
    // its own.
    EXPECT_EQ(lines.at(" 6").DateProtocolKey, "2024021000012");
}

TEST_F(ProtocolChange, RefusedNumbersChangeNothing) {
    // Outside the range there is a beep and no message; a number not in the register gets both. -8
    // counts as not found although protocol 8 exists, so the sign is not dropped.
    const struct {
        std::int64_t number;
        ProtocolChangeOutcome outcome;
        std::vector<Message> messages;
    } cases[] = {
        {0, ProtocolChangeOutcome::OutOfRange, {}},
        {100000, ProtocolChangeOutcome::OutOfRange, {}},
        {5, ProtocolChangeOutcome::NotFound, {{"Protocollo non registrato", 48, "Errore"}}},
        {-8, ProtocolChangeOutcome::NotFound, {{"Protocollo non registrato", 48, "Errore"}}},
    };
    // One register serves all the cases, since none of them may alter it.
    const auto before = PutRegister();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const int beepsBefore = beeps.count();
        EXPECT_EQ(FreeProtocolNumber(c.number), c.outcome);
        EXPECT_EQ(beeps.count() - beepsBefore, 1);
        EXPECT_EQ(Messages(), c.messages);
        messages.clear();
        const auto lines = PurchaseLines();
        for (const auto &[key, line] : before) ExpectRecord(lines.at(key), line, "ia" + key);
        EXPECT_EQ(core::CounterLocksHeld(), 0);
    }
}

TEST_F(ProtocolChange, ALineAtTheTopOfTheRangeStopsTheChangeBeforeAnyLineMoves) {
    PutRecord("ia", " 1", Line("99998", "01/02/2024", "00000001", 10));
    PutRecord("ia", " 2", Line("99999", "02/02/2024", "00000002", 20));
    const auto before = PurchaseLines();
    for (std::int64_t number : {99998, 99999}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(FreeProtocolNumber(number), ProtocolChangeOutcome::AtTop);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].title, "Errore");
        EXPECT_NE(Messages()[0].text.find("99999"), std::string::npos);
        messages.clear();
        const auto lines = PurchaseLines();
        for (const auto &[key, line] : before) ExpectRecord(lines.at(key), line, "ia" + key);
    }
}

TEST_F(ProtocolChange, TheWalkWaitsForAPostingThatHoldsTheCounterAndMovesTheLinesItWrote) {
    PutRegister();
    // The books are closed while the other holder takes the lock, and opened again only once it is
    // known to hold it, so the walk meets a lock already taken.
    CloseEverything();
    // Another workstation posting: it holds the counter lock until told to let it go.
    salestest::CounterLockHolder other("iv");
    ASSERT_TRUE(other.holding());
    ASSERT_TRUE(salestest::OpenYear());
    // While the walk waits, the posting writes protocol 13 and lets the counter go.
    bool waited = false;
    core::SetLockWaitHook([&](std::string_view) {
        // The line is written and the lock let go at the first wait only; later calls just return.
        if (waited) return true;
        waited = true;
        // Written before the lock is let go, so the line is in the archive when the walk gets its
        // turn. A walk that had collected its lines before waiting would miss it, leaving two
        // lines at 13 once 12 has moved up.
        PutRecord("ia", " 7", Line("00013", "11/02/2024", "00000007", 70));
        other.letGo();
        return true;
    });
    const auto outcome = FreeProtocolNumber(8);
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    core::SetLockWaitHook(nullptr);
    EXPECT_EQ(other.release(), 0);  // a walk that did not wait lets the other workstation go here
    EXPECT_TRUE(waited);
    EXPECT_EQ(outcome, ProtocolChangeOutcome::Changed);
    const auto lines = PurchaseLines();
    EXPECT_EQ(lines.at(" 5").ProtocolNumber, "00013");
    EXPECT_EQ(lines.at(" 7").ProtocolNumber, "00014");
    EXPECT_EQ(lines.at(" 7").DateProtocolKey, "2024021100014");
}

}  // namespace
