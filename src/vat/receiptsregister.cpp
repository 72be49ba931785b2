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

std::string Amount(double value, const char *mask) { return value == 0 ? std::string() : core::FormatNumber(value, mask); }

// dd/mm of a yyyymmdd key.
std::string DayMonth(const std::string &key) {
    return key.size() >= 8 ? key.substr(6, 2) + "/" + key.substr(4, 2) : TextColumn(key, 5);
}

}  // namespace

PrintedRegister BuildReceiptsVatRegister(const RegisterSettings &settings) {
    auto &s = core::State();
    PrintedRegister out;

    const RegisterCodeTable table = ReadRegisterCodeTable([](int row) { return kCodeRows + row; });
    std::array<double, kVatCodeRows> taxableTotals{}, vatTotals{};

    RegisterPages pages(settings, Blanks(17) + "REGISTRO IVA CORRISPETTIVI  ",
                        "Data   Descrizione                  Imponibile Aliq. Imposta    Totale  Note            Fuori Iva",
                        std::string(), out.pages);
    const std::string monthText = core::FormatNumber(static_cast<double>(settings.month), "00");
    double outsideTotal = 0;

    core::OpenCorrispettiviVatArchive();
    if (s.ArchiveStatus != 0) {
        out.sound = false;   // reported by the open; the register prints as a month without lines
        s.ArchiveStatus = 0;
    } else {
        core::ArchiveBOF(s.hCorrispettiviVat, kDateIndex);
        core::ReceiptsVatLine line;
        int status;
        while ((status = core::ArchiveGet(s.hCorrispettiviVat, kDateIndex, isam::kReadNext, std::string(), line)) == 0) {
            if (line.Month != monthText) continue;
            const std::string note = VatCodeNote(line.VatCode, kNoteLookup);
            if (!line.VatCode.empty())
                for (int k = 0; k < kVatCodeRows; ++k) {
                    if (table[k].Code.empty() || !masterdata::SameVatCode(table[k].Code, line.VatCode)) continue;
                    taxableTotals[k] += line.TaxableAmount;
                    vatTotals[k] += line.VatAmount;
                }
            const double rate = std::atof(line.VatRateText.c_str());
            pages.print(DayMonth(line.RegistrationDateKey) + "  " + TextColumn(line.Description, 30) +
                        AmountColumn(Amount(line.TaxableAmount, "######0.00"), 9) + "  " +
                        TextColumn(rate == 0 ? std::string() : RateText(rate), 4) +
                        AmountColumn(Amount(line.VatAmount, "######0.00"), 9) +
                        AmountColumn(Amount(line.TaxableAmount + line.VatAmount, "#####0.00"), 10) + "  " +
                        TextColumn(note, 15) + AmountColumn(Amount(line.OutsideVatAmount, "#####0.00"), 10));
            outsideTotal += line.OutsideVatAmount;
            pages.testBreak();
        }
        if (status != isam::kNotFound) {
            s.ArchiveStatus = status;
            core::CheckArchiveStatus(core::kOpRead, "ic", kScanRead);
            out.sound = false;
        }
        core::CloseCorrispettiviVatArchive();
    }

    pages.print(Rule(RegisterPages::kWidth), 0);
    pages.print(Blanks(80) + "Totale:" + AmountColumn(core::FormatNumber(outsideTotal, "######0.00"), 10), 0);
    pages.print(Blanks(80) + Rule(17), 0);
    pages.totalsPageAfter(kTotalsThreshold);
    pages.print("T O T A L I", 0);
    pages.print("Aliquota             Imponibile       Imposta        Totale", 0);
    double grandTaxable = 0, grandVat = 0;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (taxableTotals[k] == 0) continue;
        const std::string label = table[k].Rate != 0 ? TextColumn(RateText(table[k].Rate), 4) + Blanks(13)
                                                     : TextColumn(table[k].Description, 17);
        pages.print(label + AmountColumn(AmountText(taxableTotals[k]), 14) + AmountColumn(AmountOrBlank(vatTotals[k]), 14) +
                        AmountColumn(AmountText(taxableTotals[k] + vatTotals[k]), 14),
                    0);
        grandTaxable += taxableTotals[k];
        grandVat += vatTotals[k];
    }
    pages.print(Rule(65), 0);
    pages.print(Blanks(17) + AmountColumn(AmountOrBlank(grandTaxable), 14) + AmountColumn(AmountOrBlank(grandVat), 14) +
                    AmountColumn(AmountText(grandTaxable + grandVat), 14),
                0);
    pages.print(Rule(65), 0);
    return out;
}

}  // namespace vat
