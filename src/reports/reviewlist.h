// The registration review list (ANN, VISREG): the VAT lines of one register of the year as fixed-width
// text lines, and the choice of the revision window that a listed registration goes to.
#pragma once

#include "core/records.h"

#include <functional>
#include <string>

namespace reports {

enum class ReviewRegister {
    Purchases,  // ia, along its date index 14 (registration date and protocol)
    Sales,      // iv, along index 13 (registration date and document number)
    Receipts,   // ic, along index 2 (registration date)
};

// The heading both windows show until a register is chosen.
inline constexpr const char *kReviewFormHeading =
    "Data reg.    Prot. Data fatt.   Descrizione                     Imponibile Cod.iva      Iva   Altri importi";

// The column heading of a register; the purchase heading of ANN (`revisionWindow`) has one blank more
// before "Imponibile", over the purchase lines' wider taxable column.
std::string ReviewHeading(ReviewRegister book, bool revisionWindow);

// The list line of a VAT line, as the list holds it (every "&" doubled). Columns, counted in
// characters: the registration date (10), the number "#####" right-aligned (8), a blank, the document
// date (10), three blanks, the description (30), a blank, the taxable amount (11 for purchases, 10
// otherwise), four blanks, the VAT code (3), the VAT amount (11), a blank, the amount outside VAT (11),
// six blanks and the registration number (8): 118 characters for a purchase, 117 otherwise. Amounts have a decimal comma
// and no grouping; an amount of 0 leaves its column blank; each piece is cut or filled to its width.
// The description is the party's name (pc, open for the program's life, read by its code; blank when it
// is not there), the reason text for a line without party, the description of a receipts line.
std::string ReviewLine(const core::PurchaseVatLine &line);
std::string ReviewLine(const core::SalesVatLine &line);
std::string ReviewLine(const core::ReceiptsVatLine &line);

// What a review line leads back to, kept beside the line in the list: the register, the registration
// the VAT line belongs to and whether the line is one of an amount outside VAT.
struct ReviewKey {
    ReviewRegister book = ReviewRegister::Purchases;
    std::string registrationNumber;  // eight digits, as stored
    bool outsideVat = false;         // the line's amount outside VAT is not 0
};

// Hands `add` the line of every VAT line of the register in the order of its date index, with its key:
// with `dateFilter`, those registered on `fromKey` (yyyymmdd) or later; without, every line. The
// register is open only during the fill; a failed read ends the list without a message.
void FillRegistrationList(ReviewRegister book, const std::string &fromKey, bool dateFilter,
                          const std::function<void(const std::string &line, const ReviewKey &key)> &add);

// Where "&Varia" sends a listed registration.
struct RevisionChoice {
    enum Kind {
        Beep,      // the line carries no registration number: nothing happens but a beep
        NoWindow,  // no revision window fits (or the registration is gone): the list is rebuilt
        Window,    // the revision window `form` opens on `number` (and for "mcyy2", `accountKey`)
    } kind = Beep;
    std::string form;
    std::string number;      // the registration number of the line's key
    std::string accountKey;  // "1", "2", "3" for "mcyy2"; "" otherwise
};

// The choice for a line, by the key kept beside it (never by the line's text, whose figures may push
// its columns). A number that reads as 0 gives Beep. A line with an amount outside VAT opens "mcyy2";
// a receipts line "mcco2". For purchases and sales the registration's lines are read again by its
// number (ia index 15, iv index 14; reads report nothing) and registrations::DocumentRevisionForm
// chooses; none left, or no window that fits, gives NoWindow.
RevisionChoice ChooseRevision(const ReviewKey &key);

}  // namespace reports
