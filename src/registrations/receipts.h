// The posting of daily receipts (corrispettivi): retail takings without invoice and without customer,
// one ReceiptsVatLine per row with a taxable amount in ic, and a copy in tt of every row with an account.
#pragma once

#include "registrations/vocabulary.h"

#include <string>

namespace registrations {

// The fields of a receipts form.
struct ReceiptsDocument {
    std::string registrationDate;  // text1, read with its mask's blanks
    std::string description;       // text4, free text (it may be empty)
    DocumentRows rows = DocumentRows(kRows);
};

// Posts receipts of the current company year (pc, pr and civa open).
//
// Checks, in this order; the first that fails shows its message and ends the posting with nothing
// written and no counter taken:
//  1. the registration date, a date of the accounting year ("La data inserita non è valida");
//  2. the row checks with accounts, row by row (CheckDocumentRows);
//  3. some row with a taxable amount ("Non è stato inserito nessun imponibile", without a beep);
//  4. every account and VAT code of the rows with a taxable amount read again: a name that is no longer
//     an ordinary account, or a code the rows do not take, beeps and puts the focus on its cell.
// Then the registration number is the next value of "iv" (positions 295, 296); each row with a taxable
// amount becomes a ReceiptsVatLine under the next value of "iv" (a key already taken moves on; 297),
// and each row with an account a RegistrationRow in tt under the next value of "dati" (298, 299, 300).
// Every number comes from the locked update of its counter, so no two registrations share one.
//
// An archive failure stops the posting: it is reported, what this posting wrote is deleted again and
// the result is Failed; counter values already taken stay taken.
PostingResult PostReceipts(const ReceiptsDocument &doc, const Revised *replaces = nullptr);

}  // namespace registrations
