#include "core/counters.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/status.h"
#include "core/text.h"
#include "isam/refusals.h"
#include "isam/vmx.h"
#include "platform/seams.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

namespace core {

namespace {

platform::Seam<LockWaitHook> g_waitHook("core::SetLockWaitHook");

void ShowHeldMessages() {
    const auto held = std::move(State().HeldMessages);
    State().HeldMessages.clear();
    for (const auto &m : held) ShowMessage(m.text, m.style, m.title);
}

}  // namespace

const char *const kAwaitingPostingText = "In attesa che un'altra postazione concluda una registrazione…";
const char *const kAwaitingLockText = "In attesa che un'altra postazione rilasci i dati che sta usando…";

void SetLockWaitHook(LockWaitHook hook) { g_waitHook = std::move(hook); }

bool WaitForLockTurn(std::string_view awaited) {
    // A read of this process left open could be what the holder of the lock waits for.
    isam::VmxReleaseCursors();
    if (isam::VmxWaitsGivenUp()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return (!g_waitHook || g_waitHook(awaited)) && !isam::VmxWaitsGivenUp();
}

int CounterLocksHeld() { return State().CounterLockDepth; }

namespace {

// The record lock of a counter of the pr archive open on `handle`, waited for as long as another
// workstation holds it. False when the handle is not open (nothing to wait for, nothing locked), and
// when the wait was given up (ArchiveStatus kTurnGivenUp; the posting under way refused whole).
bool LockOn(std::int32_t handle, const std::string &key, std::string_view awaited = kAwaitingLockText) {
    auto &s = State();
    s.ArchiveStatus = 1;
    while (ArchiveLock(handle, key) != 0) {
        if (s.ArchiveStatus == isam::kBadHandle) return false;
        // A call refused because the operation's wait was left waits no further.
        if (PostingRefused() || s.ArchiveStatus == isam::kTurnGivenUp || !WaitForLockTurn(awaited)) {
            // Without its lock a posting would write what another workstation may be writing.
            if (PostingUnderWay()) RefusePosting();
            // The posting's own turn is its refusal, told in its words; any other lock's ends the operation.
            else if (key != kPostingLock && OperationUnderWay()) LeaveOperation();
            s.ArchiveStatus = isam::kTurnGivenUp;
            return false;
        }
    }
    ++s.CounterLocks[{handle, key}];
    ++s.CounterLockDepth;
    return true;
}

void UnlockOn(std::int32_t handle, const std::string &key) {
    auto &s = State();
    auto it = s.CounterLocks.find({handle, key});
    if (it == s.CounterLocks.end()) return;
    if (PostingUnderWay()) {
        // What the posting wrote under the lock is not in the archives yet.
        s.PutOffUnlocks.emplace_back(handle, key);
        return;
    }
    ArchiveUnlock(handle, key);
    if (--it->second == 0) s.CounterLocks.erase(it);
    if (--s.CounterLockDepth == 0) ShowHeldMessages();
}

}  // namespace

bool LockCounter(const std::string &key, std::string_view awaited) { return LockOn(State().hProgressivi, key, awaited); }

bool LockCounterOn(std::int32_t handle, const std::string &key, std::string_view awaited) {
    return LockOn(handle, key, awaited);
}

void ReleasePostingCounterLocks() {
    // The posting's outcome stays what its status says: an unlock is no part of it (a lock taken on a
    // handle that its road closed before the posting's end went with the handle).
    const int status = State().ArchiveStatus;
    const auto putOff = std::move(State().PutOffUnlocks);
    State().PutOffUnlocks.clear();
    for (const auto &[handle, key] : putOff) UnlockOn(handle, key);
    State().ArchiveStatus = status;
}

void UnlockCounter(const std::string &key) { UnlockOn(State().hProgressivi, key); }

void UnlockCounterOn(std::int32_t handle, const std::string &key) { UnlockOn(handle, key); }

bool HoldBackMessage(const std::string &text, int style, const std::string &title) {
    auto &s = State();
    if (s.CounterLockDepth == 0 || IsYesNoStyle(style)) return false;
    s.HeldMessages.push_back({text, style, title});
    return true;
}

namespace {

// AdvanceCounter on the pr open on `handle`, read into `counter` and written from `written`.
std::optional<std::int32_t> Advance(std::int32_t handle, const std::string &key, int readPosition,
                                    int writePosition, CounterRecord &counter, CounterRecord &written) {
    auto &s = State();
    Posting posting;
    const bool locked = LockOn(handle, key);
    std::optional<std::int32_t> result;
    ArchiveGet(handle, 0, isam::kReadKey, key, counter);
    const int readStatus = s.ArchiveStatus;
    int writeStatus = 0;
    if (readStatus != 0 && readStatus != 1) {
        // The counter cannot be read: nothing is written under a value that may be stale.
    } else if (counter.Value == std::numeric_limits<std::int32_t>::max()) {
        // The counter is exhausted: nothing is written, and the write check tells why no number came.
        writeStatus = isam::kBadArgument;
    } else {
        if (readStatus == 1) counter = CounterRecord{};  // a missing counter starts from 0
        counter.Value += 1;
        written = counter;   // the write buffer set whole
        writeStatus = ArchivePutAtOnce(handle, key, written, isam::kPutWrite);
        if (writeStatus == 0) result = counter.Value;
    }
    if (locked) UnlockOn(handle, key);
    // A counter advanced on its own lands here; within a posting, with the posting. A commit that fails
    // is reported by it. A number is drawn within the posting that writes what stands under it, so that
    // a save that does not land takes its number back; one drawn on its own is named by the number
    // alone, never by its counter's key.
    if (result &&
        !posting.Commit("pr", writePosition, SavedWork("Il numero " + std::to_string(*result) + " è stato assegnato")))
        return std::nullopt;
    // The checks report after the unlock.
    s.ArchiveStatus = readStatus;
    CheckArchiveStatus(kOpRead, "pr", readPosition);
    s.ArchiveStatus = writeStatus;
    CheckArchiveStatus(kOpWrite, "pr", writePosition);
    return result;
}

}  // namespace

std::optional<std::int32_t> AdvanceCounter(const std::string &key, int readPosition, int writePosition) {
    auto &s = State();
    return Advance(s.hProgressivi, key, readPosition, writePosition, s.ProgressiviRec, s.ProgressiviRecW);
}

std::optional<std::int32_t> AdvanceCounterOn(std::int32_t handle, const std::string &key, int readPosition,
                                             int writePosition) {
    // Buffers of its own: the program-wide counter buffers belong to the current year's pr.
    CounterRecord counter, written;
    return Advance(handle, key, readPosition, writePosition, counter, written);
}

int RaiseCounterTo(std::int32_t handle, const std::string &key, std::int32_t value) {
    auto &s = State();
    if (!LockOn(handle, key)) return s.ArchiveStatus;
    // A buffer of its own: the program-wide counter buffers belong to the current year's pr.
    CounterRecord counter;
    int status = ArchiveGet(handle, 0, isam::kReadKey, key, counter);
    if (status == isam::kNotFound) {
        counter = CounterRecord{};  // a missing counter is written with the value
        status = 0;
    }
    if (status == 0 && counter.Value < value) {
        counter.Value = value;
        status = ArchivePutAtOnce(handle, key, counter, isam::kPutWrite);
    }
    UnlockOn(handle, key);
    s.ArchiveStatus = status;
    return status;
}

std::string NumberTextKey(std::int32_t value) { return NumberText(static_cast<std::int64_t>(value)); }

std::string EightDigitKey(std::int32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", value);
    return buf;
}

std::string FiveDigitKey(std::int32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", value);
    return buf;
}

namespace {

template <class R>
void NextNumber(const char *counter, int readPosition, int writePosition, std::int32_t ProgramState::*handle,
                R ProgramState::*buffer, std::string (*keyOf)(std::int32_t)) {
    auto &s = State();
    for (;;) {
        const auto value = AdvanceCounter(counter, readPosition, writePosition);
        if (!value) return;  // ArchiveStatus says why; the record is not written
        ArchivePut(s.*handle, keyOf(*value), s.*buffer, isam::kPutAddOnly);
        if (s.ArchiveStatus != isam::kDuplicateKey) return;
    }
}

}  // namespace

void NextRegistrationNumber() {
    NextNumber("dati", 228, 229, &ProgramState::hRegistrations, &ProgramState::RegistrationRecW, NumberTextKey);
}
void NextCustomerScheduleNumber() {
    NextNumber("scaclird", 66, 67, &ProgramState::hCustomerSchedule, &ProgramState::CustomerDueRecW, EightDigitKey);
}
void NextSupplierScheduleNumber() {
    NextNumber("scafornrd", 78, 79, &ProgramState::hSupplierSchedule, &ProgramState::SupplierDueRecW, EightDigitKey);
}
void NextPurchaseVatNumber() {
    NextNumber("iv", 267, 268, &ProgramState::hPurchaseVat, &ProgramState::PurchaseVatRecW, NumberTextKey);
}
void NextCorrispettiviVatNumber() {
    NextNumber("iv", 295, 296, &ProgramState::hCorrispettiviVat, &ProgramState::ReceiptsVatRecW, NumberTextKey);
}
void NextSalesVatNumber() {
    NextNumber("iv", 244, 245, &ProgramState::hSalesVat, &ProgramState::SalesVatRecW, NumberTextKey);
}
void NextWithholdingNumber() {
    NextNumber("mra", 8109, 8110, &ProgramState::hWithholding, &ProgramState::WithholdingRecW, EightDigitKey);
}

std::optional<std::string> AddCashMovementUnderNextNumber(int writePosition) {
    auto &s = State();
    for (;;) {
        const auto value = AdvanceCounter("mcc", 1137, 1138);
        if (!value) return std::nullopt;  // reported by the counter's checks
        const std::string key = EightDigitKey(*value);
        ArchivePut(s.hCashMovements, key, s.CashMovementRecW, isam::kPutAddOnly);
        if (s.ArchiveStatus == isam::kDuplicateKey) continue;  // the number is taken: the next one
        if (s.ArchiveStatus != 0) {
            CheckArchiveStatus(kOpWrite, "cx", writePosition);
            return std::nullopt;
        }
        return key;
    }
}

}  // namespace core
