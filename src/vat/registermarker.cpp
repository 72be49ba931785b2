/*
 * Reads and stores one counter record of pr per register through the shared handle. Each archive
 * call leaves its outcome in ArchiveStatus, which is reported first and then decides what is
 * returned.
 */
#include "vat/registermarker.h"

#include "core/archives.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"

#include <string>
#include <string_view>

namespace vat {

PrintedUpTo ReadRegisterMarker(const char *key, int position) {
    auto &s = core::State();
    core::CounterRecord record;
    core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, key, record);
    core::CheckArchiveStatus(core::kOpRead, "pr", position);
    // A failed read gives progressive 0 and an empty month.
    if (s.ArchiveStatus != 0) return {};
    return {record.Value, record.Text};
}

bool WriteRegisterMarker(const char *key, const PrintedUpTo &marker, int position) {
    auto &s = core::State();
    core::Posting posting;
    s.ProgressiviRecW.Value = marker.progressive;
    s.ProgressiviRecW.Text = marker.month;
    core::ArchivePut(s.hProgressivi, key, s.ProgressiviRecW, isam::kPutWrite);
    core::CheckArchiveStatus(core::kOpWrite, "pr", position);
    if (s.ArchiveStatus != 0) return false;
    // The view compares the characters, not the pointers; a key other than the sales one is worded
    // as purchases.
    const char *book = std::string_view(key) == kSalesRegisterMarker ? "vendite" : "acquisti";
    return posting.Commit(
        "pr", position,
        core::SavedWork(std::string("Il progressivo di stampa del registro iva ") + book + " è stato aggiornato"));
}

}  // namespace vat
