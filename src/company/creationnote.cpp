#include "company/creationnote.h"

#include "company/registry.h"
#include "core/archives.h"
#include "core/restorenote.h"
#include "core/status.h"
#include "isam/vmx.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

namespace company {

namespace {

const char *const kCreationPrefix = ".pivra-creation-";
// The last line of a note written whole: a note without it was cut short before anything was made.
const char *const kNoteEnd = ".";
// The position of the report of a note that could not be written.
constexpr int kNoteWrite = 9989;

// Removes the archives named, each by the library's kill (which refuses one open elsewhere); false when
// one stays.
bool Remove(const std::string &dataPath, const std::vector<std::string> &archives) {
    bool removed = true;
    for (const std::string &base : archives) removed = isam::VmxKill(dataPath + base) == isam::kOk && removed;
    return removed;
}

// Settles the creation whose note is at `path`; false keeps it for a later start.
bool SettleCreation(const std::string &dataPath, const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Cut short while the note was written: nothing was made.
    if (lines.size() < 2 || lines.back() != kNoteEnd) return true;
    const std::string code = lines.front();
    const auto &keys = SlotKeys();
    if (std::find(keys.begin(), keys.end(), code) == keys.end()) return true;
    // Only archives of the code, in the data folder.
    std::vector<std::string> made;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string ofCode, year;
        if (lines[i].find('/') == std::string::npos && core::CompanyOfArchive(lines[i], ofCode, year) && ofCode == code)
            made.push_back(lines[i]);
    }
    // Under the slot's lock, taken without waiting: a road that writes under the code now keeps the note
    // for later.
    std::int32_t registry = 0;
    if (core::ArchiveOpen(dataPath + "dataz", registry) != 0) return false;
    bool settled = false;
    if (core::ArchiveLock(registry, code) == isam::kOk) {
        core::CompanyRecord slot;
        if (core::ArchiveGet(registry, 0, isam::kReadKey, code, slot) == 0)
            settled = !slot.Name.empty() || Remove(dataPath, made);
        core::ArchiveUnlock(registry, code);
    }
    core::ArchiveClose(registry);
    return settled;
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
    if (written_) return;
    auto &s = core::State();
    s.ArchiveStatus = errno == ENOSPC || errno == EDQUOT ? isam::kDiskFull : isam::kDiskError;
    core::CheckArchiveStatus(core::kOpCreate, "ct", kNoteWrite);
}

void CreationNote::Undo() {
    if (written_ && !Remove(core::State().DataPath, made_)) owner_.LeaveBehind();
}

std::set<std::string> CodesBeingCreated(const std::string &dataPath) {
    std::set<std::string> codes;
    DIR *d = ::opendir(dataPath.empty() ? "." : dataPath.c_str());
    if (!d) return codes;
    const std::string prefix = kCreationPrefix;
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(prefix, 0) != 0) continue;
        if (core::WorkUnderWay(dataPath + name)) {
            // A note not written yet names nothing: nothing of its creation stands yet.
            std::ifstream in(dataPath + name, std::ios::binary);
            std::string code;
            if (std::getline(in, code) && !code.empty()) codes.insert(code);
        }
    }
    ::closedir(d);
    return codes;
}

void SettleCreationsCutShort(const std::string &dataPath) {
    if (core::RestoreNotesIn(dataPath) != core::RestoreNotes::None) return;
    core::SettleWorksLeftBehind(dataPath, kCreationPrefix, {kCreationPrefix}, [&](const std::string &id) {
        return SettleCreation(dataPath, dataPath + kCreationPrefix + id + ".lock");
    });
}

}  // namespace company
