/*
 * Reads numbers from typed or stored text, writes numbers in the program's own forms, and pads,
 * cuts and upper-cases UTF-8 text by characters. For output, FromDouble or FromMoney splits a
 * value into digit strings held in a Decimal; Round and Format then work on those digits, so
 * rounding is decimal and no locale takes part. For input, ReadTypedNumber first settles what
 * points and comma mean and then hands plain digits with a period to isam::ReadDouble. Values that
 * no amount can hold must be caught before they become a Decimal, which has no form for them.
 */
#include "core/text.h"

#include "isam/numbers.h"
#include "isam/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace core {

// The sign is set aside and applied at the end, so the slice given to ReadDouble holds only digits
// and at most one period. A second period ends the number: "1.2.3" reads as 1.2. Only blanks are
// skipped at the start, not tabs.
double LeadingNumber(const std::string &text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    double sign = 1;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') sign = -1;
        ++i;
    }
    // The digits and the decimals alone, read by the locale-free reader (an exponent is not part of it).
    const std::size_t start = i;
    const auto skipDigits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    };
    skipDigits();
    if (i < text.size() && text[i] == '.') ++i, skipDigits();
    return sign * isam::ReadDouble(std::string_view(text).substr(start, i - start));
}

namespace {

// An empty text counts as all digits. ReadTypedNumber relies on this for ".5" or "5,", where one
// side of the separator is empty.
bool AllDigits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The groups of an integer part split at its points: whether they group thousands (a first group of one
// to three digits that does not start with 0, then groups of three), or, with `unfinished`, would once
// more digits end the last group.
bool GroupsThousands(std::string_view whole, bool unfinished) {
    // With "1.234.5" the groups are "1", "234" and "5": the short last group passes only with
    // `unfinished`. An empty last group, as in "1.", passes in the same way.
    std::size_t start = 0;
    for (int group = 0;; ++group) {
        const std::size_t point = whole.find('.', start);
        // When no point is left, npos serves as the length and takes the rest of the text.
        const std::string_view digits = whole.substr(start, point == std::string_view::npos ? point : point - start);
        if (!AllDigits(digits)) return false;
        const bool last = point == std::string_view::npos;
        if (group == 0) {
            if (digits.empty() || digits.size() > 3 || digits[0] == '0') return false;
        } else if (digits.size() != 3 && !(last && unfinished && digits.size() < 3)) {
            return false;
        }
        // A text without any point is a single group and does not count as grouped.
        if (last) return group > 0;
        start = point + 1;
    }
}

// The decimals typed after the separator without the zeros that end them past the box's decimals:
// "250,00" is 250 in a box of whole numbers, "1,2300" is 1,23 in a box of two decimals.
std::string_view DecimalsKept(std::string_view fraction, int decimals) {
    // A negative count is taken as 0; cast directly it would become a huge limit and no zero would
    // be dropped.
    const std::size_t kept = static_cast<std::size_t>(std::max(decimals, 0));
    while (fraction.size() > kept && fraction.back() == '0') fraction.remove_suffix(1);
    return fraction;
}

// Does not check where the points stand, so callers must have settled that they group thousands
// before they use the result as a number.
std::string WithoutPoints(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (c != '.') digits += c;
    return digits;
}

}  // namespace

// With two decimals the mask is "#,##0.00", which shows 1234.5 as "1.234,50". The value is rounded
// to the decimals asked for: 80.6 with none shows "81".
std::string FormatTyped(double value, int decimals) {
    std::string mask = "#,##0";
    if (decimals > 0) mask += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return FormatNumber(value, mask);
}

std::string RangeMessage(double minimum, double maximum, int decimals) {
    return "Il valore deve essere compreso tra " + FormatTyped(minimum, decimals) + " e " +
           FormatTyped(maximum, decimals);
}

// The order of the tests decides the meaning. A comma settles the decimals at once; without one,
// complete groups of thousands are tried before a decimal point, so "1.234" is 1234 even in a box
// of three decimals. Unfinished groups come next, and too many decimals last. A bare {} returns
// the reading None.
TypedNumber ReadTypedNumber(std::string_view text, int decimals) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {TypedNumber::Number, 0};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const auto number = [negative](TypedNumber::Reading reading, const std::string &digits) {
        const double value = isam::ReadDouble(digits);
        // A zero stays without its sign, so "-0" gives 0 and not a negative zero.
        return TypedNumber{reading, negative && value != 0 ? -value : value};
    };
    const std::size_t comma = text.find(',');
    const std::string_view whole = text.substr(0, comma);
    if (comma != std::string_view::npos) {
        // Everything after the first comma is taken as decimals, so a second comma fails the digit
        // test. "1.234,50" with two decimals leaves "50" and "1.234", joined as "1234.50".
        const std::string_view fraction = DecimalsKept(text.substr(comma + 1), decimals);
        if (!AllDigits(fraction)) return {};
        // Tested after the zeros at the end are dropped: "12,00" passes in a box of whole numbers,
        // "12,05" does not.
        if (fraction.size() > static_cast<std::size_t>(std::max(decimals, 0))) return {TypedNumber::TooManyDecimals};
        if (whole.find('.') != std::string_view::npos && !GroupsThousands(whole, false)) return {};
        if (!AllDigits(WithoutPoints(whole))) return {};
        return number(TypedNumber::Number, WithoutPoints(whole) + "." + std::string(fraction));
    }
    const std::size_t point = whole.find('.');
    if (point == std::string_view::npos) {
        if (!AllDigits(whole)) return {};
        return number(TypedNumber::Number, std::string(whole));
    }
    if (GroupsThousands(whole, false)) return number(TypedNumber::Number, WithoutPoints(whole));
    const std::string_view before = whole.substr(0, point), typedAfter = whole.substr(point + 1);
    // Exactly three digits after the point keep their zeros. Otherwise "0.500" with two decimals
    // would shrink to "0.50" and be accepted, although three digits after a point are reserved for
    // thousands.
    const std::string_view after = typedAfter.size() == 3 ? typedAfter : DecimalsKept(typedAfter, decimals);
    // One point not followed by exactly three digits: the decimal separator.
    if (AllDigits(before) && AllDigits(after) && after.size() != 3 &&
        after.size() <= static_cast<std::size_t>(std::max(decimals, 0)))
        return number(TypedNumber::Number, std::string(before) + "." + std::string(after));
    // Tried before the refusal below: "1.5" in a box of whole numbers may still become "1.500", so
    // it is unfinished and not one decimal too many.
    if (GroupsThousands(whole, true)) {
        std::string digits = WithoutPoints(whole);
        // Fills the last group to three digits: "1.234.5" has one digit after its last point, so
        // two zeros make 1234500.
        digits.append(3 - (whole.size() - whole.rfind('.') - 1), '0');
        return number(TypedNumber::Unfinished, digits);
    }
    if (AllDigits(before) && AllDigits(after) && after.size() != 3) return {TypedNumber::TooManyDecimals};
    return {};
}

std::string ListText(const std::vector<std::string> &items) {
    std::string text;
    // The first item is tested before the last, so a list of one item gets no " e " in front.
    for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : i + 1 == items.size() ? " e " : ", ") + items[i];
    return text;
}

std::string TrimBlanks(const std::string &text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

// Upper case of one character of the Latin-1 Supplement and Latin Extended-A blocks, ASCII included;
// 0 for the letters whose upper case is two characters (handled by the caller).
char32_t UpperLetter(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Above ASCII, nothing below the micro sign has an upper case to give, and characters past
    // Latin Extended-A are left alone.
    if (c < 0xB5 || c > 0x17F) return c;
    if (c == 0xB5) return 0x39C;  // micro sign: Greek capital mu
    if (c == 0xDF || c == 0x149) return 0;
    if (c < 0xE0) return c;
    // Lower case lies 32 above upper case here, except for the division sign, which stands among
    // the letters and has no case.
    if (c <= 0xFE) return c == 0xF7 ? c : c - 32;
    if (c == 0xFF) return 0x178;
    // The dotless i must leave before the parity rule, which would turn it into the dotted capital
    // at 0x130.
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    if (c == 0x138 || c == 0x178) return c;
    // Upper and lower case are neighbours in this block, but which of them is odd changes between
    // ranges: 0x101 is lower case and gives 0x100, while in the other ranges the even 0x13A gives
    // 0x139.
    const bool oddLower = c <= 0x137 || (c >= 0x14A && c <= 0x177);
    return (c % 2 == 1) == oddLower ? c - 1 : c;
}

}  // namespace

std::string UpperCase(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = isam::NextCodePoint(text, i);
        // A character from 0x80 up takes at least two bytes in UTF-8, so one that advanced by a
        // single byte was not a valid sequence. Encoding its value again would change the text.
        if (c >= 0x80 && i - start == 1) {  // not UTF-8: the byte as it is
            out += text[start];
            continue;
        }
        // The two letters that become two characters are written here, so the 0 that UpperLetter
        // returns for them never reaches the output.
        if (c == 0xDF) {
            out += "SS";
        } else if (c == 0x149) {
            isam::AppendUtf8(out, 0x2BC);
            out += 'N';
        } else {
            isam::AppendUtf8(out, UpperLetter(c));
        }
    }
    return out;
}

std::string PadRight(const std::string &text, std::size_t width) {
    std::size_t characters = 0;
    // NextCodePoint moves the index, and the loop counts one character for each move. "perché" has
    // seven bytes but six characters, so a width of 8 adds two blanks.
    for (std::size_t i = 0; i < text.size(); ++characters) isam::NextCodePoint(text, i);
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

namespace {

// The byte length of the first `width` characters of the text, and how many characters it has in all.
std::pair<std::size_t, std::size_t> CharacterSpan(const std::string &text, std::size_t width) {
    std::size_t characters = 0, bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        isam::NextCodePoint(text, i);
        // The byte position stops at the end of the last character that fits while the count goes
        // on to the end of the text. For "perché" and a width of 5 the result is 5 bytes and 6
        // characters.
        if (characters < width) bytes = i;
    }
    return {bytes, characters};
}

}  // namespace

std::string LeftField(const std::string &text, std::size_t width) {
    const auto [bytes, characters] = CharacterSpan(text, width);
    // The cut falls at a character's end, so an accented letter is never split.
    return characters >= width ? text.substr(0, bytes) : text + std::string(width - characters, ' ');
}

std::string RightField(const std::string &text, std::size_t width) {
    const std::size_t characters = CharacterSpan(text, width).second;
    // A figure exactly as wide as the field gets no blank; only a longer one gets the single blank
    // in front.
    return characters > width ? " " + text : std::string(width - characters, ' ') + text;
}

std::string NumberText(std::int64_t n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

namespace {

// A non-negative decimal number as its integer digits and its fraction digits.
struct Decimal {
    bool negative = false;
    std::string whole;     // no leading zeros; "" for zero
    std::string fraction;  // no trailing zeros needed
};

// Up to 15 significant digits of a double, as the program shows doubles.
Decimal FromDouble(double value) {
    Decimal d;
    // Zero, the infinities and NaN all give the empty Decimal, which NumberText writes as " 0".
    // FormatNumber therefore has to test the range before coming here.
    if (!std::isfinite(value) || value == 0) return d;
    d.negative = value < 0;
    // One digit before the period and 14 after it make the 15 significant digits. 1234.5 gives the
    // digits "12345" followed by zeros and exponent 3, so four digits belong before the decimal
    // point.
    const std::string buf = isam::DoubleText(std::fabs(value), std::chars_format::scientific, 14);  // d.ddd…de±XX
    const std::size_t e = buf.find('e');
    std::string digits;
    for (char c : buf.substr(0, e))
        if (c != '.') digits += c;
    const int exponent = std::atoi(buf.c_str() + e + 1);
    const int point = exponent + 1;  // digits before the decimal point
    // Below 1 the missing places become zeros: 0.05 has exponent -2 and point -1, so one zero goes
    // before the digits and the fraction starts "05".
    if (point <= 0) {
        d.fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        // With 15 or more whole places the digits run out, and zeros fill the rest.
        d.whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        d.whole = digits.substr(0, static_cast<std::size_t>(point));
        d.fraction = digits.substr(static_cast<std::size_t>(point));
    }
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    while (!d.whole.empty() && d.whole.front() == '0') d.whole.erase(0, 1);
    return d;
}

Decimal FromMoney(Money m) {
    Decimal d;
    std::int64_t u = m.units();
    d.negative = u < 0;
    // Negated as unsigned, because the most negative 64-bit value has no positive counterpart and
    // negating it as signed would overflow.
    const std::uint64_t a = u < 0 ? 0 - static_cast<std::uint64_t>(u) : static_cast<std::uint64_t>(u);
    // A unit is a ten-thousandth: 12345 units are 1 and 2345, that is 1.2345.
    const std::uint64_t whole = a / 10000, frac = a % 10000;
    if (whole) d.whole = std::to_string(whole);
    char buf[8];
    // The padding keeps the zeros after the decimal point: a rest of 500 units is "0500", so .05
    // and not .5.
    std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(frac));
    d.fraction = buf;
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    return d;
}

// Rounds to `decimals` places, half away from zero.
void Round(Decimal &d, std::size_t decimals) {
    if (d.fraction.size() <= decimals) return;
    const bool up = d.fraction[decimals] >= '5';
    d.fraction.resize(decimals);
    if (!up) return;
    // Whole and fraction are joined so that a carry can cross the decimal point. 9.996 at two
    // places becomes "999", then "000", and the inserted 1 makes "1000", split again into "10" and
    // "00".
    std::string all = d.whole + d.fraction;
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') all[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) all.insert(0, "1");
    else ++all[static_cast<std::size_t>(i)];
    d.whole = all.substr(0, all.size() - decimals);
    d.fraction = all.substr(all.size() - decimals);
    while (!d.whole.empty() && d.whole.front() == '0') d.whole.erase(0, 1);
}

// In the integer part only '0' and ',' count: '#' sets no limit, so a number wider than its mask
// is shown whole, and one comma anywhere groups all the thousands. "###,###,##0.00" thus means at
// least one whole digit and exactly two decimals. With "###" a zero gives an empty text.
std::string Format(Decimal d, std::string_view mask) {
    const auto point = mask.find('.');
    const std::string_view intMask = mask.substr(0, point);
    const std::string_view fracMask = point == std::string_view::npos ? std::string_view() : mask.substr(point + 1);
    std::size_t minWhole = 0, minFrac = 0, maxFrac = 0;
    bool group = false;
    for (char c : intMask) {
        if (c == '0') ++minWhole;
        if (c == ',') group = true;
    }
    for (char c : fracMask) {
        if (c == '0') ++minFrac, ++maxFrac;
        if (c == '#') ++maxFrac;
    }
    // Rounding must come before the zeros are trimmed or added, since a carry can leave new zeros
    // at the end.
    Round(d, maxFrac);
    while (d.fraction.size() > minFrac && d.fraction.back() == '0') d.fraction.pop_back();
    while (d.fraction.size() < minFrac) d.fraction += '0';
    std::string whole = d.whole;
    if (whole.size() < minWhole) whole.insert(0, minWhole - whole.size(), '0');
    if (group) {
        std::string grouped;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A point goes before a digit when the digits left are a multiple of three: in
            // "1234567" before the 2 and before the 5.
            if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
            grouped += whole[i];
        }
        whole = grouped;
    }
    std::string out = whole;
    if (!d.fraction.empty()) out += "," + d.fraction;
    // Tested on the rounded digits, so -0.001 with two decimals shows "0,00" without a minus sign.
    const bool zero = d.whole.empty() && d.fraction.find_first_not_of('0') == std::string::npos;
    if (d.negative && !zero) out.insert(0, "-");
    return out;
}

}  // namespace

std::string NumberText(double value) {
    Decimal d = FromDouble(value);
    // The whole part of a value below 1 is empty and is not filled, which gives " .5"; only a text
    // with no digits at all becomes "0".
    std::string out = d.whole;
    if (!d.fraction.empty()) out += "." + d.fraction;
    if (out.empty()) out = "0";
    return (d.negative ? "-" : " ") + out;
}

std::string FormatNumber(double value, std::string_view mask) {
    // Tested first because FromDouble would turn an infinity or a NaN into an ordinary zero.
    if (!isam::NumberFits(value)) return OutOfRangeMark(mask);
    return Format(FromDouble(value), mask);
}

std::string FormatNumber(Money value, std::string_view mask) {
    // The mark is chosen before the units are read, so an amount out of range never appears as
    // digits.
    if (value.outOfRange()) return OutOfRangeMark(mask);
    return Format(FromMoney(value), mask);
}

// Counts every character of the mask, separators included: "#0.00" gives five asterisks.
std::string OutOfRangeMark(std::string_view mask) { return std::string(mask.size(), '*'); }

}  // namespace core
