// The yearly summary of the withholdings: one block per supplier or agent with withholdings in the
// year (its personal data and four totals), three blocks to a page, and a page of grand totals. Every
// total is recomputed from ra.
#pragma once

#include "core/money.h"
#include "core/records.h"

#include <string>
#include <vector>

namespace withholding {

// The suppliers and agents whose withholdings of the year do not add up to zero, in name order, each
// entry the name, 30 blanks and the code (as CertifiedAccounts gives them). Opens and closes ra.
std::vector<std::string> SummaryAccounts();

struct SummaryTotals {
    core::Money paid, notSubject, taxable, withholding;
};

// The page header: the rule, the title with today's date, the company's name, the rule, two empty lines.
std::vector<std::string> SummaryPageHeader();
// A supplier's block of twelve lines; a birth date never typed shows nothing after its label.
std::vector<std::string> SummaryBlock(const core::AccountRecord &supplier, const SummaryTotals &totals);
// The four grand-total lines.
std::vector<std::string> SummaryGrandTotals(const SummaryTotals &totals);

// The pages of the summary of the accounts `entries` (SummaryAccounts): up to three blocks under the
// header on each page, each block followed by the rule, then a page with the header and the grand
// totals. An account whose withholdings add up to zero by now is left out. Opens and closes ra.
std::vector<std::vector<std::string>> SummaryPages(const std::vector<std::string> &entries);

}  // namespace withholding
