// The communication file as the print of the official model reads it: lines of Windows-1252 bytes,
// each record 1,897 characters, "A", CR and LF. Positions are 1-based byte positions of a line
// without its end; a line shorter than a position reads as if it were filled with blanks there.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vatcomm {

// Reads a communication file line by line, as raw bytes.
class CommunicationFileReader {
public:
    explicit CommunicationFileReader(const std::string &path);
    ~CommunicationFileReader();
    CommunicationFileReader(const CommunicationFileReader &) = delete;
    CommunicationFileReader &operator=(const CommunicationFileReader &) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The next line without its CR LF (or LF) into `line`; false at the end of the file. Throws
    // std::runtime_error when the file cannot be read.
    bool ReadLine(std::string &line);
    void Close();

private:
    std::FILE *file_;
};

// The `length` bytes from 1-based `position` of a record line, blank-filled past the line's end.
std::string RecordField(std::string_view line, std::size_t position, std::size_t length);

// Record A of a communication file: "NSP00" at 16-20 and "F10" at 530-532.
bool IsCommunicationHeader(std::string_view line);

}  // namespace vatcomm
