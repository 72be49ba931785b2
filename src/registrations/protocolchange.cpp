/*
 * Shifts part of the purchase register up by one protocol, leaving a gap at the number asked for.
 * After a range check, the work runs inside one posting and under the counter lock: two look-ups
 * decide whether the move is possible, the affected lines are copied into memory, and each copy is
 * rewritten under its own primary key. Every exit past the range check closes the archive,
 * releases the lock and then settles the posting.
 */
#include "registrations/protocolchange.h"

#include "registrations/rows.h"
#include "registrations/vocabulary.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"
#include "platform/beep.h"

#include <string>
#include <utility>
#include <vector>

namespace registrations {

namespace {

constexpr std::int64_t kTopProtocol = 99999;
constexpr int kRewritePosition = 9268;
constexpr const char *kNotRegisteredText = "Protocollo non registrato";
constexpr const char *kTopTakenText =
    "Il protocollo 99999 è già registrato: i protocolli non possono essere aumentati di uno.";

// The zero-padded form ("7" becomes "00007") makes text order agree with numeric order, which the
// walk and its comparison rely on.
std::string ProtocolKey(std::int64_t value) { return DocumentNumberKey(std::to_string(value)); }

}  // namespace

ProtocolChangeOutcome FreeProtocolNumber(std::int64_t number) {
    auto &s = core::State();
    if (number == 0 || number > kTopProtocol) {
        platform::Beep();
        return ProtocolChangeOutcome::OutOfRange;
    }
    // Every rewrite lands together; the counter lock keeps postings from taking or checking a protocol
    // while the lines move.
    core::Posting posting;
    core::LockCounter(kRegistrationCounter);
    core::OpenPurchaseVatArchive();
    core::PurchaseVatLine line;
    const std::string first = number < 0 ? std::string() : ProtocolKey(number);
    const auto end = [&] {
        core::ClosePurchaseVatArchive();
        core::UnlockCounter(kRegistrationCounter);
        posting.Abandon();
    };
    // Cleans up before showing the text, so the counter lock is not held while the message is up.
    auto refuse = [&](const char *text, ProtocolChangeOutcome outcome) {
        end();
        platform::Beep();
        core::ShowMessage(text, 48, kErrorTitle);
        return outcome;
    };
    // A read whose wait was left found nothing: the posting refused tells so at its end, and nothing more.
    const auto left = [&] {
        if (!core::PostingRefused()) return false;
        end();
        return true;
    };
    // A negative number short-circuits here, so its empty key is never looked up.
    if (number < 0 || core::ArchiveGet(s.hPurchaseVat, 2, isam::kReadKey, first, line) != 0)
        return left() ? ProtocolChangeOutcome::Left : refuse(kNotRegisteredText, ProtocolChangeOutcome::NotFound);
    // Raising 99999 would need a sixth digit, so this is settled before any line is rewritten.
    if (core::ArchiveGet(s.hPurchaseVat, 2, isam::kReadKey, ProtocolKey(kTopProtocol), line) == 0)
        return refuse(kTopTakenText, ProtocolChangeOutcome::AtTop);
    if (left()) return ProtocolChangeOutcome::Left;

    // The lines from N upwards, gathered before any of them moves, so each is visited once.
    std::vector<std::pair<std::string, core::PurchaseVatLine>> lines;
    // The first read finds the exact key; later ones step onward through index 2.
    int mode = isam::kReadKey;
    while (core::ArchiveGet(s.hPurchaseVat, 2, mode, first, line) == 0) {
        mode = isam::kReadNext;
        if (line.ProtocolNumber.empty() || line.ProtocolNumber < first) continue;
        // The walk goes by protocol, but the rewrite needs the primary key, so it is kept beside
        // the line.
        lines.emplace_back(s.PrimaryKeyOut, line);
    }
    bool ok = true;
    for (auto &[key, moved] : lines) {
        const std::string raised = ProtocolKey(std::stoll(moved.ProtocolNumber) + 1);
        moved.ProtocolNumber = raised;
        // This field embeds the protocol after the date, so it must change with it.
        moved.DateProtocolKey = core::DateToKey(moved.RegistrationDate) + raised;
        if (core::ArchivePut(s.hPurchaseVat, key, moved, isam::kPutRewrite) != 0) {
            core::CheckArchiveStatus(core::kOpWrite, "ia", kRewritePosition);
            ok = false;
            break;
        }
    }
    core::ClosePurchaseVatArchive();
    core::UnlockCounter(kRegistrationCounter);
    const bool refused = core::PostingRefused();
    if (ok && !refused)
        posting.Commit("ia", kRewritePosition,
                       core::SavedWork("La variazione del numero di protocollo è stata eseguita"));
    else posting.Abandon();
    return refused ? ProtocolChangeOutcome::Left : ProtocolChangeOutcome::Changed;
}

}  // namespace registrations
