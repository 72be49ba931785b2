#include "company/creationnote.h"

#include "company/registry.h"
#include "core/archives.h"
#include "core/restorenote.h"
#include "core/status.h"
#include "isam/datafile.h"
#include "isam/vmx.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>

namespace company {

namespace {

const char *const kCreationPrefix = ".pivra-creation-";
// The line that ends the list of the archives to make: a note without it was cut short before anything
// was made. Each line after it notes an archive made, "<base> <what it is on the disk>".
const char *const kNoteEnd = ".";
// The position of the report of a note that could not be written.
constexpr int kNoteWrite = 9989;

// Reports the note's write that failed, by the system's error.
void ReportNoteWrite() {
    auto &s = core::State();
    s.ArchiveStatus = errno == ENOSPC || errno == EDQUOT ? isam::kDiskFull : isam::kDiskError;
    core::CheckArchiveStatus(core::kOpCreate, "ct", kNoteWrite);
}

// What the archive `base` of the data folder is on the disk: the size and the modification time, to the
// nanosecond, of its data file, which every write and every file put in its place changes; "" when it
// does not stand.
std::string OnDisk(const std::string &dataPath, const std::string &base) {
    if (!isam::VmxExists(dataPath + base)) return {};
    struct stat st {};
    if (::stat(isam::VmxDataFile(dataPath + base).c_str(), &st) != 0) return {};
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
           std::to_string(st.st_mtim.tv_nsec);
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

// Of the archives a work cut short noted, what it made and nothing has written since (see the header).
std::vector<std::string> MadeByTheWork(const std::string &dataPath, const std::vector<std::string> &noted,
                                       const std::map<std::string, std::string> &made) {
    std::size_t next = 0;   // the one after the last noted as made
    for (std::size_t i = 0; i < noted.size(); ++i)
        if (made.count(noted[i])) next = i + 1;
    std::vector<std::string> remove;
    for (std::size_t i = 0; i < noted.size(); ++i) {
        const auto found = made.find(noted[i]);
        if (found != made.end() ? OnDisk(dataPath, noted[i]) == found->second : i == next) remove.push_back(noted[i]);
    }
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
        if (space != std::string::npos) made.emplace(line->substr(0, space), line->substr(space + 1));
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
    recorded_.assign(made_.size(), false);
    text += std::string(kNoteEnd) + "\n";
    // On the disk, under its name, before the first archive is made.
    written_ = owner_.Note(text);
    if (!written_) ReportNoteWrite();
}

void CreationNote::Record() {
    if (!Written()) return;
    const std::string &dataPath = core::State().DataPath;
    std::string text;
    for (std::size_t i = 0; i < made_.size(); ++i) {
        if (recorded_[i]) continue;
        const std::string now = OnDisk(dataPath, made_[i]);
        if (now.empty()) continue;
        recorded_[i] = true;
        text += made_[i] + " " + now + "\n";
    }
    // A note that lacks an archive made would have a start leave it: the work is not to be listed.
    if (text.empty() || owner_.Add(text)) return;
    unnoted_ = true;
    ReportNoteWrite();
}

void CreationNote::Undo() {
    if (written_ && !Remove(core::State().DataPath, made_)) owner_.LeaveBehind();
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
