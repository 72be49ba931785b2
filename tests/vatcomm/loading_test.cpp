// The amounts of loaded rows and the rule between the VAT parameters.
#include "vatcomm/loading.h"

#include "registers_fixture.h"

#include "core/money.h"

#include <gtest/gtest.h>

namespace {

using core::Money;

// The two roundings part on negative amounts. For -10.50 an invoice takes the floor, -11, while a
// note takes the whole part of 10.50 and turns its sign, -10. A note below one unit gives "0", not
// "-0".
TEST(LoadedAmounts, InvoicesTakeTheFloorAndNotesMinusTheWholePartOfTheAbsoluteValue) {
    struct Case {
        std::int64_t cents;
        const char *invoice;
        const char *note;
    };
    for (const Case c :
         {Case{123499, "1234", "-1234"}, Case{60, "0", "0"}, Case{-1050, "-11", "-10"}, Case{-15075, "-151", "-150"},
          Case{2030, "20", "-20"}, Case{-99, "-1", "0"}, Case{0, "0", "0"}, Case{220200, "2202", "-2202"}}) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(vatcomm::InvoiceAmountText(Money::FromCents(c.cents)), c.invoice);
        EXPECT_EQ(vatcomm::NoteAmountText(Money::FromCents(c.cents)), c.note);
    }
    // The three amounts make exactly 2202.00. Summed as plain doubles they could end a hair lower,
    // and the floor would then give 2201.
    const Money sum = Money::FromDouble(1443.37) + Money::FromDouble(676.16) + Money::FromDouble(82.47);
    EXPECT_EQ(vatcomm::InvoiceAmountText(sum), "2202");

    // A total past the range is the mark in both lists, whatever its sign, the sign lost included.
    const Money largest = Money::FromUnits(Money::kLargestUnits);
    // The third total adds two overflowed sums of opposite sign. It must not come back as zero:
    // once past the range, a total stays marked.
    for (const Money total : {largest + largest, -largest - largest, (largest + largest) + (-largest - largest)}) {
        EXPECT_EQ(vatcomm::InvoiceAmountText(total), std::string(15, '*'));
        EXPECT_EQ(vatcomm::NoteAmountText(total), std::string(15, '*'));
    }
}

TEST(VatParameters, AnExclusionMayNotEqualAMarkingCodeExactly) {
    vatcomm::VatParameters p;
    EXPECT_FALSE(vatcomm::ExclusionsConflict(p));  // nothing chosen
    p.exclude[2] = "E1";
    p.notShown2 = "e1";
    EXPECT_FALSE(vatcomm::ExclusionsConflict(p));  // the check does not ignore case
    // Each box is tried alone on a fresh copy, so a conflict can come from that box only. The
    // excluded code sits at index 2, which shows that the first place is not the only one
    // compared.
    for (std::string vatcomm::VatParameters::*box :
         {&vatcomm::VatParameters::notShown1, &vatcomm::VatParameters::notShown2, &vatcomm::VatParameters::reverse1,
          &vatcomm::VatParameters::reverse2}) {
        vatcomm::VatParameters q = p;
        q.*box = "E1";
        EXPECT_TRUE(vatcomm::ExclusionsConflict(q));
    }
}

class RegisterLoad : public testsupport::RegistersFixture {};

// The register is filled with number 2 before number 1, and number 1 has two lines. They become
// one row of -20.50 - 1.00 = -21.50, shown as -21, and it comes first.
TEST_F(RegisterLoad, FillsAListWithoutAWindowInTheOrderOfTheNumbers) {
    Party("00200", "FORNITORE SPA", "02222222222", "", "f");
    Purchase("00002", "B 7", "00200", "02/02/2013", -10, "22", -2.2);
    Purchase("00001", "A 3", "00200", "01/02/2013", -20.5, "22", -4.51);
    Purchase("00001", "A 3", "00200", "01/02/2013", -1, "C01", 0);
    vatcomm::OperationList list(vatcomm::Quadro::NR);  // its columns not set up yet
    // Hooks and list listener write into one sequence, so their order relative to each other is
    // checked and not just that they ran.
    std::vector<std::string> events;
    vatcomm::LoadHooks hooks;
    hooks.repaint = [&] { events.push_back("repaint"); };
    hooks.busy = [&](bool on) { events.push_back(on ? "busy" : "idle"); };
    list.SetListener([&] { events.push_back("shown " + std::to_string(list.RowCount())); });
    vatcomm::LoadTimes times;
    ASSERT_TRUE(vatcomm::LoadFromRegister(vatcomm::LoadKind::ReceivedNotes, list, {}, hooks, &times));
    // The columns set up, the list emptied, then the rows shown once.
    EXPECT_EQ(events, (std::vector<std::string>{"shown 0", "shown 0", "repaint", "busy", "shown 2", "idle"}));
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.Row(1).Cell(5), "1");
    EXPECT_EQ(list.Row(1).Cell(3), "-21");
    EXPECT_EQ(list.Row(1).Cell(6), "A 3");
    EXPECT_EQ(list.Row(2).Cell(5), "2");
    EXPECT_GT(times.registerReads.count(), 0);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(RegisterLoad, ALongRegisterTellsItsProgressAsItIsRead) {
    Party("00100", "CLIENTE SRL", "01111111111");
    // Twice the progress step, with a different number on each line: the hook has to be called
    // exactly twice and no two lines merge into a row.
    for (int i = 1; i <= 2 * vatcomm::kProgressLines; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%05d", i);
        Sale(number, "00100", "15/03/2013", 100, "22", 22);
    }
    vatcomm::OperationList list(vatcomm::Quadro::FE);
    int told = 0;
    vatcomm::LoadHooks hooks;
    hooks.progress = [&] { ++told; };
    ASSERT_TRUE(vatcomm::LoadFromRegister(vatcomm::LoadKind::IssuedInvoices, list, {}, hooks));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(list.RowCount(), 2 * vatcomm::kProgressLines);
}

}  // namespace
