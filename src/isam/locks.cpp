// Record locks: POSIX advisory locks on bytes of the archive's lock file, held by the process.
#include "isam/internal.h"

#include <cerrno>

#include <fcntl.h>

namespace isam::detail {

namespace {

// Maps a key to one byte of the lock file. Each process must compute the same offset for a key, so
// changing the constants breaks exclusion against processes still using the old ones. Two keys
// that hash alike share one lock.
off_t KeyLockOffset(const std::string &normalisedKey) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : normalisedKey) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // The result runs from 1 to 0x3FFFFFFF, so no key reaches byte 0, which TakeInUseLock uses.
    return static_cast<off_t>(1 + h % 0x3FFFFFFFULL);
}

}  // namespace

bool LockByte(int fd, off_t offset, short type, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0) return true;
        // A signal only interrupts the call, so it is tried again; other errors, including a
        // conflicting lock when not waiting, end it.
        if (errno != EINTR) return false;
    }
}

// The lock is shared: several processes can hold byte 0 together, and only a write lock on it
// makes this wait.
int TakeInUseLock(int fd) {
    // Without a wait callback a held set answers after about two seconds, as it always did.
    constexpr int kUnshownWaitMs = 2000;
    for (int count = 0;; ++count) {
        if (LockByte(fd, 0, F_RDLCK, false)) return kOk;
        if (!WaitTurn(nullptr, count, kUnshownWaitMs)) return BusyStatus() == kTurnGivenUp ? kTurnGivenUp : kInUse;
    }
}

}  // namespace isam::detail

namespace isam {

using namespace detail;

int VmxLock(std::int32_t handle, const std::string &key) {
    return Guarded([&]() -> int {
        Handle *h = FindHandle(handle);
        if (!h) return kBadHandle;
        Archive &a = *h->archive;
        const off_t offset = KeyLockOffset(NormaliseKey(key, a.keyLength));
        auto it = a.heldLocks.find(offset);
        if (it != a.heldLocks.end()) {
            // POSIX locks do not nest within a process, so repeats are counted here: two locks
            // make 2, and the byte is freed at the second unlock.
            ++it->second;
            return kOk;
        }
        if (!LockByte(a.lockFd, offset, F_WRLCK, false)) return kLocked;
        a.heldLocks[offset] = 1;
        return kOk;
    });
}

int VmxUnlock(std::int32_t handle, const std::string &key) {
    return Guarded([&]() -> int {
        Handle *h = FindHandle(handle);
        if (!h) return kBadHandle;
        Archive &a = *h->archive;
        const off_t offset = KeyLockOffset(NormaliseKey(key, a.keyLength));
        auto it = a.heldLocks.find(offset);
        // Unlocking a key that is not held succeeds and changes nothing.
        if (it == a.heldLocks.end()) return kOk;
        if (--it->second > 0) return kOk;
        a.heldLocks.erase(it);
        return LockByte(a.lockFd, offset, F_UNLCK, false) ? kOk : kStorageError;
    });
}

int VmxLockHeldElsewhere(std::int32_t handle, const std::string &key) {
    return Guarded([&]() -> int {
        Handle *h = FindHandle(handle);
        if (!h) return kBadHandle;
        Archive &a = *h->archive;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = KeyLockOffset(NormaliseKey(key, a.keyLength));
        fl.l_len = 1;
        // F_GETLK takes no lock and ignores those of this process, so a key locked only here
        // answers kOk.
        if (::fcntl(a.lockFd, F_GETLK, &fl) != 0) return kStorageError;
        return fl.l_type == F_UNLCK ? kOk : kLocked;
    });
}

}  // namespace isam
