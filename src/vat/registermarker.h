// The printed-up-to marker of the sales and purchase registers: a counter of pr holding the progressive
// number of the last registration printed definitively and that month, "01".."12".
#pragma once

#include <cstdint>
#include <string>

namespace vat {

inline constexpr const char *kSalesRegisterMarker = "regiv1";
inline constexpr const char *kPurchaseRegisterMarker = "regia1";

struct PrintedUpTo {
    std::int32_t progressive = 0;
    std::string month;   // "01".."12", or empty
};

// Reads the marker `key`, reporting a failed read at `position`; a missing marker reads as a new year's.
PrintedUpTo ReadRegisterMarker(const char *key, int position);
// Stores it whatever it held (a posting of its own), a failed write reported at `position`. False when
// the write failed.
bool WriteRegisterMarker(const char *key, const PrintedUpTo &marker, int position);

}  // namespace vat
