/*
 * Reads the whole receipts archive in primary-key order and filters by date on the way, collecting
 * one total per rate text in a small list searched from the start.
 */
#include "vat/receiptssummary.h"

#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"

#include <algorithm>

namespace vat {

std::vector<ReceiptsRateTotal> SumReceiptsVatByRate(const std::string &fromKey, const std::string &toKey) {
    auto &s = core::State();
    std::vector<ReceiptsRateTotal> totals;
    core::OpenCorrispettiviVatArchive();
    if (s.ArchiveStatus != 0) {
        // Cleared so that later archive calls do not take this failure for their own.
        s.ArchiveStatus = 0;   // reported by the open
        return totals;
    }
    core::ArchiveBOF(s.hCorrispettiviVat, 0);
    core::ReceiptsVatLine line;
    while (core::ArchiveGet(s.hCorrispettiviVat, 0, isam::kReadNext, std::string(), line) == 0) {
        // Keys in yyyymmdd form compare as text in date order.
        if (line.OutsideVatAmount != 0 || line.RegistrationDateKey < fromKey || line.RegistrationDateKey > toKey) continue;
        // Rates are matched as text: "4" and "4.0" would give two entries.
        auto entry = std::find_if(totals.begin(), totals.end(), [&](const ReceiptsRateTotal &t) { return t.rate == line.VatRateText; });
        if (entry == totals.end()) entry = totals.insert(totals.end(), ReceiptsRateTotal{line.VatRateText, {}, {}});
        entry->taxable += core::Money::FromDouble(line.TaxableAmount);
        entry->vat += core::Money::FromDouble(line.VatAmount);
    }
    core::CloseCorrispettiviVatArchive();
    return totals;
}

}  // namespace vat
