// Numbers to text and back without the process locale. The C library's printf and strtod families
// write and read the decimal separator of LC_NUMERIC, which Qt sets from the environment (a comma under
// it_IT.UTF-8); these are built on std::to_chars/std::from_chars, which always use a period. Every
// layer above uses them for its own conversions; the Italian display form (1.234,50) is built on top
// of them by core's formatting.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace isam {

// The largest magnitude a number field holds: the program keeps amounts as 64-bit counts of
// ten-thousandths, whose largest is 922,337,203,685,477.5807; this is the largest double within it.
constexpr double kLargestNumber = 922337203685477.5;

// Whether a number field may hold the value: finite and within ±kLargestNumber (false for a NaN).
constexpr bool NumberFits(double value) { return value >= -kLargestNumber && value <= kLargestNumber; }

// The shortest text that reads back as the same double: "0.1", "1234.5", "-22", "1e+20".
std::string DoubleText(double value);

// The double as printf writes it in the C locale with the format and precision given: fixed is "%.*f",
// scientific "%.*e", general "%.*g" ("inf", "nan" for those values).
std::string DoubleText(double value, std::chars_format format, int precision);

// The double at the start of the text, as strtod reads it in the C locale: white space skipped, an
// optional sign, digits with a period before any decimals, an optional exponent ("inf" and "nan" too).
// A text that does not start with a number reads as 0; a number too large for a double reads as an
// infinity of its sign, one too small as 0. `used`, when given, receives how many characters were
// read (0 when no number was found).
double ReadDouble(std::string_view text, std::size_t *used = nullptr);

}  // namespace isam
