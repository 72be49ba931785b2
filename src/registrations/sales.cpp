/*
 * Checks a sales document and then writes it inside a single posting. Validate judges the typed
 * fields, Resolve turns the names into keys and records, and Writer builds the lines and row
 * copies from both. While checking, each step hands back an optional PostingResult, where empty
 * means go on; once writing begins, the flag `ok` gates each further step instead. Archive reads
 * go through the shared records of core::State, so what is needed later must be copied out. The
 * order matters: a replaced registration is taken out before the checks, and the counter lock is
 * taken after them.
 */
#include "registrations/sales.h"

#include "registrations/posting.h"
#include "registrations/revision.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/docimage.h"
#include "core/entry_defaults.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/schedule.h"
#include "core/status.h"
#include "core/text.h"
#include "isam/numbers.h"

#include <cstdlib>
#include <vector>

namespace registrations {

namespace {

using core::Money;

// Positions of the reports.
constexpr int kCustomerReadPosition = 235;
constexpr int kAccountReadPosition = 236;
// These two serve both the advance that gives the registration number and the keys of the lines,
// so a report at 244 or 245 may come from either.
constexpr int kCounterReadPosition = 244;
constexpr int kCounterWritePosition = 245;
constexpr int kLineWritePosition = 246;
constexpr RowCopyPositions kRowCopyPositions{247, 248, 250};
constexpr int kCommitPosition = 9970;

// Credit notes count as having accounts; only the invoice without account drops them.
bool HasAccounts(const PostingOptions &options) { return options.kind != SalesDocumentKind::InvoiceWithoutAccount; }

// What the writing needs of the chart and the VAT table, read before anything is written.
struct Resolved {
    std::string customerCode;
    core::AccountRecord customer;  // its payment terms give the dues
    ResolvedRows rows;
};

// The customer record is copied straight after its read, because a later read of the chart by
// description replaces the shared AccountRec. `out` is complete only when the result is empty.
std::optional<PostingResult> Resolve(const SalesDocument &doc, const PostingOptions &options, Resolved &out) {
    const auto customer = ChartCodeForPosting(doc.customer, kCustomerKind, kCustomerReadPosition);
    if (!customer) return Refused(SalesField::Customer);
    out.customerCode = *customer;
    out.customer = core::State().AccountRec;
    return ResolveRows(doc.rows, HasAccounts(options), kAccountReadPosition, out.rows);
}

// How the document's dues follow from its total.
DuesOf DuesRule(SalesDocumentKind kind) {
    switch (kind) {
    case SalesDocumentKind::Invoice: return DuesOf::Invoice;
    case SalesDocumentKind::InvoiceWithoutAccount: return DuesOf::InvoiceWithoutAccount;
    case SalesDocumentKind::CreditNote: return DuesOf::CreditNote;
    }
    // The switch names each kind, so this is reached only by a value outside the enumeration.
    return DuesOf::Invoice;
}

// `doc` is not const because the date check may fill in an empty document date, which the writing
// then uses.
std::optional<PostingResult> Validate(SalesDocument &doc, const PostingOptions &options) {
    // Both dates again: a click on the button may follow a date refused when its box was left.
    if (auto refused = CheckDocumentDates(doc.registrationDate, doc.documentDate)) return refused;

    if (doc.customer.empty()) return RefusedWith(kNoCustomerText, kErrorTitle, SalesField::Customer);
    // The test for empty is needed because find_first_not_of finds nothing in an empty string
    // either. "000" passes as digits and is refused by the strtol test; a number too long for a
    // long is clamped to the largest one, so it does not pass for 0.
    const bool digits = !doc.number.empty() && doc.number.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::strtol(doc.number.c_str(), nullptr, 10) == 0)
        return RefusedWith(kNoNumberText, kErrorTitle, SalesField::Number);
    // A sales register that cannot be opened (reported by the open) stops the posting here.
    bool opened = true;
    // No `own` is given, so any line with the number refuses it; a revision gets through because
    // its former lines have already been taken out. `opened` is asked for because a failed open
    // also returns false.
    const bool registered = DocumentNumberRegistered(doc.number, &opened);
    if (!opened) return Failed();
    if (registered) return RefusedWith(kAlreadyRegisteredText, kErrorTitle, SalesField::Number);

    if (auto refused = CheckTotalInRange(doc.total, doc.rows, kSalesTotalMaximum)) return refused;
    if (options.kind == SalesDocumentKind::Invoice) {
        if (!AnyTaxable(doc.rows)) return RefusedWith(kNoTaxableText, kErrorTitle, SalesField::None, 0, false);
    } else if (doc.totalText.empty() || IsZeroAmount(doc.total)) {
        return RefusedWith(kNoTotalText, kErrorTitle, SalesField::Total);
    }

    if (auto refused = CheckBalance(doc.total, doc.rows)) return refused;
    return CheckDocumentRows(doc.rows, HasAccounts(options));
}

// The writing of the lines and the row copies.
class Writer {
public:
    // Only references are kept, so the three arguments must outlive the writer.
    Writer(const SalesDocument &doc, const PostingOptions &options, const Resolved &resolved)
        : doc_(doc), options_(options), resolved_(resolved) {}

    // False on an archive failure, which is reported.
    bool writeLines(const std::string &registrationNumber) {
        SalesLinesHeader header;
        header.registrationDate = doc_.registrationDate;
        // Padded as in the look-up, so "12" is stored as "00012" and a later check finds it.
        header.documentNumber = DocumentNumberKey(doc_.number);
        header.documentDate = doc_.documentDate;
        header.customerCode = resolved_.customerCode;
        header.registrationNumber = registrationNumber;
        header.credit = options_.kind == SalesDocumentKind::CreditNote;
        header.withoutAccount = options_.kind == SalesDocumentKind::InvoiceWithoutAccount;
        header.priorYear = doc_.priorYear;
        return WriteSalesVatLines(header, doc_.rows, resolved_.rows, kCounterReadPosition, kCounterWritePosition,
                                  kLineWritePosition);
    }

    bool writeRows(const std::string &registrationNumber) {
        return WriteRowCopies(doc_.rows, HasAccounts(options_), registrationNumber, kRowCopyPositions);
    }

private:
    const SalesDocument &doc_;
    const PostingOptions &options_;
    const Resolved &resolved_;
};

}  // namespace

PostingResult PostSalesDocument(SalesDocument &doc, const PostingOptions &options) {
    auto &s = core::State();
    // The lines, the row copies, the dues, the entry defaults and the counter values land together; the
    // checks read within the posting too, so that each archive is locked for reading once.
    core::Posting posting(core::kRegistrationRefusedText, {core::kEntryDefaultsArchive});
    // Must come before Validate: a revision that keeps its number would otherwise meet its own
    // lines and be refused as already registered.
    if (options.replaces)
        if (const auto notTaken = TakeOutRevised(*options.replaces)) return Ended(*notTaken);
    if (auto refused = Validate(doc, options)) return *refused;
    Resolved resolved;
    if (auto refused = Resolve(doc, options, resolved)) return *refused;
    const std::optional<double> dueTotal = DueTotal(resolved.customer, doc.total, DuesRule(options.kind));
    if (auto refused =
            CheckPaymentTerms(resolved.customer, dueTotal.has_value(), SalesField::Customer, options.revision))
        return *refused;

    PostingResult result;
    result.documentNumber = DocumentNumberKey(doc.number);
    // Taken only now, so the refusals above return with no lock to release.
    if (options.counterLock) core::LockCounter(kRegistrationCounter);
    Writer writer(doc, options, resolved);
    bool ok = Opened(core::OpenSalesVatArchive);
    if (ok && options.counterLock) {
        // Under the lock, lines another workstation has just written are seen.
        if (core::ArchiveGet(s.hSalesVat, 2, isam::kReadKey, result.documentNumber, s.SalesVatRec) == 0) {
            // This return skips the close and unlock further down, so both are done here, and
            // before the message: otherwise the counter would stay locked while the box waits for
            // an answer.
            core::CloseSalesVatArchive();
            core::UnlockCounter(kRegistrationCounter);
            return RefusedWith(kAlreadyRegisteredText, "", SalesField::Number);
        }
    }
    if (ok) {
        const auto number = core::AdvanceCounter(kRegistrationCounter, kCounterReadPosition, kCounterWritePosition);
        ok = number.has_value();
        if (ok) {
            // The same registration number goes to the lines and to the row copies, which ties
            // them together.
            result.registrationNumber = core::EightDigitKey(*number);
            ok = writer.writeLines(result.registrationNumber);
        }
        // Outside the inner test, so the register is closed even when the counter or a line
        // failed.
        core::CloseSalesVatArchive();
    }
    if (ok) ok = writer.writeRows(result.registrationNumber);
    // A document without dues skips this step and `ok` stays true.
    if (ok && dueTotal)
        ok = core::BuildPaymentSchedule(doc.customer, *dueTotal, result.documentNumber,
                                        core::DateToKey(doc.documentDate));
    if (ok && options.saveEntryDefaults) {
        // Row 0 is taken as it stands, even if it is blank and another row holds the amounts.
        const DocumentRow &first = doc.rows[0];
        core::WriteEntryDefaults(core::kSalesDefaults, doc.customer, first.account, first.vatCode);
    }
    // Not conditional on `ok`, so a failed step does not leave the counter locked.
    if (options.counterLock) core::UnlockCounter(kRegistrationCounter);
    return Land(posting, ok, "iv", kCommitPosition, result);
}

void OfferSalesDocumentImage(const std::string &documentNumber) {
    auto &s = core::State();
    // The number is held as a double, so the leading zeros of a key such as "00012" are not kept.
    // Both fields are set before the question, which takes no arguments.
    s.DocImageNumber = isam::ReadDouble(documentNumber);
    s.DocImageFlag = 2;
    core::AskRegisterDocumentImage();
}

}  // namespace registrations
