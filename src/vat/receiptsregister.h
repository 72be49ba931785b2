// The receipts VAT register of one month: every receipts VAT line of the month in registration-date
// order, one printed line each, the total outside VAT and the totals per VAT code. It keeps no marker.
#pragma once

#include "vat/registerpages.h"

namespace vat {

// Reads the month's lines (archive ic, opened and closed here) and lays out the register.
PrintedRegister BuildReceiptsVatRegister(const RegisterSettings &settings);

}  // namespace vat
