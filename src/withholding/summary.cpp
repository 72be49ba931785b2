/*
 * Builds the withholding summary as plain text lines grouped into pages, and leaves printing them
 * to the caller. SummaryAccounts picks the accounts to list; its entries then go to SummaryPages,
 * which reads each account and its certificate afresh, so a change made between the two calls
 * shows in the result. The block, header and total functions only format what they are given or
 * what the shared state holds.
 */
#include "withholding/summary.h"

#include "core/archives.h"
#include "core/state.h"
#include "core/text.h"
#include "parties/party.h"
#include "withholding/certificate.h"

namespace withholding {

namespace {

constexpr std::size_t kBlocksPerPage = 3;
// The amount pattern is 14 characters long, so 999,999,999.99 still leaves one blank after the
// label.
constexpr std::size_t kAmountWidth = 15;
// The rule: 80 macrons.
const std::string kMacron = "\u00AF";

// An amount right-aligned in its field after the label; an amount wider than the field is printed whole.
std::string AmountLine(const char *label, core::Money value) {
    return label + core::RightField(core::FormatNumber(value, "###,###,##0.00"), kAmountWidth);
}

std::string Rule() {
    std::string rule;
    // A macron takes two bytes in UTF-8, so the rule is joined from strings, not filled with one
    // char; its size() is 160, not 80.
    for (int i = 0; i < 80; ++i) rule += kMacron;
    return rule;
}

// The values follow the order of the fields in SummaryTotals; all four have the same type, so a
// swap would still compile.
SummaryTotals TotalsOf(const Certificate &c) { return {c.paid, c.notSubject, c.taxable, c.withholding}; }

}  // namespace

std::vector<std::string> SummaryAccounts() {
    std::vector<std::string> entries;
    const std::vector<std::string> accounts = CertifiedAccounts();
    core::OpenWithholdingArchive();
    // Only a sum of exactly zero drops an account: 200.00 and -200.00 cancel out, while a negative
    // sum stays listed.
    for (const std::string &entry : accounts)
        if (CollectCertificate(CodeOfCertifiedAccount(entry)).withholding != core::Money()) entries.push_back(entry);
    core::CloseWithholdingArchive();
    return entries;
}

std::vector<std::string> SummaryPageHeader() {
    const auto &s = core::State();
    return {Rule(), "Data: " + s.TodayDate + std::string(12, ' ') + "RIEPILOGO RITENUTE D'ACCONTO", s.CompanyRec.Name,
            Rule(), "", ""};
}

std::vector<std::string> SummaryBlock(const core::AccountRecord &supplier, const SummaryTotals &totals) {
    return {
        "Codice fiscale:       " + supplier.TaxCode,
        "Cognome Nome:         " + supplier.Description,
        "Data nascita:         " + parties::BirthDateOf(supplier),
        "Comune nascita:       " + supplier.BirthPlace,
        "Prov. nascita         " + supplier.BirthProvince,
        "Comune domicilio:     " + supplier.City,
        "Provincia:            " + supplier.Province,
        "Indirizzo domicilio:  " + supplier.Address,
        AmountLine("Lordo corrisposto:    ", totals.paid),
        AmountLine("Somme non soggette:   ", totals.notSubject),
        AmountLine("Imponibile:           ", totals.taxable),
        AmountLine("Ritenute operate:     ", totals.withholding),
    };
}

std::vector<std::string> SummaryGrandTotals(const SummaryTotals &t) {
    return {
        AmountLine("Totale Lordo corrisposto:    ", t.paid),
        AmountLine("Totale Somme non soggette:   ", t.notSubject),
        AmountLine("Totale Imponibile:           ", t.taxable),
        AmountLine("Totale Ritenute operate:     ", t.withholding),
    };
}

std::vector<std::vector<std::string>> SummaryPages(const std::vector<std::string> &entries) {
    auto &s = core::State();
    std::vector<std::vector<std::string>> pages;
    SummaryTotals grand;
    core::OpenWithholdingArchive();
    std::vector<std::string> page;
    std::size_t blocks = 0;
    for (const std::string &entry : entries) {
        const std::string code = CodeOfCertifiedAccount(entry);
        core::AccountRecord supplier;
        // An account that can't be read is skipped before it counts as a block or enters the grand
        // totals, so these match the blocks shown.
        if (core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, code, supplier) != 0) continue;
        const SummaryTotals totals = TotalsOf(CollectCertificate(code));
        if (totals.withholding == core::Money()) continue;   // cancelled since the list was built
        // A full page has 53 lines: 6 of header, three blocks of 12 with their rule, and 4 blank
        // lines before the second and third.
        const auto lead = blocks == 0 ? SummaryPageHeader() : std::vector<std::string>(4, "");
        page.insert(page.end(), lead.begin(), lead.end());
        const auto block = SummaryBlock(supplier, totals);
        page.insert(page.end(), block.begin(), block.end());
        page.push_back(Rule());
        grand.paid += totals.paid;
        grand.notSubject += totals.notSubject;
        grand.taxable += totals.taxable;
        grand.withholding += totals.withholding;
        if (++blocks == kBlocksPerPage) {
            pages.push_back(std::move(page));
            page.clear();
            blocks = 0;
        }
    }
    core::CloseWithholdingArchive();
    // Holds the last one or two blocks; after a full page nothing is left here. Seven blocks give
    // pages of 3, 3 and 1, then the totals page, which comes even when no account is listed.
    if (!page.empty()) pages.push_back(std::move(page));
    std::vector<std::string> last = SummaryPageHeader();
    const auto totals = SummaryGrandTotals(grand);
    last.insert(last.end(), totals.begin(), totals.end());
    pages.push_back(std::move(last));
    return pages;
}

}  // namespace withholding
