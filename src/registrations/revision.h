// The revision of a registration of the sales side.
//
// A revision window takes its registration out of the books while it loads: the registration's lines
// leave their register (iv, ic, or for an amount outside VAT one of ia, iv, ic) and, for invoices and
// credit notes, the customer's dues of the document leave sd. From then on the document exists only in
// the window. "&Registra" registers it again, edited or not, under a new registration number with the
// rules of its entry form and closes the window; "&Elimina" or the close box leaves it cancelled,
// without a question. The copies of the rows in tt are never deleted: the window refills its rows from
// them. A window handed a registration of another kind than its own refuses it and deletes nothing.
//
// The deletions of one archive are one transaction: every line of the registration is deleted and the
// archive is flushed once, so that a crash during the load leaves either all of them or none.
//
// What the load takes out is kept as it stood (TakenOut). Once a "&Registra" of the window did not land,
// the document is only in the window and the remedy may lie in windows that cannot be reached while it is
// open: from then on closing the window (not "&Elimina") puts the registration back as it stood
// (PutBackRegistration), and a put-back that cannot land keeps the window open.
#pragma once

#include "core/archives.h"
#include "core/carried.h"
#include "core/state.h"
#include "registrations/nonvat.h"
#include "registrations/vocabulary.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace registrations {

// Opens the revision window `formName` ("mcfv2", "mcfv2w", "mccv2", "mcco2", "mcyy2", "MCFA2", "MCCA2"
// or "MCFAW2") modally on the registration `registrationNumber` (eight digits, "00000101") and returns
// once it has closed. The number goes to LookupText1, which the window reads while it loads. For
// "mcyy2", `accountKey` names the register of the line, as AccountKey: "1" purchases, "2" sales, "3"
// receipts (left as it is when empty).
//
// The registration review list opens the revision windows through this function; tests and
// developers may call it with any registration number.
void OpenRevision(const QString &formName, const std::string &registrationNumber, const std::string &accountKey = {});

// Shows a revision window modally and returns once it has closed. The window side sets it when it
// registers its forms; without it OpenRevision leaves the number for a window and shows nothing.
using RevisionWindowOpener = std::function<void(const QString &formName)>;
void SetRevisionWindowOpener(RevisionWindowOpener opener);

// The message of a revision refused because the document's dues include a paid one (style 48).
inline constexpr const char *kPaidDuesText =
    "Il documento ha scadenze già pagate: per variarlo o annullarlo occorre prima annullare i pagamenti";
inline constexpr const char *kPaidDuesTitle = "Attenzione";

// A row as its copy in tt holds it: the texts of its four cells when it was registered.
struct RowCopy {
    std::string account;
    std::string taxable;
    std::string vatCode;
    std::string vat;
};

// The row copies of a registration (tt, index 1), at most `maxRows`, in the order they were written.
// Opens and closes tt; reads report nothing.
std::vector<RowCopy> ReadRowCopies(const std::string &registrationNumber, int maxRows = kRows);

// The lines of a registration in a register archive open on `handle`, read on `index` (the index of
// the registration number), each with its primary key, in the order they were written. Reads report
// nothing.
template <class Line>
std::vector<std::pair<std::string, Line>> RegistrationLines(std::int32_t handle, int index,
                                                            const std::string &registrationNumber,
                                                            std::string Line::*numberField) {
    std::vector<std::pair<std::string, Line>> lines;
    if (registrationNumber.empty()) return lines;
    auto &s = core::State();
    Line line;
    int mode = isam::kReadKey;
    while (core::ArchiveGet(handle, index, mode, registrationNumber, line) == 0 &&
           line.*numberField == registrationNumber) {
        lines.emplace_back(s.PrimaryKeyOut, line);
        mode = isam::kReadNext;
    }
    return lines;
}

// Deletes records of an archive open on `handle` by their primary keys, without flushing: the
// deletions stay in the archive's transaction until the caller flushes the archive once. A failed
// delete does not stop the others; nothing is reported. Returns how many were deleted.
int DeleteWithoutFlush(std::int32_t handle, const std::vector<std::string> &keys);

// What the load of a revision window took out of the books, each record under its key as it stood: the
// registration's lines (of one register), the dues of its document, and the carried copies of those dues
// in later years that went with them. The row copies in tt are never deleted.
struct TakenOut {
    std::string registrationNumber;
    std::vector<std::pair<std::string, core::SalesVatLine>> salesLines;
    std::vector<std::pair<std::string, core::PurchaseVatLine>> purchaseLines;
    std::vector<std::pair<std::string, core::ReceiptsVatLine>> receiptsLines;
    std::vector<std::pair<std::string, core::CustomerDueDate>> customerDues;
    std::vector<std::pair<std::string, core::SupplierDueDate>> supplierDues;
    std::vector<core::CarriedCopy> carried;
    // An invoice or credit note: its number ("00012") is the document's own in the sales register (a
    // purchase: its protocol in the purchase register), so no other document may hold it when it comes back.
    std::string salesNumber, protocol;

    bool empty() const { return salesLines.empty() && purchaseLines.empty() && receiptsLines.empty(); }
};

// Puts back a registration that a revision took out, as it stood, in one posting of its own: every line
// and due under its own key, the carried copies in later years under theirs. It lands whole or not at
// all. Landed is told ("La registrazione n. 00000012 è stata rimessa negli archivi com'era", style 64),
// or by the posting's warning when the disk failed after its commit point; nothing to put back is Landed
// too, told nothing. Refused: a key of it written meanwhile, or its number or protocol given meanwhile to
// another document, told in words that say where the document stays and what to do (style 48,
// "Attenzione"). Failed: a failure, reported or told by the posting.
enum class PutBackOutcome { Landed, Refused, Failed };
PutBackOutcome PutBackRegistration(const TakenOut &taken);
// What the window whose put-back failed adds: the document stays in it, and what to do (style 48,
// "Attenzione").
std::string PutBackFailedText(const std::string &registrationNumber);

// What the load of a revision window did.
enum class SalesLoadOutcome {
    Loaded,     // the lines (and the open dues of a document) are gone
    Paid,       // a due of the document is paid: nothing was deleted
    Failed,     // a due or a line could not be deleted (reported): nothing was deleted
    OtherKind,  // the registration is not of the window's kind: nothing was deleted
    // Registered again the document would lack the dues its party's terms promised, which cpag no longer
    // holds: nothing was deleted; the words of the refusal (core::MissingTermsText) come with the data.
    TermsMissing,
};

// The message of a revision refused because the registration is of another kind than its window's
// (style 48, kPaidDuesTitle).
inline constexpr const char *kOtherKindText =
    "La registrazione non è del tipo di questa finestra: non è stata modificata";

// The revision window that fits a registration of the purchase or sales side, by its lines as
// RegistrationLines reads them: the sign of the sum of their taxable amounts and the first line's
// no-account flag decide: purchases "MCFA2" (+), "MCCA2" (-), without account "MCFAW2" (+); sales
// "mcfv2", "mccv2", "mcfv2w" likewise; "" for no line and in any other case.
std::string DocumentRevisionForm(const std::vector<std::pair<std::string, core::PurchaseVatLine>> &lines);
std::string DocumentRevisionForm(const std::vector<std::pair<std::string, core::SalesVatLine>> &lines);

// ---- invoices and credit notes (iv, tt, sd) ----

// What the load of an invoice or credit note found.
struct SalesRevisionData {
    bool found = false;            // a line of iv carries the registration number
    std::string registrationDate;  // "dd/mm/yyyy"
    std::string number;            // the document number as a plain number ("12" for "00012")
    std::string documentDate;      // "dd/mm/yyyy"
    std::string customer;          // the customer's description; "" when its code is not in pc
    bool priorYear = false;        // the first line's prior-year flag
    std::vector<RowCopy> rows;     // from tt, also when no line was found
    std::string refusal;           // TermsMissing: its words
    TakenOut taken;                // Loaded: what left the books
};

// Takes an invoice or credit note out of the books (pc open) for the revision window `formName`
// ("mcfv2", "mcfv2w" or "mccv2"). A registration that DocumentRevisionForm gives to another window
// stays whole (OtherKind). The first line of the registration (iv, index 14) gives the header; the
// dues of the document are those of its customer (sd, index 3) with its document number and document
// date. When one of them is paid, nothing is deleted and the result is Paid. Otherwise the dues and
// every line of the registration are deleted in one posting: they go together or not at all. A failed
// delete of a due is reported (6, 17, 601), of a line (6, 5, 9973); either takes the whole deletion
// back. The opens and closes report themselves. Before anything is deleted, a document that gets dues
// when it is registered again (an invoice; a credit note when the parameters ask for its due) needs its
// customer's payment terms in cpag: terms deleted since keep it whole (TermsMissing), so that the
// revision never takes out a document that it could only register again without dues.
SalesLoadOutcome TakeOutSalesDocument(const std::string &registrationNumber, const std::string &formName,
                                      SalesRevisionData &out);

// ---- purchase invoices and supplier credit notes (ia, tt, sf) ----

// What the load of a purchase document found.
struct PurchaseRevisionData {
    bool found = false;            // a line of ia carries the registration number
    std::string registrationDate;  // "dd/mm/yyyy"
    std::string protocol;          // as a plain number ("12" for "00012")
    std::string number;            // the supplier's document number as typed
    std::string documentDate;      // "dd/mm/yyyy"
    std::string supplier;          // the supplier's description; "" when its code is not in pc
    bool priorYear = false;        // the first line's prior-year flag
    std::vector<RowCopy> rows;     // from tt, at most the form's rows, also when no line was found
    std::string refusal;           // TermsMissing: its words
    TakenOut taken;                // Loaded: what left the books
};

// Takes a purchase document out of the books (pc open) for `formName` ("MCFA2", "MCCA2" or "MCFAW2"),
// as TakeOutSalesDocument a sales one (another kind stays whole, OtherKind): the first line of the
// registration (ia, index 15) gives the header; the dues are the supplier's (sf,
// index 3) with the document number as typed and the document date. A paid due keeps everything
// (Paid); otherwise the dues and the lines are deleted in one posting. A failed delete of a due is
// reported (6, 19, 601), of a line (6, 4, 9973); either takes the whole deletion back. The self-invoice
// of a reverse-charge purchase is a sales registration of its own and stays. A supplier's payment terms
// deleted since keep the document whole as for a sales one (TermsMissing).
SalesLoadOutcome TakeOutPurchaseDocument(const std::string &registrationNumber, const std::string &formName,
                                         PurchaseRevisionData &out, int maxRows);

// ---- receipts (ic, tt) ----

struct ReceiptsRevisionData {
    bool found = false;            // a line of ic carries the registration number
    std::string registrationDate;  // "dd/mm/yyyy", from the first line's date key
    std::string description;       // the first line's description
    std::vector<RowCopy> rows;     // from tt, also when no line was found
    TakenOut taken;                // Loaded: what left the books
};

// Takes a receipts registration out of the books: every line of ic with the number (index 10) is
// deleted in one posting; the rows come from tt. A registration with a line of an amount outside VAT
// belongs to the window of amounts outside VAT and stays whole (OtherKind). A failed delete is
// reported (6, 7, 9973), keeps every line and gives Failed.
SalesLoadOutcome TakeOutReceipts(const std::string &registrationNumber, ReceiptsRevisionData &out);

// ---- amounts outside VAT (ia, iv or ic) ----

// The register named by AccountKey: "1" purchases, "2" sales, "3" receipts; anything else purchases.
NonVatRegister RegisterOfAccountKey(const std::string &accountKey);

struct NonVatRevisionData {
    bool found = false;            // a line of the register carries the registration number
    std::string registrationDate;  // "dd/mm/yyyy"
    std::string reason;
    double amount = 0;    // the line's non-VAT amount
    std::string account;  // the account's description; "" without account, or when its code is not in pc
    TakenOut taken;       // Loaded: what left the books
};

// Takes an amount outside VAT out of its register (pc open): the first line with the registration
// number (ia index 15, iv index 14, ic index 10) that carries an amount outside VAT is read and deleted
// as a posting of its own; the registration's other lines (the VAT lines of a purchase invoice whose
// non-deductible VAT is carried as a cost) stay. A registration without such a line is of another kind
// and stays whole (OtherKind). A failed delete is reported (6, archive, 9973), keeps the line and gives
// Failed.
SalesLoadOutcome TakeOutNonVatAmount(const std::string &registrationNumber, NonVatRegister book,
                                     NonVatRevisionData &out);

}  // namespace registrations
