// Text forms of numbers shared by the whole program. Numbers are shown the Italian way (1.234,50)
// whatever the machine's locale.
#pragma once

#include "core/money.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A whole number as the program writes it without a format: its digits after one blank, or after the
// minus sign for a negative number (13 -> " 13", -5 -> "-5").
std::string NumberText(std::int64_t n);
inline std::string NumberText(int n) { return NumberText(static_cast<std::int64_t>(n)); }

// A double the same way, with a period before any decimals and at most 15 significant digits
// (22 -> " 22", 10.5 -> " 10.5", 0.5 -> " .5", -4 -> "-4").
std::string NumberText(double d);

// The number at the start of a text, as the program reads numbers stored as text: blanks skipped, an
// optional sign, digits, a period and decimals, up to the first other character (" -12.5kg" -> -12.5); a
// text that does not start with a number reads as 0.
double LeadingNumber(const std::string &text);

// How a number typed into an entry box reads, the Italian way: an optional leading minus, digits, points
// that group thousands, a comma before at most `decimals` decimals; blanks at either end do not count.
// Where no comma is typed and the box has decimals, a point not followed by exactly three digits is the
// decimal separator ("1234.50" is 1234.5, "0.5" is 0.5), while points that stand before groups of three
// digits group thousands ("1.234", "1.234.567,5"; the first group has one to three digits and does not
// start with 0). A text that reads two ways or none ("1.234.5", "12.34.56", "1,2,3", "0.500", a decimal
// too many) reads as nothing; so does any other character. A text without a digit ("", "-", ",") is 0.
//   Number      the text reads as `value`
//   Unfinished  it reads as nothing yet, but more digits typed at its end make it a number of thousands
//               grouped by points ("1.234.5"); `value` is the smallest such number ("1.234.500")
//   TooManyDecimals  it reads as nothing: more digits follow its decimal separator than `decimals`
//               ("1,234" or "1.2345" with two decimals; any comma with none)
//   None        it reads as nothing otherwise
struct TypedNumber {
    enum Reading { Number, Unfinished, TooManyDecimals, None };
    Reading reading = None;
    double value = 0;
};
TypedNumber ReadTypedNumber(std::string_view text, int decimals);

// A value as an entry box shows it: thousands grouped by points and exactly `decimals` decimals after a
// comma ("1.234,50" with two, "80" with none).
std::string FormatTyped(double value, int decimals);
// The refusal of a value typed past the range of its box or grid cell: "Il valore deve essere compreso
// tra 0 e 100", the bounds as the box shows its values (FormatTyped).
std::string RangeMessage(double minimum, double maximum, int decimals);

// The items of a list as a sentence names them: "12", "12 e 13", "12, 13 e 14".
std::string ListText(const std::vector<std::string> &items);

// The text without the blanks at either end.
std::string TrimBlanks(const std::string &text);

// The UTF-8 text with the letters of Unicode's first two Latin blocks in upper case, accented letters
// included ("perché" -> "PERCHÉ", "ÿ" -> "Ÿ", "ß" -> "SS"). Other characters, and bytes that are not
// UTF-8, stay as they are.
std::string UpperCase(const std::string &text);

// The UTF-8 text followed by blanks up to `width` characters (not bytes); a longer text is kept whole.
std::string PadRight(const std::string &text, std::size_t width);

// The fields of a fixed-width text line, counted in characters. A left-aligned field (a name, a
// description) is filled with blanks on the right and cut at its width. A right-aligned field holds a
// figure (an amount, a number, a rate) and is never cut: a figure that fits its column is filled with
// blanks on the left and ends at the column's end, so the columns after it stay in place on every line;
// only a figure longer than its column is kept whole after one blank, so that it never runs into the
// column before it; the line then grows, and the print control scales a page whose lines pass the paper.
// A layout keeps a blank of its own between a figure column and a column before it that can be full.
std::string LeftField(const std::string &text, std::size_t width);
std::string RightField(const std::string &text, std::size_t width);

// A number through a format mask: '0' a digit always shown, '#' a digit shown when significant, ','
// in the integer part groups thousands (shown as '.'), '.' the decimal point (shown as ','). Values
// are rounded half away from zero at the mask's last decimal. Examples: "00000", "###,###,##0.00",
// "#0.00", "###".
// A value that no amount holds (a sum past the range, an amount out of range, an infinity or a NaN) is
// never shown as a figure: it is OutOfRangeMark(mask).
std::string FormatNumber(double value, std::string_view mask);
std::string FormatNumber(Money value, std::string_view mask);

// The mark of a figure past the range of amounts, the same in every report and list: a row of asterisks
// as wide as the figure's mask, so that its column keeps its place.
std::string OutOfRangeMark(std::string_view mask);

}  // namespace core
