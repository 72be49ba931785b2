// The receipts VAT lines of a range of registration dates added up per VAT rate text, as stored.
#pragma once

#include "core/money.h"

#include <string>
#include <vector>

namespace vat {

struct ReceiptsRateTotal {
    std::string rate;   // the rate text of the lines, exactly as stored
    core::Money taxable;
    core::Money vat;
};

// The totals of every rate text of the lines from `fromKey` to `toKey` (yyyymmdd, both included), in
// the order of their first line in primary-key order. Lines of amounts outside VAT are left out. The
// archive ic is opened and closed here; a failed open (reported) gives no totals.
std::vector<ReceiptsRateTotal> SumReceiptsVatByRate(const std::string &fromKey, const std::string &toKey);

}  // namespace vat
