// The purchase VAT register of one month: every purchase VAT line of the month in registration-date
// and protocol order, grouped into registrations by protocol, the total outside VAT, and on a page of
// its own the totals per VAT code in three sections: ordinary, non-deductible and exempt VAT. A
// definitive print then stores the printed-up-to marker "regia1".
#pragma once

#include "vat/registermarker.h"
#include "vat/registerpages.h"

namespace vat {

// Reads the month's lines (archive ia, opened and closed here) and lays out the register. The gap
// messages of the protocol numbering are shown along the way.
PrintedRegister BuildPurchaseVatRegister(const RegisterSettings &settings);

}  // namespace vat
