/*
 * Stores the company's fixed assets in the "ba" archive together with their depreciation plans,
 * and reads them back. What a window typed arrives as an AssetEntry and a Plan; FillRecord merges
 * the two into one FixedAssetRecord, and EntryOf and PlanOf split a record again for display.
 * RegisterAsset and ChangeAsset check the input first, then write inside a core::Posting; on a
 * refusal the outcome's `stored` is left as it began. ChangeAsset writes through
 * RewriteAssetChanges, which reads the asset again and lays only the user's changes over it.
 * Archive calls leave their results in the shared core::State(), so ArchiveStatus and
 * PrimaryKeyOut must be used before a later call replaces them.
 */
#include "assets/asset.h"

#include <algorithm>
#include <cstdlib>

#include "core/archives.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/money.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "core/writeback.h"
#include "platform/beep.h"

namespace assets {

using core::Money;

// Shown when the description belongs to another asset: the first text by RegisterAsset, the second
// by ChangeAsset.
const char *const kDuplicateOnRegistration = "Bene ammortizzabile già presente";
const char *const kDuplicateOnChange = "Descrizione già registrata";

namespace {

// Each number goes with a call below: the first two to AdvanceCounter, the next two to the checks
// of an archive status, the last two to Commit. ChangeAsset's kRewritePosition serves both the
// read and the write of RewriteAssetChanges.
constexpr int kCounterReadPosition = 1150;
constexpr int kCounterWritePosition = 1151;
constexpr int kAddPosition = 1152;
constexpr int kRewritePosition = 1153;
constexpr int kRegistrationCommit = 9962;
constexpr int kChangeCommit = 9963;

void Refuse(const std::string &text, const std::string &title = "") {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, title);
}

// The checks on the amounts that both windows make first; false after a message.
bool AmountsAccepted(const AssetEntry &entry) {
    // Subtracted as Money, so the comparison with zero is not disturbed by binary fractions. An
    // amount of 1000 with 1200 already depreciated gives -200 and the first message; 1000 with
    // 1000 gives zero and the second. The entry's own `toDepreciate` is not looked at here: both
    // callers test it separately.
    const Money difference = Money::FromDouble(entry.amount) - Money::FromDouble(entry.alreadyDepreciated);
    if (difference < Money()) {
        Refuse("Importo da ammortizzare negativo");
        return false;
    }
    if (difference == Money()) {
        Refuse("Importo da ammortizzare uguale a zero");
        return false;
    }
    return true;
}

// Fields 1 to 12 and the plan's fields 17 to 26, every position after the last row cleared.
void FillRecord(core::FixedAssetRecord &record, const AssetEntry &entry, const Plan &plan) {
    // Stored trimmed because AssetKeyByDescription searches with the trimmed text: a description
    // kept with its outer blanks would escape the duplicate check.
    record.Description = core::TrimBlanks(entry.description);
    record.Category = entry.category;
    record.Class = entry.assetClass;
    record.Rate = entry.rate;
    record.Document = entry.document;
    record.PurchaseDate = entry.purchaseDate;
    record.Amount = entry.amount;
    record.AlreadyDepreciated = entry.alreadyDepreciated;
    record.ToDepreciate = entry.toDepreciate;
    // PlanOf reads this back as the index of the last row, counted from zero: 4 stands for five
    // rows. Callers run PlanTooLong first, which also keeps the value small enough for the
    // narrowing.
    record.LastRow = static_cast<std::int16_t>(plan.PlanLastRow());
    record.Notes = entry.notes;
    record.HalfFirstYear = entry.halfFirstYear ? 1 : 0;
    record.DisposalDate.clear();
    record.DisposalNote.clear();
    // The rows' registered flags are left as they are in the record. RegisterAsset sets the first
    // one itself, and ChangeAsset relies on keeping those it loaded.
    StorePlanRows(record, plan);
}

// True when another asset than `ownKey` has the description; the window's message is shown.
bool DescriptionTakenByAnother(const std::string &description, const std::string &ownKey, const char *message,
                               const char *title) {
    const auto key = AssetKeyByDescription(description);
    // A registration passes an empty `ownKey`, so a match on any asset refuses it. A change passes
    // its own key, so that an asset may keep its description.
    if (!key || *key == ownKey) return false;
    Refuse(message, title);
    return true;
}

// StorePlanRows copies only as many rows as the record has positions and says nothing of the rest,
// so a plan that is too long has to be stopped before the record is filled.
bool PlanTooLong(const Plan &plan) {
    if (plan.rows.size() <= static_cast<std::size_t>(kMaxPlanRows)) return false;
    Refuse(kTooManyRowsMessage, "Attenzione");
    return true;
}

// What a window refused for a change made meanwhile shows next: `standing` with what the user changed
// (`edited` against `loaded`) laid over it, but for the rows registered since the load, which show as
// they stand.
core::FixedAssetRecord TakenUpRecord(const core::FixedAssetRecord &loaded, const core::FixedAssetRecord &edited,
                                     const core::FixedAssetRecord &standing) {
    core::FixedAssetRecord shown = core::TakenUp(loaded, edited, standing);
    for (std::size_t i = 0; i < core::FixedAssetRecord::kPlanRows; ++i) {
        // Only a row registered in `standing` but not in `loaded` is overwritten. If the user
        // edited the third row's quota while another workstation registered that row, the edit is
        // dropped and the registered figures are shown.
        if (standing.RowRegistered[i] != 1 || loaded.RowRegistered[i] == 1) continue;
        ForEachPlanColumn([&](auto column) { (shown.*column)[i] = (standing.*column)[i]; });
        shown.RowRegistered[i] = standing.RowRegistered[i];
    }
    return shown;
}

}  // namespace

// Writes every position of the record, not just those the plan fills. Otherwise a plan cut from
// five rows to three would leave the old fourth and fifth rows behind.
void StorePlanRows(core::FixedAssetRecord &record, const Plan &plan) {
    for (std::size_t i = 0; i < core::FixedAssetRecord::kPlanRows; ++i) {
        const PlanRow row = i < plan.rows.size() ? plan.rows[i] : PlanRow{};
        // Text that does not start with a number gives year 0, which RewriteAssetChanges takes as
        // the mark of a position the plan does not use.
        record.RowYear[i] = static_cast<std::int16_t>(std::atoi(row.year.c_str()));
        record.RowCost[i] = row.cost;
        record.RowOrdinaryPct[i] = row.ordinaryPct;
        record.RowAdjustPct[i] = row.adjustPct;
        record.RowTotalPct[i] = row.totalPct;
        record.RowOrdinaryQuota[i] = row.ordinaryQuota;
        record.RowAnticipatedPct[i] = row.anticipatedPct;
        record.RowAnticipatedQuota[i] = row.anticipatedQuota;
        record.RowTotalQuota[i] = row.totalQuota;
        record.RowNote[i] = row.note;
    }
}

// A negative `alreadyDepreciated` is set to zero in the caller's variable too: 1000 and -50 return
// 1000 and leave 0 behind. The result may still be negative when more was depreciated than the
// amount; AmountsAccepted refuses that case.
double AmountToDepreciate(double amount, double &alreadyDepreciated) {
    if (alreadyDepreciated < 0) alreadyDepreciated = 0;
    return (Money::FromDouble(amount) - Money::FromDouble(alreadyDepreciated)).toDouble();
}

std::optional<std::string> AssetKeyByDescription(const std::string &description) {
    const std::string trimmed = core::TrimBlanks(description);
    if (trimmed.empty()) return std::nullopt;
    std::int32_t handle = 0;
    if (core::ArchiveOpen(core::ArchivePath("ba"), handle) != 0) return std::nullopt;   // no asset yet
    auto &s = core::State();
    core::FixedAssetRecord record;
    std::optional<std::string> key;
    // The search goes through index 1, by description; the asset's primary key comes back in the
    // shared state and is copied before the close.
    if (core::ArchiveGet(handle, 1, isam::kReadKey, trimmed, record) == 0) key = s.PrimaryKeyOut;
    core::ArchiveClose(handle);
    // Finding nothing is an ordinary answer here, so its status is wiped before a later test of
    // ArchiveStatus can take it for a failure.
    s.ArchiveStatus = 0;
    return key;
}

SaveOutcome RegisterAsset(const AssetEntry &entry, const Plan &plan) {
    SaveOutcome outcome;
    if (core::TrimBlanks(entry.description).empty()) return outcome;
    if (!AmountsAccepted(entry)) return outcome;
    if (Money::FromDouble(entry.toDepreciate) == Money()) return outcome;
    // An asset declared fully depreciated must have a rate of 100 and, by the next check, a plan
    // whose last row is row 0, that is a single row.
    if (entry.fullyDepreciated && entry.rate != 100) {
        Refuse("E' stato selezionato già ammortizzato al 100%, ma la percentuale di ammortamento inserita non "
               "corrisponde");
        return outcome;
    }
    if (entry.fullyDepreciated && plan.PlanLastRow() != 0) {
        Refuse("E' stato selezionato già ammortizzato al 100%, ma c'è una incongruenza nei dati");
        return outcome;
    }
    const std::int64_t sum = TotalQuotaUnits(plan);
    if (sum == 0) {
        Refuse("Nessuna rata pianificata");
        return outcome;
    }
    // Compared in whole Money units, so the quotas must match exactly: 333.33 + 333.33 + 333.34
    // passes for 1000.00, while three times 333.33 makes 999.99 and is refused.
    if (sum != Money::FromDouble(entry.toDepreciate).units()) {
        Refuse("Il totale delle quote annuali non è uguale all'importo da ammortizzare", "Attenzione");
        return outcome;
    }
    if (PlanTooLong(plan)) return outcome;

    core::FixedAssetRecord record;
    FillRecord(record, entry, plan);
    // The single row of a fully depreciated asset counts as registered from the start.
    record.RowRegistered[0] = entry.fullyDepreciated ? 1 : 0;

    auto &s = core::State();
    // The first asset of the company makes the archive; the asset itself lands whole or not at all.
    core::CreateAssetAndWithholdingArchivesIfMissing();
    core::Posting posting(core::kRegistrationRefusedText, {"ba"});
    // Looked up again under the archive's write lock: no other workstation adds the same asset meanwhile.
    if (DescriptionTakenByAnother(entry.description, "", kDuplicateOnRegistration, "")) {
        outcome.focus = SaveField::Description;
        return outcome;
    }
    core::OpenAssetsArchive();
    if (s.ArchiveStatus != 0) return outcome;   // reported by the open
    std::string drawn;
    // Draws numbers until one is free. If the counter gives 41 and that key exists, the add-only
    // write returns a duplicate, which is not reported, and 42 is tried. A counter that gives no
    // value, or any other write error, ends the loop with `drawn` empty, which the test after the
    // close treats as a refusal.
    for (;;) {
        const auto value = core::AdvanceCounter("ba", kCounterReadPosition, kCounterWritePosition);
        if (!value) break;
        s.AssetRecW = record;
        core::ArchivePut(s.hAssets, core::FiveDigitKey(*value), s.AssetRecW, isam::kPutAddOnly);
        if (s.ArchiveStatus == isam::kDuplicateKey) continue;   // the number is taken: the next one
        core::CheckArchiveStatus(core::kOpWrite, "ba", kAddPosition);
        if (s.ArchiveStatus == 0) drawn = core::FiveDigitKey(*value);
        break;
    }
    core::CloseAssetsArchive();
    if (drawn.empty() || !posting.Commit("ba", kRegistrationCommit, drawn)) {
        posting.Abandon();
        return outcome;
    }
    outcome.stored = true;
    outcome.key = drawn;
    return outcome;
}

// Searches with the text exactly as given, without trimming, so the caller passes the description
// in its stored form.
std::optional<LoadedAsset> ReadAssetByDescription(const std::string &description) {
    if (description.empty()) return std::nullopt;
    std::int32_t handle = 0;
    if (core::ArchiveOpen(core::ArchivePath("ba"), handle) != 0) return std::nullopt;
    auto &s = core::State();
    LoadedAsset loaded;
    const bool found = core::ArchiveGet(handle, 1, isam::kReadKey, description, loaded.record) == 0;
    if (found) loaded.key = s.PrimaryKeyOut;
    core::ArchiveClose(handle);
    s.ArchiveStatus = 0;
    if (!found) return std::nullopt;
    return loaded;
}

// `fullyDepreciated` is not filled: the record has no such field, only the registered flag of the
// first row that it led to.
AssetEntry EntryOf(const core::FixedAssetRecord &record) {
    AssetEntry entry;
    entry.description = record.Description;
    entry.category = record.Category;
    entry.assetClass = record.Class;
    entry.purchaseDate = record.PurchaseDate;
    entry.document = record.Document;
    entry.amount = record.Amount;
    entry.alreadyDepreciated = record.AlreadyDepreciated;
    entry.toDepreciate = record.ToDepreciate;
    entry.rate = record.Rate;
    entry.notes = record.Notes;
    entry.halfFirstYear = record.HalfFirstYear == 1;
    return entry;
}

Plan PlanOf(const core::FixedAssetRecord &record) {
    Plan plan;
    plan.rows.clear();
    // Keeps a stored index within the plan's limits: a negative one becomes 0, so the plan has at
    // least one row, and one too high stops at the last allowed row. An index of 4 gives rows
    // numbered 1 to 5.
    const int last = std::min<int>(std::max<int>(record.LastRow, 0), kMaxPlanRows - 1);
    for (std::size_t i = 0; i <= static_cast<std::size_t>(last); ++i) {
        PlanRow row;
        row.number = std::to_string(i + 1);
        row.year = std::to_string(record.RowYear[i]);
        row.cost = record.RowCost[i];
        row.ordinaryPct = record.RowOrdinaryPct[i];
        row.adjustPct = record.RowAdjustPct[i];
        row.totalPct = record.RowTotalPct[i];
        row.ordinaryQuota = record.RowOrdinaryQuota[i];
        row.anticipatedPct = record.RowAnticipatedPct[i];
        row.anticipatedQuota = record.RowAnticipatedQuota[i];
        row.totalQuota = record.RowTotalQuota[i];
        row.note = record.RowNote[i];
        row.registered = record.RowRegistered[i] == 1;
        plan.rows.push_back(row);
    }
    return plan;
}

// Works on three states of the asset: `loaded` as the window read it, `edited` as the user left
// it, and `stored` as it is now. If the user changed only the notes while another workstation
// changed the category, the result has both changes. The caller opens the posting; true means the
// asset was written and the posting committed.
bool RewriteAssetChanges(core::Posting &posting, const std::string &key, core::FixedAssetRecord loaded,
                         core::FixedAssetRecord edited, int position, const AssetCommit &commit,
                         std::optional<core::ReadMark> readAt, const AssetMeanwhile &meanwhile,
                         std::optional<TakenUpAsset> *takenUp) {
    auto &s = core::State();
    core::OpenAssetsArchive();
    if (s.ArchiveStatus != 0) return false;   // reported by the open
    const core::RecordWords words{"Il bene " + loaded.Description};
    core::FixedAssetRecord stored;
    const int read = core::ArchiveGet(s.hAssets, 0, isam::kReadKey, key, stored);
    // Run before the messages below, so that neither the archive nor the posting is held while a
    // message box waits for the user.
    const auto refuse = [&posting] {
        core::CloseAssetsArchive();
        posting.Abandon();
        return false;
    };
    if (read != 0 || stored.Disposed == 1) {
        // Who deleted it is judged while the archive is open: its handle names what this run landed there.
        const std::optional<core::MeanwhileBy> deletedBy =
            read == isam::kNotFound ? std::optional(core::DeletedMeanwhileBy(s.hAssets, key, readAt)) : std::nullopt;
        refuse();
        if (read == 0) {
            Refuse("Bene già dismesso");
        } else if (deletedBy) {
            core::TellDeletedMeanwhile(words, *deletedBy);
        } else {
            // The close and the abandon may have replaced the shared status, so the read's own
            // result is put back for the check to report.
            s.ArchiveStatus = read;
            core::CheckArchiveStatus(core::kOpRead, "ba", position);
        }
        return false;
    }
    // `loaded` is handed to `meanwhile` and to LayChanges below, while the window's next view must
    // be worked out from the asset exactly as it was first read.
    const core::FixedAssetRecord loadedAsRead = loaded;
    // Refused for what was done meanwhile: the window takes up the asset as it stands.
    const auto refuseMeanwhile = [&] {
        if (takenUp) *takenUp = TakenUpAsset{{key, stored}, TakenUpRecord(loadedAsRead, edited, stored)};
        return refuse();
    };
    const core::WhoChanged by = core::WhoChangedMeanwhile(s.hAssets, key, stored, readAt);
    // An optional check by the caller, run before the changes are merged; false refuses the
    // rewrite. ChangeAsset passes none.
    if (meanwhile && !meanwhile(stored, loaded, edited, by)) return refuseMeanwhile();
    core::FixedAssetRecord record = stored;
    // `record` starts as the stored asset and receives the user's changes. A value returned here
    // means that some of them met a change made meanwhile, and nothing is written.
    if (const auto met = core::LayChanges(loaded, edited, record)) {
        // Asked before refuseMeanwhile closes the archive, for the same reason as with a deletion.
        const core::MeanwhileBy who = by(met->elements);
        refuseMeanwhile();
        core::TellChangedMeanwhile(words, met->changes, who);
        return false;
    }
    record.Disposed = 0;
    // A row the plan no longer has is no registered row.
    for (std::size_t i = 0; i < core::FixedAssetRecord::kPlanRows; ++i)
        if (record.RowYear[i] == 0) record.RowRegistered[i] = 0;
    s.AssetRecW = record;
    core::ArchivePut(s.hAssets, key, s.AssetRecW, isam::kPutRewrite);
    // Noted at once, because the check and the close that follow may alter the shared status.
    const bool written = s.ArchiveStatus == 0;
    core::CheckArchiveStatus(core::kOpWrite, "ba", position);
    core::CloseAssetsArchive();
    // A failed write skips the commit, and a failed commit ends the same way, with the posting
    // abandoned.
    if (!written || !posting.Commit("ba", commit.position, core::SavedWork(commit.savedWords))) {
        posting.Abandon();
        return false;
    }
    return true;
}

SaveOutcome ChangeAsset(const std::string &key, const core::FixedAssetRecord &loaded, const AssetEntry &entry,
                        const Plan &plan, std::optional<core::ReadMark> readAt, std::optional<TakenUpAsset> *takenUp) {
    SaveOutcome outcome;
    if (key.empty()) return outcome;   // nothing loaded
    if (core::TrimBlanks(entry.description).empty()) return outcome;
    if (!AmountsAccepted(entry)) return outcome;
    if (Money::FromDouble(entry.toDepreciate) == Money()) {
        Refuse("Importo da ammortizzare uguale a zero");
        return outcome;
    }
    // Begun before the description is looked up, so that the lookup and the rewrite belong to one
    // posting.
    core::Posting posting(core::kWaitLeftText, {"ba"});
    if (DescriptionTakenByAnother(entry.description, key, kDuplicateOnChange, "Errore")) {
        outcome.focus = SaveField::Description;
        return outcome;
    }
    if (TotalQuotaUnits(plan) == 0) {
        Refuse("Nessuna rata pianificata");
        return outcome;
    }
    if (PlanTooLong(plan)) return outcome;
    // Only what the window changed of the asset it loaded is laid over the asset as it stands: what
    // another workstation stored meanwhile (its registrations, a manual plan, a correction of other
    // fields) stays where this user changed nothing. The cost, the rate and the plan go together: one
    // of them changed meanwhile refuses a change of any of them.
    core::FixedAssetRecord edited = loaded;
    // `edited` starts as a copy of `loaded`, so what FillRecord does not touch, such as the
    // registered flags, compares as unchanged and the stored values stand.
    FillRecord(edited, entry, plan);
    if (!RewriteAssetChanges(posting, key, loaded, edited, kRewritePosition,
                             {kChangeCommit, "Il bene n. " + key + " è stato modificato"}, readAt, {}, takenUp))
        return outcome;
    outcome.stored = true;
    outcome.key = key;
    return outcome;
}

// An empty filter accepts everything. Otherwise the whole text must match, letter case aside:
// "auto" accepts "AUTO" but not "Autocarro".
bool FilterAccepts(const std::string &filter, const std::string &value) {
    return filter.empty() || core::UpperCase(filter) == core::UpperCase(value);
}

}  // namespace assets
