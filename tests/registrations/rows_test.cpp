// The amounts of a row: its VAT to the cent, and a gross amount split into taxable amount and VAT.
#include "registrations/rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

using core::Money;

TEST(RowVat, IsRoundedHalfACentUpInTheMoneyType) {
    const struct {
        double taxable, rate, vat;
    } cases[] = {
        {100.00, 22, 22.00}, {123.45, 22, 27.16}, {1.11, 22, 0.24}, {2.50, 21, 0.53},     {4.45, 10, 0.45},
        {10.05, 10, 1.01},   {-10.05, 10, -1.00}, {0.02, 22, 0.00}, {-10.051, 10, -1.01}, {0, 22, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(registrations::RowVat(c.taxable, c.rate), Money::FromDouble(c.vat)) << c.taxable << " at " << c.rate;
}

// The split of a gross amount in whole cents: the taxable part rounded to the cent (half a cent up, as
// floor(x + 1/2)), its VAT rounded the same way, and the cent moved to the VAT when the two overshoot.
std::pair<std::int64_t, std::int64_t> SplitInCents(std::int64_t gross, std::int64_t rate) {
    const auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); };
    const std::int64_t taxable = floorDiv(200 * gross + (100 + rate), 2 * (100 + rate));
    const std::int64_t vat = floorDiv(2 * taxable * rate + 100, 200);
    if (taxable + vat - gross == 1) return {gross - vat, vat};
    return {taxable, gross - taxable};
}

TEST(SplitGross, AgreesWithTheSplitInWholeCentsFromMinus50To50) {
    for (const int rate : {4, 5, 10, 22}) {
        for (std::int64_t gross = -5000; gross <= 5000; ++gross) {
            const auto split = registrations::SplitGross(static_cast<double>(gross) / 100, rate);
            const auto [taxable, vat] = SplitInCents(gross, rate);
            ASSERT_EQ(split.taxable.units(), taxable * 100) << gross << " cents at " << rate;
            ASSERT_EQ(split.vat.units(), vat * 100) << gross << " cents at " << rate;
        }
    }
}

TEST(SplitGross, HalfACentOfVatGoesUpAndTakesTheCentFromTheTaxablePart) {
    const struct {
        double gross, rate, taxable, vat;
    } cases[] = {{3.04, 5, 2.89, 0.15},       {7.01, 22, 5.74, 1.27},     {-3.04, 5, -2.90, -0.14},
                 {122.00, 22, 100.00, 22.00}, {100.00, 22, 81.97, 18.03}, {90.03, 22, 73.79, 16.24},
                 {0.30, 22, 0.24, 0.06}};
    for (const auto &c : cases) {
        const auto split = registrations::SplitGross(c.gross, c.rate);
        EXPECT_EQ(split.taxable.units(), Money::FromDouble(c.taxable).units()) << c.gross << " at " << c.rate;
        EXPECT_EQ(split.vat.units(), Money::FromDouble(c.vat).units()) << c.gross << " at " << c.rate;
    }
}

}  // namespace
