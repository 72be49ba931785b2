// The pieces of the report lines: widths in characters, cut texts, whole amounts, rates.
#include "vat/lines.h"

#include <gtest/gtest.h>

namespace {

TEST(VatLinesTest, ColumnsCountCharactersAndNeverGoNegative) {
    EXPECT_EQ(vat::Rule(3), "¯¯¯");
    EXPECT_EQ(vat::TextColumn("Perché", 8), "Perché  ");   // eight characters, nine bytes
    EXPECT_EQ(vat::TextColumn("Esente articolo 10 lungo", 15), "Esente articolo");
    EXPECT_EQ(vat::AmountColumn("1,00", 6), "  1,00");
    // An amount that fills its column stays in it; a longer one is never cut and never touches the
    // column before it.
    EXPECT_EQ(vat::AmountColumn("1,00", 4), "1,00");
    EXPECT_EQ(vat::AmountColumn("123.456.789.012,00", 14), " 123.456.789.012,00");
}

TEST(VatLinesTest, AmountsAndRates) {
    EXPECT_EQ(vat::AmountText(vat::StoredAmount(1234.5)), "1.234,50");
    EXPECT_EQ(vat::AmountText(vat::StoredAmount(-1234.5)), "-1.234,50");
    EXPECT_EQ(vat::AmountText(vat::StoredAmount(1.005)), "1,01");
    EXPECT_EQ(vat::AmountOrBlank(core::Money()), "");
    EXPECT_EQ(vat::AmountOrBlank(core::Money(), "######0.00"), "");
    EXPECT_EQ(vat::RateText(22), "22");
    EXPECT_EQ(vat::RateText(12.5), "12.5");
}

}  // namespace
