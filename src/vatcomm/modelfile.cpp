/*
 * Reads a communication file as raw bytes, one line at a time, and cuts fields out of a line by
 * their 1-based positions. Opening does not throw: a failed open leaves a null handle, which
 * callers see through IsOpen and which makes ReadLine return false.
 */
#include "vatcomm/modelfile.h"

#include <stdexcept>

namespace vatcomm {

CommunicationFileReader::CommunicationFileReader(const std::string &path) : file_(std::fopen(path.c_str(), "rb")) {}

CommunicationFileReader::~CommunicationFileReader() { Close(); }

void CommunicationFileReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool CommunicationFileReader::ReadLine(std::string &line) {
    line.clear();
    if (!file_) return false;
    int c;
    bool any = false;
    while ((c = std::getc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    // getc returns EOF both at the end and on an error; only ferror tells a broken read from a
    // finished file.
    if (std::ferror(file_)) throw std::runtime_error("Errore di lettura del file");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A last line without its line end is a line; the end of the file after a line end is not.
    return any;
}

std::string RecordField(std::string_view line, std::size_t position, std::size_t length) {
    std::string field(length, ' ');
    // Position 0 would wrap around in the subtraction, so it yields blanks, as does a position
    // past the end.
    if (position >= 1 && position - 1 < line.size()) {
        const std::string_view part = line.substr(position - 1, length);
        field.replace(0, part.size(), part);
    }
    return field;
}

bool IsCommunicationHeader(std::string_view line) {
    // substr counts from 0, so 529 is position 530. The size test comes first because substr
    // throws when its start lies past the end.
    return line.size() >= 532 && line.substr(15, 5) == "NSP00" && line.substr(529, 3) == "F10";
}

}  // namespace vatcomm
