/*
 * Builds the lines of the yearly VAT document, with all its reads made inside one
 * core::ReadAtOneMoment call. The code table comes first, since both the optional ventilation and
 * the body work from it; the body's figures then meet the previous year's credit in the summary.
 * The result is filled only as the last step, so a refused ventilation leaves it empty and the
 * caller gets nothing.
 */
#include "vat/annualsettlement.h"

#include "core/message.h"
#include "core/money.h"
#include "core/moment.h"
#include "core/state.h"
#include "vat/lines.h"
#include "vat/settlement.h"
#include "vat/settlementparts.h"

namespace vat {

namespace {

using core::Money;
using namespace settlement;

// Positions of the reports of this run: the design's, and ours for the failures it leaves unreported.
constexpr int kFirstCodeRowRead = 1001;   // "0"; "01" to "24" follow, one each
constexpr int kVentilationLookup = 1026;
constexpr int kBalancesRead = 1027;
constexpr int kPurchasesScan = 9991;
constexpr int kSalesScan = 9992;
constexpr int kReceiptsScan = 9993;
constexpr int kVentilationScan = 9994;

constexpr int kPreviousYearCreditElement = 13;

// Every line of the year counts.
bool WholeYear(const std::string &) { return true; }

}  // namespace

std::optional<std::vector<std::string>> RunAnnualVatSettlement(const AnnualSettlementSettings &settings) {
    auto &s = core::State();
    // The negated comparison refuses 0, a negative amount and a NaN alike, before anything is
    // read.
    if (settings.ventilation && !(settings.receiptsAmount > 0)) {
        core::ShowMessage(kNoReceiptsAmount, 48, "Errore");
        return std::nullopt;
    }

    std::optional<std::vector<std::string>> lines;
    core::ReadAtOneMoment([&] {
        // Each call of the lambda starts empty, so a refusal cannot return lines from an earlier
        // call.
        lines.reset();
        // Row 0 reports at 1001 and row 24 at 1025, just below kVentilationLookup.
        const CodeTable table = ReadCodeTable([](int row) { return kFirstCodeRowRead + row; });
        bool sound = true;

        std::optional<std::vector<VentilatedRow>> ventilated;
        if (settings.ventilation) {
            ventilated = Ventilate(VentilationChoiceOf(settings, WholeYear, kVentilationLookup, kVentilationScan), table,
                                   sound);
            if (!ventilated) return;   // refused in words
        }

        Document doc(settings.codeDescriptions);
        doc.heading(Blanks(35) + "LIQUIDAZIONE IVA Anno: " + s.AccountingYear, settings.companyHeading);

        BodyChoice body = BodyChoiceOf(settings, WholeYear, kPurchasesScan, kSalesScan, kReceiptsScan);
        // Set before doc.body and doc.summary, which both take this choice.
        body.annual = true;
        const Figures figures = doc.body(table, body, ventilated ? &*ventilated : nullptr, sound);
        const double previous = ReadBalances(kBalancesRead, sound).Element(kPreviousYearCreditElement);
        doc.summary(previous, figures, body);
        doc.sectionRule();
        doc.line(" ");
        lines = doc.take();
    });
    return lines;
}

}  // namespace vat
