/*
 * Does the reading, the arithmetic and the layout behind a VAT settlement. The three VAT archives
 * are scanned one after the other and their amounts summed per row of the code table; one row
 * index k links table and sums throughout. Document::body prints the sections from those sums and
 * returns the figures, which Document::summary then sets against the previous balance. Ventilate
 * works out the VAT on receipts from the purchases, and its rows take the place of the receipts
 * archive in body. The sound flag travels by reference through the reads and is only ever lowered,
 * so the caller sets it to true once and tests it at the end.
 */
#include "vat/settlementparts.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "vat/lines.h"
#include "vat/settlement.h"

#include <cmath>

namespace vat::settlement {

namespace {

using masterdata::kVatCodeRows;
using core::Money;

// Hands every record of the archive to take, in the order of index 0; choosing the period is left
// to the callback. kNotFound is the normal end, and other failures are reported.
template <class Line>
bool ScanLines(void (*open)(), void (*close)(), std::int32_t &handle, std::string_view archive, int position,
               const std::function<void(const Line &)> &take) {
    auto &s = core::State();
    open();
    // An archive that did not open is not closed either; past this point both outcomes reach
    // close().
    if (s.ArchiveStatus != 0) return false;
    bool sound = true;
    core::ArchiveBOF(handle, 0);
    Line line;
    // The loop runs on this local status, not on ArchiveStatus, because take may read other
    // archives and change the shared one, as Ventilate does.
    int status;
    while ((status = core::ArchiveGet(handle, 0, isam::kReadNext, std::string(), line)) == 0) take(line);
    if (status != isam::kNotFound) {
        core::CheckArchiveStatus(core::kOpRead, archive, position);
        sound = false;
    }
    close();
    return sound;
}

// The common shape of the three scans, which lets SumLines serve them all.
template <class Line>
using Scan = bool (*)(int, const std::function<void(const Line &)> &);

template <class Line>
RowSums SumLines(Scan<Line> scan, const CodeTable &table, int position,
                 const std::function<bool(const std::string &)> &counts, bool &sound) {
    RowSums sums;
    // The &= runs the scan even when sound is already false and keeps that false; a failed scan
    // still leaves the sums of the lines read.
    sound &= scan(position, [&](const Line &line) {
        if (counts(line.Month)) AddLine(table, sums, line.VatCode, line.TaxableAmount, line.VatAmount);
    });
    return sums;
}

const char *kExemptHeading = "Articolo            Imponibile  ";
const char *kVentilationHeading = "Aliquota                Imposta";

// A row of the totals by rate (a rate's, a description's, or the sums' with no label).
std::string RateRow(const std::string &label, Money taxable, Money vat) {
    return TotalsLine(label, AmountOrBlank(taxable), AmountOrBlank(vat));
}

}  // namespace

// Rows keep their index, and a row that was not read or has no code stays blank, which AddLine
// skips.
CodeTable ReadCodeTable(const std::function<int(int row)> &positionOf) {
    CodeTable table;
    const masterdata::VatCodeRows rows = masterdata::ReadVatCodeTable(positionOf);
    for (int k = 0; k < kVatCodeRows; ++k)
        if (rows[k] && !rows[k]->Code.empty()) table[k] = *rows[k];
    return table;
}

void AddLine(const CodeTable &table, RowSums &sums, const std::string &code, double taxable, double vat) {
    if (code.empty()) return;
    for (int k = 0; k < kVatCodeRows; ++k) {
        // There is no break after a match: a code held by two rows is added to both.
        if (table[k].Code.empty() || !masterdata::SameVatCode(table[k].Code, code)) continue;
        // Each amount becomes Money before it is added, so the fractions of doubles do not pile up
        // over many lines.
        sums.taxable[k] += Money::FromDouble(taxable);
        sums.vat[k] += Money::FromDouble(vat);
    }
}

// Like the other two scans, opens and closes its own archive and passes lines of every month.
bool ScanPurchases(int position, const std::function<void(const core::PurchaseVatLine &)> &take) {
    return ScanLines<core::PurchaseVatLine>(core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive,
                                            core::State().hPurchaseVat, "ia", position, take);
}

bool ScanSales(int position, const std::function<void(const core::SalesVatLine &)> &take) {
    return ScanLines<core::SalesVatLine>(core::OpenSalesVatArchive, core::CloseSalesVatArchive,
                                         core::State().hSalesVat, "iv", position, take);
}

bool ScanReceipts(int position, const std::function<void(const core::ReceiptsVatLine &)> &take) {
    return ScanLines<core::ReceiptsVatLine>(core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive,
                                            core::State().hCorrispettiviVat, "ic", position, take);
}

RowSums SumPurchases(const CodeTable &table, int position, const std::function<bool(const std::string &)> &counts,
                     bool &sound) {
    return SumLines<core::PurchaseVatLine>(ScanPurchases, table, position, counts, sound);
}

RowSums SumSales(const CodeTable &table, int position, const std::function<bool(const std::string &)> &counts,
                 bool &sound) {
    return SumLines<core::SalesVatLine>(ScanSales, table, position, counts, sound);
}

RowSums SumReceipts(const CodeTable &table, int position, const std::function<bool(const std::string &)> &counts,
                    bool &sound) {
    return SumLines<core::ReceiptsVatLine>(ScanReceipts, table, position, counts, sound);
}

// Reads without a lock, which suits figures to be shown; StoreBalanceElement reads the record
// again under its lock before it writes.
core::VatBalanceRecord ReadBalances(int readPosition, bool &sound) {
    auto &s = core::State();
    core::VatBalanceRecord balances;
    core::OpenVatBalancesArchive();
    if (s.ArchiveStatus != 0) {
        // A failure does not end the run: the caller gets a blank record, and the lowered flag
        // keeps a definitive run from storing.
        sound = false;
        return balances;
    }
    core::ArchiveGet(s.hVatBalances, 0, isam::kReadKey, "1", balances);
    if (s.ArchiveStatus != 0) {
        core::CheckArchiveStatus(core::kOpRead, "si", readPosition);
        // Replaces whatever the failed read may have left in the record.
        balances = core::VatBalanceRecord{};
        sound = false;
    }
    core::CloseVatBalancesArchive();
    return balances;
}

// Splits the receipts over the purchase rates in proportion to each row's taxable amount plus VAT,
// then takes the VAT out of each share. Nothing is returned when the purchases give no base to
// split on; the refusal has then been shown.
std::optional<std::vector<VentilatedRow>> Ventilate(const VentilationChoice &choice, const CodeTable &table,
                                                    bool &sound) {
    auto &s = core::State();
    RowSums sums;
    sound &= ScanPurchases(choice.scanPosition, [&](const core::PurchaseVatLine &line) {
        if (line.VatCode.empty() || !choice.counts(line.Month)) return;
        core::VatCodeRecord code;
        // Uses the shared handle of the VAT codes without opening it, so that archive must already
        // be open.
        core::ArchiveGet(s.hVatCodes, 1, isam::kReadKey, line.VatCode, code);
        if (s.ArchiveStatus != 0) {
            core::CheckArchiveStatus(core::kOpRead, "civa", choice.lookupPosition);
            // Leaves out this line only; the scan goes on with the next.
            return;
        }
        // Only purchases that are fully deductible and have a positive rate count towards the
        // split.
        if (code.NonDeductible != 0 || code.Rate <= 0) return;
        // Unused entries of the list exclude nothing, since lines without a code have already been
        // left out.
        for (const std::string &excluded : choice.excludedCodes)
            if (line.VatCode == excluded) return;
        AddLine(table, sums, line.VatCode, line.TaxableAmount, line.VatAmount);
    });
    Money sum;
    bool anyPositive = false;
    for (int k = 0; k < kVatCodeRows; ++k) {
        sum += sums.taxable[k] + sums.vat[k];
        anyPositive |= sums.taxable[k] > Money();
    }
    const double base = sum.toDouble();
    // The base must be positive because the shares are divided by it. A sum out of range is let
    // through on purpose of the next step, which gives each row that same mark instead of a share.
    if (!anyPositive || (!sum.outOfRange() && !(base > 0))) {
        core::ShowMessage(kNoVentilationPurchases, 48, "Errore");
        return std::nullopt;
    }
    std::vector<VentilatedRow> rows;
    for (int k = 0; k < kVatCodeRows; ++k) {
        // The same test as anyPositive, so a returned list holds at least one row.
        if (!(sums.taxable[k] > Money())) continue;
        const double rate = table[k].Rate;
        // A 22% row with 100 + 22 in a base of 244 and receipts of 1220 gets 122 * 1220 / 244 =
        // 610; that is 500 taxable and 110 VAT.
        const double share = (sums.vat[k] + sums.taxable[k]).toDouble() * choice.receiptsAmount / base;
        const double taxable = share / ((rate + 100) / 100);
        // A base past the range gives no share: the row's VAT is out of range as the base is.
        rows.push_back({rate, sum.outOfRange() ? sum : Round(taxable * rate / 100).toCentHalfUp()});
    }
    return rows;
}

// Adds the VAT already rounded row by row, so the total agrees with the printed figures.
Money VentilatedVat(const std::vector<VentilatedRow> &rows) {
    Money total;
    for (const VentilatedRow &row : rows) total += row.vat;
    return total;
}

// Only converts to Money; where cents are needed, Ventilate and Deductible add toCentHalfUp
// themselves.
Money Round(double value) { return Money::FromDouble(value); }
// The addition turns the floor into rounding: with 5000 units as half a euro, 12.50 gives 13 and
// -12.50 gives -12.
Money ToEuro(Money value) { return (value + Money::FromUnits(5000)).floorToUnit(); }
// Each total is rounded by itself before the balance is formed: sales and receipts of 10.40 each
// count as 10 + 10, not as 21.
VatTotals RoundedToEuro(const VatTotals &totals) {
    return {ToEuro(totals.purchases), ToEuro(totals.sales), ToEuro(totals.receipts)};
}

Money Deductible(Money purchasesVat, bool proRata, double proRataPercent, bool roundToEuro) {
    if (!proRata) return purchasesVat;
    // 80% of 101.00 is 80.80, or 81 when rounding to the euro.
    Money deductible = Round(proRataPercent * purchasesVat.toDouble() / 100).toCentHalfUp();
    return roundToEuro ? ToEuro(deductible) : deductible;
}

Document::Document(bool longRules) : sectionRule_(Rule(longRules ? 65 : 50)) {}

// Without the company heading its four lines are printed empty, so the heading is eight lines
// either way.
void Document::heading(const std::string &title, bool companyHeading) {
    const auto &company = core::State().CompanyRec;
    const std::string headingRule = Rule(95);
    line(headingRule);
    line(title);
    line(companyHeading ? company.Name : "");
    line(companyHeading ? company.Address : "");
    line(companyHeading ? company.City : "");
    line(companyHeading ? "P.IVA " + company.VatNumber : "");
    line(headingRule);
    line(" ");
}

// Lists the rows at a rate other than zero that selected accepts, and returns the VAT of just
// those, the same sum it prints.
Money Document::rateSection(const char *title, const CodeTable &table, const RowSums &sums, bool descriptions,
                            const std::function<bool(int)> &selected) {
    line(title);
    line(kTotalsHeading);
    Money taxable, vat;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (!sums.any(k) || table[k].Rate == 0 || !selected(k)) continue;
        std::string row = RateRow(RateText(table[k].Rate), sums.taxable[k], sums.vat[k]);
        if (descriptions) row += "  " + table[k].Description;
        line(row);
        taxable += sums.taxable[k];
        vat += sums.vat[k];
    }
    sectionRule();
    line(RateRow(std::string(), taxable, vat));
    sectionRule();
    return vat;
}

void Document::exemptSection(const CodeTable &table, const RowSums &sums) {
    line("ESENTE - NON SOGGETTO");
    line(kExemptHeading);
    Money taxable;
    for (int k = 0; k < kVatCodeRows; ++k) {
        // The counterpart of the test in rateSection: the rows at rate zero that were left out
        // there.
        if (sums.taxable[k] == Money() || table[k].Rate != 0) continue;
        line(TextColumn(table[k].Description, 15) + " " + AmountColumn(AmountOrBlank(sums.taxable[k]), 14));
        taxable += sums.taxable[k];
    }
    sectionRule();
    // 15 columns of description and 1 blank make 16, which puts the sum under the amounts.
    line(Blanks(16) + AmountColumn(AmountOrBlank(taxable), 14));
    sectionRule();
}

Money Document::purchasesBlock(const CodeTable &table, const RowSums &sums, bool descriptions, bool spaced) {
    line("                   IVA ACQUISTI");
    sectionRule();
    // Only the VAT of the fully deductible codes is returned and reaches the balance; the section
    // after it is for show, and its sum is dropped.
    const Money vat =
        rateSection("IVA NORMALE", table, sums, descriptions, [&](int k) { return table[k].NonDeductible == 0; });
    if (spaced) line("  ");
    rateSection("IVA INDETRAIBILE", table, sums, descriptions, [&](int k) { return table[k].NonDeductible > 0; });
    if (spaced) line("  ");
    exemptSection(table, sums);
    line(" ");
    line(" ");
    return vat;
}

Money Document::salesBlock(const CodeTable &table, const RowSums &sums, bool descriptions, bool spaced) {
    line("                   IVA VENDITE ");
    sectionRule();
    // Accepts each row, but rateSection still leaves out rate zero, which exemptSection lists
    // below.
    const Money vat = rateSection("IVA NORMALE", table, sums, descriptions, [](int) { return true; });
    if (spaced) line("  ");
    exemptSection(table, sums);
    line(" ");
    line(" ");
    return vat;
}

Money Document::receiptsSection(const CodeTable &table, const RowSums &sums) {
    line("                  CORRISPETTIVI");
    sectionRule();
    line(kTotalsHeading);
    Money taxable, vat;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (!sums.any(k)) continue;
        // Unlike sales and purchases, receipts have no exempt section: rows at rate zero stand in
        // the same list under their description.
        line(RateRow(table[k].Rate != 0 ? RateText(table[k].Rate) : table[k].Description, sums.taxable[k],
                     sums.vat[k]));
        taxable += sums.taxable[k];
        vat += sums.vat[k];
    }
    sectionRule();
    line(RateRow(std::string(), taxable, vat));
    sectionRule();
    line("  ");
    return vat;
}

// zeroTotal chooses how a total of zero appears: as a figure when true, blank when false.
void Document::ventilationSection(const std::vector<VentilatedRow> &rows, bool zeroTotal) {
    line("           VENTILAZIONE IVA CORRISPETTIVI");
    sectionRule();
    line(kVentilationHeading);
    // A row whose VAT came to zero is not listed; it adds nothing to the total either.
    for (const VentilatedRow &row : rows)
        if (row.vat > Money())
            line(TextColumn(RateText(row.rate), 4) + Blanks(13) + AmountColumn(AmountText(row.vat), 14));
    sectionRule();
    const Money total = VentilatedVat(rows);
    line(Blanks(17) + AmountColumn(zeroTotal ? AmountText(total) : AmountOrBlank(total), 14));
    line(" ");
    line(" ");
}

// The labels passed in are padded to 19 characters, so the amounts end at column 34; a new label
// must have the same length.
void Document::summaryRow(const std::string &label, Money amount) {
    line(label + AmountColumn(AmountText(amount), 15));
}

// Prints purchases, sales and receipts in that order, each summed by a scan of its own just before
// its section. A null ventilated means that the receipts come from their archive; otherwise that
// archive is not read.
Figures Document::body(const CodeTable &table, const BodyChoice &choice, const std::vector<VentilatedRow> *ventilated,
                       bool &sound) {
    VatTotals totals;
    totals.purchases = purchasesBlock(table, SumPurchases(table, choice.purchasesScan, choice.counts, sound),
                                      choice.descriptions, choice.annual);
    // Sales: every rate counts as normal VAT, the non-deductible share concerns purchases only.
    totals.sales =
        salesBlock(table, SumSales(table, choice.salesScan, choice.counts, sound), choice.descriptions, choice.annual);
    if (!ventilated) {
        totals.receipts = receiptsSection(table, SumReceipts(table, choice.receiptsScan, choice.counts, sound));
    } else {
        totals.receipts = VentilatedVat(*ventilated);
        ventilationSection(*ventilated, choice.annual);
    }
    // Rounded only after the sections are printed: they keep the cents, while the summary and the
    // balance use whole euros.
    if (choice.roundToEuro) totals = RoundedToEuro(totals);
    return {totals, Deductible(totals.purchases, choice.proRata, choice.proRataPercent, choice.roundToEuro)};
}

// A positive balance is a credit and a negative one a debit. The document shows the amount without
// its sign and lets the label tell; the returned value keeps the sign, which the caller tests and
// stores.
Money Document::summary(double previous, const Figures &figures, const BodyChoice &choice) {
    const VatTotals &totals = figures.totals;
    const Money carried = Round(previous);
    summaryRow(carried >= Money() ? "Credito precedente:" : "Debito precedente :", carried >= Money() ? carried : -carried);
    summaryRow("Iva acquisti:      ", totals.purchases);
    // 9 + 3 + 1 characters and 21 columns of amount also make 34, in line with summaryRow.
    if (choice.proRata)
        line("Pro-rata " + core::RightField(core::FormatNumber(choice.proRataPercent, "##0"), 3) + "%" +
             AmountColumn(AmountText(figures.deductible), 21));
    summaryRow("Iva vendite:       ", totals.sales);
    summaryRow("Iva corrispettivi: ", totals.receipts);
    sectionRule();
    // Carried 100, deductible 500, sales 700 and receipts 50 give -150, printed as 150 "Iva a
    // debito". Without pro-rata the deductible figure is the whole purchases VAT.
    const Money balance = carried + figures.deductible - totals.sales - totals.receipts;
    summaryRow(balance >= Money() ? "Iva a credito:     " : "Iva a debito:      ", balance >= Money() ? balance : -balance);
    return balance;
}

}  // namespace vat::settlement
