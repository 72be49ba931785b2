#include "vat/salesregister.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "masterdata/vatcodes.h"
#include "platform/beep.h"
#include "vat/lines.h"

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
constexpr int kWidth = 97;

// The reads of the code rows: 777 for "0", one more per row, 7811 for "04".
int CodeRowPosition(int row) { return row == 4 ? 7811 : 777 + row; }

std::string Trimmed(std::string text) {
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

std::string Amount(double value, const char *mask) { return value == 0 ? std::string() : core::FormatNumber(value, mask); }

// The pages as they are laid out, with the register's own head and line count.
class Pages {
public:
    Pages(const RegisterSettings &settings, SalesRegister &out) : settings_(settings), out_(out), page_(settings.firstPage) {
        const auto &s = core::State();
        title_ = Blanks(23) + "REGISTRO IVA VENDITE " + "   Mese: " +
                 s.MonthNames[static_cast<std::size_t>(settings.month)] + "  Anno: " + s.AccountingYear;
        if (settings.companyHeading) {
            company_ = {s.CompanyRec.Name, s.CompanyRec.Address, s.CompanyRec.City, "P.IVA " + s.CompanyRec.VatNumber};
        }
        columns1_ = settings.numberWithYear
            ? "N.    Data reg.   Fatt.      Data                                                        Importi  "
            : "N.    Data reg.   Fatt. Data                                                             Importi  ";
        columns2_ = "      Ragione sociale/Descrizione   Imponibile Aliq.  Imposta    Totale Note            fuori iva";
        out_.pages.emplace_back();
        head(false);
    }

    void print(const std::string &text, int counts = 1) {
        out_.pages.back().push_back(text);
        count_ += counts;
    }
    int count() const { return count_; }

    // Ends the page when the line group just printed filled it.
    void testBreak() {
        if (count_ <= core::State().PrintLinesPerPage) return;
        print(Rule(kWidth), 0);
        out_.pages.emplace_back();
        head(true);
    }

    // The totals begin a page of their own when fewer than 15 lines are left.
    void totalsPage() {
        if (count_ <= core::State().PrintLinesPerPage - 15) return;
        out_.pages.emplace_back();
        blankLines(true);
        companyLines();
        print(std::string());
        count_ = settings_.blankLines + 9;
    }

private:
    void blankLines(bool nextPage) {
        for (int i = 0; i < settings_.blankLines; ++i) print(std::string());
        if (nextPage && settings_.pageNumbers) ++page_;
    }

    std::string nameLine() const {
        const auto &name = company_[0];
        if (!settings_.pageNumbers) return name;
        if (settings_.yearPageNumbers)
            return core::PadRight(name, 84) + core::State().AccountingYear + "/" +
                   core::FormatNumber(static_cast<double>(page_), "###");
        return core::PadRight(name, 88) + core::NumberText(static_cast<std::int64_t>(page_));
    }

    void companyLines() {
        print(Rule(kWidth));
        print(title_);
        print(nameLine());
        for (int i = 1; i < 4; ++i) print(company_[static_cast<std::size_t>(i)]);
        print(Rule(kWidth));
    }

    void head(bool nextPage) {
        blankLines(nextPage);
        companyLines();
        print(columns1_);
        print(columns2_);
        count_ = settings_.blankLines + 9;
    }

    const RegisterSettings &settings_;
    SalesRegister &out_;
    std::int32_t page_;
    int count_ = 0;
    std::string title_, columns1_, columns2_;
    std::array<std::string, 4> company_;
};

std::string CustomerName(const core::SalesVatLine &line) {
    if (line.CustomerCode.empty()) return line.Reason;
    auto &s = core::State();
    const int kept = s.ArchiveStatus;
    core::AccountRecord account;
    const int status = core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, line.CustomerCode, account);
    s.ArchiveStatus = kept;
    return status == 0 ? account.Description : std::string();
}

std::string Note(const core::SalesVatLine &line) {
    if (line.VatCode.empty()) return {};
    auto &s = core::State();
    core::VatCodeRecord code;
    const int status = core::ArchiveGet(s.hVatCodes, 1, isam::kReadKey, line.VatCode, code);
    core::CheckArchiveStatus(core::kOpRead, "civa", kNoteLookup);
    s.ArchiveStatus = 0;
    return status == 0 ? code.Description : std::string();
}

}  // namespace

bool AcceptRegisterSettings(const RegisterSettings &settings) {
    if (settings.pageNumbers && settings.firstPage == 0) {
        platform::Beep();
        core::ShowMessage(kFirstPageZero, 48, "Errore");
        return false;
    }
    return true;
}

SalesRegister BuildSalesVatRegister(const RegisterSettings &settings) {
    auto &s = core::State();
    SalesRegister out;

    std::array<core::VatCodeRecord, kVatCodeRows> table;
    const masterdata::VatCodeRows rows = masterdata::ReadVatCodeTable(CodeRowPosition);
    for (int k = 0; k < kVatCodeRows; ++k)
        if (rows[k] && !rows[k]->Code.empty()) table[k] = *rows[k];
    std::array<double, kVatCodeRows> taxableTotals{}, vatTotals{};

    Pages pages(settings, out);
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
            const std::string note = Note(line);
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
