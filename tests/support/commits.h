// How many times an archive has been committed to disk. SQLite counts every transaction that changed a
// database file in the file's own header (the file change counter: four bytes, most significant first,
// at offset 24), and each commit of the archive library is one such transaction with its synchronous
// writes (journal mode DELETE). The count is read from the file, without any hook in the program; the
// tests and the benchmarks share it.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

// `dataFile`: the archive's .ISD file (ArchiveDataFile finds it).
inline std::uint32_t CommitCount(const std::string &dataFile) {
    std::ifstream file(dataFile, std::ios::binary);
    unsigned char header[28] = {};
    if (!file.read(reinterpret_cast<char *>(header), sizeof header)) return 0;
    return std::uint32_t{header[24]} << 24 | std::uint32_t{header[25]} << 16 | std::uint32_t{header[26]} << 8 |
           std::uint32_t{header[27]};
}

}  // namespace testsupport
