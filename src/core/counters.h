// Counters of the company year (archive pr) and collision-safe numbering.
//
// Every advance of a counter takes the counter's record lock, reads, adds one, writes, flushes and
// unlocks, as a posting of its own or as part of the posting under way (whose end is then the flush and
// the unlock). While this process holds any counter lock, information and error boxes are held back and
// shown once the last lock is released, so that no workstation waits on a lock behind a message box.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// What a wait for a record lock awaits, as the window of the wait says it: the posting lock, any other.
extern const char *const kAwaitingPostingText;
extern const char *const kAwaitingLockText;

// Takes the record lock of a counter, waiting as long as another workstation holds it; between
// attempts it sleeps a few milliseconds and calls the wait hook (the window system keeps painting and
// shows the wait). True once it is held. False when pr is not open, or when the wait was given up (the
// user left it, the program's end was asked for): then ArchiveStatus is isam::kTurnGivenUp and, within
// a posting, the posting is refused whole (core/posting.h). A refused posting waits for no lock.
// `awaited`: what the wait awaits, as its window says it.
bool LockCounter(const std::string &key, std::string_view awaited = kAwaitingLockText);
void UnlockCounter(const std::string &key);
// The same on the counters archive open on `handle` (another company year's pr).
bool LockCounterOn(std::int32_t handle, const std::string &key, std::string_view awaited = kAwaitingLockText);
void UnlockCounterOn(std::int32_t handle, const std::string &key);
// How many counter locks this process holds now.
int CounterLocksHeld();
// While a posting is under way an unlock is put off until the posting ends (core/posting.h); this
// releases the locks put off, after the posting's end.
void ReleasePostingCounterLocks();

// The wait hook: one turn of a wait, `awaited` what it awaits; false gives the wait up.
using LockWaitHook = std::function<bool(std::string_view awaited)>;
void SetLockWaitHook(LockWaitHook hook);
// One turn of a wait for a record lock that another workstation holds: this process's open reads are
// released (the holder may be waiting for them to commit), a sleep of a few milliseconds, then the wait
// hook. Every loop that waits for a record lock turns through it. False when the wait is to be given
// up: the hook said so (the user left the wait), or the program's end has been asked for
// (isam::VmxWaitsGivenUp).
bool WaitForLockTurn(std::string_view awaited = kAwaitingLockText);

// The locked update of a counter: the new value, or nothing when the counter is at its largest value
// (then nothing is written, and the write check reports it). The read and the write are checked with
// (5, 4, readPosition) and (4, 4, writePosition); their messages appear after the unlock.
std::optional<std::int32_t> AdvanceCounter(const std::string &key, int readPosition, int writePosition);
// The same on the pr archive that the caller opened on `handle` (another company year's).
std::optional<std::int32_t> AdvanceCounterOn(std::int32_t handle, const std::string &key, int readPosition,
                                             int writePosition);

// Raises the counter `key` of a pr archive that the caller opened on `handle` (another company year's)
// to `value` when it holds less, under the counter's lock: read, write, flush, unlock. A missing counter
// is written with `value`; its text is kept. Returns 0 when the counter holds at least `value`
// afterwards, else the status of the call that failed (also in ArchiveStatus); reports nothing.
int RaiseCounterTo(std::int32_t handle, const std::string &key, std::int32_t value);

// Keys made from counter values: number text (" 7") and eight or five digits ("00000007", "00007").
std::string NumberTextKey(std::int32_t value);
std::string EightDigitKey(std::int32_t value);
std::string FiveDigitKey(std::int32_t value);

// Called after an add-only write of the target's write buffer returned 2: advances the counter and
// writes the record again under each new number until the key is free. ArchiveStatus holds the status
// of the last write.
void NextRegistrationNumber();       // "dati", tt, number text
void NextCustomerScheduleNumber();   // "scaclird", sd, "00000000"
void NextSupplierScheduleNumber();   // "scafornrd", sf, "00000000"
void NextPurchaseVatNumber();        // "iv", ia, number text
void NextCorrispettiviVatNumber();   // "iv", ic, number text
void NextSalesVatNumber();           // "iv", iv, number text
void NextWithholdingNumber();        // "mra", ra, "00000000"

// Adds the write buffer of cx (open) under the next number of the counter "mcc" ("00000000"), and under
// the numbers after it while the key is taken; the counter is read and written with (5, 4, 1137) and
// (4, 4, 1138). Returns the number the movement stands under, or nothing: a failed add is reported with
// (4, cx, writePosition), and ArchiveStatus says why.
std::optional<std::string> AddCashMovementUnderNextNumber(int writePosition);

// Messages held back while a counter lock is held (used by ShowMessage).
bool HoldBackMessage(const std::string &text, int style, const std::string &title);

}  // namespace core
