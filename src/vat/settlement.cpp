#include "vat/settlement.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/posting.h"
#include "core/message.h"
#include "core/money.h"
#include "core/moment.h"
#include "core/operation.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "masterdata/vatcodes.h"
#include "vat/lines.h"
#include "vat/settlementparts.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace vat {

namespace {

using core::Money;
using namespace settlement;

// Positions of the reports of this run: the design's, and ours for the failures it leaves unreported.
constexpr int kBalancesRead = 994;
constexpr int kBalancesWrite = 1000;
constexpr int kPurchasesScan = 9981;
constexpr int kSalesScan = 9982;
constexpr int kReceiptsScan = 9983;
constexpr int kVentilationScan = 9984;
constexpr int kBalancesReread = 9985;

// The position of the read of a VAT code row: 971 for "0", one each for "01" to "06", one shared by
// "07" and "08", one by "09" and "10", then one each for "11" to "24".
int CodeRowPosition(int row) {
    if (row <= 6) return 971 + row;
    if (row <= 8) return 978;
    if (row <= 10) return 979;
    return 969 + row;
}

// The position of a code look-up of the ventilation: 995 in a monthly run, 996 to 999 by quarter.
int VentilationLookupPosition(const SettlementSettings &s) { return s.monthly ? 995 : 995 + s.quarter; }

int MonthNumber(const std::string &monthText) { return std::atoi(monthText.c_str()); }

// Whether a line's month text belongs to the period of the run.
bool InPeriod(const SettlementSettings &s, const std::string &monthText) {
    const int m = MonthNumber(monthText);
    if (monthText.size() != 2 || m < 1 || m > 12) return false;
    if (s.monthly) return m == s.month;
    return (m - 1) / 3 + 1 == s.quarter;
}

// Whether it belongs to the year up to the end of the period (the ventilation's purchases).
bool UpToPeriod(const SettlementSettings &s, const std::string &monthText) {
    const int m = MonthNumber(monthText);
    if (monthText.size() != 2 || m < 1 || m > 12) return false;
    return s.monthly ? m <= s.month : m <= 3 * s.quarter;
}

}  // namespace

bool StoreBalanceElement(int element, double value, int readPosition, int writePosition) {
    auto &s = core::State();
    core::OpenVatBalancesArchive();
    if (s.ArchiveStatus != 0) return false;
    while (core::ArchiveLock(s.hVatBalances, "1") == isam::kLocked) {
        if (!core::WaitForLockTurn()) {   // a wait left: nothing stored
            core::TellWaitLeft();
            core::CloseVatBalancesArchive();
            return false;
        }
    }
    core::VatBalanceRecord balances;
    core::ArchiveGet(s.hVatBalances, 0, isam::kReadKey, "1", balances);
    bool stored = false;
    if (s.ArchiveStatus != 0) {
        core::CheckArchiveStatus(core::kOpRead, "si", readPosition);
    } else {
        balances.Element(element) = value;
        s.VatBalanceRecW = balances;
        core::ArchivePutAtOnce(s.hVatBalances, "1", s.VatBalanceRecW, isam::kPutRewrite);
        stored = s.ArchiveStatus == 0;
        core::CheckArchiveStatus(core::kOpWrite, "si", writePosition);
    }
    core::ArchiveUnlock(s.hVatBalances, "1");
    core::CloseVatBalancesArchive();
    return stored;
}

std::optional<std::vector<std::string>> RunVatSettlement(const SettlementSettings &settings) {
    auto &s = core::State();
    if (settings.ventilation && !(settings.receiptsAmount > 0)) {
        core::ShowMessage(kNoReceiptsAmount, 48, "Errore");
        return std::nullopt;
    }

    // What is printed and what a definitive run stores are read at one moment of the books.
    std::optional<std::vector<std::string>> lines;
    bool sound = true;   // no archive failure met: a definitive run may store
    Money balance;
    bool payable = false;
    core::ReadAtOneMoment([&] {
        lines.reset();
        sound = true;
        const CodeTable table = ReadCodeTable(CodeRowPosition);
        const core::VatBalanceRecord balances = ReadBalances(kBalancesRead, sound);

        std::optional<std::vector<VentilatedRow>> ventilated;
        if (settings.ventilation) {
            const auto upToPeriod = [&](const std::string &month) { return UpToPeriod(settings, month); };
            ventilated = Ventilate(
                VentilationChoiceOf(settings, upToPeriod, VentilationLookupPosition(settings), kVentilationScan), table,
                sound);
            if (!ventilated) return;   // refused in words
        }

        Document doc(settings.codeDescriptions);
        std::string title = Blanks(28) + "LIQUIDAZIONE IVA  ";
        if (settings.monthly)
            title += "Mese: " + s.MonthNames[static_cast<std::size_t>(settings.month)];
        else
            title += std::to_string(settings.quarter) + "° Trimestre";
        doc.heading(title + "  Anno: " + s.AccountingYear, settings.companyHeading);

        double previous = 0;
        if (settings.monthly)
            previous = balances.Element(settings.month == 1 ? 13 : settings.month - 1);
        else
            previous = balances.Element(settings.quarter == 1 ? 13 : settings.quarter - 1);

        const BodyChoice body = BodyChoiceOf(
            settings, [&](const std::string &month) { return InPeriod(settings, month); }, kPurchasesScan, kSalesScan,
            kReceiptsScan);
        balance = doc.summary(previous, doc.body(table, body, ventilated ? &*ventilated : nullptr, sound), body);
        const double b = balance.toDouble();
        const Money minimum = Round(s.ParamRec.MinVatDebit);
        payable = balance < Money() && -balance > minimum;
        if (settings.interest && settings.interestRate > 0 && payable) {
            // The interest to the cent as printed, so that the total is the sum of the two figures above it.
            const Money interest = Round(settings.interestRate * std::fabs(b) / 100).toCentHalfUp();
            doc.summaryRow("Interessi:         ", interest);
            doc.sectionRule();
            doc.summaryRow("Totale a debito:   ", -balance + interest);
        }
        doc.sectionRule();
        doc.line(" ");
        doc.line(settings.note1);
        doc.line(settings.note2);
        lines = doc.take();
    });

    // Figures of reads that were left, or of a refused ventilation, are neither printed nor stored.
    if (!lines || core::OperationLeft()) return std::nullopt;
    // A debit above the minimum is paid now: the period carries nothing. A balance past the range of
    // amounts is no figure to carry. The balance stored is the one printed, of the same moment.
    if (settings.definitive && sound && balance.outOfRange()) {
        core::ShowMessage(kBalanceOutOfRange, 48, "Errore");
    } else if (settings.definitive &&
               !(sound && StoreBalanceElement(settings.monthly ? settings.month : settings.quarter,
                                              payable ? 0.0 : balance.toDouble(), kBalancesReread, kBalancesWrite))) {
        core::ShowMessage(kBalanceNotStored, 48, "Errore");
        return std::nullopt;
    }
    return lines;
}

}  // namespace vat
