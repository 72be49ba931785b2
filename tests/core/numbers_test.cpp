// Numbers to text and back give the same texts and values under the C locale and under the locales with
// a decimal comma: no conversion of the program reads the process locale.
#include "core/money.h"
#include "core/text.h"
#include "isam/numbers.h"
#include "locales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Conversion {
    const char *what;
    std::string text;
    const char *expected;
};

// The table, converted under the process locale of the moment.
std::vector<Conversion> Conversions() {
    const char *amount = "###,###,##0.00";
    // What ReadDouble reads of a text, and how many characters.
    const auto read = [](const char *text) {
        std::size_t used = 0;
        const double value = isam::ReadDouble(text, &used);
        return isam::DoubleText(value) + " " + std::to_string(used);
    };
    return {
        {"amount with decimals", core::FormatNumber(1234.5, amount), "1.234,50"},
        {"VAT at 22%", core::FormatNumber(271.59, amount), "271,59"},
        {"total", core::FormatNumber(1506.09, amount), "1.506,09"},
        {"whole amount", core::FormatNumber(2000.0, amount), "2.000,00"},
        {"zero", core::FormatNumber(0.0, amount), "0,00"},
        {"smallest amount", core::FormatNumber(-99999999.99, amount), "-99.999.999,99"},
        {"largest amount", core::FormatNumber(999999999.99, amount), "999.999.999,99"},
        {"money sum", core::FormatNumber(core::Money::FromDouble(19800200.0), amount), "19.800.200,00"},
        {"month December", core::FormatNumber(12.0, "00"), "12"},
        {"month December stored", core::NumberText(12.0), " 12"},
        {"rate 22 stored", core::NumberText(22.0), " 22"},
        {"rate 4,5 stored", core::NumberText(4.5), " 4.5"},
        {"negative stored", core::NumberText(-0.5), "-.5"},
        {"rate 4,5 read", isam::DoubleText(core::LeadingNumber(" 4.5")), "4.5"},
        {"amount read", isam::DoubleText(core::LeadingNumber("1234.5")), "1234.5"},
        {"shortest", isam::DoubleText(271.59), "271.59"},
        {"whole digits", isam::DoubleText(19800200.0, std::chars_format::fixed, 0), "19800200"},
        {"seven digits", isam::DoubleText(10.5, std::chars_format::general, 7), "10.5"},
        {"read with exponent", read(" -4.5e1kg"), "-45 7"},
        {"a comma ends the number", read("1234,5"), "1234 4"},
        {"too large", read("-1e999"), "-inf 6"},
        {"too small", read("1e-999"), "0 6"},
        {"not a number", read(" ,5"), "0 0"},
    };
}

TEST(NumberConversions, GiveTheSameTextsAndValuesUnderEveryLocale) {
    for (const char *name : testsupport::kNumberLocales) {
        SCOPED_TRACE(name);
        testsupport::ProcessLocale locale(name);
        ASSERT_TRUE(locale.ok());
        // The locale is in force: the C library would write a comma.
        ASSERT_EQ(std::string(std::localeconv()->decimal_point), std::string(name) == "C" ? "." : ",");
        for (const Conversion &c : Conversions()) EXPECT_EQ(c.text, c.expected) << c.what;
    }
}

}  // namespace
