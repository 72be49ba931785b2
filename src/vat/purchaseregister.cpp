/*
 * Lays out the purchase register in one pass over the month's lines, followed by the totals. For
 * each line the scan's callback adds to the totals by code and to the amount outside VAT, then
 * hands the formatted pieces to RegistrationGroups, which works on the same RegisterPages as the
 * rest. The code table has to be read before the scan, because the totals are added by its rows,
 * and the totals can be printed only after it. PrintSection then goes through the same table three
 * times, each time with another filter and row layout.
 */
#include "vat/purchaseregister.h"

#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "core/text.h"
#include "vat/lines.h"

#include <cstdlib>
#include <functional>

namespace vat {

namespace {

using masterdata::kVatCodeRows;

constexpr int kCodeRows = 807;    // the read of code row k reports at 807 + k
constexpr int kNoteLookup = 833;
constexpr int kScanRead = 9988;   // a read of the year's lines that failed otherwise than at the end
constexpr int kLinesIndex = 14;   // registration date, then protocol
constexpr std::size_t kWidth = 102;

// One section of the totals page: its title and column heading, a row for each code row that `takes`,
// laid out by `row`, and the sums of the printed rows between two short rules.
struct TotalsSection {
    const char *title;
    const char *heading;
    // Gets the row's totals besides its code record, so that a section can leave out codes without
    // movement in the month.
    std::function<bool(const core::VatCodeRecord &code, core::Money taxable, core::Money vat)> takes;
    std::function<std::string(const core::VatCodeRecord &code, core::Money taxable, core::Money vat)> row;
    std::function<std::string(core::Money taxable, core::Money vat)> sums;
};

// Title, heading, rules and sums are printed even when no row is taken. Only rows that pass
// `takes` enter the sums, so each section adds up to exactly what it shows.
void PrintSection(RegisterPages &pages, const RegisterCodeTable &table, const CodeTotals &totals,
                  const TotalsSection &section) {
    pages.print(section.title, 0);
    pages.print(section.heading, 0);
    core::Money taxable, vat;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (!section.takes(table[k], totals.taxable[k], totals.vat[k])) continue;
        pages.print(section.row(table[k], totals.taxable[k], totals.vat[k]), 0);
        taxable += totals.taxable[k];
        vat += totals.vat[k];
    }
    pages.print(Rule(kTotalsRule), 0);
    pages.print(section.sums(taxable, vat), 0);
    pages.print(Rule(kTotalsRule), 0);
}

}  // namespace

PrintedRegister BuildPurchaseVatRegister(const RegisterSettings &settings) {
    auto &s = core::State();
    PrintedRegister out;

    const RegisterCodeTable table = ReadRegisterCodeTable([](int row) { return kCodeRows + row; });
    CodeTotals totals;

    RegisterPages pages(settings, Blanks(23) + "REGISTRO IVA ACQUISTI   ",
                        "N.    Data Reg.   N.Prot. Data doc.   N.doc.                                                   Importi",
                        "Ragione sociale/Descrizione          Imponibile Aliq.    Imposta     Totale Note             fuori iva",
                        out.pages, kWidth);
    RegistrationGroups registrations(pages, settings.firstProgressive, "Salto protocollo dal numero:");
    core::Money outsideTotal;

    // The layout goes on whatever the scan returns; out.sound carries its result to the caller,
    // who must look at it before relying on the pages.
    out.sound = ScanMonthLines<core::PurchaseVatLine>(
        core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive, s.hPurchaseVat, kLinesIndex, "ia", kScanRead,
        MonthText(settings), [&](const core::PurchaseVatLine &line) {
            const std::string name = RegistrationName(line.SupplierCode, line.Reason);
            const std::string note = VatCodeNote(line.VatCode, kNoteLookup);
            totals.add(table, line.VatCode, line.TaxableAmount, line.VatAmount);
            outsideTotal += StoredAmount(line.OutsideVatAmount);

            // atol gives 0 for an empty or non-numeric protocol, and 0 is printed as a blank
            // column below.
            const long protocol = std::atol(line.ProtocolNumber.c_str());
            const double rate = core::LeadingNumber(line.VatRateText);
            // Amounts are printed whole: a longer figure widens the line rather than lose its first digits.
            const core::Money taxable = StoredAmount(line.TaxableAmount), vat = StoredAmount(line.VatAmount);
            // The columns take 10 + 2 + 4 + 1 + 10 + 1 + 10 + 1 + 15 + 1 + 10 = 65 characters
            // while the figures fit. A figure of 11 characters in a column of 10 takes 12, its
            // blank included, and moves the rest of the line by 2. A rate of 0 leaves its column
            // empty, as amounts of 0 do.
            const std::string amounts = AmountColumn(AmountOrBlank(taxable, "######0.00"), 10) + "  " +
                TextColumn(rate == 0 ? std::string() : RateText(rate), 4) + " " +
                AmountColumn(AmountOrBlank(vat, "######0.00"), 10) + " " +
                AmountColumn(AmountOrBlank(taxable + vat, "######0.00"), 10) + " " + TextColumn(note, 15) + " " +
                AmountColumn(AmountOrBlank(StoredAmount(line.OutsideVatAmount), "#####0.00"), 10);
            // The fixed part takes 5 + 1 + 10 + 6 + 4 + 10 + 2 = 38 characters; the supplier's
            // invoice number comes last, uncut, so its length shifts no other column of this text.
            const std::string first = core::FormatNumber(static_cast<double>(registrations.next()), "00000") + " " +
                TextColumn(line.RegistrationDate, 10) +
                AmountColumn(protocol == 0 ? std::string() : core::FormatNumber(static_cast<double>(protocol), "#####"), 6) +
                Blanks(4) + TextColumn(line.DocumentDate, 10) + Blanks(2) + line.SupplierInvoiceNumber;
            // The text for a registration's first line is prepared for every VAT line, since the
            // grouping by protocol is left to add().
            registrations.add(line.ProtocolNumber, line.OutsideVatAmount != 0, first, name, amounts);
        });

    pages.closing(outsideTotal);
    pages.totalsPage();   // the totals always begin a page
    pages.print("  ", 0);
    // The sections keep only a pointer to this text, so the string must outlive the PrintSection
    // calls.
    const std::string heading = kTotalsHeading;
    // A code is left out only when both its totals are 0. Lines of +100 and -100 taxable with VAT
    // of +22 and -22 cancel out and leave no row.
    PrintSection(pages, table, totals,
                 {"IVA NORMALE", heading.c_str(),
                  [](const core::VatCodeRecord &c, core::Money t, core::Money v) { return c.Rate != 0 && c.NonDeductible == 0 && (t != core::Money() || v != core::Money()); },
                  [](const core::VatCodeRecord &c, core::Money t, core::Money v) { return TotalsLine(RateText(c.Rate), AmountText(t), AmountText(v)); },
                  [](core::Money t, core::Money v) { return TotalsLine(std::string(), AmountText(t), AmountText(v)); }});
    pages.print("  ", 0);
    pages.print("  ", 0);
    // Same test on the totals, but for codes with a non-deductible share. A single total of 0
    // stays blank here, where the ordinary section prints "0,00".
    PrintSection(pages, table, totals,
                 {"IVA INDETRAIBILE", heading.c_str(),
                  [](const core::VatCodeRecord &c, core::Money t, core::Money v) { return c.Rate != 0 && c.NonDeductible > 0 && (t != core::Money() || v != core::Money()); },
                  [](const core::VatCodeRecord &c, core::Money t, core::Money v) { return TotalsLine(RateText(c.Rate), AmountOrBlank(t), AmountOrBlank(v)); },
                  [](core::Money t, core::Money v) { return TotalsLine(std::string(), AmountOrBlank(t), AmountOrBlank(v)); }});
    pages.print("  ", 0);
    pages.print("  ", 0);
    // Table rows without a code also have to be kept out here, because a rate of 0 alone would not
    // tell them from exempt codes. The VAT total plays no part. The sum is set in by 16 blanks,
    // the 15 of the description and the one after it, to end under the taxable amounts.
    PrintSection(pages, table, totals,
                 {"ESENTE - NON SOGGETTO", "Articolo            Imponibile  ",
                  [](const core::VatCodeRecord &c, core::Money t, core::Money) { return !c.Code.empty() && c.Rate == 0 && t != core::Money(); },
                  [](const core::VatCodeRecord &c, core::Money t, core::Money) { return TextColumn(c.Description, 15) + " " + AmountColumn(AmountText(t), 14); },
                  [](core::Money t, core::Money) { return Blanks(16) + AmountColumn(AmountOrBlank(t), 14); }});
    // Taken after the scan, when the month's registrations have all been added.
    out.lastProgressive = registrations.last();
    return out;
}

}  // namespace vat
