/*
 * Builds the card of one account: its lines from the purchase, sales and receipts registers
 * between two dates, and the text to print them. FindChartAccount turns a description into an
 * account code, CollectCardLines gathers and sorts the lines for that code, and the remaining
 * functions format the title, columns, lines and total. Dates are compared and sorted as text keys
 * and become readable dates only when printed.
 */
#include "reports/reports.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/moment.h"
#include "core/records.h"
#include "core/state.h"
#include "core/text.h"
#include "isam/numbers.h"
#include "reports/scan.h"

#include <algorithm>
#include <cctype>

namespace reports {

namespace {

// The name of a customer or supplier; empty when the code is no longer in the chart. Its own status, so
// that the scan in progress is not ended by it.
std::string PartyName(const std::string &code) {
    core::AccountRecord party;
    if (core::ArchiveGet(core::State().hChartOfAccounts, 0, isam::kReadKey, code, party) != 0) return std::string();
    return party.Description;
}

// A line's figure: its taxable amount and its amount outside VAT.
core::Money LineAmount(double taxable, double outside) {
    // Each figure becomes Money before the addition, so the sum is not made in floating point.
    return core::Money::FromDouble(taxable) + core::Money::FromDouble(outside);
}

// Both ends are included. The comparison is one of text, so it follows the calendar only if the
// keys have equal width and start with the year. A reversed range matches nothing.
bool InRange(const std::string &key, const std::string &fromKey, const std::string &toKey) {
    return key >= fromKey && key <= toKey;
}

}  // namespace

// Looks the description up through index 1 and accepts the account only if its kind is in the
// list; an empty list therefore accepts none. An empty description is turned away before any read.
std::optional<ChartAccount> FindChartAccount(const std::string &description,
                                             std::initializer_list<const char *> kinds) {
    auto &s = core::State();
    core::AccountRecord account;
    if (description.empty() || core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, description, account) != 0 ||
        std::none_of(kinds.begin(), kinds.end(), [&](const char *kind) { return account.Kind == kind; }))
        return std::nullopt;
    // The keys come from the shared state as the read above left them, so no other archive call
    // may come between. Without an index key the record's own description serves.
    return ChartAccount{s.PrimaryKeyOut, s.IndexKeyOut.empty() ? account.Description : s.IndexKeyOut};
}

std::vector<CardLine> CollectCardLines(const std::string &accountCode, const std::string &fromKey,
                                       const std::string &toKey) {
    auto &s = core::State();
    std::vector<CardLine> lines;
    // The three registers are read at one moment of the books.
    core::ReadAtOneMoment([&] {
        // Starts from an empty list at each run of this callback, so that a repeated read cannot
        // double the lines.
        lines.clear();
        ScanArchive<core::PurchaseVatLine>(core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive, s.hPurchaseVat,
                                           14, [&](const core::PurchaseVatLine &r) {
            const std::string key = core::DateToKey(r.RegistrationDate);
            // Filtering comes before the line is built, so the chart is read for a party name only
            // for lines that belong on the card. A line without a supplier code shows its reason
            // instead.
            if (r.CostAccount != accountCode || !InRange(key, fromKey, toKey)) return;
            lines.push_back({key, r.ProtocolNumber, r.SupplierInvoiceNumber, r.DocumentDate,
                             r.SupplierCode.empty() ? r.Reason : PartyName(r.SupplierCode),
                             LineAmount(r.TaxableAmount, r.OutsideVatAmount)});
        });
        ScanArchive<core::SalesVatLine>(core::OpenSalesVatArchive, core::CloseSalesVatArchive, s.hSalesVat, 13,
                                    [&](const core::SalesVatLine &r) {
            const std::string key = core::DateToKey(r.RegistrationDate);
            if (r.RevenueAccount != accountCode || !InRange(key, fromKey, toKey)) return;
            lines.push_back({key, std::string(), r.DocumentNumber, r.DocumentDate,
                             r.CustomerCode.empty() ? r.Reason : PartyName(r.CustomerCode),
                             LineAmount(r.TaxableAmount, r.OutsideVatAmount)});
        });
        ScanArchive<core::ReceiptsVatLine>(core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive,
                                       s.hCorrispettiviVat, 2, [&](const core::ReceiptsVatLine &r) {
            // This register already holds the date as a key, so no conversion is needed. Its lines
            // have no protocol, document number or document date, and those columns stay blank.
            if (r.RevenueAccount != accountCode || !InRange(r.RegistrationDateKey, fromKey, toKey)) return;
            lines.push_back({r.RegistrationDateKey, std::string(), std::string(), std::string(), r.Description,
                             LineAmount(r.TaxableAmount, r.OutsideVatAmount)});
        });
    });
    // The stable sort keeps lines of the same day in the order they were gathered: purchases, then
    // sales, then receipts, each in the order of its scan.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const CardLine &a, const CardLine &b) { return a.dateKey < b.dateKey; });
    return lines;
}

std::string CardTitle(const std::string &today, const std::string &accountDescription) {
    return "Data: " + today + std::string(26, ' ') + "SCHEDA CONTABILE: " + accountDescription;
}

// The headings are spaced by hand to the field widths in CardPrintLine; changing a width there
// means moving them here.
std::string CardColumns() {
    return "Data reg.   Prot. Data doc.  Num.             Descrizione                          Importo";
}

// With a ten-character registration date a line is 10 + 6 + 10 + 16 + 30 + 13 characters and five
// spaces, 90 in all.
std::string CardPrintLine(const CardLine &line) {
    std::string protocol;
    const bool digits = !line.protocol.empty() &&
                        std::all_of(line.protocol.begin(), line.protocol.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    // Going through a number drops leading zeros: "00042" prints as "42", set to the right in six
    // places. An empty protocol or one with other characters is printed as it is.
    if (digits) protocol = core::FormatNumber(isam::ReadDouble(line.protocol), "######");
    else protocol = line.protocol;
    return core::DigitsToDate(core::KeyToMaskDigits(line.dateKey)) + " " + core::RightField(protocol, 6) + " " +
           core::LeftField(line.documentDate, 10) + " " + core::LeftField(line.number, 16) + " " +
           core::LeftField(line.description, 30) + " " +
           core::RightField(core::FormatNumber(line.amount, "##,###,##0.00"), 13);
}

// Adds in Money, like the lines themselves; an empty card gives the starting value of Money.
core::Money CardTotal(const std::vector<CardLine> &lines) {
    core::Money total;
    for (const CardLine &line : lines) total += line.amount;
    return total;
}

// The pattern has one digit more than that of the lines, since a sum can outgrow them.
std::string CardTotalLine(core::Money total) { return "Totale: " + core::FormatNumber(total, "###,###,##0.00"); }

}  // namespace reports
