// The yearly certificate of the fees on which tax was withheld, for one supplier or agent: its rows
// collected from ra (every withholding of the accounting year, recomputed from what was stored) and its
// text lines, the bold ones marked.
#pragma once

#include "core/money.h"
#include "core/records.h"

#include <array>
#include <string>
#include <vector>

namespace withholding {

// One withholding of the certificate, its amounts taken to four decimals as they are read.
struct CertificationRow {
    std::string date;     // "dd/mm/yyyy"
    std::string reason;
    core::Money taxable, rate, withholding, notSubject, paid;
};

struct Certificate {
    std::vector<CertificationRow> rows;
    core::Money taxable, withholding, notSubject, paid;   // exact sums of the rows
};

// The withholdings of the accounting year kept on the account `code`, in date order, with their totals.
// ra must be open; a failed read ends the scan with the rows collected so far.
Certificate CollectCertificate(const std::string &code);

// The suppliers and agents of the chart of accounts, in name order: the accounts that "Tutti i
// fornitori" certifies. Each entry is the name, 30 blanks and the five-character code.
std::vector<std::string> CertifiedAccounts();
// The code of an entry of CertifiedAccounts: its last five characters.
std::string CodeOfCertifiedAccount(const std::string &entry);

// A line of a printed text report.
struct ReportLine {
    std::string text;
    bool bold = false;
    bool operator==(const ReportLine &o) const { return text == o.text && bold == o.bold; }
};

// The row of a certificate and its totals line, 98 characters each.
std::string CertificateRowLine(const CertificationRow &row);
std::string CertificateTotalsLine(const Certificate &certificate);

// The whole certificate of `supplier`: the company heading when `heading` is given (else four empty
// lines in its place, so that the title stands at the same height), the title, the supplier's data,
// the rows, their totals and the five note lines.
std::vector<ReportLine> CertificateLines(const Certificate &certificate, const core::AccountRecord &supplier,
                                         const core::CompanyRecord *heading, const std::array<std::string, 5> &notes);

}  // namespace withholding
