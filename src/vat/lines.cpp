/*
 * Formats the amounts, rates and columns from which the VAT reports put their lines together. The
 * functions keep no state and return new strings, so a report line is made by joining their
 * results in printing order.
 */
#include "vat/lines.h"

#include "core/text.h"

namespace vat {

std::string Rule(std::size_t length) {
    std::string rule;
    // The macron takes two bytes in UTF-8, so the string holds twice as many bytes as characters.
    rule.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) rule += "\u00AF";
    return rule;
}

std::string Blanks(std::size_t length) { return std::string(length, ' '); }

std::string TextColumn(const std::string &text, std::size_t width) { return core::LeftField(text, width); }

std::string AmountColumn(const std::string &text, std::size_t width) { return core::RightField(text, width); }

std::string TotalsLine(const std::string &label, const std::string &taxable, const std::string &vat) {
    // 17 + 1 + 14 + 1 + 14 gives 47 characters while the figures fit.
    return TextColumn(label, 17) + " " + AmountColumn(taxable, 14) + " " + AmountColumn(vat, 14);
}

std::string AmountText(core::Money amount) { return core::FormatNumber(amount, "###,###,##0.00"); }

std::string AmountOrBlank(core::Money amount) { return amount == core::Money() ? std::string() : AmountText(amount); }

std::string AmountOrBlank(core::Money amount, const char *mask) {
    return amount == core::Money() ? std::string() : core::FormatNumber(amount, mask);
}

std::string RateText(double rate) {
    std::string text = core::NumberText(rate);
    // Only one leading blank is dropped.
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

}  // namespace vat
