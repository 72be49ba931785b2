// Archives taken in from elsewhere, and the files the library writes: the check that a database is an
// archive exactly as this library writes one, and new archives placed whole through work files of ours
// that a process cut short leaves to be removed.
#include "isam/faults.h"
#include "isam/internal.h"
#include "isam/workfile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace isam::detail {

namespace {

// The work file of a creation or a copy: the archive's database name, this mark, then the id of the
// work (the process number, "x" and a random number in hex).
const std::string kWorkMark = ".ISD.new";

// The objects of a database's schema, each as its type, name, table and statement, in one order.
bool SchemaOf(sqlite3 *db, std::vector<std::string> &objects) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name", -1, &s,
                           nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string object;
        for (int i = 0; i < 4; ++i)
            object.append(sqlite3_column_type(s, i) == SQLITE_NULL ? std::string("\x01") : ColumnText(s, i)).push_back('\0');
        objects.push_back(std::move(object));
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

// Whether the archive's schema is exactly the one this library creates for its layout: the same tables
// with the same columns, types and constraints, the same indexes, and nothing else (no trigger, view,
// other index or table). Compared with the schema SQLite keeps for the library's own statements.
bool SchemaAsCreated(const Archive &a) {
    std::vector<std::string> found, created;
    if (!SchemaOf(a.db, found)) return false;
    sqlite3 *db = nullptr;
    if (OpenConnection(":memory:", SQLITE_OPEN_READWRITE, db) != SQLITE_OK) return false;
    const std::string sql = SchemaSql(a.spec, a.keyLength);
    const bool made = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK && SchemaOf(db, created);
    sqlite3_close_v2(db);
    return made && found == created;
}

// The next place in the order of writing of an archive written before that place was kept in its meta
// table: after its highest record, as the first write takes it. False when no room is left.
bool NextAfterRecords(const Archive &a, std::int64_t &next) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(a.db, "SELECT coalesce(max(seq), 0) FROM records", -1, &s, nullptr) != SQLITE_OK)
        return false;
    const bool read = sqlite3_step(s) == SQLITE_ROW;
    const std::int64_t last = read ? sqlite3_column_int64(s, 0) : kLastSeq;
    sqlite3_finalize(s);
    next = last + (last < kLastSeq ? 1 : 0);
    return read && last < kLastSeq;
}

// Whether the meta table holds exactly what the library writes: the format, the key length and the
// layout as they were read, and the next place in the order of writing, given back in `next`. An
// archive written before that place was kept has none, and takes it after its highest record.
bool MetaAsWritten(const Archive &a, std::int64_t &next) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(a.db, "SELECT name, value, typeof(name)='text' AND typeof(value)='text' FROM meta", -1, &s,
                           nullptr) != SQLITE_OK)
        return false;
    std::map<std::string, std::string> meta;
    bool texts = true;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        texts = texts && sqlite3_column_int(s, 2) == 1;
        meta[ColumnText(s, 0)] = ColumnText(s, 1);
    }
    sqlite3_finalize(s);
    const bool kept = meta.count("next_seq") == 1;
    if (rc != SQLITE_DONE || !texts || meta.size() != (kept ? 4u : 3u) ||
        meta["format"] != std::to_string(kFormatVersion) || meta["key_length"] != std::to_string(a.keyLength) ||
        meta["field_spec"] != a.specText)
        return false;
    if (!kept) return NextAfterRecords(a, next);
    const std::string &text = meta["next_seq"];
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, next);
    return error == std::errc() && stop == end && !text.empty() && text[0] >= '1' && text[0] <= '9';
}

// Whether every record reads back whole: each value of its field's kind and fitting it, the primary key
// within its length, each key column holding the key computed from the record; and the order of
// writing, from 1, before `next`, which leaves room for another record.
bool RecordsWhole(Archive &a, std::int64_t next) {
    std::string sql = "SELECT " + ColumnList(a.spec);
    for (const auto &[n, def] : a.indexes)
        if (n != 0) sql += "," + def.column;
    sql += ",kpk,seq FROM records";
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(a.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return false;
    const int keys = static_cast<int>(a.spec.fields.size()) + 1;   // the first key column
    bool whole = next <= kLastSeq;
    int rc = SQLITE_DONE;
    std::string pk;
    Record r;
    while (whole && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        whole = ReadRow(s, a, pk, r) && ShapeMatches(a.spec, r) && CutToLength(pk, a.keyLength) == pk &&
                !NormaliseKey(pk, a.keyLength).empty();
        int col = keys;
        for (const auto &[n, def] : a.indexes) {
            if (!whole) break;
            const std::string key = NormaliseKey(IndexText(def, r, pk, a.spec), def.keyLength);
            const int at = n == 0 ? keys + static_cast<int>(a.indexes.size()) - 1 : col++;
            whole = sqlite3_column_type(s, at) == SQLITE_TEXT && ColumnText(s, at) == key;
        }
        const std::int64_t seq = sqlite3_column_int64(s, keys + static_cast<int>(a.indexes.size()));
        whole = whole && seq >= 1 && seq < next;
    }
    sqlite3_finalize(s);
    return whole && rc == SQLITE_DONE;
}

// Whether the database file of the connection has a header this library can write under and the size
// that header declares (VmxDeclaredSize). Read through SQLite's own descriptor, within a read
// transaction: a descriptor of ours, once closed, would drop the process's locks on the file.
bool FileAsDeclared(sqlite3 *db) {
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    char header[100];
    sqlite3_int64 size = 0;
    std::uint64_t declared = 0;
    return file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK &&
           file->pMethods->xFileSize(file, &size) == SQLITE_OK &&
           VmxDeclaredSize(std::string_view(header, sizeof header), declared) == kOk && size >= 0 &&
           static_cast<std::uint64_t>(size) == declared;
}

// Whether the file open at `fd` is the one standing at `path` (not a link).
bool StandsAt(int fd, const std::string &path) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

bool WriteWhole(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether `name` is a work file of a creation or a copy (or the journal an older creation left beside
// one); the name of the work file in `work`.
bool IsWorkFile(const std::string &name, std::string &work) {
    const auto mark = name.find(kWorkMark);
    if (mark == std::string::npos || mark == 0) return false;
    work = name;
    if (work.size() > 8 && work.compare(work.size() - 8, 8, "-journal") == 0) work.resize(work.size() - 8);
    const std::string id = work.substr(mark + kWorkMark.size());
    return !id.empty() && id.find_first_not_of("0123456789abcdefx") == std::string::npos;
}

}  // namespace

bool IntegrityOk(sqlite3 *db) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) return false;
    const bool ok = sqlite3_step(s) == SQLITE_ROW && ColumnText(s, 0) == "ok";
    sqlite3_finalize(s);
    return ok;
}

bool ArchiveSound(Archive &a) {
    // One read transaction holds the file as it is while it is judged: its first read takes it (and
    // rolls back what a writer cut short), and no other process commits meanwhile.
    if (sqlite3_exec(a.db, "BEGIN; SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (!sqlite3_get_autocommit(a.db)) sqlite3_exec(a.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    std::int64_t next = 0;
    const bool sound = FileAsDeclared(a.db) && IntegrityOk(a.db) && SchemaAsCreated(a) && MetaAsWritten(a, next) &&
                       RecordsWhole(a, next);
    sqlite3_exec(a.db, "COMMIT", nullptr, nullptr, nullptr);
    return sound;
}

int OpenLockFile(const std::string &path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != ELOOP) return fd;
        ::unlink(path.c_str());   // a link standing at the name goes, never followed
    }
    return -1;
}

namespace {

// The mark of the PlacingMark made last; 0 when none lives.
std::uint64_t &PlacingMarked() {
    static std::uint64_t mark = 0;
    return mark;
}

// Where the mark of a placing work lies in a database header: the user version and the application id,
// each four bytes, most significant first.
constexpr std::size_t kMarkHigh = 60, kMarkLow = 68, kMarkEnd = 72;

// The identity of the file that statx finds with these arguments; false when it finds none.
bool IdentityOf(int dirFd, const char *path, int flags, FileIdentity &identity) {
    struct statx stx {};
    if (::statx(dirFd, path, flags, STATX_INO | STATX_BTIME, &stx) != 0) return false;
    identity = FileIdentity{};
    identity.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    if (const std::uint64_t seen = faults::DeviceSeen(); seen != 0) identity.device = seen;
    identity.inode = stx.stx_ino;
    if (stx.stx_mask & STATX_BTIME) {
        identity.bornSec = stx.stx_btime.tv_sec;
        identity.bornNsec = stx.stx_btime.tv_nsec;
    }
    return true;
}

// The image `image` of a database carrying the mark `mark` in its header.
std::string Marked(const std::string &image, std::uint64_t mark) {
    std::string marked = image;
    if (marked.size() < kMarkEnd) return marked;
    for (int i = 0; i < 4; ++i) {
        marked[kMarkHigh + i] = static_cast<char>(mark >> (56 - 8 * i));
        marked[kMarkLow + i] = static_cast<char>(mark >> (24 - 8 * i));
    }
    return marked;
}

}  // namespace

int PlaceNewArchive(const std::string &base, const std::string &image, const std::string &description) {
    const std::string isd = base + ".ISD";
    std::string work, id;
    const int fd = CreateWorkFile(base + kWorkMark, "", work, id);
    if (fd < 0) return StatusOfErrno(errno);
    // Marked by the work that places it, if any, before it stands under its name.
    const std::uint64_t mark = PlacingMarked();
    const bool written = !faults::PlacingFails() && WriteWhole(fd, mark != 0 ? Marked(image, mark) : image);
    int st = written && !faults::PlacingFails() && ::fsync(fd) == 0 ? kOk : StatusOfErrno(errno);
    faults::PlacingStep();
    // The archive appears whole or not at all; a concurrent creator finds it taken.
    if (st == kOk && ::link(work.c_str(), isd.c_str()) != 0)
        st = errno == EEXIST ? kAlreadyExists : StatusOfErrno(errno);
    ::unlink(work.c_str());
    ::close(fd);   // held until it is gone
    if (st != kOk) return st;
    faults::PlacingStep();
    const int isf = OpenLockFile(base + ".ISF");
    if (isf < 0) return StatusOfErrno(errno);
    ::close(isf);
    // A description standing there (a link too) is replaced, never written through.
    const std::string ism = base + ".ISM";
    ::unlink(ism.c_str());
    if (description.empty()) return kOk;
    const int out = ::open(ism.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out >= 0) {
        WriteWhole(out, description);
        ::close(out);
    }
    return kOk;
}

}  // namespace isam::detail

namespace isam {

using namespace detail;

PlacingMark::PlacingMark(std::uint64_t mark) : previous_(std::exchange(PlacingMarked(), mark)) {}

PlacingMark::~PlacingMark() { PlacingMarked() = previous_; }

bool VmxMark(const std::string &fileName, std::uint64_t &mark) {
    mark = 0;
    try {
        const std::string isd = FindFile(fileName, ".ISD");
        if (isd.empty()) return false;
        const int fd = ::open(isd.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        unsigned char header[kMarkEnd];
        std::size_t got = 0;
        ssize_t n = 0;
        while (got < sizeof header && ((n = ::pread(fd, header + got, sizeof header - got, got)) > 0 ||
                                       (n < 0 && errno == EINTR)))
            if (n > 0) got += static_cast<std::size_t>(n);
        ::close(fd);
        if (n < 0) return false;
        // A file shorter than a header, or not a database, carries no mark.
        if (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) return true;
        for (int i = 0; i < 4; ++i) mark = mark << 8 | header[kMarkHigh + i];
        for (int i = 0; i < 4; ++i) mark = mark << 8 | header[kMarkLow + i];
        return true;
    } catch (...) {
        return false;
    }
}

bool VmxIdentity(const std::string &fileName, FileIdentity &identity) {
    try {
        const std::string isd = FindFile(fileName, ".ISD");
        return !isd.empty() && IdentityOf(AT_FDCWD, isd.c_str(), AT_SYMLINK_NOFOLLOW, identity);
    } catch (...) {
        return false;
    }
}

int VmxDeclaredSize(std::string_view header, std::uint64_t &size) {
    size = 0;
    if (header.size() < 100) return kNotAnArchive;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(header[at]); };
    const auto number = [&](std::size_t at) {
        return std::uint32_t{byte(at)} << 24 | std::uint32_t{byte(at + 1)} << 16 | std::uint32_t{byte(at + 2)} << 8 |
               std::uint32_t{byte(at + 3)};
    };
    const std::uint32_t sizeField = std::uint32_t{byte(16)} << 8 | byte(17);
    const std::uint32_t pageSize = sizeField == 1 ? 65536 : sizeField;
    const bool versions = byte(18) >= 1 && byte(18) <= 2 && byte(19) >= 1 && byte(19) <= 2;
    const bool expansion = header.substr(72, 20).find_first_not_of('\0') == std::string_view::npos;
    if (header.substr(0, 16) != std::string_view("SQLite format 3\0", 16) || pageSize < 512 ||
        (pageSize & (pageSize - 1)) != 0 || !versions || byte(20) != 0 || byte(21) != 64 || byte(22) != 32 ||
        byte(23) != 32 || !expansion || number(92) != number(24) || number(28) == 0 || number(56) != 1)
        return kNotAnArchive;
    size = std::uint64_t{pageSize} * number(28);
    return kOk;
}

namespace {

// Takes a lock of the whole file at `fd` without waiting. The lock belongs to the open file, not to
// the process: closing another descriptor of the same file in this process leaves it held, and a
// probe from this process meets it as one from elsewhere does.
bool LockWhole(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

}  // namespace

bool LockWholeFile(int fd) { return LockWhole(fd, F_WRLCK); }

WorkFile ProbeWorkFile(const std::string &path, int &fd) {
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return WorkFile::Gone;
        // A link standing at a work name belongs to no work; a file that cannot be read, or not now
        // (no descriptor left), is never taken for one left behind.
        return errno == ELOOP ? WorkFile::LeftBehind : WorkFile::Held;
    }
    // A read lock needs read access only, and it keeps the work from being taken up while its files go.
    if (LockWhole(fd, F_RDLCK) && StandsAt(fd, path)) return WorkFile::LeftBehind;
    ::close(fd);
    fd = -1;
    return WorkFile::Held;
}

int CreateWorkFile(const std::string &prefix, const std::string &suffix, std::string &path, std::string &id) {
    static std::random_device entropy;
    for (int attempt = 0; attempt < 8; ++attempt) {
        char digits[40];
        char *end = std::to_chars(digits, digits + 20, static_cast<long>(::getpid())).ptr;
        *end++ = 'x';
        end = std::to_chars(end, digits + sizeof digits, static_cast<unsigned>(entropy()), 16).ptr;
        id.assign(digits, end);
        path = prefix + id + suffix;
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A clean-up may have taken it for a leftover between its creation and the lock: it counts only
        // while it still stands at its name.
        if (LockWholeFile(fd) && StandsAt(fd, path)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

void VmxRemoveWorkFiles(const std::string &folder) {
    try {
        const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        std::vector<std::string> names;
        if (DIR *d = ::opendir(dir.empty() ? "." : dir.c_str())) {
            while (dirent *e = ::readdir(d)) names.push_back(e->d_name);
            ::closedir(d);
        }
        for (const auto &name : names) {
            std::string work;
            if (!IsWorkFile(name, work)) continue;
            const std::string path = dir + name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) continue;
            if (S_ISLNK(st.st_mode)) {
                ::unlink(path.c_str());   // a link under a work name of ours
                continue;
            }
            if (!S_ISREG(st.st_mode)) continue;
            if (work != name) {
                // The journal of an older creation's work file goes once that file is gone.
                if (::lstat((dir + work).c_str(), &st) != 0) ::unlink(path.c_str());
                continue;
            }
            // Held: a creation or a copy under way, here or at another workstation, of whatever user.
            int fd = -1;
            if (ProbeWorkFile(path, fd) != WorkFile::LeftBehind || fd < 0) continue;
            ::unlink(path.c_str());
            ::unlink((path + "-journal").c_str());
            ::close(fd);
        }
    } catch (...) {
    }
}

}  // namespace isam
