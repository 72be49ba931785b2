/*
 * Builds the sales register of one month in a single walk over the sales VAT lines. The code table
 * is read first, because each line is added to its row's totals while it is being printed. For
 * each line the text is assembled here, and the RegistrationGroups object decides whether it opens
 * a registration or continues one. The total outside VAT and the totals per code are printed after
 * the walk, when the sums are complete.
 */
#include "vat/salesregister.h"

#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "core/text.h"
#include "masterdata/vatcodes.h"
#include "vat/lines.h"
#include "vat/registerpages.h"

#include <array>
#include <cstdlib>

namespace vat {

namespace {

using masterdata::kVatCodeRows;

constexpr int kNoteLookup = 803;
constexpr int kScanRead = 9986;   // a read of the month's lines that failed otherwise than at the end
constexpr int kLinesIndex = 13;   // registration date, then document number

// The reads of the code rows: 777 for "0", one more per row, 7811 for "04".
int CodeRowPosition(int row) { return row == 4 ? 7811 : 777 + row; }

// Takes off one leading blank at most; further blanks stay.
std::string Trimmed(std::string text) {
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

}  // namespace

SalesRegister BuildSalesVatRegister(const RegisterSettings &settings) {
    auto &s = core::State();
    SalesRegister out;

    const RegisterCodeTable table = ReadRegisterCodeTable(CodeRowPosition);
    CodeTotals totals;

    // The pages are written straight into out.pages, so the result fills up as lines are printed.
    RegisterPages pages(settings, Blanks(23) + "REGISTRO IVA VENDITE   ",
                        settings.numberWithYear
                            ? "N.    Data reg.   Fatt.      Data                                                             Importi"
                            : "N.    Data reg.   Fatt. Data                                                                  Importi",
                        "      Ragione sociale/Descrizione    Imponibile Aliq.   Imposta     Totale Note             fuori iva",
                        out.pages, 101);
    RegistrationGroups documents(pages, settings.firstProgressive, "Salto fattura dal numero:");
    core::Money outsideTotal;

    // A failed walk only clears sound: the layout goes on, and the totals cover the lines read so
    // far.
    out.sound = ScanMonthLines<core::SalesVatLine>(
        core::OpenSalesVatArchive, core::CloseSalesVatArchive, s.hSalesVat, kLinesIndex, "iv", kScanRead,
        MonthText(settings), [&](const core::SalesVatLine &line) {
            const std::string name = RegistrationName(line.CustomerCode, line.Reason);
            const std::string &number = line.DocumentNumber;
            const long value = std::atol(number.c_str());
            const std::string note = VatCodeNote(line.VatCode, kNoteLookup);
            totals.add(table, line.VatCode, line.TaxableAmount, line.VatAmount);
            outsideTotal += StoredAmount(line.OutsideVatAmount);

            // A number that is zero or does not begin with digits is left blank.
            const std::string numberText = value == 0 ? std::string() : Trimmed(core::NumberText(static_cast<std::int64_t>(value)));
            const double rate = core::LeadingNumber(line.VatRateText);
            const std::string rateText = rate == 0 ? std::string() : RateText(rate);
            // The amounts are printed whole and apart: a longer figure widens the line rather than lose its first
            // digits or run into the column before it.
            const core::Money taxable = StoredAmount(line.TaxableAmount), vat = StoredAmount(line.VatAmount);
            // The columns and their gaps take 10+1+4+1+10+1+10+1+15+1+10 = 64; after the 37
            // columns add() puts before them, the line is 101 wide, the width given to the pages.
            const std::string amounts = AmountColumn(AmountOrBlank(taxable, "######0.00"), 10) + " " +
                core::RightField(rateText, 4) + " " + AmountColumn(AmountOrBlank(vat, "######0.00"), 10) + " " +
                AmountColumn(AmountOrBlank(taxable + vat, "######0.00"), 10) + " " + TextColumn(note, 15) + " " +
                AmountColumn(AmountOrBlank(StoredAmount(line.OutsideVatAmount), "#####0.00"), 10);
            // next() must be read before add() moves the number on. For a further VAT line of the
            // same document this text is built but add() does not print it.
            std::string first = core::FormatNumber(static_cast<double>(documents.next()), "00000") + " " +
                line.RegistrationDate + "  " + AmountColumn(numberText, 5);
            if (settings.numberWithYear && !number.empty()) first += "/" + s.AccountingYear;
            first += " " + line.DocumentDate;
            // An amount outside VAT other than zero, negative included, makes the line a
            // registration of its own.
            documents.add(number, line.OutsideVatAmount != 0, first, name, amounts);
        });

    pages.closing(outsideTotal);
    // closing() leaves the count alone, so this still measures the listing: with 60 lines per page
    // a count of 45 keeps the totals here and 46 moves them.
    if (pages.count() > s.PrintLinesPerPage - 15) {
        pages.totalsPage();   // fewer than 15 lines left: the totals go on a page of their own
        pages.print(std::string(), 0);
    }
    // From here lines are printed uncounted and testBreak is not called, so the totals stay
    // together on one page.
    pages.print("T O T A L I", 0);
    pages.print(kTotalsHeading, 0);
    core::Money grandTaxable, grandVat;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (!totals.any(k)) continue;
        // A row at rate zero has no rate to show and is told apart by its description.
        const std::string label = table[k].Rate != 0 ? RateText(table[k].Rate) : table[k].Description;
        pages.print(TotalsLine(label, AmountOrBlank(totals.taxable[k]), AmountOrBlank(totals.vat[k])), 0);
        grandTaxable += totals.taxable[k];
        grandVat += totals.vat[k];
    }
    pages.print(Rule(kTotalsRule), 0);
    pages.print(TotalsLine(std::string(), AmountOrBlank(grandTaxable), AmountOrBlank(grandVat)), 0);
    pages.print(Rule(kTotalsRule), 0);
    // For a month without lines this is firstProgressive - 1, for example 0 when numbering starts
    // at 1.
    out.lastProgressive = documents.last();
    return out;
}

}  // namespace vat
