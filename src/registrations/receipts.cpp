#include "registrations/receipts.h"

#include "core/dates.h"
#include "core/posting.h"
#include "registrations/posting.h"
#include "registrations/revision.h"

namespace registrations {

namespace {

constexpr int kAccountReadPosition = 286;
constexpr int kCounterReadPosition = 295;
constexpr int kCounterWritePosition = 296;
constexpr int kLineWritePosition = 297;
constexpr RowCopyPositions kRowCopyPositions{298, 299, 300};
constexpr int kCommitPosition = 9971;

std::optional<PostingResult> Validate(const ReceiptsDocument &doc) {
    if (!RegistrationDateInYear(doc.registrationDate)) return Refused(SalesField::RegistrationDate);
    // The row checks first: a row with an account and no taxable amount is told as such.
    if (auto refused = CheckDocumentRows(doc.rows, true)) return refused;
    if (!AnyTaxable(doc.rows)) return RefusedWith(kNoTaxableText, kErrorTitle, SalesField::None, 0, false);
    return std::nullopt;
}

// The lines in ic (open), false on an archive failure, which is reported.
bool WriteLines(const ReceiptsDocument &doc, const ResolvedRows &resolved, const std::string &registrationNumber) {
    auto &s = core::State();
    for (std::size_t r = 0; r < doc.rows.size(); ++r) {
        const DocumentRow &row = doc.rows[r];
        if (IsZeroAmount(row.taxable)) continue;
        const auto value = core::AdvanceCounter(kRegistrationCounter, kCounterReadPosition, kCounterWritePosition);
        if (!value) return false;
        core::ReceiptsVatLine &line = s.ReceiptsVatRecW;
        line = core::ReceiptsVatLine{};
        line.Month = doc.registrationDate.substr(3, 2);
        line.RegistrationDateKey = core::DateToKey(doc.registrationDate);
        line.Description = doc.description;
        line.TaxableAmount = row.taxable;
        line.VatCode = row.vatCode;
        line.VatRateText = resolved.rateTexts[r];
        line.VatAmount = row.vat;
        line.OutsideVatAmount = 0;
        line.RevenueAccount = resolved.accountCodes[r];
        line.RegistrationNumber = registrationNumber;
        if (!PutUnderCounter(s.hCorrispettiviVat, core::NumberTextKey(*value), line, core::NextCorrispettiviVatNumber,
                             "ic", kLineWritePosition))
            return false;
    }
    return true;
}

}  // namespace

PostingResult PostReceipts(const ReceiptsDocument &doc, const Revised *replaces) {
    if (auto refused = Validate(doc)) return *refused;
    // The lines, the row copies and the counter values land together; the accounts are read within the
    // posting, so that none of them can be deleted at another workstation before the lines land.
    core::Posting posting(core::kRegistrationRefusedText);
    if (replaces)
        if (const auto notTaken = TakeOutRevised(*replaces)) return Ended(*notTaken);
    ResolvedRows resolved;
    if (auto refused = ResolveRows(doc.rows, true, kAccountReadPosition, resolved)) return *refused;

    PostingResult result;
    const auto number = core::AdvanceCounter(kRegistrationCounter, kCounterReadPosition, kCounterWritePosition);
    bool ok = number.has_value();
    if (ok) {
        result.registrationNumber = core::EightDigitKey(*number);
        ok = Opened(core::OpenCorrispettiviVatArchive);
        if (ok) {
            ok = WriteLines(doc, resolved, result.registrationNumber);
            core::CloseCorrispettiviVatArchive();
        }
    }
    if (ok) ok = WriteRowCopies(doc.rows, true, result.registrationNumber, kRowCopyPositions);
    return Land(posting, ok, "ic", kCommitPosition, result);
}

}  // namespace registrations
