// Text forms of numbers shared by the whole program.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// A number as the program writes it without a format: its decimal digits after one blank, or after the
// minus sign for a negative number (13 -> " 13", -5 -> "-5").
std::string NumberText(std::int64_t n);

}  // namespace core
