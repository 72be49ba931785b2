// What a commit cut short leaves beside the archives, settled: a hot journal is rolled back (SQLite does
// it when a connection first reads the database), a journal that no transaction owns any more is
// removed, and a super-journal that no commit needs any more goes.
//
// Every archive of the program, and every journal and super-journal of its commits, lies in the one data
// folder; the workstations sharing it reach it by paths of their own, and a super-journal lists its
// journals by its writer's paths. So a super-journal, and every journal and database it lists, is looked
// for by its file name in the folder where the super-journal lies, never at a path written into it, and
// a name that is not of the program's shape there is not followed: nothing outside the folder is ever
// opened, locked, read or removed (the file layer, sharedfolder.cpp, holds SQLite's own playback to the
// same rule).
//
// A journal belongs to a transaction under way only while its writer holds the database's write lock:
// once this process holds that lock itself (after SQLite rolled back whatever journal was hot), a journal
// still standing is stale. A commit over several databases takes the write lock (SQLite's RESERVED, then
// PENDING and EXCLUSIVE) of each of them before it creates its super-journal, and holds them until the
// super-journal is gone and its journals with it. So once this process holds the write lock of each
// database a super-journal lists, in the super-journal's folder (after rolling back the journals that
// still named it, which removes it when the last one goes), a super-journal still standing belongs to no
// commit, and goes. One that lists nothing yet (its writer created it and was killed before writing in
// it, or is writing in it this moment) goes once no database of the folder is held for writing by anyone
// and no journal of the folder names it. One that lists a database not found in the folder, or a name
// not of the program's shape, is left as it is.
//
// A journal whose super-journal stands in the journal's folder is never removed as stale: it goes with
// its super-journal.
#include "isam/internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <vector>

namespace isam::detail {

namespace {

// A database held with its write lock, on a connection of its own, so that no other process writes it.
class HeldDatabase {
public:
    HeldDatabase() = default;
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;
    ~HeldDatabase() {
        if (!db_) return;
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }

    // Takes the write lock of the database at `isdPath`; `wait`: as long as any write of the library
    // waits for another process, else not at all. A hot journal is rolled back on the way.
    int Hold(const std::string &isdPath, bool wait) {
        if (int rc = OpenConnection(isdPath, SQLITE_OPEN_READWRITE, db_); rc != SQLITE_OK) return StatusOf(rc);
        if (wait) return ExecReleasingReads(db_, "BEGIN IMMEDIATE");
        return StatusOf(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    }

    // Removes the journal of the held database when one still stands: no transaction owns it. One whose
    // super-journal stands stays with it.
    bool RemoveStaleJournal() {
        const char *journal = sqlite3_filename_journal(sqlite3_db_filename(db_, "main"));
        struct stat st {};
        if (!journal || ::lstat(journal, &st) != 0) return false;
        const std::string super = NameOf(SuperJournalNamedBy(journal));
        if (IsSuperJournalName(super) && StandsAsFile(FolderOf(journal) + super)) return false;
        ::unlink(journal);
        return true;
    }

    sqlite3 *db() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

const char kJournalSuffix[] = "-journal";
constexpr std::size_t kJournalSuffixLength = sizeof kJournalSuffix - 1;

std::uint32_t BigEndian32(const unsigned char *bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The names of the files in `dir` (ends with '/', or is empty for the working folder) that `wanted` takes.
template <typename Wanted>
std::vector<std::string> NamesIn(const std::string &dir, Wanted wanted) {
    std::vector<std::string> names;
    if (DIR *d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (dirent *e = ::readdir(d))
            if (wanted(std::string(e->d_name))) names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

std::string FolderWithSlash(const std::string &folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// Whether a database of the folder `dir` is held for writing (its RESERVED lock or more), by another
// process or by a connection of this one; true also when one cannot be looked at.
bool ADatabaseIsWritten(const std::string &dir) {
    for (const std::string &name : NamesIn(dir, [](const std::string &n) {
             return n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".ISD") == 0;
         })) {
        if (!StandsAsFile(dir + name)) continue;
        sqlite3 *db = nullptr;
        if (OpenConnection(dir + name, SQLITE_OPEN_READONLY, db) != SQLITE_OK) return true;
        sqlite3_file *file = nullptr;
        int reserved = 1;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods)
            file->pMethods->xCheckReservedLock(file, &reserved);
        sqlite3_close_v2(db);
        if (reserved) return true;
    }
    return false;
}

}  // namespace

bool ReadListedJournals(const std::string &superJournal, std::vector<std::string> &names) {
    names.clear();
    const int fd = ::open(superJournal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    std::string content;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    if (n < 0) return false;
    // Each name is ended by a zero byte; a name not ended yet is being written.
    std::size_t from = 0;
    for (std::size_t end; (end = content.find('\0', from)) != std::string::npos; from = end + 1) {
        if (end == from) continue;
        const std::string name = NameOf(content.substr(from, end - from));
        if (!IsJournalName(name)) return false;
        names.push_back(name);
    }
    return true;
}

bool NamedByAJournal(const std::string &superJournal) {
    const std::string dir = FolderOf(superJournal), name = NameOf(superJournal);
    const auto journals = NamesIn(dir, IsJournalName);
    return std::any_of(journals.begin(), journals.end(),
                       [&](const std::string &journal) { return NameOf(SuperJournalNamedBy(dir + journal)) == name; });
}

bool IsSuperJournalName(const std::string &name) {
    const auto mark = name.rfind("-mj");
    if (mark == std::string::npos || mark < 5 || strncasecmp(name.c_str() + mark - 4, ".ISD", 4) != 0) return false;
    const std::string digits = name.substr(mark + 3);
    return digits.size() >= 8 && std::all_of(digits.begin(), digits.end(),
                                             [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool IsJournalName(const std::string &name) {
    return name.size() > 4 + kJournalSuffixLength &&
           strcasecmp(name.c_str() + name.size() - 4 - kJournalSuffixLength, ".ISD-journal") == 0;
}

std::string SuperJournalNamedBy(const std::string &journal) {
    // A journal ends with the super-journal's name, its length and checksum (4 bytes each, the most
    // significant first) and the journal's magic; a name whose checksum (the sum of its bytes, each
    // signed) does not add up is none, and SQLite takes the journal for one of a single database.
    static const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    std::string name;
    struct stat st {};
    unsigned char tail[16];
    if (::fstat(fd, &st) == 0 && st.st_size >= 16 && ::pread(fd, tail, 16, st.st_size - 16) == 16 &&
        std::memcmp(tail + 8, kMagic, 8) == 0) {
        const std::uint32_t length = BigEndian32(tail);
        std::uint32_t sum = BigEndian32(tail + 4);
        const auto longest = static_cast<std::uint32_t>(sqlite3_vfs_find(nullptr)->mxPathname);
        if (length > 0 && length <= longest && static_cast<off_t>(length) <= st.st_size - 16) {
            name.resize(length);
            if (::pread(fd, name.data(), length, st.st_size - 16 - length) != static_cast<ssize_t>(length)) name.clear();
            for (const char c : name) sum -= static_cast<std::uint32_t>(static_cast<signed char>(c));
            if (sum != 0) name.clear();
            // SQLite takes the name as far as its first zero byte.
            name.resize(std::strlen(name.c_str()));
        }
    }
    ::close(fd);
    return name;
}

bool ChangeCounter(sqlite3 *db, const char *schema, std::uint32_t &counter) {
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    unsigned char bytes[4] = {};
    if (file->pMethods->xRead(file, bytes, 4, 24) != SQLITE_OK) return false;
    counter = BigEndian32(bytes);
    return true;
}

bool JournalOpen(sqlite3 *db, const char *schema) {
    sqlite3_file *journal = nullptr;
    return sqlite3_file_control(db, schema, SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal &&
           journal->pMethods;
}

int SettleDatabase(const std::string &isdPath, std::uint32_t *counter, bool *staleJournal) {
    HeldDatabase held;
    if (int st = held.Hold(isdPath, true); st != kOk) return st;
    const bool stale = held.RemoveStaleJournal();
    if (staleJournal) *staleJournal = stale;
    if (counter && !ChangeCounter(held.db(), "main", *counter)) return kStorageError;
    return kOk;
}

void SettleSuperJournals(const std::string &folder, bool wait) {
    const std::string dir = FolderWithSlash(folder);
    for (const std::string &name : NamesIn(dir, IsSuperJournalName)) {
        const std::string superJournal = dir + name;
        std::vector<std::string> journals;
        if (!StandsAsFile(superJournal) || !ReadListedJournals(superJournal, journals)) continue;
        if (journals.empty()) {
            // Its writer takes the write lock of every database of its commit before creating it, and
            // holds them until it is gone: with none held, it has no writer, and no journal names it yet.
            if (ADatabaseIsWritten(dir) || !StandsAsFile(superJournal) || NamedByAJournal(superJournal)) continue;
            ::unlink(superJournal.c_str());
            continue;
        }
        std::vector<std::unique_ptr<HeldDatabase>> held;
        bool all = true;
        for (const std::string &journal : std::set<std::string>(journals.begin(), journals.end())) {
            // A database not found in the folder is no proof that the commit is over.
            const std::string database = dir + journal.substr(0, journal.size() - kJournalSuffixLength);
            held.push_back(std::make_unique<HeldDatabase>());
            if (!StandsAsFile(database) || held.back()->Hold(database, wait) != kOk) {
                all = false;
                break;
            }
        }
        if (!all) continue;
        // No commit needs it: it goes first, and the journals that still name it (none is hot) with it.
        ::unlink(superJournal.c_str());
        for (auto &database : held) database->RemoveStaleJournal();
    }
}

void SettleJournalsOf(const std::string &folder, bool wait) {
    const std::string dir = FolderWithSlash(folder);
    const std::vector<std::string> journals = NamesIn(dir, IsJournalName);
    // The super-journals first: rolling back the journals that name one removes it with the last.
    SettleSuperJournals(dir, wait);
    for (const std::string &journal : journals) {
        const std::string database = dir + journal.substr(0, journal.size() - kJournalSuffixLength);
        if (!FileExists(database)) continue;
        HeldDatabase held;
        if (held.Hold(database, wait) == kOk) held.RemoveStaleJournal();
    }
}

}  // namespace isam::detail

namespace isam {

void VmxSettleJournals(const std::string &folder) {
    detail::Guarded([&] {
        detail::SettleJournalsOf(folder, false);
        return kOk;
    });
}

}  // namespace isam
