// Customers and suppliers: records of the chart of accounts pc of kind "c" (under the master "00001")
// or "f" (under "00002"), and the rules that their windows share.
#pragma once

#include "core/records.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <string>

namespace parties {

enum class PartyKind { Customer, Supplier };

// What tells the two kinds apart.
struct KindTraits {
    const char *kind;         // field 11
    const char *masterCode;   // field 10, and the first half of the sort key
    const char *lookupList;   // the F5 list of the kind
    const char *caption;      // the caption beside a party field: "Cliente", "Fornitore"
};
const KindTraits &Traits(PartyKind kind);

// The payment terms that a new party gets when none is chosen.
inline constexpr const char *kDefaultPaymentTerms = "Rimessa diretta a vista";

// The stored form of an empty birth date box; readers take it as no date.
inline constexpr const char *kEmptyDateMask = "__/__/____";

// Reads pc by name (index 1, the name as given) into AccountRec. True when a record of the kind holds
// it; its code is then in PrimaryKeyOut. Reports nothing.
bool ReadPartyByName(const std::string &name, PartyKind kind);

enum class AddPartyResult {
    Added,
    NameTaken,   // a record of the chart holds the name: nothing drawn, nothing written
    Failed,      // reported already; nothing is copied to the following year
};

// Adds `record` (its name trimmed, kind, master and the shown fields set by the caller) to pc under the
// next code of the counter "conto", with the name checked once more just before the code is drawn,
// then copies it into the following year's chart when that year has been opened. `code` receives the
// code drawn.
AddPartyResult AddParty(const core::AccountRecord &record, std::string &code);

// Copies a party just added into the chart of the following year (DataPath & year + 1 & CompanyCode &
// "pc") under the same code, when that chart exists, and raises that year's counter "conto" to at least
// the code, so that the next code drawn there does not collide. A chart that does not exist is no
// failure; a record of the same kind and name already there is left as it is. Every other failure is
// reported.
void CopyPartyToNextYear(const std::string &code, const core::AccountRecord &record);

// The link that opens a new message to `address` in the desktop's mail program: "mailto:" and the
// address with its blanks at both ends removed, every part encoded. Nothing for an empty address or one
// that holds blanks, '?', '&', '#' or control characters.
std::optional<QUrl> MailLink(const QString &address);

}  // namespace parties
