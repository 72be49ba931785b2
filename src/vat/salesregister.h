// The sales VAT register of one month: every sales VAT line of the month in registration-date and
// document-number order, grouped into documents, the total outside VAT and the totals per VAT code.
// The register breaks its own pages; a definitive print then stores the printed-up-to marker.
#pragma once

#include "vat/registerpages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vat {

using SalesRegister = PrintedRegister;

// Reads the month's lines (archive iv, opened and closed here) and lays out the register. The gap
// messages of the document numbering are shown along the way.
SalesRegister BuildSalesVatRegister(const RegisterSettings &settings);

// The printed-up-to marker of the sales register.
struct PrintedUpTo {
    std::int32_t progressive = 0;
    std::string month;   // "01".."12", or empty
};
// Reads it, reporting a failed read at `position`; a missing marker reads as a new year's.
PrintedUpTo ReadSalesRegisterMarker(int position);
// Stores it (a posting of its own). False when the write failed (reported).
bool WriteSalesRegisterMarker(const PrintedUpTo &marker);

}  // namespace vat
