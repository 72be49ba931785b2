// Number texts and format masks, shown the Italian way whatever the machine's locale.
#include "core/money.h"
#include "core/text.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberText, DigitsAfterOneBlankOrTheMinusSign) {
    EXPECT_EQ(core::NumberText(13), " 13");
    EXPECT_EQ(core::NumberText(-5), "-5");
    EXPECT_EQ(core::NumberText(0), " 0");
    EXPECT_EQ(core::NumberText(22.0), " 22");
    EXPECT_EQ(core::NumberText(10.5), " 10.5");
    EXPECT_EQ(core::NumberText(0.5), " .5");
    EXPECT_EQ(core::NumberText(-4.0), "-4");
    EXPECT_EQ(core::NumberText(0.1 + 0.2), " .3");   // fifteen significant digits
}

TEST(FormatNumber, MasksWithItalianSeparators) {
    struct Case {
        double value;
        const char *mask;
        const char *text;
    };
    const Case cases[] = {
        {7, "00000000", "00000007"},        {51, "00000", "00051"},
        {1234.5, "###,###,##0.00", "1.234,50"},
        {1234567.891, "###,###,##0.00", "1.234.567,89"},
        {0, "###,###,##0.00", "0,00"},      {-1234.5, "###,##0.00", "-1.234,50"},
        {0.005, "#0.00", "0,01"},           {1.005, "#0.00", "1,01"},
        {2.5, "##0", "3"},                  {-2.5, "##0", "-3"},
        {80, "###", "80"},                  {0, "###", ""},
        {-0.001, "#0.00", "0,00"},          {999.995, "###,##0.00", "1.000,00"},
        {12.3, "######0.00", "12,30"},      {5, "00", "05"},
    };
    for (const auto &c : cases) EXPECT_EQ(core::FormatNumber(c.value, c.mask), c.text) << c.value << " " << c.mask;
}

TEST(Money, DoublesEnterAtTheNearestTenThousandthWithTiesToEven) {
    EXPECT_EQ(core::Money::FromDouble(0.03125).units(), 312);    // exactly 312.5: to the even
    EXPECT_EQ(core::Money::FromDouble(0.09375).units(), 938);    // exactly 937.5
    EXPECT_EQ(core::Money::FromDouble(-0.03125).units(), -312);
    EXPECT_EQ(core::Money::FromDouble(0.00015).units(), 1);      // the double lies below the half
    EXPECT_EQ(core::Money::FromDouble(1234567.89).units(), 12345678900);
    EXPECT_EQ(core::Money::FromDouble(-1.0051).units(), -10051);
    EXPECT_EQ(core::Money::FromDouble(333.3366666).units(), 3333367);
    EXPECT_EQ(core::Money::FromUnits(-10051).floorToCent().units(), -10100);
    EXPECT_EQ(core::Money::FromUnits(10051).floorToCent().units(), 10000);
    EXPECT_EQ(core::FormatNumber(core::Money::FromUnits(12345678), "###,###,##0.00"), "1.234,57");
    EXPECT_EQ(core::FormatNumber(core::Money::FromUnits(-5), "#0.00"), "0,00");
}

}  // namespace
