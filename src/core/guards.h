// Warnings about what was already printed in the company year, and the VAT total of an account.
#pragma once

#include <string>

namespace core {

// Warns (style 48, "ATTENZIONE") when purchase register 1 was printed for the month of the
// registration date (dd/mm/yyyy) or a later one. Never blocks.
void CheckPurchaseRegisterPrinted(const std::string &registrationDate);

// Warns when the journal was printed up to the registration date or a later one. Never blocks.
void CheckJournalPrinted(const std::string &registrationDate);

// AccountVatTotal := what the three VAT archives hold on the account AccountKey (taxable amounts and
// amounts outside VAT). Each archive is opened for it and closed again; a line that cannot be read is
// reported (1166 ia, 1167 iv, 1168 ic).
void AccountUsedInVatArchives();

}  // namespace core
