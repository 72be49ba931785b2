// The periodic settlement printed: the one run of both settlement windows.
#pragma once

#include "vat/settlement.h"

namespace vat {

// Runs the settlement with the window's choices and prints its document (shown in the preview first
// when asked). A refused run prints nothing.
void PrintVatSettlement(const SettlementSettings &settings);

}  // namespace vat
