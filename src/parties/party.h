// Customers and suppliers: records of the chart of accounts pc of kind "c" (under the master "00001")
// or "f" (under "00002"), and the rules of their registration and change.
#pragma once

#include "core/records.h"
#include "core/archives.h"
#include "core/writeback.h"
#include "masterdata/chart.h"
#include "masterdata/paymentterms.h"

#include <QUrl>

#include <functional>
#include <optional>
#include <string>

namespace parties {

enum class PartyKind { Customer, Supplier };

// What tells the two kinds apart in the chart.
struct KindTraits {
    const char *kind;        // field 11
    const char *masterCode;  // field 10, and the first half of the sort key
    masterdata::NewRecordWords words;  // "Il cliente", in the words its registration is told in
};
const KindTraits &Traits(PartyKind kind);

// The payment terms that a new party gets when none is chosen.
inline constexpr const char *kDefaultPaymentTerms = masterdata::kAtSightTerms;

// The stored form of an empty birth date box; readers take it as no date.
inline constexpr const char *kEmptyDateMask = "__/__/____";

// Reads the chart pc in name order (index 1) into AccountRec and calls `visit` for every record of the
// kind (exactly "c" or "f"); its code is then in PrimaryKeyOut. The first read that fails ends the scan:
// false when it failed for another reason than the end of the chart (its status in ArchiveStatus,
// not reported).
bool ForEachPartyByName(PartyKind kind, const std::function<void(const core::AccountRecord &)> &visit);

// The party's birth date as it is shown: "" for no date.
std::string BirthDateOf(const core::AccountRecord &record);

// The link that opens a new message to `address` in the desktop's mail program: "mailto:" and the
// address with its blanks at both ends removed, every part encoded. Nothing for an empty address or one
// that holds blanks, '?', '&', '#' or control characters.
std::optional<QUrl> MailLink(const QString &address);

// Reads pc by name (index 1, the name as given) into AccountRec. True when a record of the kind holds
// it; its code is then in PrimaryKeyOut. Reports nothing.
bool ReadPartyByName(const std::string &name, PartyKind kind);

enum class AddPartyResult {
    Added,
    NameTaken,  // a record of the chart holds the name: nothing drawn, nothing written
    Failed,     // reported already; nothing is copied to the following year
};

// Adds `record` (the fields shown by the window) as a party of the kind, with its name trimmed, to pc
// under the next code of the counter "conto", with the name checked once more just before the code is
// drawn, and copies it into the following year's chart when that year has been opened: one posting
// (masterdata::AddNumberedRecord), so that a wait left anywhere in it stores nothing, takes the code back
// and is told in the kind's words ("Il cliente non è stato registrato"); the window keeps what was typed
// for the next "Registra". `code` receives the code drawn.
AddPartyResult AddParty(PartyKind kind, core::AccountRecord record, std::string &code);

// Within the posting of a party's registration, which declared the following year's chart and counters:
// copies the party just added into the chart of the following year (DataPath & year + 1 & CompanyCode &
// "pc") under the same code, when that chart exists, and raises that year's counter "conto" to at least
// the code, so that the next code drawn there does not collide. A chart that does not exist is no
// failure; a record of the same kind and name already there is left as it is. Every other failure is
// reported, and the party stands in its own year alone.
void CopyPartyToNextYear(const std::string &code, const core::AccountRecord &record);

enum class ChangePartyResult {
    Changed,
    NameTaken,  // another record of the chart holds the new name: nothing written
    Failed,     // reported already
};

// Rewrites the party `code` as the window changed it from `loaded` (the record as it read it), with the
// name `name` (trimmed, not empty): `edit` sets into a copy of `loaded` the fields that the window shows,
// and only those that differ from `loaded` are laid over the record read again under the chart's write
// lock: every other field, and every field its user did not change, keeps what is stored then (another
// workstation's correction included). A name other than the loaded one is checked against the whole
// chart under that lock (the party itself does not count, so its name may change letter case). A party
// deleted meanwhile is reported as the rewrite that cannot be made. `readAt` is the mark taken when the
// window read `loaded` (core::LandingMark): a refusal names another window only for the change it names
// made since. Refused for a group of fields changed meanwhile, `*takeUp` (when given) gets what the window
// takes up.
ChangePartyResult ChangeParty(const std::string &code, const core::AccountRecord &loaded, const std::string &name,
                              const std::function<void(core::AccountRecord &)> &edit,
                              std::optional<core::ReadMark> readAt = std::nullopt,
                              std::optional<core::TakeUp<core::AccountRecord>> *takeUp = nullptr);

}  // namespace parties
