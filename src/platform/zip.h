// Zip files, without windows: writing one from entries held in memory, and reading one entry by entry
// with what is needed to judge it before anything of it is written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct ZipInput {
    std::string name;    // the entry's name, as stored
    std::string bytes;   // its content
};

// Called while a zip is written or read with the percentage done; false stops the work, which then fails.
using ZipProgress = std::function<bool(int percent)>;

// Writes a new zip file at `path` (an existing file there is replaced) holding `entries`, deflated.
// False when it could not be written whole; a file left half-written is removed, and errno tells what
// the system refused (ENOSPC, EFBIG…), 0 when the failure was none of the system's.
bool WriteZip(const std::string &path, const std::vector<ZipInput> &entries, const ZipProgress &progress);

// The number of entries the end record of the zip file at `path` declares (its zip64 record where there
// is one), read without going through the central directory; -1 when no end record is found.
std::int64_t ZipDeclaredEntries(const std::string &path);

struct ZipEntry {
    std::string name;
    std::uint64_t size = 0;   // the declared inflated size
    bool folder = false;      // a folder entry
    bool link = false;        // a symbolic link
    bool encrypted = false;
};

class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Opens the zip file at `path` for reading; false when it is no readable zip.
    bool Open(const std::string &path);
    const std::vector<ZipEntry> &Entries() const { return entries_; }

    // The first `count` bytes of entry `index` (fewer when it is shorter); false on a damaged entry.
    bool ReadStart(std::size_t index, std::size_t count, std::string &bytes);

    enum class Extract { Ok, TooBig, Failed, WriteFailed };
    // Inflates entry `index` into the open descriptor `fd`, refusing it (TooBig) as soon as it passes
    // its declared size or `limit` bytes; Failed on a damaged entry; WriteFailed when `fd` took no more
    // (errno tells why: no room, for one).
    Extract ExtractTo(std::size_t index, int fd, std::uint64_t limit);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<ZipEntry> entries_;
};

}  // namespace platform
