// The pieces of the fixed-width lines of the VAT reports. Widths count characters, never bytes. A text
// column (a name, a description, a rate) is cut to its width; an amount that fits its column ends at the
// column's end, and a longer one is printed whole after one blank and pushes the rest of the line to the
// right (core::RightField).
#pragma once

#include "core/money.h"

#include <cstddef>
#include <string>

namespace vat {

// The head of the totals by rate of the registers and settlements: a label of 17 characters, then the
// taxable amounts and the VAT in 14 characters each, each figure after a blank.
inline constexpr const char *kTotalsHeading = "Aliquota              Imponibile        Imposta";

// A rule of `length` macrons ("¯").
std::string Rule(std::size_t length);

// `length` blanks.
std::string Blanks(std::size_t length);

// The text left-aligned in `width`, cut to it.
std::string TextColumn(const std::string &text, std::size_t width);

// An amount text right-aligned in `width`, never cut (core::RightField).
std::string AmountColumn(const std::string &text, std::size_t width);

// A line of the totals by rate, under kTotalsHeading: the label (a rate, a description, nothing on the
// sums' line) in 17 characters, then the taxable amount and the VAT in 14 characters each, each after a
// blank.
std::string TotalsLine(const std::string &label, const std::string &taxable, const std::string &vat);

// An amount the reports' way: "###,###,##0.00" (1234.5 -> "1.234,50").
std::string AmountText(core::Money amount);
// The same, but the empty text for 0.
std::string AmountOrBlank(core::Money amount);
// An amount under `mask`, or the empty text for 0.
std::string AmountOrBlank(core::Money amount, const char *mask);
// A stored amount, as the registers read it from their lines.
inline core::Money StoredAmount(double amount) { return core::Money::FromDouble(amount); }

// A rate as the reports print it: a point before any decimals, no leading blank (22 -> "22").
std::string RateText(double rate);

}  // namespace vat
