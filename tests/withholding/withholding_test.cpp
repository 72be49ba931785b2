// The withholding computed, registered under "mra", listed and deleted; what a refusal leaves.
#include "withholding/withholding.h"
#include "withholding_fixture.h"

#include "core/state.h"

namespace {

using testsupport::Message;
using withholding::EntryField;
using withholding::SaveWithholding;
using withholding::WithholdingEntry;

// The first three numbers go in; the last two are the results expected from ComputeWithholding and
// AmountPaid.
struct ComputeCase {
    double taxable, rate, notSubject;
    double withholding, paid;
};

// Halves go towards plus infinity, not away from zero: 10% of 0.25 is 0.025 and becomes 0.03,
// while 10% of -0.25 is -0.025 and becomes -0.02. The paid amounts follow from the rounded
// withholding, as in 0.25 - 0.03 = 0.22.
TEST(ComputeWithholding, RoundsToTheCentWithHalvesUpwards) {
    const ComputeCase cases[] = {
        {1000, 20, 0, 200, 800},      {1000, 20, 50, 200, 850},       {0.25, 10, 0, 0.03, 0.22},
        {-0.25, 10, 0, -0.02, -0.23}, {333.33, 20, 0, 66.67, 266.66}, {0, 20, 0, 0, 0},
        {0.2, 0, 0.1, 0, 0.3},   // summed in doubles, 0.30000000000000004
    };
    for (const auto &c : cases) {
        const double w = withholding::ComputeWithholding(c.taxable, c.rate).toDouble();
        EXPECT_DOUBLE_EQ(w, c.withholding) << c.taxable << " at " << c.rate;
        // The comparison is exact on purpose. EXPECT_DOUBLE_EQ tolerates a few units in the last
        // place and would let 0.30000000000000004 pass for 0.3, which is just what the last case
        // has to catch.
        EXPECT_EQ(withholding::AmountPaid(c.taxable, c.notSubject, w).toDouble(), c.paid) << c.taxable;
    }
}

class Withholdings : public testsupport::WithholdingFixture {
protected:
    // An entry that saves without any message, which the tests then spoil one field at a time. It
    // carries the supplier's name, not the code, and its withholding is the computed one: 20% of
    // 333.33 is 66.666, rounded to 66.67.
    static WithholdingEntry Consulenza() {
        WithholdingEntry e;
        e.date = "15/03/2024";
        e.supplier = kRossi;
        e.taxable = 333.33;
        e.rate = 20;
        e.withholding = 66.67;
        e.reason = "Consulenza";
        return e;
    }
    // At most zero, not equal to zero, because the count is -1 while the archive has not been
    // created. The counter is checked as well: a refusal must not use up a number.
    void ExpectNothingStored() {
        EXPECT_LE(WithholdingCount(), 0);
        EXPECT_LE(Counter("mra"), 0);
    }
};

TEST_F(Withholdings, TheFirstOfTheYearCreatesTheArchiveAndTakesNumberOne) {
    const auto outcome = SaveWithholding(Consulenza());
    ASSERT_TRUE(outcome.stored);
    EXPECT_EQ(outcome.key, "00000001");
    const auto r = StoredWithholding("00000001");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->DateKey, "20240315");
    EXPECT_EQ(r->Supplier, "00123");
    // The supplier's code followed by the date key, "00123" + "20240315", with no separator. The
    // code was found from the name given in the entry.
    EXPECT_EQ(r->SupplierDate, "0012320240315");
    EXPECT_DOUBLE_EQ(r->Taxable, 333.33);
    EXPECT_DOUBLE_EQ(r->NotSubject, 0);
    EXPECT_DOUBLE_EQ(r->Rate, 20);
    EXPECT_DOUBLE_EQ(r->Withholding, 66.67);
    EXPECT_DOUBLE_EQ(r->Paid, 266.66);
    EXPECT_EQ(r->Reason, "Consulenza");
    EXPECT_EQ(Counter("mra"), 1);
    EXPECT_EQ(WithholdingCount(), 1);
    EXPECT_TRUE(messages.messages().empty());
}

// The amount paid stored is the taxable amount and the amount not subject less the withholding stored,
// a withholding other than the computed one included.
TEST_F(Withholdings, TheAmountPaidStoredFollowsTheThreeAmountsStored) {
    auto entry = Consulenza();
    entry.taxable = 500;
    entry.withholding = 20;
    entry.notSubject = 30.1;
    ASSERT_TRUE(SaveWithholding(entry).stored);
    const auto r = StoredWithholding("00000001");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Withholding, 20);
    EXPECT_EQ(r->NotSubject, 30.1);
    EXPECT_EQ(r->Paid, 510.1);
}

// The counter at 4 makes 5 the next number, but a record already holds it, so the save moves on to
// 6 and leaves the counter there. The existing record is not overwritten and the user is told
// nothing.
TEST_F(Withholdings, ANumberAlreadyTakenIsPassedOver) {
    PutWithholding("00000005", "20240101", kRossiCode, 100, 20, 20, 0, 80, "");
    SetCounter("mra", 4);
    auto entry = Consulenza();
    // A leap day, valid in 2024, must get through the date check.
    entry.date = "29/02/2024";
    const auto outcome = SaveWithholding(entry);
    ASSERT_TRUE(outcome.stored);
    EXPECT_EQ(outcome.key, "00000006");
    ASSERT_TRUE(StoredWithholding("00000006"));
    EXPECT_EQ(StoredWithholding("00000006")->DateKey, "20240229");
    EXPECT_EQ(Counter("mra"), 6);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Withholdings, AnAgentIsAccepted) {
    auto entry = Consulenza();
    entry.supplier = kNeri;
    ASSERT_TRUE(SaveWithholding(entry).stored);
    EXPECT_EQ(StoredWithholding("00000001")->Supplier, kNeriCode);
    EXPECT_TRUE(withholding::SupplierNameAccepted(kNeri));
    EXPECT_EQ(beeps.count(), 0);
}

// A missing supplier, an amount paid of zero and a withholding of zero each end the save without
// message, beep or focus change. The caller can tell this from success by the stored flag alone.
TEST_F(Withholdings, SilentStopsKeepEverythingUnwritten) {
    auto noSupplier = Consulenza(), noPaid = Consulenza(), noWithholding = Consulenza();
    noSupplier.supplier.clear();
    // With nothing outside the taxable amount, 66.67 - 66.67 leaves 0 to pay.
    noPaid.taxable = noPaid.withholding;   // paid 0
    noWithholding.withholding = 0;
    for (const auto &entry : {noSupplier, noPaid, noWithholding}) {
        const auto outcome = SaveWithholding(entry);
        EXPECT_FALSE(outcome.stored);
        EXPECT_EQ(outcome.focus, EntryField::None);
    }
    ExpectNothingStored();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

// A withholding stands between nothing and its taxable amount, of the same sign: one larger than the
// taxable amount (the amount paid would be less than the amount not subject) or of the other sign is told
// and refused, the focus going to it, and nothing is written, even where the amount paid would be 0 (a
// silent stop) or the date refused too. A withholding equal to its taxable amount, or a negative one within
// a negative taxable amount, is no such refusal.
TEST_F(Withholdings, AWithholdingOverItsTaxableOrOfTheOtherSignIsToldAndNothingStored) {
    const Message over{withholding::kWithholdingOverTaxableText, 48, "Errore"};
    const Message otherSign{withholding::kWithholdingOtherSignText, 48, "Errore"};
    EXPECT_EQ(over.text, "La ritenuta di acconto non può superare l'importo soggetto a ritenuta");
    EXPECT_EQ(otherSign.text, "La ritenuta di acconto deve avere lo stesso segno dell'importo soggetto a ritenuta");
    struct Case {
        double taxable, withholding, notSubject;
        const char *date;
        const Message *told;
    };
    // The second case is over by a single cent. In the third, 500 + 100 - 600 gives a paid amount
    // of 0, so the withholding must be checked before the silent stop. A withholding on a taxable
    // amount of 0 counts as over, not as of the other sign. The last case has a date of another
    // year, yet the message and the focus concern the withholding, so that check comes before the
    // date's.
    const Case refused[] = {
        {500, 600, 0, "15/03/2024", &over},       {500, 500.01, 0, "15/03/2024", &over},
        {500, 600, 100, "15/03/2024", &over},     {0, 10, 0, "15/03/2024", &over},
        {-500, -600, 0, "15/03/2024", &over},     {500, -20, 0, "15/03/2024", &otherSign},
        {-500, 20, 0, "15/03/2024", &otherSign},  {500, 600, 0, "15/03/2023", &over},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(testing::Message() << c.taxable << " " << c.withholding << " " << c.notSubject << " " << c.date);
        // The recorder keeps its messages from one case to the next; without clearing it, the
        // exact comparison below would fail from the second case on.
        messages.clear();
        auto entry = Consulenza();
        entry.taxable = c.taxable;
        entry.withholding = c.withholding;
        entry.notSubject = c.notSubject;
        entry.date = c.date;
        const auto outcome = SaveWithholding(entry);
        EXPECT_FALSE(outcome.stored);
        EXPECT_EQ(outcome.focus, EntryField::Withholding);
        EXPECT_EQ(messages.messages(), std::vector<Message>{*c.told});
    }
    ExpectNothingStored();
    EXPECT_EQ(WithholdingCount(), -1);   // not even created

    messages.clear();
    auto whole = Consulenza(), negative = Consulenza();
    whole.taxable = whole.withholding = 500;   // paid 0: the silent stop
    negative.taxable = -500;
    negative.withholding = -100;
    EXPECT_FALSE(SaveWithholding(whole).stored);
    ASSERT_TRUE(SaveWithholding(negative).stored);
    // -500 - (-100) = -400: a negative amount paid is stored, as the silent stop is for zero. The
    // record has number one, so none of the refusals before it used up a number.
    EXPECT_EQ(StoredWithholding("00000001")->Paid, -400);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Withholdings, ADateOfAnotherYearIsToldAndRefused) {
    auto entry = Consulenza();
    entry.date = "15/03/2023";
    const auto outcome = SaveWithholding(entry);
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(outcome.focus, EntryField::Date);
    ExpectNothingStored();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "La data inserita non è valida");
}

// kVerdi has an account, but a customer's; "Nessuno" has none. Both are refused alike, with the
// focus sent back to the supplier.
TEST_F(Withholdings, ANameThatIsNoSupplierOrAgentBeepsAndStoresNothing) {
    for (const char *name : {kVerdi, "Nessuno"}) {
        auto entry = Consulenza();
        entry.supplier = name;
        const auto outcome = SaveWithholding(entry);
        EXPECT_FALSE(outcome.stored) << name;
        EXPECT_EQ(outcome.focus, EntryField::Supplier) << name;
        EXPECT_FALSE(withholding::SupplierNameAccepted(name)) << name;
    }
    // Two names, each passed once to SaveWithholding and once to SupplierNameAccepted, make four
    // beeps.
    EXPECT_EQ(beeps.count(), 4);
    ExpectNothingStored();
    EXPECT_TRUE(messages.messages().empty());
    // An empty name is accepted here, although saving an entry without a supplier stops silently.
    // The check comes after the beeps are counted.
    EXPECT_TRUE(withholding::SupplierNameAccepted(""));
}

// The supplier taken by the window and deleted meanwhile at another workstation: told in words that name
// it, no beep, nothing stored.
TEST_F(Withholdings, ASupplierDeletedMeanwhileIsToldInWordsAndNothingIsStored) {
    // The name has to be accepted while its account still exists; the deletion then falls between
    // that check and the save. Unlike a name that never matched, this one leads to a message and
    // moves no focus.
    ASSERT_TRUE(withholding::SupplierNameAccepted(kRossi));
    ASSERT_EQ(core::ArchiveDelete(core::State().hChartOfAccounts, kRossiCode), 0);
    const auto outcome = SaveWithholding(Consulenza());
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(outcome.focus, EntryField::None);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Il fornitore Rossi Mario è stato cancellato nel frattempo "
                                                          "da un'altra postazione: non è stato registrato nulla",
                                                          48, "Attenzione"}}));
    EXPECT_EQ(beeps.count(), 0);
    ExpectNothingStored();
}

// The keys are deliberately out of step with the dates, so that a list in key order would fail: by
// date the records come as 2, 1, 3, 4.
TEST_F(Withholdings, TheListTakesTheDatesInOrderWithTheirSupplierNames) {
    PutWithholding("00000001", "20240410", kBianchiCode, 1000, 20, 200, 0, 800, "B");
    PutWithholding("00000002", "20240115", kRossiCode, 333.33, 20, 66.67, 0, 266.66, "A");
    PutWithholding("00000003", "20240601", "99999", 10, 20, 2, 0, 8, "C");
    PutWithholding("00000004", "20241231", kRossiCode, 10, 20, 2, 0, 8, "D");
    // An empty end leaves the range open, and the record of 31 December is still included.
    const auto all = withholding::WithholdingsBetween("20240101", "");
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key, "00000002");
    EXPECT_EQ(all[0].supplierName, kRossi);
    EXPECT_EQ(all[1].supplierName, kBianchi);
    EXPECT_EQ(all[2].supplierName, "");   // a code without account
    EXPECT_EQ(all[3].record.Reason, "D");
    // The start lies one day after the record of 15 January, which drops out, while the end falls
    // on the date of record 3 and includes it.
    const auto some = withholding::WithholdingsBetween("20240116", "20240601");
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].key, "00000001");
    EXPECT_EQ(some[1].key, "00000003");
    // A start later than the end gives an empty list, not an error.
    EXPECT_TRUE(withholding::WithholdingsBetween("20240701", "20240601").empty());
}

// Deleting removes the record and leaves the counter at 2, so the next save takes 3 instead of
// filling the gap. Records 1 and 3 remain. Deleting the same key twice reports Missing, with no
// message.
TEST_F(Withholdings, ADeletedNumberIsNeverHandedOutAgain) {
    ASSERT_TRUE(SaveWithholding(Consulenza()).stored);
    ASSERT_TRUE(SaveWithholding(Consulenza()).stored);
    EXPECT_EQ(withholding::DeleteWithholding("00000002"), withholding::DeleteOutcome::Deleted);
    EXPECT_FALSE(StoredWithholding("00000002"));
    EXPECT_EQ(withholding::DeleteWithholding("00000002"), withholding::DeleteOutcome::Missing);
    EXPECT_EQ(Counter("mra"), 2);
    EXPECT_EQ(SaveWithholding(Consulenza()).key, "00000003");
    EXPECT_EQ(WithholdingCount(), 2);
    EXPECT_TRUE(messages.messages().empty());
}

// The line shows the date, the padded name and the amount, then 30 blanks and the key as its last
// eight characters. Cutting a name of 35 characters keeps the length constant, so the key can be
// found by counting from either end.
TEST(CancellationLine, EndsWithTheKey) {
    withholding::StoredWithholding item;
    item.key = "00000012";
    item.record.DateKey = "20240315";
    item.record.Withholding = 1234.5;
    item.supplierName = "Bianchi & C. Srl";
    const std::string line = withholding::CancellationLine(item);
    EXPECT_EQ(line, "15/03/2024 Bianchi & C. Srl                    1.234,50" + std::string(30, ' ') + "00000012");
    // A longer name is cut, so that every key stands in the same column.
    item.supplierName = std::string(35, 'X');
    EXPECT_EQ(withholding::CancellationLine(item).size(), line.size());
}

}  // namespace
