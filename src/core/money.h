// The money type of the program's computations: a 64-bit count of ten-thousandths of a euro, within
// ±isam::kLargestNumber, the range of every number field. A double enters it rounded to the nearest
// ten-thousandth, an exact half going to the even neighbour; sums and differences are exact. A sum or a
// difference that passes the range is no amount: it is out of range, keeps the sign it would have had,
// and every sum or difference made with it stays out of range, so that a total is never wrapped or
// turned; the formatting shows it as a mark (core::FormatNumber), and it never reaches an archive.
#pragma once

#include "isam/numbers.h"

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

namespace core {

class Money {
public:
    // The largest count an amount holds: isam::kLargestNumber in ten-thousandths.
    static constexpr std::int64_t kLargestUnits = 9'223'372'036'854'775'000;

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
    // amount) is out of range with its sign, and a NaN zero: never an undefined conversion.
    static Money FromDouble(double value) {
        if (const auto fits = FromDoubleIfFits(value)) return *fits;
        return value > 0 ? OutOfRange(1) : value < 0 ? OutOfRange(-1) : Money();
    }
    // A count beyond ±kLargestUnits is out of range.
    static constexpr Money FromUnits(std::int64_t tenThousandths) {
        if (tenThousandths > kLargestUnits) return OutOfRange(1);
        if (tenThousandths < -kLargestUnits) return OutOfRange(-1);
        Money m;
        m.units_ = tenThousandths;
        return m;
    }
    static constexpr Money FromCents(std::int64_t cents) { return FromUnits(cents * 100); }

    // Whether a sum passed the range. Its sign stays known (units() beyond ±kLargestUnits, so that it
    // compares above or below every amount) unless two such sums of opposite signs met (units() 0).
    constexpr bool outOfRange() const { return outOfRange_; }
    constexpr std::int64_t units() const { return units_; }
    // Out of range: an infinity of its sign (a NaN when its sign is not known), which no number field
    // takes and the formatting shows as the mark.
    double toDouble() const {
        if (outOfRange_)
            return units_ > 0   ? std::numeric_limits<double>::infinity()
                   : units_ < 0 ? -std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::quiet_NaN();
        return static_cast<double>(units_) / 10000.0;
    }

    // Rounded down to the cent (toward minus infinity). An amount out of range stays so.
    constexpr Money floorToCent() const {
        if (outOfRange_) return *this;
        std::int64_t q = units_ / 100;
        if (units_ % 100 != 0 && units_ < 0) --q;
        return FromUnits(q * 100);
    }
    // To the cent, from half a cent upwards the cent goes up (toward plus infinity, negative amounts
    // too): floor(100 × V + 0.5) ÷ 100, exactly.
    constexpr Money toCentHalfUp() const { return (*this + FromUnits(50)).floorToCent(); }
    // The whole euros toward minus infinity, as Int does.
    constexpr Money floorToUnit() const {
        if (outOfRange_) return *this;
        std::int64_t q = units_ / 10000;
        if (units_ % 10000 != 0 && units_ < 0) --q;
        return FromUnits(q * 10000);
    }

    // Exact within the range; past it, out of range with the sign of the exact result.
    constexpr Money operator+(Money o) const {
        if (outOfRange_ || o.outOfRange_) {
            const int sign = outOfRange_ && o.outOfRange_ ? (Sign() == o.Sign() ? Sign() : 0)
                             : outOfRange_                ? Sign()
                                                          : o.Sign();
            return OutOfRange(sign);
        }
        std::int64_t sum = 0;
        if (__builtin_add_overflow(units_, o.units_, &sum)) return OutOfRange(Sign());   // both of one sign
        return FromUnits(sum);
    }
    constexpr Money operator-() const {
        Money m = *this;
        m.units_ = -units_;   // within ±INT64_MAX whatever the state
        return m;
    }
    constexpr Money operator-(Money o) const { return *this + -o; }
    constexpr Money &operator+=(Money o) { return *this = *this + o; }
    constexpr Money &operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    static constexpr Money OutOfRange(int sign) {
        Money m;
        m.units_ = sign > 0 ? std::numeric_limits<std::int64_t>::max()
                   : sign < 0 ? -std::numeric_limits<std::int64_t>::max()
                              : 0;
        m.outOfRange_ = true;
        return m;
    }
    constexpr int Sign() const { return units_ > 0 ? 1 : units_ < 0 ? -1 : 0; }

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
    bool outOfRange_ = false;
};

static_assert(Money::kLargestUnits / 10000.0 <= isam::kLargestNumber &&
              Money::kLargestUnits / 10000.0 + 1 > isam::kLargestNumber);

}  // namespace core
