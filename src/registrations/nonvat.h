// The posting of an amount outside VAT: one line in the purchase register ia, the sales register iv
// or the receipts register ic, with no taxable amount, VAT code or VAT amount, carrying the amount as
// its non-VAT amount, the registration date, a reason and, when one is given, an ordinary account.
#pragma once

#include "registrations/vocabulary.h"

#include <string>

namespace registrations {

enum class NonVatRegister {
    Purchases,  // "Acquisti": ia
    Sales,      // "Vendite": iv
    Receipts,   // "Corrispettivi": ic
};

// The fields of a non-VAT amounts form.
struct NonVatAmount {
    NonVatRegister book = NonVatRegister::Purchases;
    std::string registrationDate;  // text1, read with its mask's blanks
    std::string reason;            // text20
    std::string amountText;        // text6, as shown
    double amount = 0;             //   and its value
    std::string account;           // text5: an ordinary account's description, or empty
};

enum class NonVatField { None, RegistrationDate, Reason, Amount, Account };

struct NonVatResult {
    PostingOutcome outcome = PostingOutcome::Refused;
    NonVatField focus = NonVatField::None;
    std::string registrationNumber;  // "00000000" of a posted amount
    std::string key;                 // the primary key of its line (" 301")
};

inline constexpr const char *kNoAccountQuestion = "Non è stato inserito il conto. Registrare lo stesso?";
inline constexpr const char *kNoAccountTitle = "Attenzione";
inline constexpr const char *kNoAmountText = "NON E' STATO INSERITO L'IMPORTO";

// Posts an amount outside VAT of the current company year (pc and pr open).
//
// Checks, in this order; each that fails ends the posting with nothing written and no counter taken:
//  1. the registration date, a date of the accounting year ("La data inserita non è valida");
//  2. no account: beep, the question kNoAccountQuestion (Yes and No, No preselected, "Attenzione");
//     any answer but Yes puts the focus on the account;
//  3. no reason: beep, kNoReasonText ("Errore"); 4. an amount of 0 or an empty amount: beep,
//     kNoAmountText ("Errore");
//  5. an account given that is no longer an ordinary account of the chart: beep, the focus on it.
// Then, in the register chosen, the line is written add-only under the next value of "iv" (the locked
// update of the counter); its registration number is that value as "00000000". When the key is taken,
// the next value is taken, and the registration number with it, so that the number always equals the
// key. The amount is stored as it stands, negative amounts included. Positions: sales 244, 245, 246;
// purchases 244, 245, 268; receipts 295, 296, 297; the account read 236.
//
// An archive failure stops the posting: it is reported and the result is Failed; nothing is written.
NonVatResult PostNonVatAmount(const NonVatAmount &entry, const Revised *replaces = nullptr);

}  // namespace registrations
