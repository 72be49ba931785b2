#include "office/keptpages.h"

#include "core/archives.h"
#include "core/restorenote.h"
#include "office/agenda.h"

#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace office {

namespace {

constexpr const char *kAgendaArchive = "gg";
constexpr const char *kNotesArchive = "nn";
constexpr std::string_view kKeptMark = ".ISD.kept-";
// The first of the file's fields: what the file is.
constexpr std::string_view kFileMark = "pivra-pagina-1";

bool KnownArchive(const std::string &archive) { return archive == kAgendaArchive || archive == kNotesArchive; }

bool SyncFolder(const std::string &folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The fields of a kept page's file, each ended by a NUL byte; nothing when the file is not one.
std::optional<KeptPage> ReadKeptFile(const std::string &file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t end; (end = bytes.find('\0', from)) != std::string::npos; from = end + 1)
        fields.push_back(bytes.substr(from, end - from));
    if (from != bytes.size() || fields.size() != 5 || fields[0] != kFileMark || !KnownArchive(fields[1]) ||
        fields[2].empty())
        return std::nullopt;
    return KeptPage{fields[1], fields[2], fields[3], fields[4]};
}

// The page as the user names it.
std::string PageName(const KeptPage &page) {
    if (page.archive == kAgendaArchive) {
        std::int32_t day = 0;
        const char *digits = page.key.data();
        const auto read = std::from_chars(digits, digits + std::min<std::size_t>(8, page.key.size()), day);
        if (read.ec == std::errc() && read.ptr == digits + 8 && day >= kFirstAgendaDay && day <= kLastAgendaDay)
            return "Agenda: " + DayText(day);
        return "Agenda";
    }
    if (page.key.size() == 4 && page.key[0] == '1')
        return "Notebook: scheda " + std::to_string(page.key[1] - '0' + 1) + ", pagina " +
               std::to_string((page.key[2] - '0') * 10 + page.key[3] - '0');
    if (page.key.size() == 4 && page.key[0] == '2') return "Notecards: n. " + std::to_string(page.key[1] - '0' + 1);
    return "Notebook";
}

// Writes the page into its archive: true once it is there (or, for the agenda's empty page, when the day
// has no page stored to empty).
bool WriteIn(const std::string &dataPath, const KeptPage &page) {
    std::int32_t handle = 0;
    if (core::ArchiveOpen(dataPath + page.archive, handle) != 0) return false;
    int status = 0;
    if (page.archive == kAgendaArchive) {
        core::AgendaRecord stored;
        const bool nothing = page.text.empty() && core::ArchiveGet(handle, 0, isam::kReadKey, page.key, stored) == 1;
        if (!nothing) status = core::ArchivePutAtOnce(handle, page.key, core::AgendaRecord{page.text, page.rich},
                                                      isam::kPutWrite);
    } else {
        core::NoteRecord note;
        note.PageRtf = page.rich;
        status = core::ArchivePutAtOnce(handle, page.key, note, isam::kPutWrite);
    }
    core::ArchiveClose(handle);
    return status == 0;
}

// The kept pages' files of the folder, the oldest first.
std::vector<std::string> KeptFiles(const std::string &dataPath) {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(dataPath, error)) {
        const std::string name = entry.path().filename().string();
        // "<archive>.ISD.kept-<process>-<n>"; a file still being written has a suffix of its own.
        const auto mark = name.find(kKeptMark);
        if (mark == std::string::npos || !KnownArchive(name.substr(0, mark)) ||
            name.find_first_not_of("0123456789-", mark + kKeptMark.size()) != std::string::npos)
            continue;
        std::error_code timeError;
        found.emplace_back(entry.last_write_time(timeError), entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> files;
    for (auto &[time, file] : found) files.push_back(std::move(file));
    return files;
}

}  // namespace

bool KeepPage(const KeptPage &page) {
    if (!KnownArchive(page.archive)) return false;
    static int kept = 0;
    const std::string file = core::ArchivePath(page.archive) + std::string(kKeptMark) + std::to_string(::getpid()) +
                             "-" + std::to_string(++kept);
    std::string bytes;
    for (const std::string_view field : {kFileMark, std::string_view(page.archive), std::string_view(page.key),
                                         std::string_view(page.text), std::string_view(page.rich)}) {
        bytes.append(field);
        bytes.push_back('\0');
    }
    // Written whole under a work name, synced, then named: a file under its name is always whole.
    QSaveFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                                               static_cast<qint64>(bytes.size()) ||
        !out.commit())
        return false;
    SyncFolder(core::FolderOf(file));
    return true;
}

std::vector<KeptPage> KeptPages(const std::string &dataPath) {
    std::vector<KeptPage> pages;
    for (const std::string &file : KeptFiles(dataPath))
        if (auto page = ReadKeptFile(file)) pages.push_back(std::move(*page));
    return pages;
}

KeptPagesWritten WriteKeptPages(const std::string &dataPath) {
    KeptPagesWritten outcome;
    for (const std::string &file : KeptFiles(dataPath)) {
        const std::optional<KeptPage> page = ReadKeptFile(file);
        if (!page) continue;   // not one of ours, or a file the end could not finish: left as it is
        if (!WriteIn(dataPath, *page)) {
            ++outcome.left;
            continue;
        }
        ::unlink(file.c_str());
        outcome.written.push_back(PageName(*page));
    }
    if (!outcome.written.empty()) SyncFolder(dataPath);
    return outcome;
}

}  // namespace office
