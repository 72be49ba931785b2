#include "vat/settlement.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/money.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "masterdata/vatcodes.h"
#include "vat/lines.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace vat {

namespace {

using masterdata::kVatCodeRows;
using core::Money;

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

using CodeTable = std::array<core::VatCodeRecord, kVatCodeRows>;

struct RowSums {
    std::array<double, kVatCodeRows> taxable{};
    std::array<double, kVatCodeRows> vat{};
    bool any(int k) const { return taxable[k] != 0 || vat[k] != 0; }
};

CodeTable ReadCodeTable() {
    CodeTable table;
    const masterdata::VatCodeRows rows = masterdata::ReadVatCodeTable(CodeRowPosition);
    for (int k = 0; k < kVatCodeRows; ++k)
        if (rows[k] && !rows[k]->Code.empty()) table[k] = *rows[k];
    return table;
}

// Adds a line to every row carrying its code, letter case disregarded.
void AddLine(const CodeTable &table, RowSums &sums, const std::string &code, double taxable, double vat) {
    if (code.empty()) return;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (table[k].Code.empty() || !masterdata::SameVatCode(table[k].Code, code)) continue;
        sums.taxable[k] += taxable;
        sums.vat[k] += vat;
    }
}

// Reads every line of a VAT archive in key order and hands each to `take`. False when the archive
// could not be opened or a read failed otherwise than at its end (both reported).
template <class Line>
bool ScanLines(void (*open)(), void (*close)(), std::int32_t &handle, std::string_view archive, int position,
               const std::function<void(const Line &)> &take) {
    auto &s = core::State();
    open();
    if (s.ArchiveStatus != 0) return false;
    bool sound = true;
    core::ArchiveBOF(handle, 0);
    Line line;
    int status;
    while ((status = core::ArchiveGet(handle, 0, isam::kReadNext, std::string(), line)) == 0) take(line);
    if (status != isam::kNotFound) {
        core::CheckArchiveStatus(core::kOpRead, archive, position);
        sound = false;
    }
    close();
    return sound;
}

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

Money Round(double value) { return Money::FromDouble(value); }
Money ToEuro(Money value) { return (value + Money::FromUnits(5000)).floorToUnit(); }

// The lines of the document, with the rule lengths of the run.
class Document {
public:
    explicit Document(bool longRules) : sectionRule_(Rule(longRules ? 65 : 50)) {}

    void line(std::string text) { lines_.push_back(std::move(text)); }
    void sectionRule() { line(sectionRule_); }
    std::vector<std::string> take() { return std::move(lines_); }

private:
    std::string sectionRule_;
    std::vector<std::string> lines_;
};

const char *kRateHeading = "Aliquota             Imponibile       Imposta";
const char *kExemptHeading = "Articolo           Imponibile  ";
const char *kVentilationHeading = "Aliquota                Imposta";

std::string RateRow(const std::string &rateText, double taxable, double vat) {
    return TextColumn(rateText, 4) + Blanks(13) + AmountColumn(AmountOrBlank(taxable), 14) +
           AmountColumn(AmountOrBlank(vat), 14);
}

std::string TotalsRow(double taxable, double vat) {
    return Blanks(17) + AmountColumn(AmountOrBlank(taxable), 14) + AmountColumn(AmountOrBlank(vat), 14);
}

std::string SummaryRow(const std::string &label, double amount) { return label + AmountColumn(AmountText(amount), 15); }

// A section of rate rows ("IVA NORMALE", "IVA INDETRAIBILE"): the rows `selected` picks; returns the VAT total.
double RateSection(Document &doc, const char *title, const CodeTable &table, const RowSums &sums,
                   bool descriptions, const std::function<bool(int)> &selected) {
    doc.line(title);
    doc.line(kRateHeading);
    double taxable = 0, vat = 0;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (!sums.any(k) || table[k].Rate == 0 || !selected(k)) continue;
        std::string row = RateRow(RateText(table[k].Rate), sums.taxable[k], sums.vat[k]);
        if (descriptions) row += "  " + table[k].Description;
        doc.line(row);
        taxable += sums.taxable[k];
        vat += sums.vat[k];
    }
    doc.sectionRule();
    doc.line(TotalsRow(taxable, vat));
    doc.sectionRule();
    return vat;
}

void ExemptSection(Document &doc, const CodeTable &table, const RowSums &sums) {
    doc.line("ESENTE - NON SOGGETTO");
    doc.line(kExemptHeading);
    double taxable = 0;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (sums.taxable[k] == 0 || table[k].Rate != 0) continue;
        doc.line(TextColumn(table[k].Description, 15) + AmountColumn(AmountOrBlank(sums.taxable[k]), 14));
        taxable += sums.taxable[k];
    }
    doc.sectionRule();
    doc.line(Blanks(15) + AmountColumn(AmountOrBlank(taxable), 14));
    doc.sectionRule();
}

struct VentilatedRow {
    double rate;
    Money vat;
};

// The ventilation of the receipts amount over the rates of the purchases from the start of the year.
// Nothing when no purchase gives it a base (no row with a positive taxable sum, or a base not above 0).
std::optional<std::vector<VentilatedRow>> Ventilate(const SettlementSettings &settings, const CodeTable &table,
                                                    bool &sound) {
    auto &s = core::State();
    RowSums sums;
    const int lookupPosition = VentilationLookupPosition(settings);
    sound &= ScanLines<core::PurchaseVatLine>(
        core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive, s.hPurchaseVat, "ia", kVentilationScan,
        [&](const core::PurchaseVatLine &line) {
            if (line.VatCode.empty() || !UpToPeriod(settings, line.Month)) return;
            core::VatCodeRecord code;
            core::ArchiveGet(s.hVatCodes, 1, isam::kReadKey, line.VatCode, code);
            if (s.ArchiveStatus != 0) {
                core::CheckArchiveStatus(core::kOpRead, "civa", lookupPosition);
                return;
            }
            if (code.NonDeductible != 0 || code.Rate <= 0) return;
            for (const std::string &excluded : settings.excludedCodes)
                if (line.VatCode == excluded) return;
            AddLine(table, sums, line.VatCode, line.TaxableAmount, line.VatAmount);
        });
    double base = 0;
    bool anyPositive = false;
    for (int k = 0; k < kVatCodeRows; ++k) {
        base += sums.taxable[k] + sums.vat[k];
        anyPositive |= sums.taxable[k] > 0;
    }
    if (!anyPositive || !(base > 0)) return std::nullopt;
    std::vector<VentilatedRow> rows;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (!(sums.taxable[k] > 0)) continue;
        const double rate = table[k].Rate;
        const double share = (sums.vat[k] + sums.taxable[k]) * settings.receiptsAmount / base;
        const double taxable = share / ((rate + 100) / 100);
        rows.push_back({rate, Round(taxable * rate / 100).toCentHalfUp()});
    }
    return rows;
}

}  // namespace

bool StoreBalanceElement(int element, double value, int readPosition, int writePosition, bool flush) {
    auto &s = core::State();
    core::OpenVatBalancesArchive();
    if (s.ArchiveStatus != 0) return false;
    while (core::ArchiveLock(s.hVatBalances, "1") == isam::kLocked) core::WaitForLockTurn();
    core::VatBalanceRecord balances;
    core::ArchiveGet(s.hVatBalances, 0, isam::kReadKey, "1", balances);
    bool stored = false;
    if (s.ArchiveStatus != 0) {
        core::CheckArchiveStatus(core::kOpRead, "si", readPosition);
    } else {
        balances.Element(element) = value;
        s.VatBalanceRecW = balances;
        core::ArchivePut(s.hVatBalances, "1", s.VatBalanceRecW, isam::kPutRewrite);
        core::CheckArchiveStatus(core::kOpWrite, "si", writePosition);
        stored = s.ArchiveStatus == 0;
        if (stored && flush) core::ArchiveFlush(s.hVatBalances);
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

    const CodeTable table = ReadCodeTable();

    bool sound = true;   // no archive failure met: a definitive run may store
    core::VatBalanceRecord balances;
    core::OpenVatBalancesArchive();
    if (s.ArchiveStatus != 0) {
        sound = false;
    } else {
        core::ArchiveGet(s.hVatBalances, 0, isam::kReadKey, "1", balances);
        if (s.ArchiveStatus != 0) {
            core::CheckArchiveStatus(core::kOpRead, "si", kBalancesRead);
            balances = core::VatBalanceRecord{};
            sound = false;
        }
        core::CloseVatBalancesArchive();
    }

    std::optional<std::vector<VentilatedRow>> ventilated;
    if (settings.ventilation) {
        ventilated = Ventilate(settings, table, sound);
        if (!ventilated) {
            core::ShowMessage(kNoVentilationPurchases, 48, "Errore");
            return std::nullopt;
        }
    }

    Document doc(settings.codeDescriptions);
    const std::string headingRule = Rule(95);
    doc.line(headingRule);
    std::string title = Blanks(28) + "LIQUIDAZIONE IVA  ";
    if (settings.monthly)
        title += "Mese: " + s.MonthNames[static_cast<std::size_t>(settings.month)];
    else
        title += std::to_string(settings.quarter) + "° Trimestre";
    doc.line(title + "  Anno: " + s.AccountingYear);
    const auto &company = s.CompanyRec;
    doc.line(settings.companyHeading ? company.Name : "");
    doc.line(settings.companyHeading ? company.Address : "");
    doc.line(settings.companyHeading ? company.City : "");
    doc.line(settings.companyHeading ? "P.IVA " + company.VatNumber : "");
    doc.line(headingRule);
    doc.line(" ");

    double previous = 0;
    if (settings.monthly)
        previous = balances.Element(settings.month == 1 ? 13 : settings.month - 1);
    else
        previous = balances.Element(settings.quarter == 1 ? 13 : settings.quarter - 1);

    // Purchases.
    RowSums sums;
    sound &= ScanLines<core::PurchaseVatLine>(
        core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive, s.hPurchaseVat, "ia", kPurchasesScan,
        [&](const core::PurchaseVatLine &line) {
            if (InPeriod(settings, line.Month)) AddLine(table, sums, line.VatCode, line.TaxableAmount, line.VatAmount);
        });
    doc.line("                   IVA ACQUISTI");
    doc.sectionRule();
    double purchasesVat = RateSection(doc, "IVA NORMALE", table, sums, settings.codeDescriptions,
                                      [&](int k) { return table[k].NonDeductible == 0; });
    RateSection(doc, "IVA INDETRAIBILE", table, sums, settings.codeDescriptions,
                [&](int k) { return table[k].NonDeductible > 0; });
    ExemptSection(doc, table, sums);
    doc.line(" ");
    doc.line(" ");

    // Sales: every rate counts as normal VAT, the non-deductible share concerns purchases only.
    sums = RowSums{};
    sound &= ScanLines<core::SalesVatLine>(
        core::OpenSalesVatArchive, core::CloseSalesVatArchive, s.hSalesVat, "iv", kSalesScan,
        [&](const core::SalesVatLine &line) {
            if (InPeriod(settings, line.Month)) AddLine(table, sums, line.VatCode, line.TaxableAmount, line.VatAmount);
        });
    doc.line("                   IVA VENDITE ");
    doc.sectionRule();
    double salesVat = RateSection(doc, "IVA NORMALE", table, sums, settings.codeDescriptions, [](int) { return true; });
    ExemptSection(doc, table, sums);
    doc.line(" ");
    doc.line(" ");

    // Receipts, or their ventilation.
    double receiptsVat = 0;
    if (!settings.ventilation) {
        sums = RowSums{};
        sound &= ScanLines<core::ReceiptsVatLine>(
            core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive, s.hCorrispettiviVat, "ic",
            kReceiptsScan, [&](const core::ReceiptsVatLine &line) {
                if (InPeriod(settings, line.Month))
                    AddLine(table, sums, line.VatCode, line.TaxableAmount, line.VatAmount);
            });
        doc.line("                  CORRISPETTIVI");
        doc.sectionRule();
        doc.line(kRateHeading);
        double taxable = 0;
        for (int k = 0; k < kVatCodeRows; ++k) {
            if (!sums.any(k)) continue;
            if (table[k].Rate != 0)
                doc.line(RateRow(RateText(table[k].Rate), sums.taxable[k], sums.vat[k]));
            else
                doc.line(TextColumn(table[k].Description, 17) + AmountColumn(AmountOrBlank(sums.taxable[k]), 14) +
                         AmountColumn(AmountOrBlank(sums.vat[k]), 14));
            taxable += sums.taxable[k];
            receiptsVat += sums.vat[k];
        }
        doc.sectionRule();
        doc.line(TotalsRow(taxable, receiptsVat));
        doc.sectionRule();
        doc.line("  ");
    } else {
        Money total;
        for (const VentilatedRow &row : *ventilated) total += row.vat;
        receiptsVat = total.toDouble();
        doc.line("           VENTILAZIONE IVA CORRISPETTIVI");
        doc.sectionRule();
        doc.line(kVentilationHeading);
        for (const VentilatedRow &row : *ventilated)
            if (row.vat > Money()) doc.line(TextColumn(RateText(row.rate), 4) + Blanks(13) +
                                            AmountColumn(AmountText(row.vat.toDouble()), 14));
        doc.sectionRule();
        doc.line(Blanks(17) + AmountColumn(AmountOrBlank(receiptsVat), 14));
        doc.line(" ");
        doc.line(" ");
    }

    if (settings.roundToEuro) {
        purchasesVat = ToEuro(Round(purchasesVat)).toDouble();
        salesVat = ToEuro(Round(salesVat)).toDouble();
        receiptsVat = ToEuro(Round(receiptsVat)).toDouble();
    }

    Money deductible = Round(purchasesVat);
    if (settings.proRata) {
        deductible = Round(settings.proRataPercent * purchasesVat / 100).toCentHalfUp();
        if (settings.roundToEuro) deductible = ToEuro(deductible);
    }

    doc.line(SummaryRow(previous >= 0 ? "Credito precedente:" : "Debito precedente :", std::fabs(previous)));
    doc.line(SummaryRow("Iva acquisti:      ", purchasesVat));
    if (settings.proRata)
        doc.line("Pro-rata " + AmountColumn(core::FormatNumber(settings.proRataPercent, "##0"), 3) + "%" +
                 AmountColumn(AmountText(deductible.toDouble()), 21));
    doc.line(SummaryRow("Iva vendite:       ", salesVat));
    doc.line(SummaryRow("Iva corrispettivi: ", receiptsVat));
    doc.sectionRule();

    const Money balance = Round(previous) + deductible - Round(salesVat) - Round(receiptsVat);
    const double b = balance.toDouble();
    doc.line(SummaryRow(b >= 0 ? "Iva a credito:     " : "Iva a debito:      ", std::fabs(b)));
    const Money minimum = Round(s.ParamRec.MinVatDebit);
    const bool payable = balance < Money() && -balance > minimum;
    if (settings.interest && settings.interestRate > 0 && payable) {
        const double interest = settings.interestRate * std::fabs(b) / 100;
        doc.line(SummaryRow("Interessi:         ", interest));
        doc.sectionRule();
        doc.line(SummaryRow("Totale a debito:   ", std::fabs(b) + interest));
    }
    doc.sectionRule();
    doc.line(" ");
    doc.line(settings.note1);
    doc.line(settings.note2);

    // A debit above the minimum is paid now: the period carries nothing.
    if (settings.definitive && sound)
        StoreBalanceElement(settings.monthly ? settings.month : settings.quarter, payable ? 0.0 : b, kBalancesReread,
                            kBalancesWrite, false);
    return doc.take();
}

}  // namespace vat
