#include "core/text.h"

namespace core {

std::string NumberText(std::int64_t n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

}  // namespace core
