// The settlements printed: the one run of both periodic settlement windows, and the annual settlement.
#pragma once

#include "vat/annualsettlement.h"
#include "vat/settlement.h"

namespace vat {

// Runs the settlement with the window's choices and prints its document (shown in the preview first
// when asked). A refused run prints nothing.
void PrintVatSettlement(const SettlementSettings &settings);

// The same for the annual settlement.
void PrintAnnualVatSettlement(const AnnualSettlementSettings &settings);

}  // namespace vat
