#include "vat/vatposition.h"

#include "core/archives.h"
#include "core/moment.h"
#include "core/state.h"
#include "vat/settlementparts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vat {

namespace {

using namespace settlement;

// Positions of the reports: the design's, and ours for the failed reads of the scans.
constexpr int kBalancesRead = 447;
constexpr int kPurchasesScan = 9995;
constexpr int kSalesScan = 9996;
constexpr int kReceiptsScan = 9997;

// The month texts of the period, "01" to "12".
std::vector<std::string> MonthTexts(const VatPositionPeriod &period) {
    std::vector<std::string> texts;
    const int first = period.monthly ? period.month : 3 * (period.quarter - 1) + 1;
    const int last = period.monthly ? period.month : first + 2;
    for (int m = first; m <= last; ++m) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d", m);
        texts.emplace_back(text);
    }
    return texts;
}

// Whether a code stands in the VAT code table with a non-deductible percentage of 0 (a free row, whose
// code is empty, is no code).
bool DeductibleCode(const std::string &code) {
    core::VatCodeRecord record;
    return !code.empty() && core::ArchiveGet(core::State().hVatCodes, 1, isam::kReadKey, code, record) == 0 &&
           record.NonDeductible == 0;
}

}  // namespace

VatPosition ComputeVatPosition(const VatPositionPeriod &period) {
    const std::vector<std::string> months = MonthTexts(period);
    const auto inPeriod = [&](const std::string &month) {
        for (const std::string &m : months)
            if (month == m) return true;
        return false;
    };

    VatPosition position;
    // The figures are read at one moment of the books.
    core::ReadAtOneMoment([&] {
        position = VatPosition{};
        bool sound = true;
        const core::VatBalanceRecord balances = ReadBalances(kBalancesRead, sound);
        const int element = period.monthly ? (period.month == 1 ? 13 : period.month - 1)
                                           : (period.quarter == 1 ? 13 : period.quarter - 1);
        position.previous = Round(balances.Element(element));

        ScanPurchases(kPurchasesScan, [&](const core::PurchaseVatLine &line) {
            if (inPeriod(line.Month) && DeductibleCode(line.VatCode)) position.purchases += Round(line.VatAmount);
        });
        ScanSales(kSalesScan, [&](const core::SalesVatLine &line) {
            if (inPeriod(line.Month)) position.sales += Round(line.VatAmount);
        });
        ScanReceipts(kReceiptsScan, [&](const core::ReceiptsVatLine &line) {
            if (inPeriod(line.Month)) position.receipts += Round(line.VatAmount);
        });
        position.balance = position.previous + position.purchases - position.sales - position.receipts;
    });
    return position;
}

}  // namespace vat
