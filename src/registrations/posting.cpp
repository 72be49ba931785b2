/*
 * Supplies the steps from which a registration's posting is put together: checks, lookups, writes
 * and the landing. A check returns nothing when it passes and a finished refusal or failure
 * otherwise, so a caller can return that value as it stands. ResolveRows must run before
 * WriteSalesVatLines, which picks up the account codes and rates by row index. The writers fill
 * the program-wide buffers of core::State(), judge by its ArchiveStatus and return false on
 * failure; Land then turns that flag into the posting's result.
 */
#include "registrations/posting.h"

#include "core/dates.h"
#include "core/message.h"
#include "core/schedule.h"
#include "core/text.h"
#include "masterdata/chart.h"
#include "platform/beep.h"
#include "registrations/rows.h"

namespace registrations {

namespace {
// Row copies draw their keys from this counter, apart from the one that numbers the VAT lines.
const char *const kRowCounter = "dati";
}  // namespace

PostingResult Refused(SalesField field, int row) {
    PostingResult r;
    r.outcome = PostingOutcome::Refused;
    r.focus = FieldFocus{field, row};
    return r;
}

PostingResult RefusedWith(const std::string &text, const std::string &title, SalesField field, int row, bool beep) {
    if (beep) platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, title);
    return Refused(field, row);
}

PostingResult Failed() { return Ended(PostingOutcome::Failed); }

PostingResult Ended(PostingOutcome outcome) {
    PostingResult ended;
    ended.outcome = outcome;
    return ended;
}

// When `ok` is false, Commit is not even tried. Both ways of failing abandon the posting, and the
// returned result is a fresh one, so the registration number in `result` is not handed out for
// something that did not land.
PostingResult Land(core::Posting &posting, bool ok, std::string_view archive, int position, PostingResult result) {
    if (!ok || !posting.Commit(archive, position, result.registrationNumber)) {
        posting.Abandon();
        return Failed();
    }
    result.outcome = PostingOutcome::Posted;
    return result;
}

// Compares in Money units instead of testing the double against 0: 0.1 + 0.2 - 0.3 leaves a tiny
// binary remainder, which still counts as zero here. Negative amounts count as entered.
bool IsZeroAmount(double value) { return core::Money::FromDouble(value).units() == 0; }

bool AnyTaxable(const DocumentRows &rows) {
    for (const DocumentRow &row : rows)
        if (!IsZeroAmount(row.taxable)) return true;
    return false;
}

// Validates a copy, so the caller's text stays as it was whatever the validation does to its
// argument.
bool RegistrationDateInYear(const std::string &registrationDate) {
    std::string date = registrationDate;
    return core::ValidateDateInYear(date);
}

std::optional<PostingResult> CheckDocumentDates(const std::string &registrationDate, std::string &documentDate) {
    if (!RegistrationDateInYear(registrationDate)) return Refused(SalesField::RegistrationDate);
    // The fallback is written into the caller's string, so that the lines stored later carry the
    // same date that was checked.
    if (documentDate.empty() || documentDate == "__/__/____" || documentDate == core::State().YearDateMask)
        documentDate = registrationDate;
    std::string date = documentDate;
    if (!core::ValidateDate(date)) return Refused(SalesField::DocumentDate);
    // Comes after both dates have been validated, since the order is judged on their keys. Equal
    // dates pass; a document of 12/03 registered on 10/03 is refused.
    if (core::DateToKey(registrationDate) < core::DateToKey(documentDate)) return RefusedWith(kDateOrderText, "");
    return std::nullopt;
}

// The typed total and the sum of the rows are each held to both limits, before CheckBalance
// compares them. Rows of 100 and -30 pass with their sum of 70; a total of 0 or of exactly
// `maximum` passes too.
std::optional<PostingResult> CheckTotalInRange(double total, const DocumentRows &rows, double maximum) {
    const core::Money typed = core::Money::FromDouble(total), sum = RowsTotal(rows);
    if (typed < core::Money() || sum < core::Money()) return RefusedWith(kNegativeTotalText, kErrorTitle);
    const core::Money top = core::Money::FromDouble(maximum);
    if (top < typed || top < sum)
        return RefusedWith(kTotalTooLargeText + core::FormatNumber(top, "###,###,##0.00"), kErrorTitle);
    return std::nullopt;
}

std::optional<PostingResult> CheckBalance(double total, const DocumentRows &rows) {
    core::Money difference = core::Money::FromDouble(total) - RowsTotal(rows);
    // The sign is dropped before rounding because adding 50 and dividing rounds to the nearest
    // cent only for positive values: -5000 units would give -49 instead of -50.
    if (difference < core::Money()) difference = -difference;
    // Units are ten-thousandths. A difference of 0.0049 is 49 units, (49 + 50) / 100 = 0, and
    // passes; 0.0050 is 50 units, gives 1 cent and is refused.
    const std::int64_t cents = (difference.units() + 50) / 100;
    if (cents == 0) return std::nullopt;
    return RefusedWith(core::FormatNumber(core::Money::FromCents(cents), "#0.00"), kImbalanceTitle);
}

std::optional<std::string> ChartCodeForPosting(const std::string &name, const char *kind, int readPosition) {
    int status = 0;
    // An empty result with status 0 or kNotFound is no archive failure, so it is not reported as
    // one and at most beeps.
    auto code = ChartCodeOf(name, kind, &status);
    if (!code) {
        if (status != 0 && status != isam::kNotFound) core::CheckArchiveStatus(core::kOpRead, "pc", readPosition);
        // A record read earlier and deleted meanwhile is told in words; a read whose wait was left refuses
        // the posting, which tells so at its end: no beep.
        if (masterdata::ToldDeletedMeanwhile(name, kind)) return code;
        if (status != isam::kTurnGivenUp) platform::Beep();
    }
    return code;
}

// For a total of 0 an invoice gets no dues, while an invoice without account still gets an amount
// of 0. A credit note typed as 120 gives -120 when the parameter is 1.
std::optional<double> DueTotal(const core::AccountRecord &party, double total, DuesOf rule) {
    if (party.PaymentTerms.empty()) return std::nullopt;
    switch (rule) {
    case DuesOf::Invoice: return IsZeroAmount(total) ? std::nullopt : std::optional<double>(total);
    case DuesOf::InvoiceWithoutAccount: return total;
    case DuesOf::CreditNote:
        if (core::State().ParamRec.CreditNoteDueNegative != 1) return std::nullopt;
        return total * -1;
    }
    return std::nullopt;
}

std::optional<PostingResult> CheckPaymentTerms(const core::AccountRecord &party, bool dues, SalesField field,
                                               bool revision) {
    // Without dues the terms are not looked up at all, so a missing or unreadable entry cannot
    // stop such a document.
    if (!dues) return std::nullopt;
    switch (core::PartyTermsStanding(party)) {
    case core::TermsLookup::Found: return std::nullopt;
    case core::TermsLookup::Failed: return Failed();
    case core::TermsLookup::Missing: break;
    }
    const auto road = revision ? core::MissingTermsRoad::RevisedRegistration : core::MissingTermsRoad::Registration;
    return RefusedWith(core::MissingTermsText(party, road), kErrorTitle, field);
}

// Stops at the first row that fails, with its zero-based index for the focus. In a row that
// passes, a VAT amount implies a taxable amount: through the account on forms with accounts,
// through the VAT code on the others. That is why later steps can skip rows by their taxable
// amount alone without losing VAT.
std::optional<PostingResult> CheckDocumentRows(const DocumentRows &rows, bool accounts) {
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const DocumentRow &row = rows[static_cast<std::size_t>(i)];
        const bool taxable = !IsZeroAmount(row.taxable), vat = !IsZeroAmount(row.vat);
        const bool account = !row.account.empty(), code = !row.vatCode.empty();
        if (accounts) {
            if (account && !taxable)
                return RefusedWith(kAccountWithoutTaxableText, kErrorTitle, SalesField::Taxable, i);
            if (taxable && !account)
                return RefusedWith(kTaxableWithoutAccountText, kErrorTitle, SalesField::Account, i);
            if (taxable && !code) return RefusedWith(kTaxableWithoutVatCodeText, kErrorTitle, SalesField::VatCode, i);
            if (vat && !account) return RefusedWith(kVatWithoutAccountText, kErrorTitle, SalesField::Account, i);
            if (vat && !code) return RefusedWith(kVatWithoutVatCodeText, kErrorTitle, SalesField::VatCode, i);
        } else {
            if (code && !taxable) return RefusedWith(kVatCodeWithoutTaxableText, kErrorTitle);
            if (taxable && !code) return RefusedWith(kTaxableWithoutVatCodeText, kErrorTitle, SalesField::VatCode, i);
            if (vat && !code) return RefusedWith(kVatWithoutVatCodeText, kErrorTitle, SalesField::VatCode, i);
        }
    }
    return std::nullopt;
}

std::optional<PostingResult> ResolveRows(const DocumentRows &rows, bool accounts, int accountReadPosition,
                                         ResolvedRows &out, bool nonDeductibleTaken) {
    // Both lists get one entry per row, skipped rows included, so that index r means the same row
    // here and in WriteSalesVatLines.
    out.accountCodes.assign(rows.size(), std::string());
    out.rateTexts.assign(rows.size(), std::string());
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const auto r = static_cast<std::size_t>(i);
        const DocumentRow &row = rows[r];
        if (IsZeroAmount(row.taxable)) continue;  // no line: nothing of the row is stored but its copy
        if (accounts) {
            const auto account = ChartCodeForPosting(row.account, kAccountKind, accountReadPosition);
            if (!account) return Refused(SalesField::Account, i);
            out.accountCodes[r] = *account;
        }
        const auto code = FindVatCode(row.vatCode, nonDeductibleTaken);
        // Unlike the account lookup above, which gives its own signal, this one needs the beep
        // here.
        if (!code) {
            platform::Beep();
            return Refused(SalesField::VatCode, i);
        }
        out.rateTexts[r] = core::NumberText(code->Rate);
    }
    return std::nullopt;
}

// Needs the same rows that were given to ResolveRows. Each line takes its own counter value as
// key, while all lines of the document share the header's registration number. On false, lines
// already added are left for the caller's posting to take back.
bool WriteSalesVatLines(const SalesLinesHeader &header, const DocumentRows &rows, const ResolvedRows &resolved,
                        int counterRead, int counterWrite, int lineWrite) {
    auto &s = core::State();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const DocumentRow &row = rows[r];
        if (IsZeroAmount(row.taxable)) continue;
        const auto value = core::AdvanceCounter(kRegistrationCounter, counterRead, counterWrite);
        if (!value) return false;
        core::SalesVatLine &line = s.SalesVatRecW;
        line = core::SalesVatLine{};
        line.Month = header.registrationDate.substr(3, 2);
        line.DocumentNumber = header.documentNumber;
        line.DocumentDate = header.documentDate;
        line.CustomerCode = header.customerCode;
        // A credit note row of 100 with VAT 22 is stored as -100 and -22; a negative row becomes
        // positive.
        line.TaxableAmount = header.credit ? row.taxable * -1 : row.taxable;
        line.VatCode = row.vatCode;
        line.VatRateText = resolved.rateTexts[r];
        line.VatAmount = header.credit ? row.vat * -1 : row.vat;
        line.RegistrationDate = header.registrationDate;
        line.OutsideVatAmount = 0;
        line.RevenueAccount = resolved.accountCodes[r];
        // Reads the document number back from the line, so it must follow that assignment.
        line.DateDocumentKey = core::DateToKey(header.registrationDate) + line.DocumentNumber;
        line.RegistrationNumber = header.registrationNumber;
        line.NoAccountFlag = header.withoutAccount ? 1.0 : 0.0;
        line.PriorYearFlag = header.credit && header.priorYear ? 1.0 : 0.0;
        if (!PutUnderCounter(s.hSalesVat, core::NumberTextKey(*value), line, core::NextSalesVatNumber, "iv", lineWrite))
            return false;
    }
    return true;
}

bool Opened(void (*open)()) {
    open();
    return core::State().ArchiveStatus == 0;
}

namespace {

bool WriteRowCopiesOpen(const DocumentRows &rows, bool accounts, const std::string &registrationNumber,
                        const RowCopyPositions &positions) {
    auto &s = core::State();
    for (const DocumentRow &row : rows) {
        // Tests the account itself on forms with accounts; CheckDocumentRows has tied it to a
        // taxable amount by then, if it ran first.
        const bool copied = accounts ? !row.account.empty() : !IsZeroAmount(row.taxable);
        if (!copied) continue;
        const auto value = core::AdvanceCounter(kRowCounter, positions.counterRead, positions.counterWrite);
        if (!value) return false;
        core::RegistrationRow &copy = s.RegistrationRecW;
        copy = core::RegistrationRow{};
        copy.RegistrationNumber = registrationNumber;
        copy.AccountDescription = accounts ? row.account : std::string();
        // Amounts are copied as the text shown in the row, not as the values used for the VAT
        // lines.
        copy.TaxableAmountText = row.taxableText;
        copy.VatCode = row.vatCode;
        copy.VatAmountText = row.vatText;
        if (!PutUnderCounter(s.hRegistrations, core::NumberTextKey(*value), copy, core::NextRegistrationNumber, "tt",
                             positions.write))
            return false;
    }
    return true;
}

}  // namespace

// The writing is kept in a function of its own so that its early returns still pass through the
// close here.
bool WriteRowCopies(const DocumentRows &rows, bool accounts, const std::string &registrationNumber,
                    const RowCopyPositions &positions) {
    if (!Opened(core::OpenRegistrationsArchive)) return false;
    const bool written = WriteRowCopiesOpen(rows, accounts, registrationNumber, positions);
    core::CloseRegistrationsArchive();
    return written;
}

}  // namespace registrations
