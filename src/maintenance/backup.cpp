#include "maintenance/backup.h"
#include "maintenance/rebuild.h"

#include "company/choice.h"
#include "company/creationnote.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/carried.h"
#include "core/dates.h"
#include "core/records.h"
#include "core/restorenote.h"
#include "core/status.h"
#include "core/text.h"
#include "core/works.h"
#include "isam/utf8.h"
#include "isam/vmx.h"
#include "isam/workfile.h"
#include "platform/zip.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace maintenance {

namespace {

// Names of ours. A backup is written beside its zip under a temporary name. A restore names every file
// it leaves in the data folder after itself, by an id of its own: its lock ".pivra-restore-<id>.lock",
// held while it runs; its entries ".pivra-restore-<id>-<n>"; the note of its swap
// ".pivra-restore-<id>.note", which becomes the note of the restore made ".pivra-restore-<id>.done" by
// its last rename; and the files its swap moved aside ".pivra-aside-<id>-<n>". A backup
// written into another folder than the data folder leaves in the data folder, while it runs, a note of
// that folder ".pivra-backupnote-<id>.where" under its lock ".pivra-backupnote-<id>.lock".
const char *const kBackupTempPrefix = ".pivra-backup-";
const char *const kBackupNotePrefix = ".pivra-backupnote-";
const char *const kTempPrefix = core::kRestoreNotePrefix;
const char *const kAsidePrefix = ".pivra-aside-";
// The position of the report of the company list that a whole-folder backup could not open.
constexpr int kFolderBackupOpen = 9969;

std::string Lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool EndsWith(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The regular files of a folder (links are not followed), by name as on disk.
std::vector<std::string> FolderFiles(const std::string &dir) {
    std::vector<std::string> out;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (dirent *e = ::readdir(d)) {
            struct stat st {};
            const std::string name = e->d_name;
            if (::lstat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The name split at its only point: "2024ABiv.ISD" gives "2024abiv" and "isd" (lower case); false
// when it holds no point or more than one (journals, temporary files).
bool SplitName(const std::string &name, std::string &stem, std::string &ext) {
    const auto dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || name.find('.', dot + 1) != std::string::npos) return false;
    stem = Lower(name.substr(0, dot));
    ext = Lower(name.substr(dot + 1));
    return true;
}

bool IsArchiveExt(const std::string &ext) { return ext == "isd" || ext == "isf" || ext == "ism"; }

// Whether `code` (any case) is the code of a company slot.
bool SlotCode(const std::string &code) {
    const auto &keys = company::SlotKeys();
    return std::any_of(keys.begin(), keys.end(), [&](const std::string &key) { return Lower(key) == Lower(code); });
}

// Whether the base name begins with a company year a data folder may hold: a listed year and a slot's code.
bool OfCompanyYear(const std::string &stem) {
    if (stem.size() < 6 || !std::all_of(stem.begin(), stem.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int year = std::stoi(stem.substr(0, 4));
    return year >= company::kFirstListedYear && year <= company::kLastListedYear && SlotCode(stem.substr(4, 2));
}

// Whether the base name (lower case) is a company year's control archive: "2025adct".
bool ControlOfYear(const std::string &stem) { return stem.size() == 8 && OfCompanyYear(stem) && EndsWith(stem, "ct"); }

// Whether the base name (lower case) is one of the program's archives in a data folder: an installation
// archive of the archive table by its name, a company's by a slot's code and its name, a company year's
// by a listed year, a slot's code and its name. Nothing else is ever backed up or restored.
bool ProgramArchive(const std::string &stem) {
    const core::ArchiveDef *def = core::ArchiveStandingFor(stem);
    if (!def) return false;
    switch (def->level) {
    case core::ArchiveLevel::Installation: return true;
    case core::ArchiveLevel::Company: return SlotCode(stem.substr(0, 2));
    case core::ArchiveLevel::CompanyYear: return OfCompanyYear(stem);
    }
    return false;
}

// Whether the file named `stem`.`ext` (lower case) is a company year's error log or its BK.DAT.
bool CompanyYearText(const std::string &stem, const std::string &ext) {
    return stem.size() == 8 && OfCompanyYear(stem) &&
           ((ext == "isx" && EndsWith(stem, "--")) || (ext == "dat" && EndsWith(stem, "bk")));
}

// Whether the file named `stem`.`ext` (lower case) is the error log "--.isx" or the BK.DAT written while
// no company is chosen (the start's archive failures, a backup made before any choice).
bool NoCompanyText(const std::string &stem, const std::string &ext) {
    return (stem == "--" && ext == "isx") || (stem == "bk" && ext == "dat");
}

// Whether the base name (lower case) is the chart's working archive of a company year, which a rebuild
// cut short leaves in the data folder.
bool ChartWorkArchive(const std::string &stem) {
    const std::string work = kChartWorkArchive;
    return stem.size() == 6 + work.size() && OfCompanyYear(stem) && EndsWith(stem, work);
}

std::string ReadFile(const std::string &path, bool &ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return out.str();
}

// The note in the data folder of a backup written elsewhere, held while the backup runs: a start that
// finds it left behind settles the backup's folder too (RemoveLeftovers), whether that folder is
// remembered or not. Nothing is noted for a backup into the data folder itself, which every start settles.
class BackupNote {
public:
    BackupNote(const std::string &dataPath, const std::string &folder) {
        std::error_code error;
        if (std::filesystem::equivalent(dataPath, folder, error)) return;
        owner_ = std::make_unique<core::WorkOwner>(dataPath, kBackupNotePrefix);
        if (!owner_->Held()) return;
        note_ = dataPath + kBackupNotePrefix + owner_->Id() + ".where";
        const int fd = ::open(note_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return;
        (void)!::write(fd, folder.data(), folder.size());
        ::close(fd);
    }
    ~BackupNote() {
        if (!note_.empty()) ::unlink(note_.c_str());
    }
    BackupNote(const BackupNote &) = delete;
    BackupNote &operator=(const BackupNote &) = delete;

private:
    std::unique_ptr<core::WorkOwner> owner_;   // its lock goes after the note
    std::string note_;
};

// Settles the folders of the backups written elsewhere that were cut short, by the notes they left in the
// data folder. A note whose folder is not there now (a stick taken out) stays for a later start.
void SettleNotedBackupFolders(const std::string &dataPath) {
    core::SettleWorksLeftBehind(dataPath, kBackupNotePrefix, {kBackupNotePrefix}, [&](const std::string &id) {
        bool ok = true;
        const std::string folder = ReadFile(dataPath + kBackupNotePrefix + id + ".where", ok);
        if (!ok || folder.empty()) return true;
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) return false;
        RemoveBackupLeftovers(folder.back() == '/' ? folder : folder + "/");
        return true;
    });
}

}  // namespace

std::size_t MostBackupEntries() {
    const std::size_t slots = company::SlotKeys().size();
    const std::size_t years = company::kLastListedYear - company::kFirstListedYear + 1;
    std::size_t archives = 0;
    for (const core::ArchiveDef *def = core::ArchivesBegin(); def != core::ArchivesEnd(); ++def) {
        switch (def->level) {
        case core::ArchiveLevel::Installation: archives += 1; break;
        case core::ArchiveLevel::Company: archives += slots; break;
        case core::ArchiveLevel::CompanyYear: archives += slots * years; break;
        }
    }
    return 3 * archives + 2 * slots * years;
}

bool BackupNameAllowed(const std::string &name) { return name.find_first_of(".\"*?<>/|") == std::string::npos; }

std::vector<std::string> CompanyYearBackupFiles(const std::string &dataPath, const std::string &year,
                                                const std::string &code) {
    const std::string yearPrefix = Lower(year + code);
    const std::string companyPrefix = Lower(code);
    std::vector<std::string> out;
    for (const auto &name : FolderFiles(dataPath)) {
        std::string stem, ext;
        if (!SplitName(name, stem, ext)) continue;
        const bool yearSet = stem.size() == yearPrefix.size() + 2 && stem.rfind(yearPrefix, 0) == 0;
        const bool ofYear = yearSet && ((IsArchiveExt(ext) && ProgramArchive(stem)) || CompanyYearText(stem, ext));
        const bool ofCompany = IsArchiveExt(ext) && (stem == companyPrefix + "ba" || stem == companyPrefix + "nx") &&
                               ProgramArchive(stem);
        if (ofYear || ofCompany) out.push_back(name);
    }
    return out;
}

std::vector<std::string> FolderBackupFiles(const std::string &dataPath) {
    std::vector<std::string> out;
    for (const auto &name : FolderFiles(dataPath)) {
        std::string stem, ext;
        if (!SplitName(name, stem, ext)) continue;
        if ((IsArchiveExt(ext) && ProgramArchive(stem)) ||
            (ext == "isx" && (CompanyYearText(stem, ext) || NoCompanyText(stem, ext))))
            out.push_back(name);
    }
    return out;
}

namespace {

// The entries of a backup holding `files` of the data folder: each archive's database as a consistent
// image (all of them taken at one moment when `oneMoment`, else each on its own), every other file as it
// stands. False when one could not be read.
bool TakeEntries(const std::string &dataPath, const std::vector<std::string> &files, bool oneMoment,
                 std::vector<platform::ZipInput> &entries) {
    std::vector<std::size_t> imaged;   // entries whose bytes are an archive's image
    std::vector<std::string> bases;
    for (const auto &name : files) {
        std::string stem, ext;
        SplitName(name, stem, ext);
        entries.push_back({name, {}});
        if (ext == "isd") {
            imaged.push_back(entries.size() - 1);
            bases.push_back(dataPath + name.substr(0, name.size() - 4));
        } else {
            bool ok = true;
            entries.back().bytes = ReadFile(dataPath + name, ok);
            if (!ok) return false;
        }
    }
    if (oneMoment) {
        std::vector<std::string> images;
        if (isam::VmxImages(bases, images) != isam::kOk) return false;
        for (std::size_t i = 0; i < imaged.size(); ++i) entries[imaged[i]].bytes = std::move(images[i]);
    } else {
        for (std::size_t i = 0; i < imaged.size(); ++i) {
            std::vector<std::string> images;
            if (isam::VmxImages({bases[i]}, images) != isam::kOk) return false;
            entries[imaged[i]].bytes = std::move(images[0]);
        }
    }
    return true;
}

// A write refused for lack of room: the disk or the quota is full, or the file may grow no more.
bool NoRoom(int cause) { return isam::VmxErrnoStatus(cause) == isam::kDiskFull; }

// Writes `entries` into the zip `zipPath` (see WriteBackup). A zip the disk has no room for is told as a
// full disk is told wherever it is met.
bool WriteEntries(const std::string &zipPath, const std::string &dataPath, const std::vector<platform::ZipInput> &entries,
                  const Progress &progress) {
    // Beside the zip, under a name of ours; it takes the older zip's place only once whole.
    const std::string folder = core::FolderOf(zipPath);
    RemoveBackupLeftovers(folder);
    const BackupNote note(dataPath, folder);
    const core::WorkOwner owner(folder, kBackupTempPrefix);
    if (!owner.Held()) return false;
    const std::string temp = folder + kBackupTempPrefix + owner.Id() + ".zip";
    const auto failed = [](int cause) {
        if (NoRoom(cause)) core::TellDiskFull();
        return false;
    };
    if (!platform::WriteZip(temp, entries, progress)) return failed(errno);
    // On the disk before it replaces the older zip: a power cut must not leave neither of them whole.
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const bool placed = synced && std::rename(temp.c_str(), zipPath.c_str()) == 0;
    const int cause = errno;
    if (fd >= 0) ::close(fd);
    if (!placed) {
        ::unlink(temp.c_str());
        return failed(cause);
    }
    return true;
}

}  // namespace

bool WriteBackup(const std::string &zipPath, const std::string &dataPath, const std::vector<std::string> &files,
                 bool oneMoment, const Progress &progress) {
    std::vector<platform::ZipInput> entries;
    return TakeEntries(dataPath, files, oneMoment, entries) && WriteEntries(zipPath, dataPath, entries, progress);
}

bool WriteFolderBackup(const std::string &zipPath, const std::string &dataPath, const Progress &progress,
                       FolderLeftOut &leftOut) {
    std::vector<platform::ZipInput> entries;
    {
        // No work lists its company while the folder is listed and its archives and the company list are
        // taken: what a work not listed by then made is left out, and the company list taken does not list it.
        std::int32_t registry = 0;
        std::optional<company::NamesHold> names;
        if (isam::VmxExists(dataPath + "dataz")) {
            if (core::ArchiveOpen(dataPath + "dataz", registry) != 0) {
                core::CheckArchiveStatus(core::kOpOpen, "dataz", kFolderBackupOpen);
                return false;
            }
            names.emplace(registry);
        }
        struct Close {
            std::int32_t &registry;
            std::optional<company::NamesHold> &names;
            ~Close() {
                names.reset();
                if (registry != 0) core::ArchiveClose(registry);
            }
        } close{registry, names};
        if (names && !names->Held()) return false;
        std::vector<std::string> files = FolderBackupFiles(dataPath);
        if (registry != 0) {
            const company::WorksArchives works = company::ArchivesOfWorks(dataPath, registry);
            std::set<std::string> archives;
            for (const std::string &base : works.archives) archives.insert(Lower(base));
            std::erase_if(files, [&](const std::string &name) {
                std::string stem, ext;
                return SplitName(name, stem, ext) && archives.count(stem);
            });
            leftOut.underWay = works.underWay;
            leftOut.cutShort = works.cutShort;
        }
        if (!TakeEntries(dataPath, files, false, entries)) return false;
    }
    return WriteEntries(zipPath, dataPath, entries, progress);
}

// ---------------------------------------------------------------------------------------------
// The restore

namespace {

// One step of the swap: `temp` (a file of ours holding an entry) goes to `target`, the file there first
// moved to `aside`. A journal moved aside has no `temp`. A step with an empty `aside` had no file.
//
// The swap moves files by renames only, so that each step's state shows at its target and temp names:
// its temp gone and its target there means its entry is in place; its temp there, and its target
// holding the file it replaced (or nothing, where it replaced none), means the step is not made or is
// undone. A journal's step is made when its name is free. The asides only hold what the rollback puts
// back. Nothing is removed while the note stands: the note is removed once the folder is wholly the old
// or wholly the new one, its removal synced, and only then do the files moved aside (after the new one)
// or the entries (after the old one) go.
struct SwapStep {
    std::string temp, target, aside;
};

bool Exists(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The file operations of a restore in the data folder, each offered to the seam first.
class FileOps {
public:
    explicit FileOps(std::function<bool(RestoreLimits::FileOp)> seam = {}) : seam_(std::move(seam)) {}
    bool Rename(const std::string &from, const std::string &to) {
        return Allowed(RestoreLimits::FileOp::Rename) && std::rename(from.c_str(), to.c_str()) == 0;
    }
    // A file already gone counts as removed.
    bool Unlink(const std::string &path) {
        return Allowed(RestoreLimits::FileOp::Unlink) && (::unlink(path.c_str()) == 0 || errno == ENOENT);
    }
    bool Sync(int fd) { return Allowed(RestoreLimits::FileOp::Sync) && ::fsync(fd) == 0; }
    // The folder's names on the disk, so that the renames made so far outlast a power cut.
    bool SyncFolder(const std::string &folder) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok = Sync(fd);
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return ok;
    }

private:
    bool Allowed(RestoreLimits::FileOp op) {
        if (!seam_ || seam_(op)) return true;
        errno = EIO;
        return false;
    }
    std::function<bool(RestoreLimits::FileOp)> seam_;
};

// Whether the step is made: its entry in place (a journal's name free).
bool Placed(const SwapStep &s) {
    if (s.temp.empty()) return !Exists(s.target);
    return !Exists(s.temp) && Exists(s.target);
}

// Whether the step is not made or undone: its entry back at its temp, the file it replaced at its name
// (no file there, where it replaced none), its aside empty.
bool Undone(const SwapStep &s) {
    if (s.aside.empty()) return Exists(s.temp) && !Exists(s.target);
    return (s.temp.empty() || Exists(s.temp)) && Exists(s.target) && !Exists(s.aside);
}

// Whether every step of the swap is made: the folder is wholly the new one.
bool AllPlaced(const std::vector<SwapStep> &steps) { return std::all_of(steps.begin(), steps.end(), Placed); }
// Whether no step of the swap is made: the folder is wholly the old one.
bool AllUndone(const std::vector<SwapStep> &steps) { return std::all_of(steps.begin(), steps.end(), Undone); }

// Puts back what the steps moved, last first, by renames: an entry in place goes back to its temp, then
// the file moved aside back to its name. False at the first rename that fails, or at a step whose file
// moved aside is not there to be put back (the entry is left in place): the rollback stops there, and
// what is left of it can be taken up again from the note.
bool RollBack(const std::vector<SwapStep> &steps, FileOps &ops) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (Undone(*it)) continue;
        const bool back = it->aside.empty() || Exists(it->aside);
        if (!back) return false;
        if (!it->temp.empty() && Placed(*it) && !ops.Rename(it->target, it->temp)) return false;
        if (!it->aside.empty() && !ops.Rename(it->aside, it->target)) return false;
    }
    return true;
}

// The note of a swap also names the pairs of years whose link of their carried dues the restore ends
// (its links note, RestoreBackup), each on a line of its own after this word (LinksLine), so that whoever
// tells the restore made tells them too.
const char *const kNoteLinksWord = "scadenze\t";

bool WriteNote(const std::string &path, const std::vector<SwapStep> &steps, const std::string &links, FileOps &ops) {
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    FILE *f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    for (const auto &s : steps) ok = std::fprintf(f, "%s\t%s\t%s\n", s.temp.c_str(), s.target.c_str(), s.aside.c_str()) > 0 && ok;
    std::istringstream pairs(links);
    for (std::string line; std::getline(pairs, line);)
        ok = std::fprintf(f, "%s%s\n", kNoteLinksWord, line.c_str()) > 0 && ok;
    ok = std::fflush(f) == 0 && ops.Sync(fileno(f)) && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok && ops.Rename(temp, path);
}

// The note of a restore made: "<prefix><id><this suffix>", its swap's note under another name. It stands
// from the swap's last step until what the restore made was told (its words, or the next start's), and
// then is forgotten (core::ForgetNote).
const char *const kMadeSuffix = ".done";
// The links note that the release before wrote beside the note of a swap: "<prefix><id><this suffix>",
// one pair a line.
const char *const kLinksNoteSuffix = ".links";

// The lines of the note at `path` that name the pairs of years whose link the restore ends, without
// their word; `told` when the note names anything at all (a forgotten note is empty).
std::string NoteLinks(const std::string &path, bool &told) {
    std::ifstream in(path, std::ios::binary);
    std::string links, line;
    told = false;
    while (std::getline(in, line)) {
        told = true;
        LinksLine(line, links);
    }
    return links;
}

// The steps of the note at `path`, those that stay inside the data folder.
std::vector<SwapStep> ReadNote(const std::string &path, const std::string &dataPath) {
    std::vector<SwapStep> steps;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (std::string pair; LinksLine(line, pair)) continue;
        SwapStep s;
        std::istringstream fields(line);
        std::getline(fields, s.temp, '\t');
        std::getline(fields, s.target, '\t');
        std::getline(fields, s.aside, '\t');
        // Only files of ours are put back or removed.
        if (s.target.rfind(dataPath, 0) != 0) continue;
        steps.push_back(s);
    }
    return steps;
}

// What a start did with the swap of one note.
enum class Settled { Pending, RolledBack, Completed };

// Finishes the swap of the note at `path` under an exclusive hold of its sets, as the folder shows it:
// with every step made it is complete, and the note becomes the note of the restore made (`made`), as the
// restore's own last rename makes it; else it is rolled back, and the note is removed. What it tells is
// what the folder shows then. Pending, the note kept, while another process has one of its sets open, or a
// rename fails, or the folder is neither wholly old nor wholly new, or the note cannot be renamed or
// removed. `keep` is set when that could not be synced: the files moved aside and the entries then stay
// until a later start, as a crash could bring the note back.
Settled SettleNote(const std::string &path, const std::string &made, const std::string &dataPath, bool &keep) {
    const std::vector<SwapStep> steps = ReadNote(path, dataPath);
    std::vector<std::string> sets;
    for (const auto &s : steps) {
        std::string target = s.target;
        if (EndsWith(target, "-journal")) target.resize(target.size() - 8);
        const auto dot = target.find_last_of('.');
        if (dot != std::string::npos && dot > dataPath.size()) sets.push_back(target.substr(0, dot));
    }
    std::int32_t hold = 0;
    if (isam::VmxHoldExclusive(sets, hold) != isam::kOk) return Settled::Pending;
    FileOps ops;
    if (!AllPlaced(steps)) RollBack(steps, ops);
    Settled outcome = AllPlaced(steps) ? Settled::Completed : AllUndone(steps) ? Settled::RolledBack : Settled::Pending;
    if (outcome != Settled::Pending &&
        (!ops.SyncFolder(dataPath) || !(outcome == Settled::Completed ? ops.Rename(path, made) : ops.Unlink(path))))
        outcome = Settled::Pending;
    keep = outcome != Settled::Pending && !ops.SyncFolder(dataPath);
    isam::VmxReleaseExclusive(hold);
    return outcome;
}

// Whether `name` is one the program writes into its data folder and a backup of any release may hold: a
// file of one of the program's archives, of the safety copy tmpdataz or of the chart's working archive
// (both left out by the restore); a company year's error log "<year><code>--.isx" or its
// "<year><code>BK.DAT"; the error log "--.isx" and the BK.DAT of no company.
bool NameAllowed(const std::string &name) {
    std::string stem, ext;
    if (!SplitName(name, stem, ext)) return false;
    if (IsArchiveExt(ext)) return stem == "tmpdataz" || ProgramArchive(stem) || ChartWorkArchive(stem);
    return CompanyYearText(stem, ext) || NoCompanyText(stem, ext);
}

// Whether the restore leaves the entry of this base name out: the safety copy tmpdataz, the chart's
// working archive, and dataz unless it is asked for.
bool LeftOut(const std::string &stem, bool withDataz) {
    return stem == "tmpdataz" || ChartWorkArchive(stem) || (stem == "dataz" && !withDataz);
}

// The company year a log or BK.DAT belongs to: its year and code ("2024ab").
std::string CompanyYearOf(const std::string &stem) { return stem.substr(0, 6); }

// Whether the restore puts back the entry `stem`.`ext` (lower case) of a zip whose databases are
// `databases`: never what LeftOut leaves out; a lock file or a description only with its archive's
// database (a kill cut short leaves them without it); a log or a BK.DAT of a company year only with an
// archive of that year (a whole-folder backup may carry one of a year deleted since); the log and the
// BK.DAT of no company with any archive.
bool PutBack(const std::string &stem, const std::string &ext, const std::set<std::string> &databases, bool withDataz) {
    if (LeftOut(stem, withDataz)) return false;
    if (ext == "isf" || ext == "ism") return databases.count(stem) > 0;
    if (IsArchiveExt(ext) || NoCompanyText(stem, ext)) return true;
    return std::any_of(databases.begin(), databases.end(), [&](const std::string &d) {
        return d.size() > 6 && d.compare(0, 6, CompanyYearOf(stem)) == 0;
    });
}

// Where the company code stands in the base name of a company's or a company year's file (archive,
// log, BK.DAT): its first character, or npos for a name of no company.
std::size_t CodeAt(const std::string &stem) {
    if (OfCompanyYear(stem)) return 4;
    const core::ArchiveDef *def = core::ArchiveStandingFor(stem);
    return def && def->level == core::ArchiveLevel::Company && SlotCode(stem.substr(0, 2)) ? 0 : std::string::npos;
}

// The failure of a replacement by its cause: no room left, or another fault.
RestoreCode SwapFailure(int cause) { return NoRoom(cause) ? kSwapNoRoom : kSwapFailed; }

// An entry of the zip to be put back: its name in the zip, and its name in the data folder (`target`, the
// same but for an entry brought in under another code), whose base name and extension are `stem` and
// `ext` (lower case).
struct Entry {
    std::size_t index;
    std::string name, target, stem, ext, temp;
};

// The most bytes the program writes into a file that is no database, by its kind: nothing into a lock
// file; a description of a few lines into an .ISM (the longest layout's takes a few kilobytes); one line
// holding a date into a BK.DAT; an error log grows as long as the books are kept, bounded as an archive.
constexpr std::uint64_t kMostDescription = 64 << 10;
constexpr std::uint64_t kMostOneLine = 256;
std::uint64_t MostBytes(const Entry &e, const RestoreLimits &limits) {
    if (e.ext == "isf") return 0;
    if (e.ext == "ism") return std::min(kMostDescription, limits.perEntry);
    if (e.ext == "dat") return std::min(kMostOneLine, limits.perEntry);
    return limits.perEntry;
}

// Judges text as the program writes it, piece by piece: no control character but tab, carriage return
// and line feed, and in UTF-8 (descriptions, logs) only whole sequences of a character; a one-line file
// is Windows-1252, where every other byte is a character.
class TextJudge {
public:
    explicit TextJudge(bool utf8) : utf8_(utf8) {}
    void Add(std::string_view piece) {
        pending_.append(piece);
        std::size_t i = 0;
        while (ok_ && i < pending_.size()) {
            const auto b = static_cast<unsigned char>(pending_[i]);
            if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) ok_ = false;
            if (!ok_ || !utf8_ || b < 0x80) {
                ++i;
                continue;
            }
            const std::size_t len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
            if (len != 0 && i + len > pending_.size()) break;   // the rest comes with the next piece
            std::size_t at = i;
            const char32_t cp = isam::NextCodePoint(pending_, at);
            const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            ok_ = len != 0 && at == i + len && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
            i = at;
        }
        pending_.erase(0, i);
    }
    // Whether everything added was text, ending with a whole character.
    bool Text() const { return ok_ && pending_.empty(); }

private:
    bool utf8_;
    bool ok_ = true;
    std::string pending_;
};

// Whether the file at `path` is text as the program writes it into a file of the entry's kind.
bool TextAsWritten(const std::string &path, const Entry &e) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    TextJudge judge(e.ext != "dat");
    char buf[65536];
    bool text = false;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            text = n == 0 && judge.Text();
            break;
        }
        judge.Add(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    ::close(fd);
    return text;
}

// The mark of the database file at `path`: its identity, size and time of change, and its header, whose
// change counter every commit raises (a time of change may stay within one tick of the clock); "" when
// no file stands there.
std::string MarkOf(const std::string &path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    std::string mark = std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) +
                       ':' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + ':';
    char header[100] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t n = ::pread(fd, header, sizeof header, 0);
        ::close(fd);
        if (n > 0) mark.append(header, static_cast<std::size_t>(n));
    }
    return mark;
}

}  // namespace

StandingMarks NoteStanding(const std::string &dataPath, const std::vector<std::string> &stems) {
    std::map<std::string, std::string> onDisk;   // lower-case name -> name as on disk
    for (const auto &name : FolderFiles(dataPath)) onDisk[Lower(name)] = name;
    StandingMarks marks;
    for (const std::string &stem : stems) {
        const auto found = onDisk.find(Lower(stem) + ".isd");
        if (found == onDisk.end()) continue;
        if (std::string mark = MarkOf(dataPath + found->second); !mark.empty()) marks[Lower(stem)] = std::move(mark);
    }
    return marks;
}

std::string FirstChanged(const StandingMarks &was, const StandingMarks &now) {
    const auto missing = [](const StandingMarks &a, const StandingMarks &b) {
        for (const auto &[stem, mark] : a)
            if (const auto it = b.find(stem); it == b.end() || it->second != mark) return stem;
        return std::string();
    };
    const std::string changed = missing(was, now);
    return changed.empty() ? missing(now, was) : changed;
}

std::string CompanyCodeOf(const std::string &name) {
    const std::size_t at = CodeAt(Lower(name.substr(0, name.find('.'))));
    return at == std::string::npos ? std::string() : core::UpperCase(name.substr(at, 2));
}

std::string UnderCode(const std::string &name, const std::string &code) {
    const std::size_t at = CodeAt(Lower(name.substr(0, name.find('.'))));
    return at == std::string::npos ? name : name.substr(0, at) + code + name.substr(at + 2);
}

namespace {

// The most bytes of a company list read from a zip: a few hundred slots of a few hundred bytes each.
constexpr std::uint64_t kMostCompanyList = 16ull << 20;

// The companies the company list in `zip` names, by code (upper case); false when it cannot be read. It is
// read from a copy in a folder of its own, which goes afterwards.
bool ReadZipCompanyList(platform::ZipReader &zip, std::map<std::string, std::string> &listed) {
    const auto &entries = zip.Entries();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [](const platform::ZipEntry &e) { return Lower(e.name) == "dataz.isd"; });
    if (entry == entries.end() || entry->size > kMostCompanyList) return false;
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "pivra-list-XXXXXX").string();
    if (error || !::mkdtemp(folder.data())) return false;
    const std::string base = folder + "/dataz";
    bool read = false;
    const int fd = ::open((base + ".ISD").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const bool extracted =
            zip.ExtractTo(static_cast<std::size_t>(entry - entries.begin()), fd, kMostCompanyList) ==
            platform::ZipReader::Extract::Ok;
        ::close(fd);
        std::int32_t handle = 0;
        if (extracted && core::CheckArchiveFile(base, core::ArchiveStandingFor("dataz")) == isam::kOk &&
            isam::VmxOpen(base, 0, 3, handle) == isam::kOk) {
            std::string indexKey, primaryKey;
            isam::Record record;
            int got = 0;
            while ((got = isam::VmxGet(handle, 0, isam::kReadNext, "", indexKey, primaryKey, record)) == isam::kOk) {
                core::CompanyRecord company;
                if (core::FromRecord(record, company) && !company.Name.empty())
                    listed[core::UpperCase(primaryKey)] = company.Name;
            }
            read = got == isam::kNotFound;
            isam::VmxClose(handle);
            // No connection of this process stays on the copy.
            isam::VmxLetGo(base);
        }
    }
    std::filesystem::remove_all(folder, error);
    if (!read) listed.clear();
    return read;
}

}  // namespace

BackupSurvey SurveyBackup(const std::string &zipPath, bool withDataz) {
    BackupSurvey survey;
    if (platform::ZipDeclaredEntries(zipPath) > static_cast<std::int64_t>(MostBackupEntries())) return survey;
    platform::ZipReader zip;
    if (!zip.Open(zipPath)) return survey;
    survey.read = true;
    std::set<std::string> databases;
    for (const auto &e : zip.Entries()) {
        std::string stem, ext;
        if (NameAllowed(e.name) && SplitName(e.name, stem, ext) && ext == "isd") databases.insert(stem);
    }
    for (const std::string &stem : databases) {
        if (!PutBack(stem, "isd", databases, withDataz)) continue;
        const std::string code = CompanyCodeOf(stem);
        if (code.empty()) {
            survey.otherArchives = true;
            if (const core::ArchiveDef *def = core::ArchiveStandingFor(stem))
                if (def->level == core::ArchiveLevel::Installation) survey.installation.insert(std::string(def->name));
            continue;
        }
        BackupCompany &company = survey.companies[code];
        if (OfCompanyYear(stem)) company.years.insert(stem.substr(0, 4));
        company.archives.push_back(stem);
    }
    if (survey.installation.count("dataz")) survey.listRead = ReadZipCompanyList(zip, survey.listed);
    return survey;
}

RestoreResult RestoreBackup(const std::string &zipPath, const std::string &dataPath, bool withDataz,
                            const RestoreLimits &limits, const Progress &progress, std::vector<std::string> *restored,
                            const std::string &asCode, const StandingMarks *asChecked, const std::string &linksNote,
                            const std::function<void()> &tellMade) {
    // 1. The zip is read and judged; nothing on disk changes. What no backup could hold is refused
    // before any entry is looked at further, so that the judgement is bounded.
    // The count its end record declares first: a zip of more entries than any backup is refused before
    // its directory is read at all.
    if (platform::ZipDeclaredEntries(zipPath) > static_cast<std::int64_t>(limits.entries)) return {kTooLarge, ""};
    platform::ZipReader zip;
    if (!zip.Open(zipPath)) return {kUnreadableZip, ""};
    if (zip.Entries().size() > limits.entries) return {kTooLarge, ""};
    std::set<std::string> seen, databases;   // lower-case names; stems of the .ISD entries
    std::uint64_t total = 0;
    for (const auto &e : zip.Entries()) {
        if (e.folder || e.link || e.encrypted) return {kLinkFolderOrEncrypted, e.name};
        if (!NameAllowed(e.name)) return {kNameNotAllowed, e.name};
        if (!seen.insert(Lower(e.name)).second) return {kNameNotAllowed, e.name};
        if (e.size > limits.perEntry) return {kTooLarge, e.name};
        total += e.size;
        if (total > limits.perZip) return {kTooLarge, e.name};
        std::string stem, ext;
        SplitName(e.name, stem, ext);
        if (ext == "isd") databases.insert(stem);
    }
    // Every entry is judged by what the program writes under its name: a database only of the size its
    // header declares (whole pages, of 512 bytes at least), read before anything of it is written out;
    // the other files no larger than the program writes them (MostBytes), their text judged once unpacked
// (TextAsWritten). A lock file or a description without its
    // archive's database (a kill cut short leaves them) is left out, and so is a log or a BK.DAT of a
    // company year none of whose archives the zip holds, as a whole-folder backup may carry one of a year
    // deleted since; the log and the BK.DAT of no company go with any archive.
    std::vector<Entry> entries;
    std::string fromCode;   // the one company's code, of a backup brought in under another
    for (std::size_t i = 0; i < zip.Entries().size(); ++i) {
        const auto &e = zip.Entries()[i];
        Entry entry{i, e.name, e.name, {}, {}, {}};
        SplitName(e.name, entry.stem, entry.ext);
        if (entry.ext == "isd") {
            std::string header;
            if (!zip.ReadStart(i, 100, header)) return {kUnreadableZip, e.name};
            std::uint64_t declared = 0;
            if (isam::VmxDeclaredSize(header, declared) != isam::kOk || declared != e.size) return {kBadArchive, e.name};
        } else if (e.size > MostBytes(entry, limits)) {
            return {kFileTooLarge, e.name};
        }
        if (!PutBack(entry.stem, entry.ext, databases, withDataz)) continue;
        // Brought in under another code: the files of the one company go there, the log and the BK.DAT
        // of no company stay out (the other folder's), and a file of no company or of a second one refuses
        // the zip.
        if (!asCode.empty()) {
            if (NoCompanyText(entry.stem, entry.ext)) continue;
            const std::string code = CompanyCodeOf(e.name);
            if (code.empty() || (!fromCode.empty() && code != fromCode)) return {kNotOneCompany, e.name};
            fromCode = code;
            entry.target = UnderCode(e.name, asCode);
            SplitName(entry.target, entry.stem, entry.ext);
        }
        entries.push_back(entry);
    }
    // A zip that holds no archive to put back is no backup of ours (an empty zip, for one).
    if (std::none_of(entries.begin(), entries.end(), [](const Entry &e) { return e.ext == "isd"; }))
        return {kNoArchives, ""};
    struct statvfs vfs {};
    if (::statvfs(dataPath.c_str(), &vfs) == 0 &&
        static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize < total) {
        RestoreResult result{kTooLarge, ""};
        result.noRoom = true;
        return result;
    }

    // From here on every file of ours in the data folder is named by the restore's id.
    const core::WorkOwner owner(dataPath, kTempPrefix);
    if (!owner.Held()) return {SwapFailure(errno), ""};

    // 2. Every entry into a new file of ours; each database checked as the archive its name stands for.
    // What of them stays when a removal fails goes at the next start (by the restore's id).
    FileOps ops(limits.fileOp);
    // Whether every entry's file is gone.
    auto removeTemps = [&] {
        bool removed = true;
        for (const auto &e : entries)
            if (!e.temp.empty() && !ops.Unlink(e.temp)) removed = false;
        return removed;
    };
    // A refusal or failure before the swap: the entries' files go, and one that stays is told.
    auto failed = [&](int code, const std::string &entry, bool noRoom = false) {
        RestoreResult result{code, entry};
        result.leftBehind = !removeTemps();
        result.noRoom = noRoom;
        return result;
    };
    const std::string tempBase = dataPath + kTempPrefix + owner.Id() + "-";
    std::uint64_t done = 0;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        Entry &e = entries[n];
        const std::string temp = tempBase + std::to_string(n) + (e.ext == "isd" ? ".ISD" : "");
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return failed(SwapFailure(errno), e.name);
        e.temp = temp;
        const bool database = e.ext == "isd";
        auto extracted = zip.ExtractTo(e.index, fd, database ? limits.perEntry : MostBytes(e, limits));
        int cause = errno;
        if (extracted == platform::ZipReader::Extract::Ok && !ops.Sync(fd)) {
            extracted = platform::ZipReader::Extract::WriteFailed;
            cause = errno;
        }
        ::close(fd);
        if (extracted != platform::ZipReader::Extract::Ok) {
            using Extract = platform::ZipReader::Extract;
            if (extracted == Extract::TooBig && !database) return failed(kFileTooLarge, e.name);
            if (extracted == Extract::WriteFailed && NoRoom(cause)) return failed(kTooLarge, e.name, true);
            if (extracted == Extract::TooBig) return failed(kTooLarge, e.name);
            return failed(extracted == Extract::Failed ? kUnreadableZip : kSwapFailed, e.name);
        }
        if (!database && !TextAsWritten(temp, e)) return failed(kNotText, e.name);
        if (database &&
            core::CheckArchiveFile(tempBase + std::to_string(n), core::ArchiveStandingFor(e.stem)) != isam::kOk) {
            ::unlink((temp + "-journal").c_str());
            return failed(kBadArchive, e.name);
        }
        // A year's control record put back is linked with no year beside it: it comes from another moment
        // than they do. Its fresh marks land with the swap, or not at all; a next year whose control
        // record cannot be read refuses the restore, since whether it was carried from it is not known.
        if (std::string code, year; database && ControlOfYear(e.stem) && core::CompanyOfArchive(e.stem, code, year)) {
            const std::string next = core::CompanyYearPath(core::YearFrom(year, 1), code, "ct", dataPath);
            int nextUnread = 0;
            const int freshened = core::FreshenCarriedMarks(tempBase + std::to_string(n), next, nextUnread);
            ::unlink((tempBase + std::to_string(n) + ".ISF").c_str());
            if (freshened != isam::kOk) {
                ::unlink((temp + "-journal").c_str());
                if (nextUnread != 0) {
                    RestoreResult result = failed(kControlUnread, next.substr(dataPath.size()));
                    result.status = nextUnread;
                    return result;
                }
                return failed(freshened == isam::kDiskFull ? kTooLarge : kSwapFailed, e.name,
                              freshened == isam::kDiskFull);
            }
        }
        done += zip.Entries()[e.index].size;
        if (progress && !progress(total ? static_cast<int>(done * 90 / total) : 90)) return failed(kSwapFailed, "");
    }

    // 3. Exclusive access to every set to be replaced.
    std::vector<std::string> sets;
    for (const auto &e : entries)
        if (IsArchiveExt(e.ext)) sets.push_back(dataPath + e.stem);
    std::int32_t hold = 0;
    if (isam::VmxHoldExclusive(sets, hold) != isam::kOk) return failed(kArchivesInUse, "");
    struct Release {
        std::int32_t hold;
        bool held = true;
        void operator()() {
            if (held) isam::VmxReleaseExclusive(hold);
            held = false;
        }
        ~Release() { (*this)(); }
    } release{hold};
    // Held, they change no more: each stands as the caller's last check found it, or nothing is replaced.
    if (asChecked) {
        std::vector<std::string> stems;
        for (const auto &e : entries)
            if (e.ext == "isd") stems.push_back(e.stem);
        if (const std::string changed = FirstChanged(*asChecked, NoteStanding(dataPath, stems)); !changed.empty())
            return failed(kChangedMeanwhile, changed);
    }

    // 4. The safety copy of the companies archive; what stops it is named: its copy open at another
    // workstation (or the companies archive kept busy there), or no room left.
    if (isam::VmxExists(dataPath + "dataz")) {
        const int copied = isam::VmxCopy(dataPath + "dataz", dataPath + "tmpdataz");
        if (copied == isam::kInUse) return failed(kSwapInUse, "tmpdataz");
        if (copied == isam::kBusy || copied == isam::kTurnGivenUp) return failed(kSwapInUse, "dataz");
        if (copied != isam::kOk) return failed(copied == isam::kDiskFull ? kSwapNoRoom : kSwapFailed, "");
    }

    // 5. The swap, noted first so that a crash in its middle is rolled back at the next start.
    std::map<std::string, std::string> onDisk;   // lower-case name -> name as on disk
    for (const auto &name : FolderFiles(dataPath)) onDisk[Lower(name)] = name;
    // Links are replaced, never written through: they are found as well.
    if (DIR *d = ::opendir(dataPath.c_str())) {
        while (dirent *de = ::readdir(d)) {
            struct stat st {};
            const std::string name = de->d_name;
            if (::lstat((dataPath + name).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) onDisk[Lower(name)] = name;
        }
        ::closedir(d);
    }
    std::vector<SwapStep> steps;
    int asides = 0;
    bool leftBehind = false;   // a file of the restore that could not be removed
    const std::string asideBase = dataPath + kAsidePrefix + owner.Id() + "-";
    for (const auto &e : entries) {
        const auto found = onDisk.find(Lower(e.target));
        // The lock file of a set stays in place: it holds the set while it is swapped.
        if (e.ext == "isf" && found != onDisk.end()) {
            struct stat st {};
            if (::lstat((dataPath + found->second).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                if (!ops.Unlink(e.temp)) leftBehind = true;
                continue;
            }
        }
        const std::string target = dataPath + (found != onDisk.end() ? found->second : e.target);
        if (e.ext == "isd") {
            const std::string journal = target + "-journal";
            if (Exists(journal)) steps.push_back({"", journal, asideBase + std::to_string(asides++)});
        }
        steps.push_back({e.temp, target, found != onDisk.end() ? asideBase + std::to_string(asides++) : ""});
    }
    // The note is on the disk, under its name, before the first rename; it names the links the swap ends,
    // so that whoever tells the restore made tells them.
    const std::string note = dataPath + kTempPrefix + owner.Id() + core::kRestoreNoteSuffix;
    const std::string made = dataPath + kTempPrefix + owner.Id() + kMadeSuffix;
    if (!WriteNote(note, steps, linksNote, ops)) {
        const int cause = errno;
        const bool noteGone = ops.Unlink(note + ".new");
        RestoreResult result = failed(SwapFailure(cause), "");
        result.leftBehind = result.leftBehind || leftBehind || !noteGone;
        return result;
    }
    bool ok = ops.SyncFolder(dataPath);
    for (std::size_t i = 0; ok && i < steps.size(); ++i) {
        const SwapStep &s = steps[i];
        if (!s.aside.empty()) ok = ops.Rename(s.target, s.aside);
        if (ok && !s.temp.empty()) ok = ops.Rename(s.temp, s.target);
    }
    // Done once the new names are on the disk and the note is the note of the restore made (its last
    // rename); on any failure before that the swap is rolled back, and the note goes only once the folder
    // is wholly the old one again, its new names on the disk. While the note stands the folder is closed
    // (core::RestoreUnsettled): a rollback that stops, or a note that cannot be removed, leaves the swap to
    // the next start, which finishes it one way or the other as the folder shows. The note's last rename is
    // on the disk before any other file of the restore goes; when it cannot be made sure of, they all stay
    // for the next start.
    ok = ok && ops.SyncFolder(dataPath) && ops.Rename(note, made);
    if (!ok) {
        const int cause = errno;
        if (!RollBack(steps, ops) || !ops.SyncFolder(dataPath) || !ops.Unlink(note)) return {kSwapUnfinished, ""};
        if (!ops.SyncFolder(dataPath)) return {SwapFailure(cause), "", true};
        RestoreResult result = failed(SwapFailure(cause), "");
        result.leftBehind = result.leftBehind || leftBehind;
        return result;
    }
    if (limits.afterSwap) limits.afterSwap();
    // The files moved aside are no longer needed; one that stays is removed at the next start.
    RestoreResult result{kRestored, "", leftBehind};
    if (ops.SyncFolder(dataPath)) {
        for (const auto &s : steps)
            if (!s.aside.empty() && !ops.Unlink(s.aside)) result.leftBehind = true;
    } else {
        result.leftBehind = true;   // every file moved aside stays
    }
    release();
    for (const auto &e : entries)
        if (restored && e.ext == "isd") restored->push_back(e.stem);
    if (progress) progress(100);
    // It is told made while its lock keeps its note of the restore made from any start; only then is that
    // note forgotten, whatever else stays, so that a restore cut short before its words were all told is
    // told by the next start, and one told is never told again.
    if (tellMade) tellMade();
    if (!core::ForgetNote(made, [&ops](const std::string &path) { return ops.Unlink(path); })) result.leftBehind = true;
    return result;
}

RestoreRecovery RecoverInterruptedRestore(const std::string &dataPath, const RestoreTeller &tell) {
    // A swap the restore cut short is finished first, as its note and the folder show; while its sets are
    // open elsewhere, or a rename fails, a later start does it, and everything of that restore is kept
    // until then. A restore made is told (by `tell`, before its files go) with the links it ended.
    RestoreRecovery told;
    core::SettleWorksLeftBehind(dataPath, kTempPrefix, {kTempPrefix, kAsidePrefix}, [&](const std::string &id) {
        const std::string base = dataPath + kTempPrefix + id;
        const std::string note = base + core::kRestoreNoteSuffix, made = base + kMadeSuffix;
        RestoreRecovery one;
        bool keep = false;
        if (Exists(note)) {
            switch (SettleNote(note, made, dataPath, keep)) {
            case Settled::Pending: ++told.pending; return false;
            case Settled::RolledBack: one.rolledBack = 1; break;
            case Settled::Completed: one.completed = 1; break;
            }
        }
        // A note of the restore made that was not forgotten: made by the swap completed now, or by the
        // restore itself before it was cut short, before its words were all told.
        bool tellsMade = false;
        std::string links = NoteLinks(made, tellsMade);
        if (tellsMade && !one.completed) one.made = 1;
        // The release before named the pairs in a links note of their own, beside the note of its swap:
        // whatever became of that swap, it tells the pairs whose link no longer holds (none where no link
        // ended).
        if (bool read = false; links.empty()) links = ReadFile(base + kLinksNoteSuffix, read);
        if (!links.empty()) one.linksNotes.push_back(std::move(links));
        const bool tells = one.rolledBack || one.completed || one.made || !one.linksNotes.empty();
        if (tells && tell && !tell(one)) return false;
        core::ForgetNote(made);
        told.rolledBack += one.rolledBack;
        told.completed += one.completed;
        told.made += one.made;
        told.linksNotes.insert(told.linksNotes.end(), one.linksNotes.begin(), one.linksNotes.end());
        return !keep;
    });
    return told;
}

void RemoveBackupLeftovers(const std::string &folder) {
    core::SettleWorksLeftBehind(folder, kBackupTempPrefix, {kBackupTempPrefix}, {});
}

RestoreRecovery RemoveLeftovers(const std::string &dataPath, const RestoreTeller &tell) {
    const RestoreRecovery told = RecoverInterruptedRestore(dataPath, tell);
    RemoveBackupLeftovers(dataPath);
    SettleNotedBackupFolders(dataPath);
    isam::VmxRemoveWorkFiles(dataPath);
    isam::VmxSettleJournals(dataPath);
    return told;
}

bool LinksLine(const std::string &line, std::string &links) {
    if (line.rfind(kNoteLinksWord, 0) != 0) return false;
    links += line.substr(std::strlen(kNoteLinksWord)) + "\n";
    return true;
}

std::string RestoreFailureText(const RestoreResult &result) {
    switch (result.code) {
    case kUnreadableZip: return "Il file indicato non è un file di backup leggibile";
    case kNameNotAllowed: return "Il backup contiene un nome di file non ammesso: " + result.entry;
    case kLinkFolderOrEncrypted: return "Il backup contiene un collegamento, una cartella o un file cifrato: " + result.entry;
    case kTooLarge: return "Il backup è troppo grande o manca lo spazio su disco: " + result.entry;
    case kBadArchive: return "Il backup contiene un archivio non valido: " + result.entry;
    case kArchivesInUse: return "Gli archivi sono in uso da un'altra postazione";
    case kSwapFailed: return "Errore durante la sostituzione: gli archivi sono rimasti come prima";
    case kNoArchives: return "Il backup non contiene archivi da ripristinare";
    case kNotOneCompany: return "Il backup non contiene gli archivi di una sola azienda";
    case kSwapInUse:
        return "Errore durante la sostituzione: l'archivio " + result.entry +
               " è in uso da un'altra postazione; gli archivi sono rimasti come prima";
    case kSwapNoRoom:
        return "Errore durante la sostituzione: spazio su disco insufficiente; gli archivi sono rimasti come prima";
    case kSwapUnfinished:
        return "Errore durante la sostituzione: il ripristino sarà concluso al prossimo avvio del programma; "
               "chiudere il programma e avviarlo di nuovo";
    case kFileTooLarge: return "Il backup contiene un file di dimensioni non ammesse: " + result.entry;
    case kNotText: return "Il backup contiene un file che non è di testo: " + result.entry;
    case kChangedMeanwhile:
        return "L'archivio " + result.entry + " è stato modificato nel frattempo da un'altra postazione; gli archivi "
               "sono rimasti come prima";
    default: return "";
    }
}

}  // namespace maintenance
