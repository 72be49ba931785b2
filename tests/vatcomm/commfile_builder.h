// Communication files built byte by byte: records of 1,897 characters, "A", CR and LF, with texts laid
// at 1-based positions and elements of 24 characters from position 90.
#pragma once

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>

namespace testsupport {

class CommRecord {
public:
    explicit CommRecord(char type) : bytes_(1897, ' ') { bytes_[0] = type; bytes_ += "A"; }
    // A record from a line as it stands (text laid past its end lengthens it).
    explicit CommRecord(const std::string &line) : bytes_(line) {}

    // Lays `text` at 1-based `position`.
    CommRecord &at(std::size_t position, const std::string &text) {
        if (bytes_.size() < position - 1 + text.size()) bytes_.resize(position - 1 + text.size(), ' ');
        bytes_.replace(position - 1, text.size(), text);
        return *this;
    }
    // Appends an element: code of 8 characters, value left-aligned (text) or right-aligned (numbers).
    CommRecord &element(const std::string &code, const std::string &value, bool right = false) {
        const std::string padded = right ? std::string(16 - value.size(), ' ') + value
                                         : value + std::string(16 - value.size(), ' ');
        at(90 + 24 * elements_++, code + padded);
        return *this;
    }
    CommRecord &number(const std::string &code, const std::string &value) { return element(code, value, true); }

    std::string line() const { return bytes_; }              // without its line end
    std::string bytes() const { return bytes_ + "\r\n"; }    // the 1,900 bytes of the file

private:
    std::string bytes_;
    int elements_ = 0;
};

// Record A of a file of this program.
inline CommRecord RecordA(const std::string &supplier = "RSSMRA80A01H501U") {
    CommRecord a('A');
    a.at(16, "NSP00").at(21, "01").at(23, supplier).at(522, "00000000").at(530, "F10");
    return a;
}

inline CommRecord HeaderOf(char type, const std::string &module, const std::string &code = "RSSMRA80A01H501U") {
    CommRecord r(type);
    r.at(2, code).at(18, module);
    return r;
}

// Record B of an ordinary communication of a person with invoices issued only, for 2013.
inline CommRecord RecordB() {
    CommRecord b = HeaderOf('B', "00000001");
    b.at(90, "10").at(92, "0").at(93, std::string(23, '0')).at(116, "01000").at(121, "1000000").at(128, "01");
    b.at(130, "01234567897").at(141, "691000").at(147, "0612345678").at(171, "rossi@example.it");
    b.at(221, "ROSSI").at(245, "MARIO").at(265, "M").at(266, "00000000").at(274, "ROMA").at(314, "RM");
    b.at(376, "2013").at(382, std::string(16, ' ')).at(398, "00").at(400, "0000000000000000");
    b.at(461, "00000000").at(571, std::string(16, ' ')).at(587, "00000").at(592, "0").at(594, "00000000");
    return b;
}

// One FE row: VAT number, registration date 15/03/2013, number 42, taxable 1234, VAT 271.
inline CommRecord RecordFE() {
    CommRecord d = HeaderOf('D', "00000001");
    d.element("FE001001", "01234567897").number("FE001008", "15032013").element("FE001009", "42");
    d.number("FE001010", "1234").number("FE001011", "271");
    return d;
}

inline CommRecord RecordE() {
    CommRecord e = HeaderOf('E', "00000001");
    e.number("TA004001", "1");
    return e;
}

// Writes the records, each with its CR LF, into `path`.
inline void WriteCommFile(const std::string &path, std::initializer_list<std::string> lines) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string &line : lines) file << line;
}

// The reference communication: A, B, one FE record, E, Z.
inline void WriteReferenceFile(const std::string &path) {
    WriteCommFile(path, {RecordA().bytes(), RecordB().bytes(), RecordFE().bytes(), RecordE().bytes(),
                         CommRecord('Z').at(16, "000000001").bytes()});
}

}  // namespace testsupport
