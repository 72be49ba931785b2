#include "company/creationnote.h"

#include "company/registry.h"
#include "core/archives.h"
#include "core/restorenote.h"
#include "core/status.h"
#include "core/text.h"
#include "isam/datafile.h"
#include "isam/vmx.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>

namespace company {

namespace {

const char *const kCreationPrefix = ".pivra-creation-";
// The line that ends the list of the archives to make: a note without it was cut short before anything
// was made. Each line after it notes an archive placed, "<base> @<identity>" (written before the archive
// stands under its name); a note of the previous release has "<base> <size> <seconds> <nanoseconds>",
// what an archive made whole was on the disk.
const char *const kNoteEnd = ".";
const char kIdentityMark = '@';
// The position of the report of a note that could not be written.
constexpr int kNoteWrite = 9989;

// Reports the note's write that failed, by the system's error.
void ReportNoteWrite() {
    auto &s = core::State();
    s.ArchiveStatus = errno == ENOSPC || errno == EDQUOT ? isam::kDiskFull : isam::kDiskError;
    core::CheckArchiveStatus(core::kOpCreate, "ct", kNoteWrite);
}

// What the archive `base` of the data folder was on the disk as a note of the previous release noted it
// once whole: the size and the modification time, to the nanosecond, of its data file; "" when it does
// not stand.
std::string OnDisk(const std::string &dataPath, const std::string &base) {
    if (!isam::VmxExists(dataPath + base)) return {};
    struct stat st {};
    if (::stat(isam::VmxDataFile(dataPath + base).c_str(), &st) != 0) return {};
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
           std::to_string(st.st_mtim.tv_nsec);
}

std::string IdentityText(const isam::FileIdentity &identity) {
    return kIdentityMark + std::to_string(identity.device) + " " + std::to_string(identity.inode) + " " +
           std::to_string(identity.bornSec) + " " + std::to_string(identity.bornNsec);
}

// Whether the archive `base` of the data folder is the very file whose identity `noted` gives.
bool SameFile(const std::string &dataPath, const std::string &base, const isam::FileIdentity &noted) {
    isam::FileIdentity now;
    return isam::VmxIdentity(dataPath + base, now) && now == noted;
}

// The identity written as IdentityText writes it, without its mark; false when the text is not whole.
bool ParseIdentity(std::string_view text, isam::FileIdentity &identity) {
    const char *at = text.data(), *const end = text.data() + text.size();
    const auto next = [&](auto &field) {
        const auto [stop, error] = std::from_chars(at, end, field);
        if (error != std::errc()) return false;
        at = stop != end && *stop == ' ' ? stop + 1 : stop;
        return true;
    };
    return next(identity.device) && next(identity.inode) && next(identity.bornSec) && next(identity.bornNsec) &&
           at == end;
}

// Whether the archive `base` of the data folder is still what its note's line says the work made there:
// the file whose identity it noted, or (a note of the previous release) the size and time it noted.
bool StillWhatWasMade(const std::string &dataPath, const std::string &base, const std::string &noted) {
    if (noted.empty() || noted[0] != kIdentityMark) return OnDisk(dataPath, base) == noted;
    isam::FileIdentity identity;
    return ParseIdentity(std::string_view(noted).substr(1), identity) && SameFile(dataPath, base, identity);
}

// Removes the archives named, each by the library's kill (which refuses one open elsewhere); false when
// one stays.
bool Remove(const std::string &dataPath, const std::vector<std::string> &archives) {
    bool removed = true;
    for (const std::string &base : archives) removed = isam::VmxKill(dataPath + base) == isam::kOk && removed;
    return removed;
}

// The lines of the note at `path` that were written whole (each ended by its line feed).
std::vector<std::string> NoteLines(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> lines;
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

// Of the archives a work cut short noted, those that are still what it made (see the header).
std::vector<std::string> MadeByTheWork(const std::string &dataPath, const std::vector<std::string> &noted,
                                       const std::map<std::string, std::string> &made) {
    std::vector<std::string> remove;
    for (const std::string &base : noted)
        if (const auto found = made.find(base); found != made.end() && StillWhatWasMade(dataPath, base, found->second))
            remove.push_back(base);
    return remove;
}

// Settles the creation whose note is at `path`; false keeps it for a later start.
bool SettleCreation(const std::string &dataPath, const std::string &path) {
    const std::vector<std::string> lines = NoteLines(path);
    const auto end = std::find(lines.begin(), lines.end(), kNoteEnd);
    // Cut short while the note was written: nothing was made.
    if (lines.size() < 2 || end == lines.end()) return true;
    const std::string code = lines.front();
    const auto &keys = SlotKeys();
    if (std::find(keys.begin(), keys.end(), code) == keys.end()) return true;
    // Only archives of the code, in the data folder.
    const auto ofTheCode = [&](const std::string &base) {
        std::string ofCode, year;
        return base.find('/') == std::string::npos && core::CompanyOfArchive(base, ofCode, year) && ofCode == code;
    };
    std::vector<std::string> noted;
    std::copy_if(lines.begin() + 1, end, std::back_inserter(noted), ofTheCode);
    std::map<std::string, std::string> made;
    for (auto line = end + 1; line != lines.end(); ++line) {
        const auto space = line->find(' ');
        if (space != std::string::npos) made[line->substr(0, space)] = line->substr(space + 1);
    }
    // Under the slot's lock, taken without waiting: a road that writes under the code now keeps the note
    // for later.
    std::int32_t registry = 0;
    if (core::ArchiveOpen(dataPath + "dataz", registry) != 0) return false;
    bool settled = false;
    if (core::ArchiveLock(registry, code) == isam::kOk) {
        core::CompanyRecord slot;
        if (core::ArchiveGet(registry, 0, isam::kReadKey, code, slot) == 0)
            settled = !slot.Name.empty() || Remove(dataPath, MadeByTheWork(dataPath, noted, made));
        core::ArchiveUnlock(registry, code);
    }
    core::ArchiveClose(registry);
    return settled;
}

// The codes of the notes standing in the data folder `dataPath`; with `underWayOnly`, of those held.
std::set<std::string> NotedCodes(const std::string &dataPath, bool underWayOnly) {
    std::set<std::string> codes;
    DIR *d = ::opendir(dataPath.empty() ? "." : dataPath.c_str());
    if (!d) return codes;
    const std::string prefix = kCreationPrefix;
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(prefix, 0) != 0 || (underWayOnly && !core::WorkUnderWay(dataPath + name))) continue;
        // A note not written yet names nothing: nothing of its creation stands yet.
        const std::vector<std::string> lines = NoteLines(dataPath + name);
        if (!lines.empty() && !lines.front().empty()) codes.insert(lines.front());
    }
    ::closedir(d);
    return codes;
}

}  // namespace

CreationNote::CreationNote(const std::string &code, const std::vector<std::string> &archives)
    : owner_(core::State().DataPath, kCreationPrefix) {
    const std::string &dataPath = core::State().DataPath;
    std::string text = code + "\n";
    for (const std::string &base : archives) {
        if (isam::VmxExists(dataPath + base)) continue;
        made_.push_back(base);
        text += base + "\n";
    }
    text += std::string(kNoteEnd) + "\n";
    // On the disk, under its name, before the first archive is made.
    written_ = owner_.Note(text);
    if (!written_) {
        ReportNoteWrite();
        return;
    }
    noting_.emplace([this](const std::string &base, const isam::FileIdentity &identity) {
        return NotePlacing(base, identity);
    });
}

bool CreationNote::NotePlacing(const std::string &base, const isam::FileIdentity &identity) {
    const std::string name = core::UpperCase(base.substr(base.find_last_of('/') + 1));
    const auto made = std::find_if(made_.begin(), made_.end(),
                                   [&](const std::string &m) { return core::UpperCase(m) == name; });
    if (made == made_.end()) return true;
    // A note that lacks an archive made would have a start leave it: it is not placed, nor the work listed.
    if (!owner_.Add(*made + " " + IdentityText(identity) + "\n")) {
        unnoted_ = true;
        return false;
    }
    placed_[*made] = identity;
    return true;
}

void CreationNote::Undo() {
    if (!written_) return;
    const std::string &dataPath = core::State().DataPath;
    std::vector<std::string> made;
    for (const auto &[base, identity] : placed_)
        if (SameFile(dataPath, base, identity)) made.push_back(base);
    if (!Remove(dataPath, made)) owner_.LeaveBehind();
}

std::set<std::string> CodesBeingCreated(const std::string &dataPath) { return NotedCodes(dataPath, true); }

std::set<std::string> CodesNoted(const std::string &dataPath) { return NotedCodes(dataPath, false); }

void SettleCreationsCutShort(const std::string &dataPath) {
    if (core::RestoreNotesIn(dataPath) != core::RestoreNotes::None) return;
    core::SettleWorksLeftBehind(dataPath, kCreationPrefix, {kCreationPrefix}, [&](const std::string &id) {
        return SettleCreation(dataPath, dataPath + kCreationPrefix + id + ".lock");
    });
}

}  // namespace company
