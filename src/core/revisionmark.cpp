#include "core/revisionmark.h"

#include "core/archives.h"
#include "core/carried.h"
#include "core/state.h"
#include "isam/vmx.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace core {

namespace {

// The marks held by the windows of this process, by their lock keys and the counters archive they lie in.
std::set<std::pair<std::string, std::string>> &HeldHere() {
    static std::set<std::pair<std::string, std::string>> held;
    return held;
}

std::string RegistrationKey(const std::string &registrationNumber) { return "~r" + registrationNumber; }

// How many years before the year in use a carried copy's document is looked for at most.
constexpr long kCarriedYearsAsked = 10;

// A digest of the identity in eight hexadecimal digits: the key fits pr's ten characters.
std::string DocumentKey(const std::string &identity) {
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : identity) {
        h ^= c;
        h *= 16777619u;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(h));
    return std::string("~d") + digits;
}

// Where the mark `key` of a company year stands, of the year in use or of the counters archive at
// `path`: another process's mark is its lock on the year's counters, asked for without taking it, through
// the counters' handle that stands open while the year is in use (or one opened for the question; a year
// whose counters cannot be opened has no mark).
MarkedAt AskMark(const std::string &key, const std::string &other = {}) {
    const std::string path = other.empty() ? ArchivePath("pr") : other;
    if (HeldHere().count({path, key})) return MarkedAt::ThisWorkstation;
    int held = other.empty() ? isam::VmxLockHeldElsewhere(State().hProgressivi, key) : isam::kBadHandle;
    if (held == isam::kBadHandle) {
        auto &s = State();
        const int status = s.ArchiveStatus;   // the question reports nothing
        std::int32_t handle = 0;
        if (ArchiveOpen(path, handle) == 0) {
            held = isam::VmxLockHeldElsewhere(handle, key);
            ArchiveClose(handle);
        }
        s.ArchiveStatus = status;
    }
    return held == isam::kLocked ? MarkedAt::AnotherWorkstation : MarkedAt::Nowhere;
}

}  // namespace

std::string MarkedAtWords(MarkedAt at) {
    return at == MarkedAt::ThisWorkstation ? "in un'altra finestra" : "in un'altra postazione";
}

std::string DueDocumentIdentity(bool customers, const std::string &party, const std::string &number,
                                const std::string &dateKey) {
    return std::string(customers ? "c" : "f") + '\x1f' + party + '\x1f' + number + '\x1f' + dateKey;
}

RevisionMark::RevisionMark(RevisionMark &&other) noexcept
    : handle_(std::exchange(other.handle_, 0)), path_(std::move(other.path_)), keys_(std::move(other.keys_)) {}

RevisionMark &RevisionMark::operator=(RevisionMark &&other) noexcept {
    if (this != &other) {
        Release();
        handle_ = std::exchange(other.handle_, 0);
        path_ = std::move(other.path_);
        keys_ = std::move(other.keys_);
    }
    return *this;
}

MarkedAt RevisionMark::Take(const std::string &registrationNumber, const std::vector<std::string> &documents,
                            bool *ofDocument) {
    Release();
    auto &s = State();
    const int status = s.ArchiveStatus;   // what the marks meet is met again, and reported, by the posting
    path_ = ArchivePath("pr");
    const std::string &path = path_;
    std::vector<std::string> keys{RegistrationKey(registrationNumber)};
    for (const std::string &identity : documents) keys.push_back(DocumentKey(identity));
    std::sort(keys.begin() + 1, keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (ArchiveOpen(path, handle_) != 0) {
        handle_ = 0;
        s.ArchiveStatus = status;
        return MarkedAt::Nowhere;
    }
    for (const std::string &key : keys) {
        MarkedAt at = HeldHere().count({path, key}) ? MarkedAt::ThisWorkstation : MarkedAt::Nowhere;
        const int locked = at == MarkedAt::Nowhere ? isam::VmxLock(handle_, key) : isam::kOk;
        if (locked == isam::kLocked) at = MarkedAt::AnotherWorkstation;
        if (at != MarkedAt::Nowhere) {
            if (ofDocument) *ofDocument = key != keys.front();
            Release();
            s.ArchiveStatus = status;
            return at;
        }
        // A lock the archive refuses otherwise marks nothing: the posting meets the archive again.
        if (locked != isam::kOk) continue;
        keys_.push_back(key);
        HeldHere().insert({path, key});
    }
    s.ArchiveStatus = status;
    return MarkedAt::Nowhere;
}

void RevisionMark::Release() {
    if (handle_ == 0) return;
    for (const std::string &key : keys_) {
        isam::VmxUnlock(handle_, key);
        HeldHere().erase({path_, key});
    }
    keys_.clear();
    const int status = State().ArchiveStatus;
    ArchiveClose(handle_);
    State().ArchiveStatus = status;
    handle_ = 0;
}

MarkedAt RegistrationInRevision(const std::string &registrationNumber) {
    return AskMark(RegistrationKey(registrationNumber));
}

MarkedAt DocumentInRevision(const std::string &identity) { return AskMark(DocumentKey(identity)); }

MarkedAt DueDocumentInRevision(bool customers, const std::string &party, const std::string &number,
                               const std::string &dateKey, const std::string &residualOf) {
    const std::string key = DocumentKey(DueDocumentIdentity(customers, party, number, dateKey));
    MarkedAt at = AskMark(key);
    if (at != MarkedAt::Nowhere || !IsCarriedFrom(residualOf)) return at;
    // A carried copy: its document lies in an earlier year, from the year of its date on.
    const auto &s = State();
    const long inUse = std::strtol(s.AccountingYear.c_str(), nullptr, 10);
    long year = std::strtol(dateKey.substr(0, 4).c_str(), nullptr, 10);
    for (year = std::max(year, inUse - kCarriedYearsAsked); year < inUse && at == MarkedAt::Nowhere; ++year)
        at = AskMark(key, CompanyYearPath(std::to_string(year), s.CompanyCode, "pr"));
    return at;
}

}  // namespace core
