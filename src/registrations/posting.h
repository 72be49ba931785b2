// What the postings of the registrations share: a refusal with its message, the row checks, the
// rows' accounts and VAT codes read again before anything is written, and add-only writes under counter
// values. Each posting runs as one core::Posting: stopped by an archive failure, it leaves nothing.
#pragma once

#include "core/archives.h"
#include "core/counters.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"
#include "registrations/vocabulary.h"

#include <optional>
#include <string>
#include <string_view>

namespace registrations {

// A refusal whose check told the user itself (or beeped): nothing written, the focus on `field`.
PostingResult Refused(SalesField field = SalesField::None, int row = 0);
// A refusal with its message (style 48), after a beep unless told otherwise.
PostingResult RefusedWith(const std::string &text, const std::string &title, SalesField field = SalesField::None,
                          int row = 0, bool beep = true);

// The result of a posting stopped by an archive failure (already reported).
PostingResult Failed();
// A posting ended with `outcome` (Refused or Failed), the focus where it stands.
PostingResult Ended(PostingOutcome outcome);

// The end of a posting whose writing went `ok`: landed, `result` as Posted; otherwise, or when it does
// not land (reported as a write of `archive` at `position`), taken back and Failed.
PostingResult Land(core::Posting &posting, bool ok, std::string_view archive, int position, PostingResult result);

// Whether an amount is 0 to the ten-thousandth (an amount counts as entered when it is not).
bool IsZeroAmount(double value);
// Whether some row has a taxable amount.
bool AnyTaxable(const DocumentRows &rows);

// The registration date checked again before a posting: a click on the button may follow a date
// refused when its box was left. False after the refusal was shown ("La data inserita non è valida").
bool RegistrationDateInYear(const std::string &registrationDate);

// The code of the chart record named `name` when it is still of `kind`, read again before anything is
// written; otherwise a beep and nothing. A failed read other than a missing name is reported with
// (5, "pc", readPosition).
std::optional<std::string> ChartCodeForPosting(const std::string &name, const char *kind, int readPosition);

// How a document's dues follow from its total: an invoice's from its total when it is not 0, an invoice
// without account's from its total, a credit note's from its total negated when the parameters ask for
// its due (ParamRec.CreditNoteDueNegative 1).
enum class DuesOf { Invoice, InvoiceWithoutAccount, CreditNote };
// The amount the dues of a document of `party` are built from; nothing when it gets none (the party has
// no payment terms, or the rule above gives none).
std::optional<double> DueTotal(const core::AccountRecord &party, double total, DuesOf rule);

// The payment terms of a document's party (its record of the chart), checked before anything is
// written when the document gets dues: terms that cpag no longer holds refuse the document whole, in
// words that say what to do (core::MissingTermsText, title "Errore", after a beep, the focus on
// `field`): a revision's (`revision`) say too where the document is while its window is open and what
// closing the window does. A cpag that cannot be opened or read (reported) gives Failed. Nothing when
// the dues can be written, or when the document gets none.
std::optional<PostingResult> CheckPaymentTerms(const core::AccountRecord &party, bool dues, SalesField field,
                                               bool revision);

// The document's dates checked again, then put in order: the registration date in the accounting year,
// an empty document date (or one showing only a mask) taken from it, the document date a valid date,
// and not after the registration date ("La data di registrazione è precedente alla data del
// documento", empty title). Nothing when they pass; `documentDate` then holds the date posted.
std::optional<PostingResult> CheckDocumentDates(const std::string &registrationDate, std::string &documentDate);

// A document's rows may carry negative amounts, its total may not; nor may it pass the largest total its
// form's total box shows (`maximum`). A total, or a sum of the rows, below 0 is refused ("Il totale del
// documento non può essere negativo"), one above `maximum` with "Il totale del documento supera
// l'importo massimo di 999.999.999,99" (title "Errore", after a beep; the focus stays). Every sales and
// purchase document is held to it before its amounts are checked.
std::optional<PostingResult> CheckTotalInRange(double total, const DocumentRows &rows, double maximum);

// The total against the rows: a difference of half a cent or more is refused with the difference
// ("0,50", title "SBILANCIO").
std::optional<PostingResult> CheckBalance(double total, const DocumentRows &rows);

// The row checks, row by row (title "Errore", after a beep):
// with accounts: an account without taxable amount, a taxable amount without account, a taxable
// amount without VAT code, a VAT amount without account, a VAT amount without VAT code;
// without accounts: a VAT code without taxable amount (the focus stays), a taxable amount without VAT
// code, a VAT amount without VAT code.
// Nothing when every row passes.
std::optional<PostingResult> CheckDocumentRows(const DocumentRows &rows, bool accounts);

// What the lines of the rows with a taxable amount need of the chart and the VAT table.
struct ResolvedRows {
    std::vector<std::string> accountCodes;  // one per row; empty without accounts
    std::vector<std::string> rateTexts;     // the code's rate, " 22"
};
// Reads again the account (with accounts) and the VAT code of every row with a taxable amount: a
// name that is no longer an ordinary account, or a code the rows do not take (purchase rows take
// non-deductible codes, sales rows do not), beeps and puts the focus on its cell. A failed read of the chart other than a missing name is reported with
// (5, 1, accountReadPosition).
std::optional<PostingResult> ResolveRows(const DocumentRows &rows, bool accounts, int accountReadPosition,
                                         ResolvedRows &out, bool nonDeductibleTaken = false);

// Opens an archive through its procedure (which reports a failure); false when it did not open.
bool Opened(void (*open)());

// An add-only write of `record` (the program-wide write buffer of its archive) under `key`; when the
// key is taken, `next` moves the record on to the counter's next values. A failure is reported with
// (4, archive, position) and gives false. The write lands with the posting under way.
template <class R>
bool PutUnderCounter(std::int32_t handle, const std::string &key, const R &record, void (*next)(),
                     std::string_view archive, int position) {
    auto &s = core::State();
    core::ArchivePut(handle, key, record, isam::kPutAddOnly);
    if (s.ArchiveStatus == isam::kDuplicateKey) next();
    if (s.ArchiveStatus != 0) {
        core::CheckArchiveStatus(core::kOpWrite, archive, position);
        return false;
    }
    return true;
}

// The VAT lines of a sales-side document (an invoice, a credit note, a purchase's self-invoice): what
// every line of the document carries, whatever its row.
struct SalesLinesHeader {
    std::string registrationDate;    // "dd/mm/yyyy"
    std::string documentNumber;      // "00000"
    std::string documentDate;        // "dd/mm/yyyy"
    std::string customerCode;
    std::string registrationNumber;  // "00000000"
    bool credit = false;             // amounts stored negated
    bool withoutAccount = false;     // no revenue account, the no-account flag 1.0
    bool priorYear = false;          // credit notes on invoices of an earlier year
};
// Writes one SalesVatLine per row with a taxable amount into the open iv, each under the next value of
// "iv" (read and written with the report positions counterRead and counterWrite; a key already taken
// moves on). False on an archive failure, which is reported (the add with (4, "iv", lineWrite)).
bool WriteSalesVatLines(const SalesLinesHeader &header, const DocumentRows &rows, const ResolvedRows &resolved,
                        int counterRead, int counterWrite, int lineWrite);

// The counter positions of the row copies in tt: the read and the write of "dati", the copy's write.
struct RowCopyPositions {
    int counterRead;
    int counterWrite;
    int write;
};
// Writes the copies of the rows into tt (opened and closed here): each row with an account, or on forms without
// accounts each row with a taxable amount, under the next value of "dati". False on an archive
// failure, which is reported.
bool WriteRowCopies(const DocumentRows &rows, bool accounts, const std::string &registrationNumber,
                    const RowCopyPositions &positions);

}  // namespace registrations
