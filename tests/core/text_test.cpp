// Number texts and format masks, shown the Italian way whatever the machine's locale; upper case and
// padding of UTF-8 texts.
#include "core/text.h"
#include "core/encoding.h"
#include "core/money.h"
#include "core/textlines.h"

#include <QString>
#include <cmath>
#include <limits>

#include <sstream>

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
    EXPECT_EQ(core::NumberText(0.1 + 0.2), " .3");  // fifteen significant digits
}

// A typed number reads as its text shows it, or as nothing: never as another number.
TEST(ReadTypedNumber, PointsGroupThousandsOrStandForTheDecimalCommaButNeverBoth) {
    using R = core::TypedNumber;
    const struct Case {
        const char *text;
        int decimals;
        R::Reading reading;
        double value;
    } cases[] = {
        {"1234.50", 2, R::Number, 1234.5},   {"1.234,50", 2, R::Number, 1234.5},  {"1.234", 2, R::Number, 1234},
        {"0.5", 2, R::Number, 0.5},          {"10.5", 1, R::Number, 10.5},        {" 1234,5 ", 2, R::Number, 1234.5},
        {"1.234.567,5", 2, R::Number, 1234567.5}, {"1.234.567", 0, R::Number, 1234567}, {"-1.234,5", 2, R::Number, -1234.5},
        {"-0.25", 2, R::Number, -0.25},      {".5", 1, R::Number, 0.5},           {"12.", 2, R::Number, 12},
        {"12,", 2, R::Number, 12},           {"", 2, R::Number, 0},               {"-", 2, R::Number, 0},
        {",", 2, R::Number, 0},              {"1.234", 3, R::Number, 1234},       {"12.5", 1, R::Number, 12.5},
        // zeros past the decimals say nothing: a whole amount typed with its cents
        {"250,00", 0, R::Number, 250},       {"250.00", 0, R::Number, 250},       {"1.234,0", 0, R::Number, 1234},
        {"1,2300", 2, R::Number, 1.23},      {"250,", 0, R::Number, 250},
        // more digits will make these thousands grouped by points; their smallest such number
        {"1.234.5", 2, R::Unfinished, 1234500}, {"1.23", 1, R::Unfinished, 1230}, {"1.2", 0, R::Unfinished, 1200},
        {"12.34", 0, R::Unfinished, 12340},
        // a decimal too many
        {"1,234", 2, R::TooManyDecimals, 0}, {"1,5", 0, R::TooManyDecimals, 0},   {"1.2345", 2, R::TooManyDecimals, 0},
        {"1234.56", 1, R::TooManyDecimals, 0}, {"1.234,567", 2, R::TooManyDecimals, 0},
        {"1234,50", 0, R::TooManyDecimals, 0}, {"99,9", 0, R::TooManyDecimals, 0}, {"1.5000", 0, R::TooManyDecimals, 0},
        // two readings, or none
        {"12.34.56", 2, R::None, 0},         {"1,2,3", 2, R::None, 0},            {"1234.567", 2, R::None, 0},
        {"0.500", 3, R::None, 0},            {"12.34,5", 2, R::None, 0},          {"€ 1.234,50", 2, R::None, 0},
        {"1e5", 2, R::None, 0},              {"1 234", 2, R::None, 0},            {"1-", 2, R::None, 0},
        {"--1", 2, R::None, 0},
    };
    for (const Case &c : cases) {
        const core::TypedNumber read = core::ReadTypedNumber(c.text, c.decimals);
        EXPECT_EQ(read.reading, c.reading) << c.text << " with " << c.decimals << " decimals";
        if (c.reading != R::None) {
            EXPECT_EQ(read.value, c.value) << c.text << " with " << c.decimals << " decimals";
        }
    }
}

TEST(FormatNumber, MasksWithItalianSeparators) {
    struct Case {
        double value;
        const char *mask;
        const char *text;
    };
    const Case cases[] = {
        {7, "00000000", "00000007"},
        {51, "00000", "00051"},
        {1234.5, "###,###,##0.00", "1.234,50"},
        {1234567.891, "###,###,##0.00", "1.234.567,89"},
        {0, "###,###,##0.00", "0,00"},
        {-1234.5, "###,##0.00", "-1.234,50"},
        {0.005, "#0.00", "0,01"},
        {1.005, "#0.00", "1,01"},
        {2.5, "##0", "3"},
        {-2.5, "##0", "-3"},
        {80, "###", "80"},
        {0, "###", ""},
        {-0.001, "#0.00", "0,00"},
        {999.995, "###,##0.00", "1.000,00"},
        {12.3, "######0.00", "12,30"},
        {5, "00", "05"},
    };
    for (const auto &c : cases) EXPECT_EQ(core::FormatNumber(c.value, c.mask), c.text) << c.value << " " << c.mask;
}

TEST(Money, DoublesEnterAtTheNearestTenThousandthWithTiesToEven) {
    EXPECT_EQ(core::Money::FromDouble(0.03125).units(), 312);  // exactly 312.5: to the even
    EXPECT_EQ(core::Money::FromDouble(0.09375).units(), 938);  // exactly 937.5
    EXPECT_EQ(core::Money::FromDouble(-0.03125).units(), -312);
    EXPECT_EQ(core::Money::FromDouble(0.00015).units(), 1);  // the double lies below the half
    EXPECT_EQ(core::Money::FromDouble(1234567.89).units(), 12345678900);
    EXPECT_EQ(core::Money::FromDouble(-1.0051).units(), -10051);
    EXPECT_EQ(core::Money::FromDouble(333.3366666).units(), 3333367);
    EXPECT_EQ(core::Money::FromUnits(-10051).floorToCent().units(), -10100);
    EXPECT_EQ(core::Money::FromUnits(10051).floorToCent().units(), 10000);
    EXPECT_EQ(core::FormatNumber(core::Money::FromUnits(12345678), "###,###,##0.00"), "1.234,57");
    EXPECT_EQ(core::FormatNumber(core::Money::FromUnits(-5), "#0.00"), "0,00");
}

// A double no amount can hold is no amount: the checked conversion says so, and the plain one gives an
// amount out of range of the double's sign (zero for a NaN) rather than an overflowing conversion.
TEST(Money, ADoubleBeyondEveryAmountIsNoAmountAndNeverOverflows) {
    const double inf = std::numeric_limits<double>::infinity();
    const double largest = 922337203685477.5;   // the largest double whose ten-thousandths fit 64 bits
    const double beyond = std::nextafter(largest, inf);
    for (const double value : {1e300, -1e300, inf, -inf, std::nan(""), beyond, -beyond, 9.3e14, 1e19})
        EXPECT_FALSE(core::Money::FromDoubleIfFits(value).has_value()) << value;
    ASSERT_TRUE(core::Money::FromDoubleIfFits(largest).has_value());
    EXPECT_GT(core::Money::FromDoubleIfFits(largest)->units(), 9223372036854770000);
    EXPECT_EQ(core::Money::FromDoubleIfFits(-largest), -*core::Money::FromDoubleIfFits(largest));
    EXPECT_EQ(core::Money::FromDoubleIfFits(-1.0051)->units(), -10051);
    EXPECT_FALSE(core::Money::FromDouble(largest).outOfRange());
    for (const double value : {1e300, beyond, inf}) {
        EXPECT_TRUE(core::Money::FromDouble(value).outOfRange()) << value;
        EXPECT_GT(core::Money::FromDouble(value), core::Money::FromDouble(largest)) << value;
        EXPECT_TRUE(core::Money::FromDouble(-value).outOfRange()) << value;
        EXPECT_LT(core::Money::FromDouble(-value), core::Money::FromDouble(-largest)) << value;
    }
    EXPECT_EQ(core::Money::FromDouble(std::nan("")), core::Money());
}

// Sums and differences are exact up to the largest amount either way; one that passes it is out of
// range with the sign of its exact result, and stays so whatever is added after, so that no total is
// ever wrapped or turned.
TEST(Money, ASumPastTheRangeIsOutOfRangeWithItsSign) {
    using core::Money;
    const Money top = Money::FromUnits(Money::kLargestUnits), cent = Money::FromCents(1);
    const Money vat = Money::FromDouble(9e14), over = vat + vat;
    struct Case {
        const char *what;
        Money result;
        int sign;   // of an out-of-range result: +1, -1, 0 when unknown; 2 for an amount in range
        std::int64_t units;   // of an amount in range
    };
    const Case cases[] = {
        {"top", top, 2, Money::kLargestUnits},
        {"top - cent + cent", top - cent + cent, 2, Money::kLargestUnits},
        {"-top", -top, 2, -Money::kLargestUnits},
        {"top + cent", top + cent, 1, 0},
        {"-top - cent", -top - cent, -1, 0},
        {"9e14 + 9e14", over, 1, 0},
        {"-9e14 - 9e14", -vat - vat, -1, 0},
        {"9e14 + 9e14 - 9e14", over - vat, 1, 0},
        {"top + top", top + top, 1, 0},   // past the 64 bits themselves
        {"-top + -top", -top + -top, -1, 0},
        {"cent - (9e14 + 9e14)", cent - over, -1, 0},
        {"over + over", over + over, 1, 0},
        {"over - over", over - over, 0, 0},
        {"over to the cent", over.toCentHalfUp().floorToUnit(), 1, 0},
        {"units past the top", Money::FromUnits(Money::kLargestUnits + 1), 1, 0},
        {"9e14 - 9e14 + cent", vat - vat + cent, 2, 100},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.result.outOfRange(), c.sign != 2) << c.what;
        if (c.sign == 2) {
            EXPECT_EQ(c.result.units(), c.units) << c.what;
            EXPECT_TRUE(isam::NumberFits(c.result.toDouble())) << c.what;
            continue;
        }
        const double d = c.result.toDouble();
        EXPECT_FALSE(isam::NumberFits(d)) << c.what;
        if (c.sign != 0) {
            EXPECT_EQ(d > 0, c.sign > 0) << c.what;
            EXPECT_EQ(c.result > top, c.sign > 0) << c.what;
            EXPECT_EQ(c.result < -top, c.sign < 0) << c.what;
        }
        Money sum = c.result;
        sum += -c.result;
        EXPECT_TRUE(sum.outOfRange()) << c.what;
    }
    Money running;
    running += vat;
    running += vat;
    running -= vat;
    EXPECT_TRUE(running.outOfRange());
}

// A figure that no amount holds is shown as the one mark, as wide as its mask, never as a figure.
TEST(FormatNumber, AFigurePastTheRangeIsTheMarkAsWideAsItsMask) {
    const core::Money over = core::Money::FromDouble(9e14) + core::Money::FromDouble(9e14);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(core::FormatNumber(over, "###,###,##0.00"), "**************");
    EXPECT_EQ(core::FormatNumber(-over, "#,###,##0.00"), "************");
    EXPECT_EQ(core::FormatNumber(over - over, "###,##0.00"), "**********");
    for (const double value : {1.8e15, -1.8e15, inf, -inf, std::nan(""), std::nextafter(922337203685477.5, inf)})
        EXPECT_EQ(core::FormatNumber(value, "###,###,##0.00"), "**************") << value;
    EXPECT_EQ(core::OutOfRangeMark("######0.00"), "**********");
    EXPECT_EQ(core::FormatNumber(core::Money::FromUnits(core::Money::kLargestUnits), "###,###,###,###,##0.0000"),
              "922.337.203.685.477,5000");
    EXPECT_EQ(core::FormatNumber(-core::Money::FromUnits(core::Money::kLargestUnits), "###,###,##0.00"),
              "-922.337.203.685.477,50");
}

TEST(UpperCase, LatinLettersAsQtUpperCasesThem) {
    struct Case {
        const char *text, *upper;
    };
    const Case cases[] = {
        {"iv", "IV"},
        {"n8 ", "N8 "},
        {"Metà perché così", "METÀ PERCHÉ COSÌ"},
        {"àèéìòù", "ÀÈÉÌÒÙ"},
        {"straße", "STRASSE"},
        {"a\xE0"
         "b",
         "A\xE0"
         "B"},  // a byte that is not UTF-8 stays
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(core::UpperCase(c.text), c.upper) << c.text;

    // Every character of the two Latin blocks, one by one.
    for (char32_t c = 1; c < 0x180; ++c) {
        const QString one = QString::fromUcs4(&c, 1);
        EXPECT_EQ(core::UpperCase(one.toStdString()), one.toUpper().toStdString())
            << std::hex << static_cast<unsigned>(c);
    }
}

TEST(UpperCaseCp1252, EveryLetterWithAOneByteCapitalAndNothingElse) {
    EXPECT_EQ(core::UpperCaseCp1252(core::Utf8ToCp1252("Città àèéìòù šœžÿ ß µ ÷ 1&a")),
              core::Utf8ToCp1252("CITTÀ ÀÈÉÌÒÙ ŠŒŽŸ ß µ ÷ 1&A"));
    EXPECT_EQ(core::UpperCaseCp1252("citt\xE0"), "CITT\xC0");
    // Each byte keeps its length and upper-cases as Qt upper-cases its character, where that is one byte.
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string upper = core::UpperCaseCp1252(byte);
        ASSERT_EQ(upper.size(), 1u);
        const QString qt = QString::fromStdString(core::Cp1252ToUtf8(byte)).toUpper();
        const std::string expected = core::Utf8ToCp1252(qt.toStdString());
        EXPECT_EQ(upper, expected.size() == 1 && expected != "?" ? expected : byte) << std::hex << b;
    }
}

TEST(Cp1252, EveryByteGoesBackAsItWasRead) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(core::Utf8ToCp1252(core::Cp1252ToUtf8(all)), all);
    EXPECT_EQ(core::Utf8ToCp1252("\u20AC \u0080 \u0100"), "\x80 ? ?");  // U+0080 is no byte: 0x80 is the euro
}

TEST(LineReader, LinesEndsAndTheBound) {
    std::istringstream in("ab\r\nc\rd\n\r\n" + std::string(10'000'000, 'x') + "\r\nlast");
    core::LineReader reader(in, 5);
    using End = core::LineReader::End;
    struct Expected {
        std::string text;
        End end;
        bool tooLong;
    };
    const Expected expected[] = {{"ab", End::CrLf, false}, {"c", End::Cr, false},     {"d", End::Lf, false},
                                 {"", End::CrLf, false},   {"xxxxx", End::None, true}, {"last", End::None, false}};
    core::LineReader::Line line;
    for (const Expected &e : expected) {
        ASSERT_TRUE(reader.Next(line)) << e.text;
        EXPECT_EQ(line.text, e.text);
        EXPECT_EQ(line.end, e.end) << e.text;
        EXPECT_EQ(line.tooLong, e.tooLong) << e.text;
    }
    EXPECT_FALSE(reader.Next(line));
    EXPECT_FALSE(reader.failed());
}

TEST(PadRight, CountsCharactersNotBytes) {
    EXPECT_EQ(core::PadRight("Affitti", 10), "Affitti   ");
    EXPECT_EQ(core::PadRight("Attività", 10), "Attività  ");
    EXPECT_EQ(core::PadRight("Troppo lungo", 6), "Troppo lungo");
    EXPECT_EQ(core::PadRight("", 2), "  ");
}

// A text column is cut at its width. A figure never is: one that fits its column ends at the column's
// end, and only a longer one is kept whole after one blank.
TEST(FixedWidthFields, CutTextsButKeepFiguresWholeAfterABlank) {
    EXPECT_EQ(core::LeftField("Attività", 10), "Attività  ");
    EXPECT_EQ(core::LeftField("Attività varie", 8), "Attività");
    EXPECT_EQ(core::LeftField("", 3), "   ");
    const struct {
        const char *text;
        std::size_t width;
        const char *field;
    } cases[] = {
        {"1.000,00", 10, "  1.000,00"},
        {"città", 6, " città"},
        {"1.000,00", 9, " 1.000,00"},
        {"1.000,00", 8, "1.000,00"},   // a figure that fills its column stays in it
        {"99.999.999,99", 13, "99.999.999,99"},
        {"123.456.789,12", 13, " 123.456.789,12"},
        {"-99.999.999,99", 10, " -99.999.999,99"},
        {"", 4, "    "},
    };
    for (const auto &c : cases) EXPECT_EQ(core::RightField(c.text, c.width), c.field) << c.text << " in " << c.width;
}

}  // namespace
