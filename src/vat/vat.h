// The VAT reports and settlements of the current company year.
#pragma once

#include "vat/lines.h"
#include "vat/settlement.h"
