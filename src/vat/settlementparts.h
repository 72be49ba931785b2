// What the periodic and the annual settlement share: the VAT code table of the run, the sums per code,
// the scans of the VAT line archives, the ventilation, the rounding, the deductible VAT and the sections
// and summary lines of their documents. Private to the VAT rules.
#pragma once

#include "core/money.h"
#include "core/records.h"
#include "masterdata/vatcodes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vat::settlement {

using CodeTable = std::array<core::VatCodeRecord, masterdata::kVatCodeRows>;

// The taxable and VAT sums of each row of the code table.
struct RowSums {
    std::array<core::Money, masterdata::kVatCodeRows> taxable{};
    std::array<core::Money, masterdata::kVatCodeRows> vat{};
    bool any(int k) const { return taxable[k] != core::Money() || vat[k] != core::Money(); }
};

// Reads the 25 rows, each read reported at `positionOf(row)`. A row that could not be read, or whose
// code is empty, stays empty.
CodeTable ReadCodeTable(const std::function<int(int row)> &positionOf);

// Adds a line to every row carrying its code, letter case disregarded; a line without a code counts nowhere.
void AddLine(const CodeTable &table, RowSums &sums, const std::string &code, double taxable, double vat);

// Reads every line of ia, iv or ic in key order and hands each to `take`. False when the archive could
// not be opened (reported by its open) or a read failed otherwise than at its end (reported at `position`).
bool ScanPurchases(int position, const std::function<void(const core::PurchaseVatLine &)> &take);
bool ScanSales(int position, const std::function<void(const core::SalesVatLine &)> &take);
bool ScanReceipts(int position, const std::function<void(const core::ReceiptsVatLine &)> &take);

// Sums per code the purchase, sales or receipts lines that `counts` lets in (by their month text).
RowSums SumPurchases(const CodeTable &table, int position, const std::function<bool(const std::string &)> &counts,
                     bool &sound);
RowSums SumSales(const CodeTable &table, int position, const std::function<bool(const std::string &)> &counts,
                 bool &sound);
RowSums SumReceipts(const CodeTable &table, int position, const std::function<bool(const std::string &)> &counts,
                    bool &sound);

// The balances record "1" of si, all zero when it cannot be read (the read reported at `readPosition`).
// `sound` turns false on a failure.
core::VatBalanceRecord ReadBalances(int readPosition, bool &sound);

// One row of the ventilation: the rate and its VAT, rounded to cents.
struct VentilatedRow {
    double rate;
    core::Money vat;
};

// What the ventilation takes from a run's choices.
struct VentilationChoice {
    double receiptsAmount = 0;                  // the receipts, VAT included
    std::array<std::string, 5> excludedCodes;   // codes whose purchases stay out (exact comparison)
    std::function<bool(const std::string &)> counts;   // the purchases' months that count
    int lookupPosition = 0;                     // the report of a failed code look-up
    int scanPosition = 0;                       // the report of a failed read of ia
};

// The ventilation of the receipts amount over the rates of the purchases. Nothing when the purchases
// give it no base (no row with a positive taxable sum, or a base not above 0): the refusal has been shown.
std::optional<std::vector<VentilatedRow>> Ventilate(const VentilationChoice &choice, const CodeTable &table,
                                                    bool &sound);

// The sum of the ventilated VAT.
core::Money VentilatedVat(const std::vector<VentilatedRow> &rows);

// The three totals of a settlement's summary.
struct VatTotals {
    core::Money purchases;
    core::Money sales;
    core::Money receipts;
};
// Each total to the whole euro.
VatTotals RoundedToEuro(const VatTotals &totals);

// Four decimals, ties to even; whole euro as floor(x + 0.5).
core::Money Round(double value);
core::Money ToEuro(core::Money value);

// The deductible VAT: the purchase VAT, or its pro-rata share rounded to cents (to the euro when asked).
core::Money Deductible(core::Money purchasesVat, bool proRata, double proRataPercent, bool roundToEuro);

// What a settlement chooses for the body of its document.
struct BodyChoice {
    std::function<bool(const std::string &)> counts;   // the lines' months that count
    int purchasesScan = 0;      // the reports of a failed read of ia, iv, ic
    int salesScan = 0;
    int receiptsScan = 0;
    bool annual = false;        // a line of two blanks after each section of rates, the ventilation total
                                // printed also when 0
    bool descriptions = false;  // the code's description after each rate row
    bool roundToEuro = false;
    bool proRata = false;
    double proRataPercent = 0;
};

// The ventilation and body choices of a run's settings (monthly, quarterly or annual): the receipts
// amount and excluded codes, the descriptions, rounding and pro-rata as chosen, with the months that
// count and the report positions of the run.
template <class Settings>
VentilationChoice VentilationChoiceOf(const Settings &settings, std::function<bool(const std::string &)> counts,
                                      int lookupPosition, int scanPosition) {
    VentilationChoice choice;
    choice.receiptsAmount = settings.receiptsAmount;
    choice.excludedCodes = settings.excludedCodes;
    choice.counts = std::move(counts);
    choice.lookupPosition = lookupPosition;
    choice.scanPosition = scanPosition;
    return choice;
}
template <class Settings>
BodyChoice BodyChoiceOf(const Settings &settings, std::function<bool(const std::string &)> counts, int purchasesScan,
                        int salesScan, int receiptsScan) {
    BodyChoice body;
    body.counts = std::move(counts);
    body.purchasesScan = purchasesScan;
    body.salesScan = salesScan;
    body.receiptsScan = receiptsScan;
    body.descriptions = settings.codeDescriptions;
    body.roundToEuro = settings.roundToEuro;
    body.proRata = settings.proRata;
    body.proRataPercent = settings.proRataPercent;
    return body;
}

// The figures of the summary: the totals (rounded when asked) and the deductible VAT.
struct Figures {
    VatTotals totals;
    core::Money deductible;
};

// The lines of a settlement's document, with the rule length of the run.
class Document {
public:
    explicit Document(bool longRules);

    void line(std::string text) { lines_.push_back(std::move(text)); }
    void sectionRule() { line(sectionRule_); }
    std::vector<std::string> take() { return std::move(lines_); }

    // The heading: rule, `title`, the company's four lines (empty without `companyHeading`), rule, " ".
    void heading(const std::string &title, bool companyHeading);

    // A section of rate rows ("IVA NORMALE", "IVA INDETRAIBILE"): the rows with a rate that `selected`
    // picks, their totals between two rules; returns the VAT total.
    core::Money rateSection(const char *title, const CodeTable &table, const RowSums &sums, bool descriptions,
                       const std::function<bool(int)> &selected);
    // "ESENTE - NON SOGGETTO": the rows whose rate is 0, their taxable sums and total.
    void exemptSection(const CodeTable &table, const RowSums &sums);
    // "IVA ACQUISTI": the normal, non-deductible and exempt sections, then two " "; returns the VAT of
    // the normal section. `spaced`: a line of two blanks follows each section of rates.
    core::Money purchasesBlock(const CodeTable &table, const RowSums &sums, bool descriptions, bool spaced);
    // "IVA VENDITE ": the normal section (every rate, whatever its non-deductible percentage) and the
    // exempt one, then two " "; returns the VAT of the normal section.
    core::Money salesBlock(const CodeTable &table, const RowSums &sums, bool descriptions, bool spaced);
    // "CORRISPETTIVI": every row with a sum, ending with "  "; returns the VAT total.
    core::Money receiptsSection(const CodeTable &table, const RowSums &sums);
    // "VENTILAZIONE IVA CORRISPETTIVI": the rows with VAT above 0 and the total (printed also when 0
    // when `zeroTotal`), ending with two " ".
    void ventilationSection(const std::vector<VentilatedRow> &rows, bool zeroTotal);

    // The purchases, the sales and the receipts, or the ventilation when `ventilated` is given.
    Figures body(const CodeTable &table, const BodyChoice &choice, const std::vector<VentilatedRow> *ventilated,
                 bool &sound);

    // The summary from the previous balance to the balance line: returns the balance (fixed point).
    core::Money summary(double previous, const Figures &figures, const BodyChoice &choice);
    // "Iva a credito:" or "Iva a debito:" and the amount, or another of the summary's lines.
    void summaryRow(const std::string &label, core::Money amount);

private:
    std::string sectionRule_;
    std::vector<std::string> lines_;
};

}  // namespace vat::settlement
