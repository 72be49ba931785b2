// The posting of a purchase document (invoice with or without cost accounts, supplier credit note):
// the checks in their order, with their messages, then the VAT lines in ia under the protocol, the row
// copies in tt, the protocol counter, the supplier's dues in sf and, for the invoice, the supplier's
// entry defaults in nx. And what the protocol box of the purchase forms asks of the archives: the
// number proposed and whether a protocol is taken.
//
// The forms only gather what their controls show into a PurchaseInvoice, call PostPurchaseDocument and
// put the focus where the result says.
#pragma once

#include "registrations/rows.h"
#include "registrations/vocabulary.h"

#include <cstdint>
#include <string>

namespace registrations {

// The kind of chart record the supplier field takes.
inline constexpr const char *kSupplierKind = "f";

// The counter of the protocols of the purchase register.
inline constexpr const char *kProtocolCounter = "prot1";

// The fields of a purchase document's form.
struct PurchaseInvoice {
    std::string registrationDate;  // text1, read with its mask's blanks
    std::string protocol;          // text7, digits as typed
    std::string number;            // text2: the supplier's invoice number, free text
    std::string documentDate;      // text3, read with its mask's blanks (or "" before its first focus)
    std::string supplier;          // text5: a supplier's description
    std::string totalText;         // text6, as shown
    double total = 0;              //   and its value
    DocumentRows rows = DocumentRows(kPurchaseInvoiceRows);
    bool priorYear = false;  // credit notes: Check1, the note refers to invoices of an earlier year
    // Reverse-charge and intra-EU purchases: the self-invoice that enters the purchase into the sales
    // register too.
    std::string salesNumber;  // Text2x: the self-invoice's number, digits as typed
    std::string customer;     // Text5x: a customer's description
    DocumentRow salesRow;     // element 5 of the rows: taxable amount, VAT code and VAT amount
};

// The rows of the purchase with a self-invoice (the self-invoice's row comes after them on its form).
constexpr int kSelfInvoicedPurchaseRows = 5;

enum class PurchaseDocumentKind {
    Invoice,                // MCFA
    InvoiceWithoutAccount,  // MCFAW: no cost accounts, the no-account flag on every line
    CreditNote,             // MCCA: amounts typed positive and stored negated, the prior-year flag
    SelfInvoiced,           // MCREVERSE, MCINTRA: an invoice with cost accounts and its self-invoice
};

// The largest amount a row or the total of a purchase document takes: seven digits before the decimal
// point and two after (9.999.999,99), six in the invoice without cost account (999.999,99).
double PurchaseAmountMaximum(PurchaseDocumentKind kind);

// The protocol box got the focus: ProtocolSeriesKey := "prot1", LastProtocol := its value (a counter
// not written yet counts as 0; another failed read is reported) and ProposedProtocol := the next one.
// The text the box shows: the next protocol, or "" when the counter is at 99999 (five digits at most).
std::string ProposeProtocol();

// Whether a line of the purchase register (ia, index 2) carries this protocol ("7" is "00007"). Opens
// ia for the look-up and closes it again; a failed read counts as no line. A protocol that only the lines
// of the registration `own` carry (a revision's own) is no other's.
bool ProtocolRegistered(const std::string &protocol, const std::string &own = {});

// Posts a purchase document of the current company year (pc, pr and civa open).
//
// Checks, in this order; the first that fails shows its message (style 48) and ends the posting with
// nothing written and no counter taken:
//  1. the registration date in the accounting year, the document date (an empty one, or one holding
//     only its mask, takes the registration date and doc.documentDate shows it) a date, and not after
//     the registration date ("La data di registrazione è precedente alla data del documento", empty
//     title);
//  2. a supplier ("NON E' STATO INSERITO IL FORNITORE");
//  3. a protocol of one to five digits and not 0 ("NON E' STATO INSERITO IL NUMERO DI PROTOCOLLO");
//  4. credit notes: a protocol no line of ia carries ("Protocollo già registrato", title "Errore");
//  4b. self-invoiced purchases: a customer ("NON E' STATO INSERITO IL CLIENTE") and a sales number of
//     one to five digits and not 0 ("NON E' STATO INSERITO IL NUMERO DELLA FATTURA");
//  4c. a total, and a sum of the rows, not below 0 and not above PurchaseAmountMaximum (CheckTotalInRange);
//  5. invoices: some taxable amount (no beep); invoices without account and credit notes: a total
//     ("NON E' STATO INSERITO L'IMPORTO DELLA FATTURA");
//  6. the balance of the total with the rows ("SBILANCIO");
//  7. the row checks, with accounts or (invoices without account) without, row by row;
//  7b. self-invoiced purchases: the self-invoice's VAT code ("NON E' STATO INSERITO IL CODICE IVA");
//  8. the supplier, every account (where the rows have them) and every VAT code of the rows read again
//     (non-deductible codes are taken): a name that is no longer a supplier or an ordinary account, or
//     a code not in civa, beeps and puts the focus on its field;
//  9. when the document gets dues, the supplier's payment terms still in cpag (CheckPaymentTerms):
//     terms deleted since refuse the document in words that say what to do, the focus on the supplier.
// Then, under the counter lock on "iv": the protocol checked again ("Protocollo già registrato",
// shown once the lock is released: for credit notes as in check 4, otherwise with an empty title and
// the focus kept), the registration number and one PurchaseVatLine per row with a taxable amount from
// "iv" (a credit note's amounts negated, with its prior-year flag; without accounts an empty cost
// account and the no-account flag), one RegistrationRow per row with an account (without accounts, per
// row with a taxable amount) from "dati", "prot1" raised to the protocol when it holds less, and the
// supplier's dues (the document number as typed): an invoice's total when it is not 0, a credit note's
// total negated only when ParamRec.CreditNoteDueNegative is 1. An invoice remembers row 0's account
// and VAT code for the supplier, unless it opens the cost row's panel (OpensNonDeductibleCostPanel).
//
// A self-invoiced purchase (the customer and the self-invoice's VAT code are read again with the
// others) is posted as an invoice but for its dues, which are the sum of the taxable amounts (when the
// total is not 0), and for the entry defaults, which it does not write. Under the same lock its sales
// number is checked against the sales register ("Fattura già registrata", empty title, focus on the
// number, nothing written); then the self-invoice takes a registration number of its own from "iv" in
// every case and, when its taxable amount is not 0, one SalesVatLine (the registration date as document
// date, no revenue account, the no-account flag) and one RegistrationRow with an empty account.
//
// An archive failure stops the posting: it is reported after the lock is released, nothing of the
// posting stays, and the result is Failed; counter values already taken stay taken.
//
// A revision (`revision`) registers a document again: the registration it replaces (`replaces`, what
// its window loaded) is taken out of the books first within the same posting (TakeOutRevised, a refusal
// of which is the posting's), then the protocol is checked against ia with the credit note's check 4 for
// every kind; "prot1" and the entry defaults are left as they are.
PostingResult PostPurchaseDocument(PurchaseInvoice &doc, PurchaseDocumentKind kind, bool revision = false,
                                   const Revised *replaces = nullptr);

// The purchase invoice with cost accounts (PurchaseDocumentKind::Invoice).
PostingResult PostPurchaseInvoice(PurchaseInvoice &doc);

// The non-deductible VAT of an invoice's rows: the sum of the VAT amounts of the rows whose code (read
// in civa) has a non-deductible share above 0, and the account of the first such row ("" if none).
struct NonDeductibleVat {
    double amount = 0;
    std::string account;
};
NonDeductibleVat NonDeductibleVatOf(const DocumentRows &rows);

// Whether a posted invoice opens the cost row's panel in place of saving its entry defaults:
// ParamRec.AutoNonDeductibleCost is 1 and its non-deductible VAT is not 0.
bool OpensNonDeductibleCostPanel(const DocumentRows &rows);

// The cost row of an invoice's non-deductible VAT, as the panel of MCFA shows it.
struct NonDeductibleCostRow {
    std::string registrationDate;  // the invoice's, "dd/mm/yyyy"
    std::string protocol;          // the invoice's, digits as typed
    std::string account;           // an ordinary account's description
    double amount = 0;             // any amount, 0 and negative ones too
    std::string description;
};

enum class CostRowOutcome { Posted, NoAccount, NoDescription, AccountRefused, Failed };

// Posts the cost row: refused with "NON E' STATO INSERITO IL CONTO" or "NON E' STATA INSERITA LA CAUSALE"
// (title "Errore", after a beep) when the account or the description is empty; the account read again
// (not an ordinary account: a beep). Then one PurchaseVatLine under a registration number of its own
// from "iv", also its key (a key taken moves both on): the month and date of the invoice, no protocol,
// supplier or VAT code, the amount outside VAT, the account's code, the description, and the invoice's
// date and protocol in field 14. An archive failure is reported and leaves nothing. Once posted, the
// description becomes the only line of the description file (a failure there is ignored).
CostRowOutcome PostNonDeductibleCostRow(const NonDeductibleCostRow &row);

// The description of the last cost row, shared by every company: the first line of DataPath & "des.dat"
// ("" when there is none).
std::string LastCostRowDescription();

// After a posted invoice: DocImageNumber (the protocol) and DocImageFlag (1, purchases) are set and the
// user may register an image of the document (core/docimage.h).
void OfferPurchaseDocumentImage(const std::string &protocol);

}  // namespace registrations
