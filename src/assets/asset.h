// A fixed asset as its windows type it, and its storing: the registration of a new asset under the
// next number of the counter "ba", and the change of a stored one. Each is one posting.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "assets/plan.h"
#include "core/records.h"
#include "core/writeback.h"

namespace core {
class Posting;
}

namespace assets {

// What the boxes of the registration and change windows hold.
struct AssetEntry {
    std::string description;       // "Descrizione"
    std::string category;          // "Categoria"
    std::string assetClass;        // "Classe"
    std::string purchaseDate;      // "Data", "dd/mm/yyyy"
    std::string document;          // "Documento"
    double amount = 0;             // "Importo"
    double alreadyDepreciated = 0; // "Importo già ammort."
    double toDepreciate = 0;       // "Importo da ammort."
    double rate = 0;               // "%"
    std::string notes;             // "Note"
    bool halfFirstYear = true;     // "Riduzione 50% primo anno"
    bool fullyDepreciated = false; // "Già ammortizzato al 100%" (registration only)
};

// The amount to depreciate after "Importo" or "Importo già ammort." is left: a negative amount already
// depreciated counts as 0 (and the box shows 0).
double AmountToDepreciate(double amount, double &alreadyDepreciated);

// The primary key of the asset stored with this description (blanks at either end do not count), or
// nothing; no archive error is reported.
std::optional<std::string> AssetKeyByDescription(const std::string &description);

// Why a save was refused: the box to give the focus, if any.
enum class SaveField { None, Description };

struct SaveOutcome {
    bool stored = false;
    std::string key;                // the key the asset stands under
    SaveField focus = SaveField::None;
};

// The duplicate descriptions' messages of the two windows.
extern const char *const kDuplicateOnRegistration;   // "Bene ammortizzabile già presente"
extern const char *const kDuplicateOnChange;         // "Descrizione già registrata"

// Stores a new asset with its plan under the next number of the counter "ba" (a number already taken
// passes to the next one), after the checks of the registration in their order, each with its message.
SaveOutcome RegisterAsset(const AssetEntry &entry, const Plan &plan);

// A stored asset as the change window loads it.
struct LoadedAsset {
    std::string key;
    core::FixedAssetRecord record;
    core::ReadMark readAt = core::LandingMark();   // what this run had landed when it was read
};

// A category or class filter: empty takes every value, else the whole text matches regardless of case
// (no blanks removed, no partial match).
bool FilterAccepts(const std::string &filter, const std::string &value);

// The stored asset with that description; nothing when there is none.
std::optional<LoadedAsset> ReadAssetByDescription(const std::string &description);

// Calls `each(column)` for every array of the plan in the record, element i of each being row i, but
// for the registered flags.
template <class Each>
void ForEachPlanColumn(Each each) {
    using R = core::FixedAssetRecord;
    each(&R::RowYear);
    each(&R::RowCost);
    each(&R::RowOrdinaryPct);
    each(&R::RowAdjustPct);
    each(&R::RowTotalPct);
    each(&R::RowOrdinaryQuota);
    each(&R::RowAnticipatedPct);
    each(&R::RowAnticipatedQuota);
    each(&R::RowTotalQuota);
    each(&R::RowNote);
}

// Puts rows 0 to N of the plan into the plan positions of the record (fields 17 to 26) and clears every
// later position; the registered flags are left as they are.
void StorePlanRows(core::FixedAssetRecord &record, const Plan &plan);

// The entry and the plan a stored asset shows; the plan's rows carry the stored registered flags.
AssetEntry EntryOf(const core::FixedAssetRecord &record);
Plan PlanOf(const core::FixedAssetRecord &record);

// What a window whose save was refused for a change made meanwhile takes up: the asset as it stands,
// which it reads as loaded from then on (`loaded`, its mark taken then), and what it shows (`shown`):
// that with what the user changed laid over it (core::TakenUp), but for the rows of the plan registered
// meanwhile, which show as they stand: a registered quota is never changed by hand. So its next save
// lands what it shows.
struct TakenUpAsset {
    LoadedAsset loaded;
    core::FixedAssetRecord shown;
};

// Rewrites the asset stored under `key`, as the change window loaded it (`loaded`), with the entry and
// the plan, after the checks of the change window: under the assets archive's write lock only the
// fields in which the entry and the plan differ from `loaded` are laid over the asset as it stands, so
// that what another workstation stored meanwhile where this user changed nothing stays. The manual-plan
// flag and the registered flags (by row position; none for a row the plan no longer has) stay as
// stored. An asset disposed meanwhile is not written ("Bene già dismesso").
// `readAt`: the mark taken when the window read `loaded` (core::LandingMark), for the words of a refusal.
// Refused for a change made meanwhile, `*takenUp` (when given) gets what the window takes up.
SaveOutcome ChangeAsset(const std::string &key, const core::FixedAssetRecord &loaded, const AssetEntry &entry,
                        const Plan &plan, std::optional<core::ReadMark> readAt = std::nullopt,
                        std::optional<TakenUpAsset> *takenUp = nullptr);

// What another workstation or window did to an asset since a window loaded it, judged before the laying
// (`by` tells who changed the fields it names): false refuses the save (having told the user); it may
// set what `loaded` and `edited` hold in fields whose change meanwhile it has judged, so that the laying
// takes them as they stand.
using AssetMeanwhile = std::function<bool(const core::FixedAssetRecord &standing, core::FixedAssetRecord &loaded,
                                          core::FixedAssetRecord &edited, const core::WhoChanged &by)>;
// Where a save of an asset commits and the words of what it stored.
struct AssetCommit {
    int position = 0;
    std::string savedWords;
};

// The rewrite of every save of an asset a window loaded, within `posting` (which declared ba): the asset
// `key` is read as it stands; one disposed of meanwhile is refused ("Bene già dismesso"), one deleted
// meanwhile in words naming `loaded`; `meanwhile` judges what else changed since; then only the fields in
// which `edited` differs from `loaded` are laid over it, a group of fields changed meanwhile refusing the
// save in words naming the asset and what stands (core::LayChanges). The words name who changed the
// fields they name since the window read `loaded` at `readAt` (core::ChangedMeanwhileBy). A row the plan
// no longer has is no registered row. Read and write reported at `position`. True when it landed; on any
// refusal nothing is written and the posting is abandoned; refused by `meanwhile` or for a group met,
// `*takenUp` (when given) gets what the window takes up.
bool RewriteAssetChanges(core::Posting &posting, const std::string &key, core::FixedAssetRecord loaded,
                         core::FixedAssetRecord edited, int position, const AssetCommit &commit,
                         std::optional<core::ReadMark> readAt, const AssetMeanwhile &meanwhile = {},
                         std::optional<TakenUpAsset> *takenUp = nullptr);

}  // namespace assets
