// The money type of the program's computations: a 64-bit count of ten-thousandths of a euro. A double
// enters it rounded to the nearest ten-thousandth, an exact half going to the even neighbour; sums and
// differences are exact.
#pragma once

#include "isam/numbers.h"

#include <cmath>
#include <compare>
#include <cstdint>
#include <optional>

namespace core {

class Money {
public:
    constexpr Money() = default;

    // The exact value of the double, rounded to the nearest ten-thousandth (an exact half goes to the
    // even neighbour); none when no amount holds it: a NaN, an infinity, or a value beyond what the
    // count holds (isam::NumberFits). Every number read from an archive fits: the archive library
    // reads a stored number beyond as damage (105), reported with its archive.
    static std::optional<Money> FromDoubleIfFits(double value) {
        if (!isam::NumberFits(value)) return std::nullopt;
        return Rounded(value);
    }
    // As FromDoubleIfFits, for a double that fits. One that does not (a computation gone past every
    // amount) gives the amount nearest to it, and a NaN zero: never an undefined conversion.
    static Money FromDouble(double value) {
        if (const auto fits = FromDoubleIfFits(value)) return *fits;
        return value > 0 ? Rounded(isam::kLargestNumber) : value < 0 ? Rounded(-isam::kLargestNumber) : Money();
    }
    static constexpr Money FromUnits(std::int64_t tenThousandths) {
        Money m;
        m.units_ = tenThousandths;
        return m;
    }
    static constexpr Money FromCents(std::int64_t cents) { return FromUnits(cents * 100); }

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / 10000.0; }

    // Rounded down to the cent (toward minus infinity).
    constexpr Money floorToCent() const {
        std::int64_t q = units_ / 100;
        if (units_ % 100 != 0 && units_ < 0) --q;
        return FromUnits(q * 100);
    }
    // To the cent, from half a cent upwards the cent goes up (toward plus infinity, negative amounts
    // too): floor(100 × V + 0.5) ÷ 100, exactly.
    constexpr Money toCentHalfUp() const { return (*this + FromUnits(50)).floorToCent(); }
    // The whole euros toward minus infinity, as Int does.
    constexpr Money floorToUnit() const {
        std::int64_t q = units_ / 10000;
        if (units_ % 10000 != 0 && units_ < 0) --q;
        return FromUnits(q * 10000);
    }

    constexpr Money operator+(Money o) const { return FromUnits(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return FromUnits(units_ - o.units_); }
    constexpr Money operator-() const { return FromUnits(-units_); }
    constexpr Money &operator+=(Money o) {
        units_ += o.units_;
        return *this;
    }
    constexpr Money &operator-=(Money o) {
        units_ -= o.units_;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    // The double, within ±isam::kLargestNumber, to the nearest ten-thousandth: its product by 10000 stays
    // below 2^63, whatever it rounds to.
    static Money Rounded(double value) {
        const double p = value * 10000.0;
        const double residual = std::fma(value, 10000.0, -p);   // value * 10000 == p + residual exactly
        double r = std::nearbyint(p);                            // ties to even
        const double below = std::floor(p);
        if (p - below == 0.5 && residual != 0) r = residual > 0 ? below + 1 : below;   // not a true tie
        return FromUnits(static_cast<std::int64_t>(r));
    }

    std::int64_t units_ = 0;
};

}  // namespace core
