// The sales VAT register of one month: every sales VAT line of the month in registration-date and
// document-number order, grouped into documents, the total outside VAT and the totals per VAT code.
// The register breaks its own pages; a definitive print then stores the printed-up-to marker.
#pragma once

#include "vat/registermarker.h"
#include "vat/registerpages.h"

namespace vat {

using SalesRegister = PrintedRegister;

// Reads the month's lines (archive iv, opened and closed here) and lays out the register. The gap
// messages of the document numbering are shown along the way.
SalesRegister BuildSalesVatRegister(const RegisterSettings &settings);

}  // namespace vat
