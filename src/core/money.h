// The money type of the program's computations: a 64-bit count of ten-thousandths of a euro. A double
// enters it rounded to the nearest ten-thousandth, an exact half going to the even neighbour; sums and
// differences are exact.
#pragma once

#include <cmath>
#include <compare>
#include <cstdint>

namespace core {

class Money {
public:
    constexpr Money() = default;

    // The exact value of the double, rounded to the nearest ten-thousandth; an exact half goes to the
    // even neighbour.
    static Money FromDouble(double value) {
        const double p = value * 10000.0;
        const double residual = std::fma(value, 10000.0, -p);   // value * 10000 == p + residual exactly
        double r = std::nearbyint(p);                            // ties to even
        const double below = std::floor(p);
        if (p - below == 0.5 && residual != 0) r = residual > 0 ? below + 1 : below;   // not a true tie
        Money m;
        m.units_ = static_cast<std::int64_t>(r);
        return m;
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
    std::int64_t units_ = 0;
};

}  // namespace core
