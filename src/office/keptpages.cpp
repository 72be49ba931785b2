#include "office/keptpages.h"

#include "core/archives.h"
#include "core/restorenote.h"
#include "core/works.h"
#include "isam/workfile.h"
#include "office/agenda.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace office {

namespace {

constexpr const char *kAgendaArchive = "gg";
constexpr const char *kNotesArchive = "nn";
constexpr std::string_view kKeptMark = ".ISD.kept-";
// The first of the file's fields: what the file is, in the earlier format and in this one.
constexpr std::string_view kFileMarkV1 = "pivra-pagina-1";
constexpr std::string_view kFileMark = "pivra-pagina-2";
// The last field of a whole file of this format.
constexpr std::string_view kEndMark = "fine";
// The key locked in an archive while a start writes its kept pages in.
constexpr const char *kWritingInLock = "~kept";

bool KnownArchive(const std::string &archive) { return archive == kAgendaArchive || archive == kNotesArchive; }

// The bytes of the file at `fd` (which stays open).
std::string ReadAll(int fd) {
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    return in.readAll().toStdString();
}

std::optional<std::int64_t> Number(const std::string &digits) {
    std::int64_t value = 0;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (read.ec != std::errc() || read.ptr != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The fields of a kept page's file, each ended by a NUL byte: the earlier format (mark, archive, key,
// text, rich text) or this one (then what the page held before: "-" not known, "0" no record, "1" its
// text and rich text; the time it was kept; the end mark). Nothing when the bytes are not one whole file.
std::optional<KeptPage> ParseKeptFile(const std::string &bytes) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t end; (end = bytes.find('\0', from)) != std::string::npos; from = end + 1)
        fields.push_back(bytes.substr(from, end - from));
    if (from != bytes.size() || fields.size() < 5 || !KnownArchive(fields[1]) || fields[2].empty())
        return std::nullopt;
    KeptPage page{fields[1], fields[2], fields[3], fields[4], std::nullopt, 0};
    if (fields[0] == kFileMarkV1 && fields.size() == 5) return page;
    if (fields[0] != kFileMark || fields.size() != 10 || fields[9] != kEndMark) return std::nullopt;
    if (fields[5] == "0" || fields[5] == "1") page.before = StoredPage{fields[5] == "1", fields[6], fields[7]};
    else if (fields[5] != "-") return std::nullopt;
    const std::optional<std::int64_t> keptAt = Number(fields[8]);
    if (!keptAt) return std::nullopt;
    page.keptAt = *keptAt;
    return page;
}

// A kept file as read: its page, and what tells the file apart from every other kept file: its name and
// a digest of its whole bytes.
struct KeptFile {
    KeptPage page;
    std::string identity;
};

// A kept file as it stands now, or nothing when the file is gone, is still being written (another
// process holds it), or is not one whole file of ours (left as it is). `held` tells the second.
std::optional<KeptFile> ReadKeptFile(const std::string &file, bool &held) {
    int fd = -1;
    const isam::WorkFile state = isam::ProbeWorkFile(file, fd);
    held = state == isam::WorkFile::Held;
    if (state != isam::WorkFile::LeftBehind || fd < 0) return std::nullopt;
    const std::string bytes = ReadAll(fd);
    ::close(fd);
    std::optional<KeptPage> page = ParseKeptFile(bytes);
    if (!page) return std::nullopt;
    const QByteArray digest = QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                                       QCryptographicHash::Sha256);
    return KeptFile{std::move(*page),
                    std::filesystem::path(file).filename().string() + " " + digest.toHex().toStdString()};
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

// The record of `key` as the archive at `handle` holds it now; nothing when it cannot be read.
std::optional<StoredPage> StoredNow(std::int32_t handle, const std::string &archive, const std::string &key) {
    if (archive == kAgendaArchive) {
        core::AgendaRecord stored;
        const int status = core::ArchiveGet(handle, 0, isam::kReadKey, key, stored);
        return PageRead(status, StoredPage{true, stored.DayText, stored.DayRtf});
    }
    core::NoteRecord note;
    const int status = core::ArchiveGet(handle, 0, isam::kReadKey, key, note);
    return PageRead(status, StoredPage{true, {}, note.PageRtf});
}

// The plain text of a stored page (the notes keep only the rich text).
QString PlainText(const StoredPage &stored) {
    if (!stored.text.empty()) return QString::fromStdString(stored.text);
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(stored.rich));
    return doc.toPlainText();
}

// Whether a stored page has nothing on it: no record, or a text that is empty.
bool Blank(const StoredPage &stored) { return !stored.exists || PlainText(stored).trimmed().isEmpty(); }

// The stored page with the kept page's text added after it, under the line of KeptLine.
StoredPage Joined(const StoredPage &stored, const KeptPage &page) {
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(stored.rich));
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    if (!doc.isEmpty()) cursor.insertBlock();
    cursor.insertText(QString::fromStdString(KeptLine(page.keptAt)));
    cursor.insertBlock();
    cursor.insertFragment(QTextDocumentFragment::fromHtml(QString::fromStdString(page.rich)));
    StoredPage joined{true, {}, doc.toHtml().toStdString()};
    if (page.archive == kAgendaArchive) joined.text = doc.toPlainText().toStdString();
    return joined;
}

// Within the writing-in's transaction (see WriteIn): it lands with the transaction.
int Put(std::int32_t handle, const std::string &archive, const std::string &key, const StoredPage &put,
        int putFlag = isam::kPutWrite) {
    if (archive == kAgendaArchive) return core::ArchivePut(handle, key, core::AgendaRecord{put.text, put.rich}, putFlag);
    core::NoteRecord note;
    note.PageRtf = put.rich;
    return core::ArchivePut(handle, key, note, putFlag);
}

// What became of a kept page: written over its page, added after it, left kept; or written in before, by
// a start that could not remove its file.
enum class WrittenIn { Written, Added, Left, Before };

// Decides and writes, under the archive's write lock: over the stored page when that still holds what the page held
// when it was kept (or, without that, when it has nothing on it); else after it.
WrittenIn Decide(std::int32_t handle, const KeptPage &page) {
    const std::optional<StoredPage> stored = StoredNow(handle, page.archive, page.key);
    if (!stored) return WrittenIn::Left;
    const StoredPage kept{true, page.text, page.rich};
    // The page holds the kept text already: nothing to add.
    if (*stored == kept) return WrittenIn::Written;
    const bool over = page.before ? *stored == *page.before : Blank(*stored);
    if (over) {
        // The agenda's empty page only empties a stored one, as the window writes it.
        if (page.archive == kAgendaArchive && page.text.empty() && !stored->exists) return WrittenIn::Written;
        return Put(handle, page.archive, page.key, kept) == 0 ? WrittenIn::Written : WrittenIn::Left;
    }
    return Put(handle, page.archive, page.key, Joined(*stored, page)) == 0 ? WrittenIn::Added : WrittenIn::Left;
}

// A record no page has, written first and taken out again within the writing-in's transaction.
constexpr const char *kLockMarkKey = "~kept";

// The record, one in each archive, of the kept files written in whose removal is not yet known done: the
// identity of each (ReadKeptFile), a line each. A file's line is put in its write-in's own transaction and
// taken out once the file is removed, so that a start cut short between the two leaves the next start a
// file it knows as written in: it removes it, writing nothing again. No page has its key, which fits
// every archive's key.
constexpr const char *kWrittenInKey = "~wi";

// The lines of that record, each ended by a newline.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        if (end > from) lines.push_back(text.substr(from, end - from));
    return lines;
}

// Writes the page into the open archive, as Decide says, in one transaction that takes the archive's
// write lock before the page is read: a save of another workstation lands wholly before the read (and is
// met as a page changed since) or after the write-in, never between the two. What cannot be written so
// (the lock not had, a write failed) is left, nothing of it written. The same transaction records the
// file `identity` as written in; of a file recorded so, written in by an earlier start, nothing is written
// again.
WrittenIn WriteIn(std::int32_t handle, const KeptPage &page, const std::string &identity) {
    isam::VmxBeginPosting();
    WrittenIn done = WrittenIn::Left;
    if (Put(handle, page.archive, kLockMarkKey, StoredPage{}, isam::kPutAddOnly) == 0) {
        if (const std::optional<StoredPage> record = StoredNow(handle, page.archive, kWrittenInKey)) {
            const std::vector<std::string> lines = Lines(record->rich);
            if (std::find(lines.begin(), lines.end(), identity) != lines.end()) {
                done = WrittenIn::Before;
            } else {
                done = Decide(handle, page);
                if (done != WrittenIn::Left &&
                    Put(handle, page.archive, kWrittenInKey, StoredPage{true, {}, record->rich + identity + "\n"}) != 0)
                    done = WrittenIn::Left;
            }
        }
        if (core::ArchiveDelete(handle, kLockMarkKey) != 0) done = WrittenIn::Left;
    }
    const int status = isam::VmxEndPosting(done != WrittenIn::Left);
    return status == 0 || status == isam::kLandedDiskError ? done : WrittenIn::Left;
}

// Takes out of the record of the files written in the line of the file `identity`, removed now, with
// those of files of the folder that are gone (written in by a start cut short before it took them out).
// What is not taken out now (the archive not had) is taken out by a later start.
void Forget(std::int32_t handle, const std::string &archive, const std::string &identity,
            const std::string &dataPath) {
    const std::optional<StoredPage> record = StoredNow(handle, archive, kWrittenInKey);
    if (!record || !record->exists) return;
    std::string lines;
    for (const std::string &line : Lines(record->rich)) {
        std::error_code error;
        if (line != identity && std::filesystem::exists(std::filesystem::path(dataPath) / line.substr(0, line.find(' ')), error))
            lines += line + "\n";
    }
    if (lines.empty()) core::ArchiveDeleteAtOnce(handle, kWrittenInKey);
    else if (lines != record->rich) core::ArchiveLand(handle, Put(handle, archive, kWrittenInKey, StoredPage{true, {}, lines}));
}

// The archive a kept file belongs to, from its name "<archive>.ISD.kept-<id>"; empty when the name is
// not one of a kept file (a file still being written by an earlier version has a suffix of its own).
std::string ArchiveOfName(const std::string &name) {
    const auto mark = name.find(kKeptMark);
    if (mark == std::string::npos || !KnownArchive(name.substr(0, mark)) || mark + kKeptMark.size() == name.size() ||
        name.find_first_not_of("0123456789abcdefx-", mark + kKeptMark.size()) != std::string::npos)
        return {};
    return name.substr(0, mark);
}

// The kept pages' files of the folder, the oldest first, each with its archive.
std::vector<std::pair<std::string, std::string>> KeptFiles(const std::string &dataPath) {
    std::vector<std::tuple<std::filesystem::file_time_type, std::string, std::string>> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(dataPath, error)) {
        const std::string archive = ArchiveOfName(entry.path().filename().string());
        if (archive.empty()) continue;
        std::error_code timeError;
        found.emplace_back(entry.last_write_time(timeError), entry.path().string(), archive);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::pair<std::string, std::string>> files;
    for (auto &[time, file, archive] : found) files.emplace_back(std::move(file), std::move(archive));
    return files;
}

// Names the page in `pages`, once.
void Name(std::vector<std::string> &pages, const std::string &name) {
    if (std::find(pages.begin(), pages.end(), name) == pages.end()) pages.push_back(name);
}

// The time of a file of the earlier format, which carries none: when it was last written.
std::int64_t FileTime(const std::string &file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
}

}  // namespace

std::optional<StoredPage> PageRead(int status, StoredPage read) {
    if (status == 1) return StoredPage{};
    if (status != 0) return std::nullopt;
    return read;
}

void SeenPages::Saw(const std::string &key, const std::optional<StoredPage> &page) {
    if (page) pages_[key] = *page;
    else pages_.erase(key);
}

std::optional<StoredPage> SeenPages::Held(const std::string &key) const {
    const auto at = pages_.find(key);
    if (at == pages_.end()) return std::nullopt;
    return at->second;
}

std::string KeptLine(std::int64_t keptAt) {
    const QString when = QDateTime::fromSecsSinceEpoch(keptAt).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return "Testo non registrato alla chiusura del programma del " + when.toStdString() + ":";
}

bool KeepPage(KeptPage page) {
    if (!KnownArchive(page.archive)) return false;
    page.keptAt = static_cast<std::int64_t>(std::time(nullptr));
    char keptAt[24];
    const std::string_view at(keptAt, static_cast<std::size_t>(std::to_chars(keptAt, keptAt + sizeof keptAt, page.keptAt).ptr - keptAt));
    const std::string_view before = !page.before ? "-" : page.before->exists ? "1" : "0";
    const StoredPage held = page.before.value_or(StoredPage{});
    std::string bytes;
    for (const std::string_view field : {kFileMark, std::string_view(page.archive), std::string_view(page.key),
                                         std::string_view(page.text), std::string_view(page.rich), before,
                                         std::string_view(held.text), std::string_view(held.rich), at, kEndMark}) {
        bytes.append(field);
        bytes.push_back('\0');
    }
    // Created new under a name of its own and held locked while it is written: a start meets it whole or
    // passes it over.
    std::string file, id;
    const int fd = isam::CreateWorkFile(core::ArchivePath(page.archive) + std::string(kKeptMark), "", file, id);
    if (fd < 0) return false;
    bool written = false;
    {
        QFile out;
        written = out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
                  out.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
                  out.flush() && ::fsync(fd) == 0;
    }
    if (!written) ::unlink(file.c_str());
    ::close(fd);
    if (written) core::SyncFolder(core::FolderOf(file));
    return written;
}

std::vector<KeptPage> KeptPages(const std::string &dataPath) {
    std::vector<KeptPage> pages;
    bool held = false;
    for (const auto &[file, archive] : KeptFiles(dataPath))
        if (auto kept = ReadKeptFile(file, held)) pages.push_back(std::move(kept->page));
    return pages;
}

KeptPagesWritten WriteKeptPages(const std::string &dataPath) {
    KeptPagesWritten outcome;
    std::map<std::string, std::vector<std::string>> byArchive;
    for (const auto &[file, archive] : KeptFiles(dataPath)) byArchive[archive].push_back(file);
    for (const auto &[archive, files] : byArchive) {
        std::int32_t handle = 0;
        const bool open = core::ArchiveOpen(dataPath + archive, handle) == 0;
        // One start at a time writes the archive's kept pages in; another one leaves them to it.
        bool locked = open && core::ArchiveLock(handle, kWritingInLock) == 0;
        const bool unlock = locked;
        for (const std::string &file : files) {
            bool held = false;
            std::optional<KeptFile> kept = ReadKeptFile(file, held);
            if (!kept) {
                // Gone (written in by another start), or not one of ours or not whole: left as it is.
                if (held) Name(outcome.left, archive == kAgendaArchive ? "Agenda" : "Notebook");
                continue;
            }
            KeptPage &page = kept->page;
            if (page.keptAt == 0) page.keptAt = FileTime(file);
            const WrittenIn done = locked ? WriteIn(handle, page, kept->identity) : WrittenIn::Left;
            if (done == WrittenIn::Left) {
                // The archive's next pages would wait or fail alike (and read what this one left unwritten).
                locked = false;
                Name(outcome.left, PageName(page));
                continue;
            }
            // A file that stays (or comes back after a power cut) is known as written in by the next start.
            if ((::unlink(file.c_str()) == 0 || errno == ENOENT) && core::SyncFolder(dataPath))
                Forget(handle, archive, kept->identity, dataPath);
            // The start that wrote a page in names it; a later one that only removes its file does not.
            if (done != WrittenIn::Before) Name(done == WrittenIn::Written ? outcome.written : outcome.added, PageName(page));
        }
        if (unlock) core::ArchiveUnlock(handle, kWritingInLock);
        if (open) core::ArchiveClose(handle);
    }
    return outcome;
}

}  // namespace office
