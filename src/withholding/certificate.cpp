/*
 * Collects one account's withholdings for the accounting year and lays them out as fixed-width
 * text lines. CertifiedAccounts builds list entries that end in the account code, and
 * CodeOfCertifiedAccount cuts that code out again for CollectCertificate. The resulting rows and
 * sums go to CertificateLines, which places them between the supplier's data and the notes. Both
 * archive scans use the handles in the shared state and start by moving to the beginning of index
 * 1.
 */
#include "withholding/certificate.h"

#include "core/archives.h"
#include "core/state.h"
#include "core/text.h"
#include "parties/party.h"
#include "withholding/withholding.h"

namespace withholding {

namespace {

constexpr const char *kAmount = "###,##0.00";
constexpr std::size_t kCodeLength = 5;

std::string Amount(core::Money value, std::size_t width) {
    return core::RightField(core::FormatNumber(value, kAmount), width);
}

core::Money Fixed(double value) { return core::Money::FromDouble(value); }

}  // namespace

Certificate CollectCertificate(const std::string &code) {
    auto &s = core::State();
    Certificate certificate;
    core::WithholdingRecord r;
    core::ArchiveBOF(s.hWithholding, 1);
    while (core::ArchiveGet(s.hWithholding, 1, isam::kReadNext, std::string(), r) == 0) {
        // The year is the first four characters of DateKey; an empty or shorter key simply fails
        // the comparison.
        if (r.DateKey.substr(0, 4) != s.AccountingYear || r.Supplier != code) continue;
        CertificationRow row{ShownDate(r), r.Reason, Fixed(r.Taxable), Fixed(r.Rate), Fixed(r.Withholding),
                             Fixed(r.NotSubject), Fixed(r.Paid)};
        // The sums add the converted amounts that the row keeps, not the stored doubles, so the
        // totals agree with the rows. The rate has no total.
        certificate.taxable += row.taxable;
        certificate.withholding += row.withholding;
        certificate.notSubject += row.notSubject;
        certificate.paid += row.paid;
        certificate.rows.push_back(std::move(row));
    }
    return certificate;
}

std::vector<std::string> CertifiedAccounts() {
    auto &s = core::State();
    std::vector<std::string> entries;
    core::AccountRecord account;
    core::ArchiveBOF(s.hChartOfAccounts, 1);
    while (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, std::string(), account) == 0) {
        if (account.Kind != kSupplierKind && account.Kind != kAgentKind) continue;
        // The code comes from the shared state, not from the record, so it is taken right after
        // the read it belongs to.
        entries.push_back(account.Description + std::string(30, ' ') + s.PrimaryKeyOut);
    }
    return entries;
}

std::string CodeOfCertifiedAccount(const std::string &entry) {
    // "ROSSI", 30 blanks and "00123" make 40 characters, and the cut at 35 gives "00123". The
    // length test keeps the unsigned subtraction from wrapping on a short entry.
    return entry.size() <= kCodeLength ? entry : entry.substr(entry.size() - kCodeLength);
}

// The widths add up to 104 columns: 42 up to the taxable amount, 13 for it, 8 for the rate with
// its blanks, then 41 for the last three amounts. The column titles, the dashes and the totals
// line depend on these widths.
std::string CertificateRowLine(const CertificationRow &row) {
    return core::LeftField(row.date, 10) + " " + core::LeftField(row.reason, 30) + " " + Amount(row.taxable, 13) +
           "  " + core::RightField(core::FormatNumber(row.rate, "#0.00"), 5) + " " + Amount(row.withholding, 13) + " " +
           Amount(row.notSubject, 13) + " " + Amount(row.paid, 13);
}

std::string CertificateTotalsLine(const Certificate &c) {
    // "Totali" and 36 blanks fill the 42 columns of date and reason; the 8 blanks further on stand
    // in for the rate.
    return "Totali" + std::string(36, ' ') + Amount(c.taxable, 13) + std::string(8, ' ') + Amount(c.withholding, 13) +
           " " + Amount(c.notSubject, 13) + " " + Amount(c.paid, 13);
}

std::vector<ReportLine> CertificateLines(const Certificate &certificate, const core::AccountRecord &supplier,
                                         const core::CompanyRecord *heading, const std::array<std::string, 5> &notes) {
    std::vector<ReportLine> lines;
    auto add = [&lines](const std::string &text, bool bold = false) { lines.push_back({text, bold}); };
    auto empty = [&add](int count) {
        for (int i = 0; i < count; ++i) add("");
    };
    empty(2);
    if (heading) {
        for (const std::string *field : {&heading->Name, &heading->Address, &heading->City, &heading->VatNumber})
            add(*field);
    } else {
        empty(4);
    }
    empty(5);
    add(std::string(20, ' ') + "CERTIFICAZIONE DEI COMPENSI ASSOGGETTATI A RITENUTA D'ACCONTO", true);
    empty(3);
    add("Cognome e nome:          " + supplier.Description);
    add("Luogo e data di nascita: " + supplier.BirthPlace + " " + parties::BirthDateOf(supplier));
    add("Codice fiscale:          " + supplier.TaxCode);
    add("Comune di residenza:     " + supplier.City + "  " + supplier.Province);
    add("Indirizzo:               " + supplier.Address);
    empty(3);
    add("                                              Soggetto             Ritenuta   Non soggetto     Importo", true);
    add("Data       Causale                           a ritenuta  Aliq.    effettuata   a ritenuta    corrisposto", true);
    for (const CertificationRow &row : certificate.rows) add(CertificateRowLine(row));
    add(std::string(104, '-'));
    add(CertificateTotalsLine(certificate));
    empty(4);
    for (const std::string &note : notes) add(note);
    return lines;
}

}  // namespace withholding
