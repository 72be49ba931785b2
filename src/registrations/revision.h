// The revision of a registration of the sales side.
//
// A revision window reads its registration while it loads and shows it; the registration stays in the
// books, as it stands, until the window's "&Registra", "&Elimina" or close lands, so that every reading,
// check and deletion of any workstation counts it meanwhile, and no end of the program can lose it.
// "&Registra" registers the document again, edited or not, under a new registration number with the
// rules of its entry form, and in the same posting takes the registration out of the books (its lines, the
// dues of its document and their carried copies in later years); "&Elimina", or the close of a window whose
// "&Registra" was never refused, takes it out alone. Once a posting of the window did not land, closing the
// window leaves the registration as it stands; so does a close for the program's end. The copies of the
// rows in tt are never deleted: the window refills its rows from them. A window handed a registration of
// another kind than its own refuses it.
//
// From its load to its close the window holds the registration's mark (core/revisionmark.h): a second
// revision of it, and a payment, change or deletion of one of its dues, are refused meanwhile in words that
// say where it is under revision. Its posting takes out only what stands as the window loaded it (its
// lines and dues, record by record), or is refused in words.
#pragma once

#include "core/archives.h"
#include "core/revisionmark.h"
#include "core/state.h"
#include "registrations/nonvat.h"
#include "registrations/vocabulary.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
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

// What a revision window loaded, each record under its key as it stood: the registration's lines (of one
// register; for an amount outside VAT its line alone) and the dues of its document; and the mark it holds
// while the window is open. Its postings take out of the books what still stands so. The row copies in tt
// are never deleted.
struct Revised {
    std::string registrationNumber;
    std::vector<std::pair<std::string, core::SalesVatLine>> salesLines;
    std::vector<std::pair<std::string, core::PurchaseVatLine>> purchaseLines;
    std::vector<std::pair<std::string, core::ReceiptsVatLine>> receiptsLines;
    std::vector<std::pair<std::string, core::CustomerDueDate>> customerDues;
    std::vector<std::pair<std::string, core::SupplierDueDate>> supplierDues;
    core::RevisionMark mark;

    bool empty() const { return salesLines.empty() && purchaseLines.empty() && receiptsLines.empty(); }
};

// Within the posting under way: takes out of the books what the revision window loaded (`revised`), its
// lines and its dues record by record, the carried copies of the dues going with them at the posting's
// commit. Nothing once taken out; otherwise the caller takes the posting back: Refused when something no
// longer stands as loaded (changed, paid or deleted meanwhile; told in words, style 48, "Attenzione") or a
// wait within the posting was left (told by its end), Failed after a failure (reported).
std::optional<PostingOutcome> TakeOutRevised(const Revised &revised);

// A revision window's "&Elimina", or the close of a window never refused: the registration leaves the books
// in a posting of its own, as TakeOutRevised takes it out. A wait left is told in the cancellation's words
// ("Annullamento non eseguito: non è stato modificato nulla"). True once it landed.
bool CancelRevised(const Revised &revised);

// What the close of a window leaves standing after one of its postings did not land, told once it closes
// (style 64): "La registrazione n. 00000012 è rimasta negli archivi com'era".
std::string LeftStandingText(const std::string &registrationNumber);

// What the load of a revision window did.
enum class SalesLoadOutcome {
    Loaded,     // read, and marked as under revision
    Paid,       // a due of the document is paid
    Failed,     // an archive could not be read (reported), or a wait for it was left (told)
    OtherKind,  // the registration is not of the window's kind
    // Registered again the document would lack the dues its party's terms promised, which cpag no longer
    // holds; the words of the refusal (core::MissingTermsText) come with the data.
    TermsMissing,
    // Another window or workstation holds the registration, or its document's dues, under revision; the
    // words of the refusal come with the data.
    InRevision,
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
    std::string refusal;           // TermsMissing, InRevision: its words
    Revised revised;               // Loaded: what the window revises, and its mark
};

// Reads an invoice or credit note for the revision window `formName` ("mcfv2", "mcfv2w" or "mccv2") (pc
// open), under the posting lock of the year, and marks it as under revision; nothing is written. A
// registration that DocumentRevisionForm gives to another window is OtherKind. The first line of the
// registration (iv, index 14) gives the header; the dues of the document are those of its customer (sd,
// index 3) with its document number and document date: a paid one gives Paid. A document that gets dues
// when it is registered again (an invoice; a credit note when the parameters ask for its due) needs its
// customer's payment terms in cpag: terms deleted since give TermsMissing, so that the revision never
// takes out a document that it could only register again without dues. A registration or document under
// revision elsewhere gives InRevision. An archive that cannot be read (reported by its open) or a wait
// left (told: nothing was changed) gives Failed.
SalesLoadOutcome LoadSalesDocument(const std::string &registrationNumber, const std::string &formName,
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
    std::string refusal;           // TermsMissing, InRevision: its words
    Revised revised;               // Loaded: what the window revises, and its mark
};

// Reads a purchase document for `formName` ("MCFA2", "MCCA2" or "MCFAW2"), as LoadSalesDocument a sales
// one: the first line of the registration (ia, index 15) gives the header; the dues are the supplier's
// (sf, index 3) with the document number as typed and the document date. The self-invoice of a
// reverse-charge purchase is a sales registration of its own and is not part of the revision.
SalesLoadOutcome LoadPurchaseDocument(const std::string &registrationNumber, const std::string &formName,
                                      PurchaseRevisionData &out, int maxRows);

// ---- receipts (ic, tt) ----

struct ReceiptsRevisionData {
    bool found = false;            // a line of ic carries the registration number
    std::string registrationDate;  // "dd/mm/yyyy", from the first line's date key
    std::string description;       // the first line's description
    std::vector<RowCopy> rows;     // from tt, also when no line was found
    std::string refusal;           // InRevision: its words
    Revised revised;               // Loaded: what the window revises, and its mark
};

// Reads receipts for their revision window: every line of ic with the number (index 10); the rows come
// from tt. A registration with a line of an amount outside VAT belongs to the window of amounts outside
// VAT (OtherKind). Otherwise as LoadSalesDocument.
SalesLoadOutcome LoadReceipts(const std::string &registrationNumber, ReceiptsRevisionData &out);

// ---- amounts outside VAT (ia, iv or ic) ----

// The register named by AccountKey: "1" purchases, "2" sales, "3" receipts; anything else purchases.
NonVatRegister RegisterOfAccountKey(const std::string &accountKey);

struct NonVatRevisionData {
    bool found = false;            // a line of the register carries the registration number
    std::string registrationDate;  // "dd/mm/yyyy"
    std::string reason;
    double amount = 0;    // the line's non-VAT amount
    std::string account;  // the account's description; "" without account, or when its code is not in pc
    std::string refusal;  // InRevision: its words
    Revised revised;      // Loaded: what the window revises (the line alone), and its mark
};

// Reads an amount outside VAT in its register (pc open): the first line with the registration number (ia
// index 15, iv index 14, ic index 10) that carries an amount outside VAT; the registration's other lines
// (the VAT lines of a purchase invoice whose non-deductible VAT is carried as a cost) are not part of the
// revision. A registration without such a line is of another kind (OtherKind). Otherwise as
// LoadSalesDocument.
SalesLoadOutcome LoadNonVatAmount(const std::string &registrationNumber, NonVatRegister book,
                                  NonVatRevisionData &out);

}  // namespace registrations
