/*
 * Lays out the receipts register in one pass, printing a line for each record as it is read. The
 * scan's callback also feeds the totals by code and the total outside VAT, which are printed once
 * it has ended. The code table must be read first, since it serves both to add up the totals and
 * to label them. The result of the scan goes into out.sound, and the closing and totals are laid
 * out whatever it is.
 */
#include "vat/receiptsregister.h"

#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "masterdata/vatcodes.h"
#include "vat/lines.h"

#include <array>
#include <cstdlib>

namespace vat {

namespace {

using masterdata::kVatCodeRows;

constexpr int kCodeRows = 837;     // the read of code row k reports at 837 + k
constexpr int kNoteLookup = 862;
constexpr int kScanRead = 9987;    // a read of the year's lines that failed otherwise than at the end
constexpr int kDateIndex = 2;
constexpr int kTotalsThreshold = 50;

// dd/mm of a yyyymmdd key.
std::string DayMonth(const std::string &key) {
    // "20240315" gives "15/03". A shorter key is fitted to the same 5 characters, so the columns
    // after it stay in place.
    return key.size() >= 8 ? key.substr(6, 2) + "/" + key.substr(4, 2) : TextColumn(key, 5);
}

}  // namespace

PrintedRegister BuildReceiptsVatRegister(const RegisterSettings &settings) {
    auto &s = core::State();
    PrintedRegister out;

    const RegisterCodeTable table = ReadRegisterCodeTable([](int row) { return kCodeRows + row; });
    CodeTotals totals;

    RegisterPages pages(settings, Blanks(17) + "REGISTRO IVA CORRISPETTIVI  ",
                        "Data   Descrizione                   Imponibile Aliq.   Imposta     Totale  Note             Fuori Iva",
                        std::string(), out.pages, 102);
    core::Money outsideTotal;

    out.sound = ScanMonthLines<core::ReceiptsVatLine>(
        core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive, s.hCorrispettiviVat, kDateIndex, "ic",
        kScanRead, MonthText(settings), [&](const core::ReceiptsVatLine &line) {
            const std::string note = VatCodeNote(line.VatCode, kNoteLookup);
            totals.add(table, line.VatCode, line.TaxableAmount, line.VatAmount);
            const double rate = core::LeadingNumber(line.VatRateText);
            const core::Money taxable = StoredAmount(line.TaxableAmount), vat = StoredAmount(line.VatAmount);
            const core::Money outside = StoredAmount(line.OutsideVatAmount);
            // The columns add up to the 102 characters given to RegisterPages: 5 + 2 + 30 + 1 + 9
            // + 2 + 4 + 1 + 9 + 1 + 10 + 2 + 15 + 1 + 10. That holds while the figures fit; a
            // longer one widens the line.
            pages.print(DayMonth(line.RegistrationDateKey) + "  " + TextColumn(line.Description, 30) + " " +
                        AmountColumn(AmountOrBlank(taxable, "######0.00"), 9) + "  " +
                        TextColumn(rate == 0 ? std::string() : RateText(rate), 4) + " " +
                        AmountColumn(AmountOrBlank(vat, "######0.00"), 9) + " " +
                        AmountColumn(AmountOrBlank(taxable + vat, "#####0.00"), 10) + "  " + TextColumn(note, 15) +
                        " " + AmountColumn(AmountOrBlank(outside, "#####0.00"), 10));
            outsideTotal += outside;
            pages.testBreak();
        });

    pages.closing(outsideTotal);
    // The totals stay on the current page up to a count of 50; from 51 on they begin a new one.
    if (pages.count() > kTotalsThreshold) pages.totalsPage();
    pages.print("T O T A L I", 0);
    pages.print(std::string(kTotalsHeading) + "         Totale", 0);
    core::Money grandTaxable, grandVat;
    for (int k = 0; k < kVatCodeRows; ++k) {
        // A row left out here is missing from the grand totals too, so these match the printed
        // rows.
        if (totals.taxable[k] == core::Money()) continue;
        // Codes with a rate of 0 would all read alike, so their description stands in; TotalsLine
        // cuts it to 17 characters.
        const std::string label = table[k].Rate != 0 ? RateText(table[k].Rate) : table[k].Description;
        pages.print(TotalsLine(label, AmountText(totals.taxable[k]), AmountOrBlank(totals.vat[k])) + " " +
                        AmountColumn(AmountText(totals.taxable[k] + totals.vat[k]), 14),
                    0);
        grandTaxable += totals.taxable[k];
        grandVat += totals.vat[k];
    }
    // The 15 extra characters cover the "Totale" column, one blank and 14 for the figure.
    pages.print(Rule(kTotalsRule + 15), 0);
    // With no rows the first two sums stay blank, and the last one still prints "0,00".
    pages.print(TotalsLine(std::string(), AmountOrBlank(grandTaxable), AmountOrBlank(grandVat)) + " " +
                    AmountColumn(AmountText(grandTaxable + grandVat), 14),
                0);
    pages.print(Rule(kTotalsRule + 15), 0);
    return out;
}

}  // namespace vat
