/*
 * Writes and reads zip archives through libzip. WriteZip queues the entries and does the real work
 * in zip_close, during which the callbacks report progress and pass on a stop. ZipReader first
 * lists the entries in Open, and its other methods then take an index into that list and rely on
 * the declared sizes recorded there. ZipDeclaredEntries works apart from libzip, parsing the end
 * of the file itself, so a count is known before the archive's directory is loaded.
 */
#include "platform/zip.h"

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

// Links the two callbacks: OnProgress notes that the caller answered false, and OnCancel hands
// that on to libzip.
struct ProgressState {
    const ZipProgress *progress;
    bool stopped = false;
};

void OnProgress(zip_t *, double done, void *ud) {
    auto *state = static_cast<ProgressState *>(ud);
    // Adding 0.5 rounds to the nearest percent: 0.126 gives 13. An empty progress function stops
    // nothing.
    if (*state->progress && !(*state->progress)(static_cast<int>(done * 100.0 + 0.5))) state->stopped = true;
}

int OnCancel(zip_t *, void *ud) { return static_cast<ProgressState *>(ud)->stopped ? 1 : 0; }

}  // namespace

bool WriteZip(const std::string &path, const std::vector<ZipInput> &entries, const ZipProgress &progress) {
    int error = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return false;
    bool ok = true;
    for (const auto &entry : entries) {
        // The 0 leaves the buffer with its owner and libzip reads it later, in zip_close, so the
        // entries must stay unchanged until then.
        zip_source_t *src = zip_source_buffer(za, entry.bytes.data(), entry.bytes.size(), 0);
        if (!src) {
            ok = false;
            break;
        }
        // Once added, the source belongs to the archive; after a failed add it is still ours and
        // must be freed here. Of two entries with the same name, the later one replaces the
        // earlier.
        const zip_int64_t index = zip_file_add(za, entry.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            ok = false;
            break;
        }
        // The Unix mode sits in the upper 16 bits: a regular file with 0644 is 0x81A4, stored as
        // 0x81A40000.
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
    }
    ProgressState state{&progress};
    int cause = 0;
    if (ok) {
        zip_register_progress_callback_with_state(za, 0.01, OnProgress, nullptr, &state);
        zip_register_cancel_callback_with_state(za, OnCancel, nullptr, &state);
        const bool closed = zip_close(za) == 0;
        // The close can succeed although the caller asked to stop at the last report; the finished
        // file is then removed too.
        if (closed && !state.stopped) return true;
        // A zip that did not close is still open: what the system refused is read from it before it goes.
        if (!closed) {
            zip_error_t *failure = zip_get_error(za);
            if (zip_error_system_type(failure) == ZIP_ET_SYS) cause = zip_error_code_system(failure);
            zip_discard(za);
        }
    } else {
        zip_discard(za);
    }
    std::remove(path.c_str());
    // Set last, because std::remove may change errno itself.
    errno = cause;
    return false;
}

struct ZipReader::Impl {
    zip_t *za = nullptr;
    ~Impl() {
        // Discards instead of closing, since a reader has no changes to write.
        if (za) zip_discard(za);
    }
};

ZipReader::ZipReader() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as the unique_ptr needs for deleting it.
ZipReader::~ZipReader() = default;

bool ZipReader::Open(const std::string &path) {
    entries_.clear();
    struct stat st {};
    // Anything but a regular file is refused before it is opened; opening a pipe, for one, could
    // block.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    int error = 0;
    impl_->za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!impl_->za) return false;
    const zip_int64_t count = zip_get_num_entries(impl_->za, 0);
    if (count < 0) return false;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t zs;
        zip_stat_init(&zs);
        if (zip_stat_index(impl_->za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &zs) != 0) return false;
        ZipEntry e;
        const char *name = zip_get_name(impl_->za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        e.name = name ? name : "";
        // An entry that declares no size counts as 0 bytes, so ExtractTo answers TooBig at its
        // first byte.
        e.size = (zs.valid & ZIP_STAT_SIZE) ? zs.size : 0;
        e.encrypted = (zs.valid & ZIP_STAT_ENCRYPTION_METHOD) && zs.encryption_method != ZIP_EM_NONE;
        e.folder = !e.name.empty() && (e.name.back() == '/' || e.name.back() == '\\');
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(impl_->za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // The upper half is a file mode just for entries made on Unix: 0xA1FF0000 gives
            // 0xA1FF, a symbolic link.
            const mode_t mode = static_cast<mode_t>(attributes >> 16);
            if (S_ISLNK(mode)) e.link = true;
            if (S_ISDIR(mode)) e.folder = true;
        }
        entries_.push_back(std::move(e));
    }
    return true;
}

std::int64_t ZipDeclaredEntries(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    const auto number = [](const std::string &bytes, std::size_t at, int size) {
        std::uint64_t n = 0;
        // Zip numbers are little-endian, so the last byte goes in first: the bytes 02 01 give
        // 0x0102, or 258.
        for (int i = size - 1; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return n;
    };
    const auto readAt = [f](long long at, std::size_t size, std::string &bytes) {
        bytes.assign(size, '\0');
        // A negative offset fails here, which also covers a stored 64-bit offset too large for
        // long long. A short read fails as well.
        return at >= 0 && ::fseeko(f, at, SEEK_SET) == 0 && std::fread(bytes.data(), 1, size, f) == size;
    };
    std::int64_t entries = -1;
    std::string tail;
    ::fseeko(f, 0, SEEK_END);
    const long long size = ::ftello(f);
    // The end record (22 bytes) stands last, before a comment of at most 65535 bytes.
    const long long from = std::max(0LL, size - 22 - 65535);
    if (size >= 22 && readAt(from, static_cast<std::size_t>(size - from), tail)) {
        // Searches backwards from the last place where a whole record fits: in a 22-byte file that
        // is offset 0 alone.
        for (std::size_t at = tail.size() - 22 + 1; at-- > 0;) {
            if (tail.compare(at, 4, "PK\x05\x06") != 0) continue;
            entries = static_cast<std::int64_t>(number(tail, at + 10, 2));
            // A zip64 locator right before it points at the zip64 end record, which holds the count.
            std::string locator, record;
            // 0xFFFF means that the count did not fit in 16 bits. Without a valid zip64 record
            // 65535 stands as the count. The cap at INT64_MAX keeps a huge count from turning
            // negative, which would read as no record found.
            if (entries == 0xFFFF && readAt(from + static_cast<long long>(at) - 20, 20, locator) &&
                locator.compare(0, 4, "PK\x06\x07") == 0 &&
                readAt(static_cast<long long>(number(locator, 8, 8)), 56, record) && record.compare(0, 4, "PK\x06\x06") == 0)
                entries = static_cast<std::int64_t>(std::min<std::uint64_t>(number(record, 32, 8), INT64_MAX));
            break;
        }
    }
    std::fclose(f);
    return entries;
}

bool ZipReader::ReadStart(std::size_t index, std::size_t count, std::string &bytes) {
    bytes.clear();
    if (!impl_->za || index >= entries_.size()) return false;
    zip_file_t *zf = zip_fopen_index(impl_->za, index, 0);
    if (!zf) return false;
    bytes.resize(count);
    std::size_t got = 0;
    bool ok = true;
    while (got < count) {
        const zip_int64_t n = zip_fread(zf, bytes.data() + got, count - got);
        if (n < 0) ok = false;
        // A 0 is the end of the entry and leaves ok true, so a short entry succeeds with fewer
        // bytes.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    zip_fclose(zf);
    bytes.resize(got);
    return ok;
}

ZipReader::Extract ZipReader::ExtractTo(std::size_t index, int fd, std::uint64_t limit) {
    if (!impl_->za || index >= entries_.size()) return Extract::Failed;
    zip_file_t *zf = zip_fopen_index(impl_->za, index, 0);
    if (!zf) return Extract::Failed;
    // The limit is checked on the bytes really inflated, whatever the entry declares.
    const std::uint64_t most = std::min(limit, entries_[index].size);
    std::uint64_t total = 0;
    char buf[65536];
    Extract result = Extract::Ok;
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buf, sizeof buf);
        if (n < 0) {
            result = Extract::Failed;
            break;
        }
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        // Checked before the block is written, so fd receives at most this many bytes. An entry
        // declared as 70000 that inflates to 80000 stops at its second block if the first read
        // filled the buffer, with 65536 bytes already written; the caller has to deal with that
        // remainder.
        if (total > most) {
            result = Extract::TooBig;
            break;
        }
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(n)) {
            const ssize_t w = ::write(fd, buf + done, static_cast<std::size_t>(n) - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                // A write of 0 bytes sets no errno, so it is reported as a full disk. The cause is
                // kept aside because zip_fclose may change errno.
                const int cause = w == 0 ? ENOSPC : errno;
                zip_fclose(zf);
                errno = cause;
                return Extract::WriteFailed;
            }
            done += static_cast<std::size_t>(w);
        }
    }
    zip_fclose(zf);
    // An entry shorter than it declares is damaged, even when libzip reported no error.
    if (result == Extract::Ok && total != entries_[index].size) result = Extract::Failed;
    return result;
}

}  // namespace platform
