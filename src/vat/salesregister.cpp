#include "vat/salesregister.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "masterdata/vatcodes.h"
#include "vat/lines.h"
#include "vat/registerpages.h"

#include <array>
#include <cstdlib>

namespace vat {

namespace {

using masterdata::kVatCodeRows;

constexpr const char *kMarkerKey = "regiv1";
constexpr int kMarkerWrite = 804;
constexpr int kNoteLookup = 803;
constexpr int kScanRead = 9986;   // a read of the month's lines that failed otherwise than at the end
constexpr int kLinesIndex = 13;   // registration date, then document number
constexpr int kWidth = RegisterPages::kWidth;

// The reads of the code rows: 777 for "0", one more per row, 7811 for "04".
int CodeRowPosition(int row) { return row == 4 ? 7811 : 777 + row; }

std::string Trimmed(std::string text) {
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

std::string Amount(double value, const char *mask) { return value == 0 ? std::string() : core::FormatNumber(value, mask); }

std::string CustomerName(const core::SalesVatLine &line) {
    if (line.CustomerCode.empty()) return line.Reason;
    auto &s = core::State();
    const int kept = s.ArchiveStatus;
    core::AccountRecord account;
    const int status = core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, line.CustomerCode, account);
    s.ArchiveStatus = kept;
    return status == 0 ? account.Description : std::string();
}

}  // namespace

SalesRegister BuildSalesVatRegister(const RegisterSettings &settings) {
    auto &s = core::State();
    SalesRegister out;

    const RegisterCodeTable table = ReadRegisterCodeTable(CodeRowPosition);
    std::array<double, kVatCodeRows> taxableTotals{}, vatTotals{};

    RegisterPages pages(settings, Blanks(23) + "REGISTRO IVA VENDITE   ",
                        settings.numberWithYear
                            ? "N.    Data reg.   Fatt.      Data                                                        Importi  "
                            : "N.    Data reg.   Fatt. Data                                                             Importi  ",
                        "      Ragione sociale/Descrizione   Imponibile Aliq.  Imposta    Totale Note            fuori iva",
                        out.pages);
    const std::string monthText = core::FormatNumber(static_cast<double>(settings.month), "00");
    const std::string separator(kWidth, '-');
    std::int32_t progressive = settings.firstProgressive - 1;
    double outsideTotal = 0;
    std::string previous = "0";

    core::OpenSalesVatArchive();
    if (s.ArchiveStatus != 0) {
        out.sound = false;   // reported by the open; the register prints as a month without lines
        s.ArchiveStatus = 0;
    } else {
        core::ArchiveBOF(s.hSalesVat, kLinesIndex);
        core::SalesVatLine line;
        int status;
        while ((status = core::ArchiveGet(s.hSalesVat, kLinesIndex, isam::kReadNext, std::string(), line)) == 0) {
            if (line.Month != monthText) continue;
            const std::string name = CustomerName(line);
            const std::string number = line.DocumentNumber;
            const long value = std::atol(number.c_str());
            const long previousValue = std::atol(previous.c_str());
            const std::string note = VatCodeNote(line.VatCode, kNoteLookup);
            for (int k = 0; k < kVatCodeRows; ++k) {
                if (table[k].Code.empty() || !masterdata::SameVatCode(table[k].Code, line.VatCode)) continue;
                taxableTotals[k] += line.TaxableAmount;
                vatTotals[k] += line.VatAmount;
            }
            outsideTotal += line.OutsideVatAmount;
            ++progressive;

            const std::string numberText = value == 0 ? std::string() : Trimmed(core::NumberText(static_cast<std::int64_t>(value)));
            const double rate = std::atof(line.VatRateText.c_str());
            const std::string rateText = rate == 0 ? std::string() : RateText(rate);
            // The total is printed whole: a longer figure widens the line rather than lose its first digits.
            const std::string amounts = AmountColumn(Amount(line.TaxableAmount, "######0.00"), 10) + " " +
                AmountColumn(rateText, 4) + AmountColumn(Amount(line.VatAmount, "######0.00"), 10) +
                AmountColumn(Amount(line.TaxableAmount + line.VatAmount, "######0.00"), 10) + " " +
                TextColumn(note, 15) + AmountColumn(Amount(line.OutsideVatAmount, "#####0.00"), 10);
            std::string first = core::FormatNumber(static_cast<double>(progressive), "00000") + " " +
                line.RegistrationDate + "  " + AmountColumn(numberText, 5);
            if (settings.numberWithYear && !number.empty()) first += "/" + s.AccountingYear;
            first += " " + line.DocumentDate;
            const std::string second = Blanks(6) + TextColumn(name, 30) + amounts;

            if (!previous.empty() && previous != number) pages.print(separator);
            if (line.OutsideVatAmount != 0) {
                pages.print(first);
                pages.print(second);
                pages.print(separator);
            } else if (previous != number) {
                pages.print(first);
                pages.print(second);
            } else {
                pages.print(Blanks(36) + amounts);
                --progressive;
            }
            if (value != 0 && previousValue > 0 && previous != number && previousValue + 1 - value != 0)
                core::ShowMessage("Salto fattura dal numero:" + core::NumberText(static_cast<std::int64_t>(previousValue)) +
                                      "-" + core::NumberText(static_cast<std::int64_t>(value)),
                                  64, "Pivra");
            previous = number;
            pages.testBreak();
        }
        if (status != isam::kNotFound) {
            s.ArchiveStatus = status;
            core::CheckArchiveStatus(core::kOpRead, "iv", kScanRead);
            out.sound = false;
        }
        core::CloseSalesVatArchive();
    }

    pages.print(Rule(kWidth), 0);
    pages.print(Blanks(80) + "Totale:" + AmountColumn(core::FormatNumber(outsideTotal, "######0.00"), 10), 0);
    pages.print(Blanks(80) + Rule(17), 0);
    pages.totalsPage();
    pages.print("T O T A L I", 0);
    pages.print("Aliquota             Imponibile       Imposta", 0);
    double grandTaxable = 0, grandVat = 0;
    for (int k = 0; k < kVatCodeRows; ++k) {
        if (taxableTotals[k] == 0 && vatTotals[k] == 0) continue;
        const std::string label = table[k].Rate != 0 ? TextColumn(RateText(table[k].Rate), 4) + Blanks(13)
                                                     : TextColumn(table[k].Description, 17);
        pages.print(label + AmountColumn(AmountOrBlank(taxableTotals[k]), 14) + AmountColumn(AmountOrBlank(vatTotals[k]), 14), 0);
        grandTaxable += taxableTotals[k];
        grandVat += vatTotals[k];
    }
    pages.print(Rule(50), 0);
    pages.print(Blanks(17) + AmountColumn(AmountOrBlank(grandTaxable), 14) + AmountColumn(AmountOrBlank(grandVat), 14), 0);
    pages.print(Rule(50), 0);
    out.lastProgressive = progressive;
    return out;
}

PrintedUpTo ReadSalesRegisterMarker(int position) {
    auto &s = core::State();
    core::CounterRecord record;
    core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, kMarkerKey, record);
    core::CheckArchiveStatus(core::kOpRead, "pr", position);
    if (s.ArchiveStatus != 0) return {};
    return {record.Value, record.Text};
}

bool WriteSalesRegisterMarker(const PrintedUpTo &marker) {
    auto &s = core::State();
    core::Posting posting;
    s.ProgressiviRecW.Value = marker.progressive;
    s.ProgressiviRecW.Text = marker.month;
    core::ArchivePut(s.hProgressivi, kMarkerKey, s.ProgressiviRecW, isam::kPutWrite);
    core::CheckArchiveStatus(core::kOpWrite, "pr", kMarkerWrite);
    if (s.ArchiveStatus != 0) return false;
    return posting.Commit("pr", kMarkerWrite);
}

}  // namespace vat
