/*
 * Takes a fixed asset off the books, either by marking its stored record disposed or by deleting
 * the record. CheckDisposal comes first, outside any posting, and yields the key that DisposeAsset
 * needs; DisposeAsset then reads the record again inside its own posting, since it may have
 * changed in between. DeleteAsset needs only the description. Both writers work through the
 * archive handle and ArchiveStatus in core::State(), and report success only after their posting
 * commits.
 */
#include "assets/removal.h"

#include "assets/asset.h"
#include "core/archives.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "platform/beep.h"

namespace assets {

namespace {

constexpr int kDisposalPosition = 1154;
constexpr int kDeletePosition = 9221;
constexpr int kDisposalCommit = 9966;
constexpr int kDeleteCommit = 9967;

const char *const kAlreadyDisposed = "   Il bene ammortizzabile risulta già dismesso";

void Refuse(const std::string &text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "");
}

}  // namespace

std::optional<std::string> CheckDisposal(const std::string &description, const std::string &date) {
    const auto loaded = ReadAssetByDescription(description);
    if (!loaded) return std::nullopt;
    if (loaded->record.Disposed == 1) {
        Refuse(kAlreadyDisposed);
        return std::nullopt;
    }
    // Only an earlier day is refused: a disposal dated on the purchase day itself passes.
    if (core::DateToKey(date) < core::DateToKey(loaded->record.PurchaseDate)) {
        Refuse("La data inserita è precedente alla data di acquisto.");
        return std::nullopt;
    }
    return loaded->key;
}

bool DisposeAsset(const std::string &key, const std::string &date, const std::string &note) {
    auto &s = core::State();
    core::Posting posting(core::kWaitLeftText, {"ba"});
    core::OpenAssetsArchive();
    if (s.ArchiveStatus != 0) return false;   // reported by the open
    core::FixedAssetRecord record;
    const bool found = core::ArchiveGet(s.hAssets, 0, isam::kReadKey, key, record) == 0;
    // A missing asset ends without a message, a disposed one with the refusal. Nothing was written
    // in either case, so the posting is dropped and the status left by the read is cleared, lest
    // it pass for an archive failure later.
    if (!found || record.Disposed == 1) {
        core::CloseAssetsArchive();
        posting.Abandon();
        s.ArchiveStatus = 0;
        if (found) Refuse(kAlreadyDisposed);
        return false;
    }
    s.AssetRecW = record;
    s.AssetRecW.Disposed = 1;
    s.AssetRecW.DisposalDate = date;
    s.AssetRecW.DisposalNote = note;
    core::ArchivePut(s.hAssets, key, s.AssetRecW, isam::kPutRewrite);
    // Taken straight after the put, so that it tells the outcome of the write whatever the calls
    // below do to ArchiveStatus.
    const bool written = s.ArchiveStatus == 0;
    core::CheckArchiveStatus(core::kOpWrite, "ba", kDisposalPosition);
    core::CloseAssetsArchive();
    if (!written || !posting.Commit("ba", kDisposalCommit,
                                    core::SavedWork("La dismissione del bene n. " + key + " è stata registrata"))) {
        posting.Abandon();
        return false;
    }
    return true;
}

bool DeleteAsset(const std::string &description) {
    if (description.empty()) return false;
    auto &s = core::State();
    // Declared outside the block because the block's end closes the posting's lifetime: the log
    // line below is written only after a committed deletion.
    bool deleted = false;
    {
        core::Posting posting(core::kCancellationRefusedText, {"ba"});
        core::OpenAssetsArchive();
        if (s.ArchiveStatus != 0) return false;   // reported by the open
        core::FixedAssetRecord record;
        std::string key;
        if (core::ArchiveGet(s.hAssets, 1, isam::kReadKey, description, record) == 0) {
            // The lookup went by description (index 1), but the delete wants the primary key,
            // which the read leaves in PrimaryKeyOut.
            key = s.PrimaryKeyOut;
            core::ArchiveDelete(s.hAssets, key);
            deleted = s.ArchiveStatus == 0;
            core::CheckArchiveStatus(core::kOpDelete, "ba", kDeletePosition);
        } else {
            s.ArchiveStatus = 0;
        }
        core::CloseAssetsArchive();
        if (!deleted || !posting.Commit("ba", kDeleteCommit, {core::Landed::Deleted, {key}})) {
            posting.Abandon();
            return false;
        }
    }
    s.LastArchiveErrorLine = "Cancellato dai beni ammortizzabili " + description;
    core::AppendErrorLog();
    return true;
}

}  // namespace assets
