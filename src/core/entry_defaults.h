// The account and VAT code last used for a party's invoice (archive nx, shared by the company's years).
#pragma once

#include <optional>
#include <string>

namespace core {

// The archive, as a posting that may remember defaults declares it (core::Posting).
inline constexpr const char *kEntryDefaultsArchive = "nx";

// Key prefixes: sales invoices of a customer, purchase invoices of a supplier.
inline constexpr const char *kSalesDefaults = "FV";
inline constexpr const char *kPurchaseDefaults = "FA";

// After an invoice is stored: remembers the first row's account (given by its name, as typed) and VAT
// code for the party (given by its name). Nothing is written unless both names are found in the chart.
void WriteEntryDefaults(const std::string &prefix, const std::string &partyName, const std::string &firstAccountName,
                        const std::string &firstVatCode);

struct EntryDefaults {
    std::string accountName;   // the account's description, for the first row's account field
    std::string vatCode;       // for the first row's VAT-code field
};

enum class PartyCheck { Empty, NotAParty, Found };

// When the party field is left: Empty for an empty field (nothing to do); NotAParty when the name is
// not a party of `kind` ("c" or "f") — the caller beeps and puts the focus back; Found otherwise, with
// the defaults when there are any and their account still exists.
PartyCheck ReadEntryDefaults(const std::string &prefix, const std::string &partyName, const std::string &kind,
                             std::optional<EntryDefaults> &defaults);

}  // namespace core
