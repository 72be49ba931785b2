#include "isam/numbers.h"

#include <cmath>
#include <system_error>

namespace isam {

namespace {

template <typename... Args>
std::string ToChars(double value, Args... args) {
    // Room for every finite double in any format the program asks for; grown when a precision asks more.
    std::string out(64, '\0');
    for (;;) {
        const auto [end, error] = std::to_chars(out.data(), out.data() + out.size(), value, args...);
        if (error == std::errc()) {
            out.resize(static_cast<std::size_t>(end - out.data()));
            return out;
        }
        out.resize(out.size() * 4);
    }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::string DoubleText(double value) { return ToChars(value); }

std::string DoubleText(double value, std::chars_format format, int precision) {
    return ToChars(value, format, precision);
}

double ReadDouble(std::string_view text, std::size_t *used) {
    if (used) *used = 0;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // from_chars takes a minus sign but no plus sign: the sign is applied here, after it.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0;
    const char *first = text.data() + i;
    double value = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (end == first) return 0;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small: a negative exponent, or no exponent and no digit but 0 before the
        // period, makes it too small.
        const std::string_view number(first, static_cast<std::size_t>(end - first));
        const std::size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos
                              ? e + 1 < number.size() && number[e + 1] == '-'
                              : number.substr(0, number.find('.')).find_first_not_of('0') == std::string_view::npos;
        value = tiny ? 0.0 : HUGE_VAL;
    }
    if (used) *used = static_cast<std::size_t>(end - text.data());
    return negative ? -value : value;
}

}  // namespace isam
