// What a commit cut short leaves beside the archives, settled: a hot journal is rolled back (SQLite does
// it when a connection first reads the database), a journal that no transaction owns any more is
// removed, and a super-journal that no journal needs any more goes.
//
// A journal belongs to a transaction under way only while its writer holds the database's write lock:
// once this process holds that lock itself (after SQLite rolled back whatever journal was hot), a journal
// still standing is stale. A super-journal is written, while its writer holds the write lock of every
// database its commit spans, before any of their journals names it; once this process holds the write
// lock of each database the super-journal lists (after rolling back the journals that still named it,
// which removes it when the last one goes), a super-journal still standing belongs to no commit. One that
// lists a database this process cannot find at that path, or cannot hold, is never removed: it may be
// another workstation's, written under its own path to the shared folder, for a commit under way.
//
// A journal whose super-journal stands (as written, or by its file name in the journal's folder) is
// never removed as stale: the workstations sharing a folder reach it by paths of their own, and SQLite's
// playback of such a journal (through the library's file layer, sharedfolder.cpp) rolls it back; one
// still standing under the write lock is no hot journal, and goes with its super-journal.
#include "isam/internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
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
        if (const std::string super = SuperJournalNamedBy(journal); !super.empty()) {
            if (FileExists(super) || FileExists(FolderOf(journal) + super.substr(super.rfind('/') + 1))) return false;
        }
        ::unlink(journal);
        return true;
    }

    sqlite3 *db() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

// The journals a super-journal lists, each ended by a zero byte; empty when it cannot be read.
std::vector<std::string> ListedJournals(const std::string &superJournal) {
    std::ifstream in(superJournal, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> journals;
    std::size_t from = 0;
    for (std::size_t end; (end = content.find('\0', from)) != std::string::npos; from = end + 1)
        if (end > from) journals.push_back(content.substr(from, end - from));
    return journals;
}

const char kJournalSuffix[] = "-journal";
constexpr std::size_t kJournalSuffixLength = sizeof kJournalSuffix - 1;

std::uint32_t BigEndian32(const unsigned char *bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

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
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> found;
    if (DIR *d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (dirent *e = ::readdir(d))
            if (IsSuperJournalName(e->d_name)) found.push_back(dir + e->d_name);
        ::closedir(d);
    }
    for (const std::string &superJournal : found) {
        const std::vector<std::string> journals = ListedJournals(superJournal);
        // One that lists nothing may be being written this moment, by a commit whose databases are unknown.
        if (journals.empty()) continue;
        std::vector<std::unique_ptr<HeldDatabase>> held;
        bool all = true;
        for (const std::string &journal : journals) {
            if (journal.size() <= kJournalSuffixLength ||
                journal.compare(journal.size() - kJournalSuffixLength, kJournalSuffixLength, kJournalSuffix) != 0) {
                all = false;
                break;
            }
            // A database not found at the path listed is no proof that the commit is over: the workstations
            // sharing a folder reach it by paths of their own, and the super-journal is its writer's. It is
            // left to that writer (SQLite settles it at the writer's next open of the database).
            const std::string database = journal.substr(0, journal.size() - kJournalSuffixLength);
            if (!FileExists(database)) {
                all = false;
                break;
            }
            held.push_back(std::make_unique<HeldDatabase>());
            if (held.back()->Hold(database, wait) != kOk) {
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
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> databases;
    if (DIR *d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (dirent *e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (IsJournalName(name)) databases.push_back(dir + name.substr(0, name.size() - kJournalSuffixLength));
        }
        ::closedir(d);
    }
    // The super-journals first: rolling back the journals that name one removes it with the last.
    SettleSuperJournals(dir, wait);
    for (const std::string &database : databases) {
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
