#include "company/creationnote.h"

#include "company/registry.h"
#include "core/archives.h"
#include "core/restorenote.h"
#include "core/status.h"
#include "core/text.h"
#include "isam/datafile.h"
#include "isam/vmx.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string_view>

namespace company {

namespace {

const char *const kCreationPrefix = ".pivra-creation-";
// The line that ends the list of the archives to make: a note without it was cut short before anything
// was made. The line after it, "#<mark>", gives the mark of the work (sixteen hexadecimal digits), which
// every archive it places carries. A note of the previous release has instead a line for each archive
// placed, "<base> @<identity>" (device, inode and birth of its data file, written before it stood under
// its name); one of the release before that "<base> <size> <seconds> <nanoseconds>", what an archive
// made whole was on the disk.
const char *const kNoteEnd = ".";
const char kMarkSign = '#';
// The sign of a line that a settling adds for an archive of the work that it could not remove.
const char kStuckSign = '!';
// The sign of the line, after the mark, that gives the accounting year a work of a year makes.
const char kYearSign = '=';
const char kIdentityMark = '@';
// The position of the report of a note that could not be written.
constexpr int kNoteWrite = 9989;

// Reports the note's write that failed, by the system's error.
void ReportNoteWrite() {
    auto &s = core::State();
    s.ArchiveStatus = isam::VmxErrnoStatus(errno);
    core::CheckArchiveStatus(core::kOpCreate, "ct", kNoteWrite);
}

// A mark for a new work: random, never 0.
std::uint64_t NewMark() {
    std::random_device random;
    std::uint64_t mark = 0;
    while (mark == 0) mark = std::uint64_t{random()} << 32 | random();
    return mark;
}

std::string MarkText(std::uint64_t mark) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mark));
    return text;
}

// What an archive standing at a noted name is to the work cut short.
enum class Judged { Made, Other, Unknown };

// By the mark of the work: the archive carries it, or another (none, another work's).
Judged ByMark(const std::string &dataPath, const std::string &base, std::uint64_t mark) {
    std::uint64_t carried = 0;
    if (!isam::VmxMark(dataPath + base, carried)) return Judged::Unknown;
    return carried == mark ? Judged::Made : Judged::Other;
}

// What the archive `base` of the data folder was on the disk as a note of the release before the previous
// one noted it once whole: the size and the modification time, to the nanosecond, of its data file; ""
// when it does not stand.
std::string OnDisk(const std::string &dataPath, const std::string &base) {
    if (!isam::VmxExists(dataPath + base)) return {};
    struct stat st {};
    if (::stat(isam::VmxDataFile(dataPath + base).c_str(), &st) != 0) return {};
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
           std::to_string(st.st_mtim.tv_nsec);
}

// The identity written by the previous release, without its mark; false when the text is not whole.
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

// By a note of an earlier release, whose line for the archive is `noted`. An identity is judged without
// its device number, which is the mount's (the workstation that noted it may have mounted the folder
// under another): the same inode number, and the same birth where both tell one. The size and time noted
// once whole are compared as they were.
Judged ByPlacedLine(const std::string &dataPath, const std::string &base, const std::string &noted) {
    if (noted.empty() || noted[0] != kIdentityMark) return OnDisk(dataPath, base) == noted ? Judged::Made : Judged::Other;
    isam::FileIdentity then, now;
    if (!ParseIdentity(std::string_view(noted).substr(1), then)) return Judged::Other;
    if (!isam::VmxIdentity(dataPath + base, now)) return Judged::Unknown;
    const auto told = [](const isam::FileIdentity &identity) { return identity.bornSec != 0 || identity.bornNsec != 0; };
    const bool born = !told(then) || !told(now) || (then.bornSec == now.bornSec && then.bornNsec == now.bornNsec);
    return now.inode == then.inode && born ? Judged::Made : Judged::Other;
}

// Removes the archives named, each by the library's kill (which refuses one open elsewhere); false when
// one stays. Those refused otherwise than for being open elsewhere (a share that denies their deletion, a
// read-only file), which no later start removes by itself, go into `stuck` when it is given.
bool Remove(const std::string &dataPath, const std::vector<std::string> &archives,
            std::vector<std::string> *stuck = nullptr) {
    bool removed = true;
    for (const std::string &base : archives) {
        const int status = isam::VmxKill(dataPath + base);
        if (status == isam::kOk) continue;
        removed = false;
        if (stuck && status != isam::kInUse) stuck->push_back(base);
    }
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

// What a work cut short wrote of what it made: its mark, or (a note of an earlier release) a line for
// each archive placed.
struct Made {
    std::uint64_t mark = 0;
    std::map<std::string, std::string> placed;
};

// Of the archives a work cut short noted, those that stand and are what it made, into `remove`; false
// when one stands that cannot be judged now (its data file unreadable), which goes into `unread` when it
// is given.
bool MadeByTheWork(const std::string &dataPath, const std::vector<std::string> &noted, const Made &made,
                   std::vector<std::string> &remove, std::vector<std::string> *unread = nullptr) {
    bool judged = true;
    for (const std::string &base : noted) {
        if (!isam::VmxExists(dataPath + base)) continue;
        Judged what = Judged::Other;
        if (made.mark != 0) what = ByMark(dataPath, base, made.mark);
        else if (const auto line = made.placed.find(base); line != made.placed.end())
            what = ByPlacedLine(dataPath, base, line->second);
        if (what == Judged::Made) remove.push_back(base);
        if (what == Judged::Unknown && unread) unread->push_back(base);
        judged = judged && what != Judged::Unknown;
    }
    return judged;
}

// A note as its work wrote it: the code, the archives it noted (of the code, in the data folder), what it
// wrote of what it made, and the archives of it that a start could not remove (lines "!<base>", added by
// the settling).
struct Note {
    std::string code;
    std::string year;   // a work of a listed company's year: the year; else ""
    std::vector<std::string> noted;
    Made made;
    std::set<std::string> stuck;
};

// Reads the note at `path`; false when it names nothing that may stand (cut short while it was written,
// or of no slot's code).
bool ReadNote(const std::string &path, Note &note) {
    const std::vector<std::string> lines = NoteLines(path);
    const auto end = std::find(lines.begin(), lines.end(), kNoteEnd);
    if (lines.size() < 2 || end == lines.end()) return false;
    note.code = lines.front();
    const auto &keys = SlotKeys();
    if (std::find(keys.begin(), keys.end(), note.code) == keys.end()) return false;
    // Only archives of the code, in the data folder.
    const auto ofTheCode = [&](const std::string &base) {
        std::string ofCode, year;
        return base.find('/') == std::string::npos && core::CompanyOfArchive(base, ofCode, year) && ofCode == note.code;
    };
    std::copy_if(lines.begin() + 1, end, std::back_inserter(note.noted), ofTheCode);
    for (auto line = end + 1; line != lines.end(); ++line) {
        if (!line->empty() && line->front() == kMarkSign) {
            const char *const text = line->data() + 1, *const stop = line->data() + line->size();
            std::uint64_t mark = 0;
            const auto [at, error] = std::from_chars(text, stop, mark, 16);
            if (error == std::errc() && at == stop) note.made.mark = mark;
            continue;
        }
        if (!line->empty() && line->front() == kYearSign) {
            note.year = line->substr(1);
            continue;
        }
        if (!line->empty() && line->front() == kStuckSign) {
            if (ofTheCode(line->substr(1))) note.stuck.insert(line->substr(1));
            continue;
        }
        const auto space = line->find(' ');
        if (space != std::string::npos) note.made.placed[line->substr(0, space)] = line->substr(space + 1);
    }
    return true;
}

// Whether the work of `note` was whole, so that what it made is books: the company's name written in its
// slot `slot` (last of a new company's work), or the year's control archive standing as the work's with
// its record (last of a year's work).
bool WorkWhole(const std::string &dataPath, const Note &note, const core::CompanyRecord &slot) {
    if (note.year.empty()) return !slot.Name.empty();
    const std::string ct = core::CompanyYearPath(note.year, note.code, "ct", "");
    if (ByMark(dataPath, ct, note.made.mark) != Judged::Made) return false;
    std::int32_t handle = 0;
    if (core::ArchiveOpen(dataPath + ct, handle) != 0) return false;
    core::CompanyYearRecord record;
    const bool whole = core::ArchiveGet(handle, 0, isam::kReadKey, "1", record) == 0;
    core::ArchiveClose(handle);
    return whole;
}

// Adds to the note at `path` the archives of `stuck` that it does not name as such yet, so that a restore
// refused meanwhile names them; a note that cannot be written to keeps the refusal's words general.
void NoteStuck(const std::string &path, const Note &note, const std::vector<std::string> &stuck) {
    std::string text;
    for (const std::string &base : stuck)
        if (!note.stuck.count(base)) text += kStuckSign + base + "\n";
    if (text.empty()) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

// Settles the creation whose note is at `path`, read into `note`; false keeps it for a later start. The
// archives of the work that stay because their removal was refused, or their data file cannot be read, go
// into `stuck`, and are added to the note.
bool SettleCreation(const std::string &dataPath, const std::string &path, Note &note, std::vector<std::string> &stuck) {
    // Cut short while the note was written: nothing was made.
    if (!ReadNote(path, note)) return true;
    // Under the slot's lock, taken without waiting: a road that writes under the code now keeps the note
    // for later.
    std::int32_t registry = 0;
    if (core::ArchiveOpen(dataPath + "dataz", registry) != 0) return false;
    bool settled = false;
    if (core::ArchiveLock(registry, note.code) == isam::kOk) {
        core::CompanyRecord slot;
        if (core::ArchiveGet(registry, 0, isam::kReadKey, note.code, slot) == 0) {
            // Each archive judged the work's goes; the note stays while one stands that cannot be judged.
            std::vector<std::string> remove;
            const bool whole = WorkWhole(dataPath, note, slot);
            const bool judged = whole || MadeByTheWork(dataPath, note.noted, note.made, remove, &stuck);
            settled = whole || (Remove(dataPath, remove, &stuck) && judged);
        }
        core::ArchiveUnlock(registry, note.code);
    }
    core::ArchiveClose(registry);
    if (!settled) NoteStuck(path, note, stuck);
    return settled;
}

// The notes standing in the data folder `dataPath`: each one's path, and whether its work is under way
// (its note held, here or at another workstation).
std::vector<std::pair<std::string, bool>> NotesIn(const std::string &dataPath) {
    std::vector<std::pair<std::string, bool>> notes;
    DIR *d = ::opendir(dataPath.empty() ? "." : dataPath.c_str());
    if (!d) return notes;
    const std::string prefix = kCreationPrefix;
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(prefix, 0) == 0) notes.emplace_back(dataPath + name, core::WorkUnderWay(dataPath + name));
    }
    ::closedir(d);
    return notes;
}

// The codes of the notes of new companies' works standing in the data folder `dataPath`; with
// `underWayOnly`, of those held.
std::set<std::string> NotedCodes(const std::string &dataPath, bool underWayOnly) {
    std::set<std::string> codes;
    for (const auto &[path, underWay] : NotesIn(dataPath)) {
        if (underWayOnly && !underWay) continue;
        // A note not written yet names nothing: nothing of its creation stands yet.
        const std::vector<std::string> lines = NoteLines(path);
        if (lines.empty() || lines.front().empty()) continue;
        Note note;
        if (ReadNote(path, note) && !note.year.empty()) continue;
        codes.insert(lines.front());
    }
    return codes;
}

// The files of the archives `bases` in the data folder, as on disk (found without regard to case), each
// archive's data file first.
std::vector<std::string> FilesOfArchives(const std::string &dataPath, const std::vector<std::string> &bases) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataPath, error), end; !error && it != end; it.increment(error))
        found.push_back(it->path().filename().string());
    std::vector<std::string> files;
    for (const std::string &base : bases)
        for (const char *ext : {".ISD", ".ISF", ".ISM"})
            for (const std::string &name : found)
                if (core::UpperCase(name) == core::UpperCase(base) + ext) files.push_back(name);
    return files;
}

}  // namespace

CreationNote::CreationNote(const std::string &code, const std::vector<std::string> &archives, const std::string &year)
    : owner_(core::State().DataPath, kCreationPrefix), mark_(NewMark()) {
    const std::string &dataPath = core::State().DataPath;
    std::string text = code + "\n";
    for (const std::string &base : archives) {
        if (isam::VmxExists(dataPath + base)) continue;
        made_.push_back(base);
        text += base + "\n";
    }
    text += std::string(kNoteEnd) + "\n" + kMarkSign + MarkText(mark_) + "\n";
    if (!year.empty()) text += kYearSign + year + "\n";
    // On the disk, under its name, before the first archive is made.
    written_ = owner_.Note(text);
    if (!written_) {
        ReportNoteWrite();
        return;
    }
    marking_.emplace(mark_);
}

namespace {

const char *NotRemovable(bool one) { return one ? "non può essere rimosso" : "non possono essere rimossi"; }
const char *ReadOnly(bool one) { return one ? "il file è di sola lettura" : "i file sono di sola lettura"; }

}  // namespace

bool CreationNote::Undo() { return Undo(nullptr); }

bool CreationNote::Undo(std::vector<std::string> *stuck) {
    if (!written_) return true;
    marking_.reset();
    const std::string &dataPath = core::State().DataPath;
    std::vector<std::string> made;
    const bool judged = MadeByTheWork(dataPath, made_, Made{mark_, {}}, made);
    if (Remove(dataPath, made, stuck) && judged) return true;
    owner_.LeaveBehind();
    return false;
}

std::string CreationNote::UndoTold(bool *removed) {
    std::vector<std::string> stuck;
    const bool gone = Undo(&stuck);
    if (removed) *removed = gone;
    if (gone) return "e gli archivi creati sono stati rimossi.";
    if (stuck.empty()) return "e gli archivi creati saranno rimossi al prossimo avvio del programma.";
    const std::vector<std::string> files = FilesOfArchives(core::State().DataPath, stuck);
    const bool one = files.size() == 1;
    return std::string(one ? "e il file creato " : "e i file creati ") + core::ListText(files) + " " +
           NotRemovable(one) + ": la cartella condivisa non ne permette la cancellazione, o " + ReadOnly(one) + ". " +
           StuckLeftoversRemedy(files) + ".";
}

std::set<std::string> YearsNoted(const std::string &dataPath) {
    std::set<std::string> years;
    for (const auto &[path, underWay] : NotesIn(dataPath)) {
        Note note;
        if (ReadNote(path, note) && !note.year.empty()) years.insert(note.year + note.code);
    }
    return years;
}

std::set<std::string> CodesBeingCreated(const std::string &dataPath) { return NotedCodes(dataPath, true); }

std::set<std::string> CodesNoted(const std::string &dataPath) { return NotedCodes(dataPath, false); }

std::vector<StuckLeftovers> SettleCreationsCutShort(const std::string &dataPath) {
    std::vector<StuckLeftovers> stuck;
    if (core::RestoreNotesIn(dataPath) != core::RestoreNotes::None) return stuck;
    core::SettleWorksLeftBehind(dataPath, kCreationPrefix, {kCreationPrefix}, [&](const std::string &id) {
        Note note;
        std::vector<std::string> archives;
        const bool settled = SettleCreation(dataPath, dataPath + kCreationPrefix + id + ".lock", note, archives);
        if (!archives.empty()) stuck.push_back({note.code, note.year, FilesOfArchives(dataPath, archives)});
        return settled;
    });
    return stuck;
}

std::vector<std::string> StuckLeftoversOf(const std::string &dataPath, const std::string &code) {
    std::vector<std::string> archives;
    for (const auto &[path, underWay] : NotesIn(dataPath)) {
        Note note;
        if (underWay || !ReadNote(path, note) || note.code != code) continue;
        for (const std::string &base : note.stuck)
            if (isam::VmxExists(dataPath + base)) archives.push_back(base);
    }
    return FilesOfArchives(dataPath, archives);
}

std::string LeftFilesText(const std::vector<std::string> &files) {
    const bool one = files.size() == 1;
    return std::string(one ? "il file " : "i file ") + core::ListText(files) + " che ha lasciato " + NotRemovable(one);
}

std::string StuckLeftoversRemedy(const std::vector<std::string> &files) {
    const bool one = files.size() == 1;
    return std::string(one ? "Togliere al file" : "Togliere ai file") +
           " la sola lettura, o chiedere a chi gestisce la cartella condivisa il permesso di " +
           (one ? "cancellarlo" : "cancellarli") + ", e avviare di nuovo il programma, che " +
           (one ? "lo rimuove" : "li rimuove");
}

std::string StuckLeftoversText(const StuckLeftovers &stuck) {
    const bool one = stuck.files.size() == 1;
    // A year's work: its company stays listed, and no restore is held back by it.
    const std::string work = stuck.year.empty() ? "da una creazione di archivi interrotta con il codice azienda " +
                                                      stuck.code + " (nuova azienda o duplicazione)"
                                                : "da un'apertura interrotta degli archivi dell'anno " + stuck.year +
                                                      " con il codice azienda " + stuck.code;
    const std::string until = stuck.year.empty()
                                  ? " Fino ad allora nessun ripristino scrive archivi con il codice azienda " + stuck.code + "."
                                  : " Fino ad allora l'anno " + stuck.year + " non può essere aperto.";
    return std::string(one ? "Il file " : "I file ") + core::ListText(stuck.files) +
           (one ? ", rimasto" : ", rimasti") + " nella cartella dei dati " + work + ", " + NotRemovable(one) +
           ": la cartella condivisa non ne permette la cancellazione o la lettura, o " + ReadOnly(one) + ". " +
           StuckLeftoversRemedy(stuck.files) + "." + until;
}

WorksArchives ArchivesOfWorks(const std::string &dataPath, std::int32_t registry) {
    WorksArchives works;
    for (const auto &[path, underWay] : NotesIn(dataPath)) {
        Note note;
        if (!ReadNote(path, note)) continue;
        // A work listed last (the code carries a name, or the year's record stands): what it made is books.
        core::CompanyRecord slot;
        core::ArchiveGet(registry, 0, isam::kReadKey, note.code, slot);
        if (WorkWhole(dataPath, note, slot)) continue;
        std::vector<std::string> made;
        MadeByTheWork(dataPath, note.noted, note.made, made);
        if (made.empty()) continue;
        // A year of a listed company not yet whole is left out as no books, its company listed all the same.
        if (note.year.empty()) (underWay ? works.underWay : works.cutShort).insert(note.code);
        works.archives.insert(made.begin(), made.end());
    }
    return works;
}

}  // namespace company
