// The posting of a sales document (invoice with or without revenue accounts, customer credit note, and
// their revisions): the checks in their order, with their messages, then the VAT lines in iv, the row
// copies in tt, the customer's dues in sd and the customer's entry defaults in nx.
//
// The forms only gather what their controls show into a SalesDocument, call PostSalesDocument and put
// the focus where the result says.
#pragma once

#include "registrations/rows.h"
#include "registrations/vocabulary.h"

#include <string>

namespace registrations {

// The largest total of a sales document: nine digits before the decimal point (999.999.999,99).
inline constexpr double kSalesTotalMaximum = 999999999.99;

// The fields of a sales document's form.
struct SalesDocument {
    std::string registrationDate;  // text1, read with its mask's blanks
    std::string number;            // text2
    std::string documentDate;      // text3, read with its mask's blanks (or "" before its first focus)
    std::string customer;          // text5: a customer's description
    std::string totalText;         // text6, as shown
    double total = 0;              //   and its value
    DocumentRows rows = DocumentRows(kRows);
    bool priorYear = false;  // credit notes: Check1, the notes refer to invoices of an earlier year
};

enum class SalesDocumentKind {
    Invoice,                // mcfv, mcfv2
    InvoiceWithoutAccount,  // mcfvw, mcfv2w: no revenue accounts, the no-account flag on every line
    CreditNote,             // mccv, mccv2: amounts stored negated, the prior-year flag from Check1
};

struct PostingOptions {
    SalesDocumentKind kind = SalesDocumentKind::Invoice;
    // Invoices and credit notes, entered or revised: the counter lock on "iv" over the whole writing,
    // with the number checked once more under it, so that a number typed at the same moment on another
    // workstation is registered once.
    bool counterLock = true;
    // mcfv: the customer's account and VAT code of row 0 are remembered in nx after the posting.
    bool saveEntryDefaults = false;
    // A revision's "&Registra": the refusals whose remedy lies in other windows say where the document
    // stands while its window is open.
    bool revision = false;
    // What a revision's "&Registra" replaces: taken out of the books first, within the same posting
    // (TakeOutRevised), so that the document is registered again and the registration it was leaves the
    // books together, or neither. A take-out refused is the posting's refusal.
    const Revised *replaces = nullptr;
};

// Posts a sales document of the current company year (pc, pr and civa open).
//
// Checks, in this order; the first that fails beeps (all but the missing taxable amount), shows its
// message and ends the posting with nothing written and no counter taken:
//  1. the registration date, a date of the accounting year ("La data inserita non è valida");
//  2. an empty document date, or one holding only its mask ("__/__/____" or YearDateMask), takes the
//     registration date (doc.documentDate is changed, for the form to show); it must be a date;
//  3. the registration date not before the document date;
//  4. a customer; 5. a document number of digits only and not 0; 6. a number no line of iv carries;
//  6b. a total, and a sum of the rows, not below 0 and not above kSalesTotalMaximum (CheckTotalInRange):
//     rows may be negative, the document may not, so a credit note's due always has the sign of its
//     lines;
//  7. invoices: some taxable amount; invoices without account and credit notes: a total;
//  8. the balance of the total with the rows, to the cent ("SBILANCIO", the difference as "#0.00");
//  9. the row checks of the kind, row by row;
// 10. the customer, every account and every VAT code of the rows read again: a name that is no longer
//     a customer or an account, or a code the rows do not take, beeps and puts the focus on its field;
// 11. when the document gets dues, the customer's payment terms still in cpag (CheckPaymentTerms):
//     terms deleted since refuse the document in words that say what to do, the focus on the customer.
// Then the document is written; with the counter lock, the number is checked again under the lock
// ("Fattura già registrata" with an empty title, shown once the lock is released). The registration
// number is the next value of "iv"; each row with a taxable amount becomes a SalesVatLine under the
// next value of "iv" (a key already taken moves on to the next value); each row with an account (each
// row with a taxable amount on forms without accounts) a RegistrationRow under the next value of
// "dati"; the customer's dues are built from its payment terms; with saveEntryDefaults, row 0's account
// and VAT code are remembered after the lock is released.
//
// An archive failure stops the posting: it is reported (no message box while the lock is held: the
// reports follow its release), the lines and rows this posting wrote are deleted again, and the result
// is Failed; counter values already taken stay taken.
PostingResult PostSalesDocument(SalesDocument &doc, const PostingOptions &options);

// After a posted document: DocImageNumber and DocImageFlag (2, sales) are set from the document number
// and the user may register an image of the document (core/docimage.h).
void OfferSalesDocumentImage(const std::string &documentNumber);

}  // namespace registrations
