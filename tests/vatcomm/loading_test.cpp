// The amounts of loaded rows and the rule between the VAT parameters.
#include "vatcomm/loading.h"

#include "core/money.h"

#include <gtest/gtest.h>

namespace {

using core::Money;

TEST(LoadedAmounts, InvoicesTakeTheFloorAndNotesMinusTheWholePartOfTheAbsoluteValue) {
    struct Case {
        std::int64_t cents;
        const char *invoice;
        const char *note;
    };
    for (const Case c : {Case{123499, "1234", "-1234"}, Case{60, "0", "0"}, Case{-1050, "-11", "-10"},
                         Case{-15075, "-151", "-150"}, Case{2030, "20", "-20"}, Case{-99, "-1", "0"},
                         Case{0, "0", "0"}, Case{220200, "2202", "-2202"}}) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(vatcomm::InvoiceAmountText(Money::FromCents(c.cents)), c.invoice);
        EXPECT_EQ(vatcomm::NoteAmountText(Money::FromCents(c.cents)), c.note);
    }
    const Money sum = Money::FromDouble(1443.37) + Money::FromDouble(676.16) + Money::FromDouble(82.47);
    EXPECT_EQ(vatcomm::InvoiceAmountText(sum), "2202");
}

TEST(VatParameters, AnExclusionMayNotEqualAMarkingCodeExactly) {
    vatcomm::VatParameters p;
    EXPECT_FALSE(vatcomm::ExclusionsConflict(p));  // nothing chosen
    p.exclude[2] = "E1";
    p.notShown2 = "e1";
    EXPECT_FALSE(vatcomm::ExclusionsConflict(p));  // the check does not ignore case
    for (std::string vatcomm::VatParameters::*box : {&vatcomm::VatParameters::notShown1,
                                                     &vatcomm::VatParameters::notShown2,
                                                     &vatcomm::VatParameters::reverse1,
                                                     &vatcomm::VatParameters::reverse2}) {
        vatcomm::VatParameters q = p;
        q.*box = "E1";
        EXPECT_TRUE(vatcomm::ExclusionsConflict(q));
    }
}

}  // namespace
