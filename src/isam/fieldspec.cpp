// Field layouts, blank records and key normalisation.
#include "isam/utf8.h"
#include "isam/vmx.h"

#include <cctype>
#include <cstdlib>

namespace isam {

namespace {

// Reads a positive decimal number at `pos`; false when there is none.
bool ReadNumber(const std::string &text, std::size_t &pos, int &value) {
    std::size_t start = pos;
    long long v = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        v = v * 10 + (text[pos] - '0');
        // Tested at every digit, so v cannot overflow however long the digits run and the cast to
        // int below is exact. 100000 passes and 100001 does not.
        if (v > 100000) return false;
        ++pos;
    }
    // Zero is refused, which lets the callers use 0 in a field definition to mean that no length
    // was given.
    if (pos == start || v <= 0) return false;
    value = static_cast<int>(v);
    return true;
}

// Expects text to begin at a semicolon. In the example below, the first entry gives number 58 with
// the fields 11 and 1, kept in the order written. Entries are appended to out as they are read, so
// out may be partly filled when this returns false.
bool ParseDerived(const std::string &text, int fieldCount, std::vector<DerivedIndex> &out) {
    // ";58=11+1;60=2+3"
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != ';') return false;
        ++pos;
        DerivedIndex d;
        if (!ReadNumber(text, pos, d.number)) return false;
        if (pos >= text.size() || text[pos] != '=') return false;
        ++pos;
        for (;;) {
            int f = 0;
            // Field numbers count from 1. The upper bound here and ReadNumber's refusal of zero
            // let ParseFieldSpec use f - 1 as a subscript.
            if (!ReadNumber(text, pos, f) || f > fieldCount) return false;
            d.fields.push_back(f);
            if (pos < text.size() && text[pos] == '+') {
                ++pos;
                continue;
            }
            break;
        }
        if (d.number <= fieldCount) return false;   // would shadow a field's own index
        // Each derived number may be given only once.
        for (const auto &other : out)
            if (other.number == d.number) return false;
        out.push_back(std::move(d));
    }
    return true;
}

}  // namespace

// Reads the field list up to the first semicolon, then the derived indexes after it. For example,
// x10$,A12#,% gives a text field with index length 10, an array of 12 doubles and a single Int16.
// The result is built aside, so out is unchanged on failure.
bool ParseFieldSpec(const std::string &text, FieldSpec &out) {
    FieldSpec spec;
    std::size_t end = text.find(';');
    std::string body = text.substr(0, end);
    std::size_t pos = 0;
    while (pos < body.size()) {
        FieldDef f;
        if (body[pos] == 'A') {
            ++pos;
            if (!ReadNumber(body, pos, f.arrayLength)) return false;
        }
        if (pos < body.size() && (body[pos] == 'x' || body[pos] == 'X')) {
            ++pos;
            if (!ReadNumber(body, pos, f.indexLength)) return false;
        }
        // The prefixes may have used up the text, as in A12 with no type sign after it.
        if (pos >= body.size()) return false;
        switch (body[pos]) {
        case '$': f.type = FieldType::Text; break;
        case '#': f.type = FieldType::Double; break;
        case '%': f.type = FieldType::Int16; break;
        case '&': f.type = FieldType::Int32; break;
        default: return false;
        }
        ++pos;
        // Only a single text field can carry an index length; numbers and arrays cannot.
        if (f.indexLength > 0 && (f.type != FieldType::Text || f.arrayLength > 0)) return false;
        spec.fields.push_back(f);
        if (pos < body.size() && body[pos] == ',') {
            ++pos;
            if (pos >= body.size()) return false;   // a trailing comma
        }
    }
    if (spec.fields.empty()) return false;
    if (end != std::string::npos) {
        if (!ParseDerived(text.substr(end), static_cast<int>(spec.fields.size()), spec.derived))
            return false;
        // Runs after all fields are known. Every part of a derived index must itself have an index
        // length: with x10$,# the entry ;3=1 is accepted and ;3=1+2 is refused.
        for (const auto &d : spec.derived)
            for (int f : d.fields)
                if (spec.fields[f - 1].indexLength == 0) return false;
    }
    out = std::move(spec);
    return true;
}

// Makes one value per field, in the order of the layout, each of the type that the field's values
// are held in. An arrayLength of 0 means a single value, otherwise the vector gets exactly that
// many blank elements.
Record BlankRecord(const FieldSpec &spec) {
    Record r;
    r.reserve(spec.fields.size());
    for (const auto &f : spec.fields) {
        const auto n = static_cast<std::size_t>(f.arrayLength);
        switch (f.type) {
        case FieldType::Text:
            if (n) r.emplace_back(std::vector<std::string>(n));
            else r.emplace_back(std::string());
            break;
        case FieldType::Double:
            if (n) r.emplace_back(std::vector<double>(n, 0.0));
            else r.emplace_back(0.0);
            break;
        case FieldType::Int16:
        case FieldType::Int32:
            if (n) r.emplace_back(std::vector<std::int32_t>(n, 0));
            else r.emplace_back(std::int32_t{0});
            break;
        }
    }
    return r;
}

namespace {

// Lower case of the Latin letters of Unicode's first two Latin blocks.
char32_t FoldLetter(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0xC0) return c;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
    if (c < 0x100 || c > 0x17F) return c;
    // These have no partner in the next code point, so the parity rule below would turn them into
    // unrelated letters.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // The lower case of this letter lies in the first block, not beside it.
    if (c == 0x178) return 0xFF;
    // Capital and small letters alternate here, but which of them is even changes between ranges:
    // 0x104 becomes 0x105, while 0x141 becomes 0x142.
    const bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (evenUpper) return (c % 2 == 0) ? c + 1 : c;
    return (c % 2 == 1) ? c + 1 : c;   // 0x139-0x148 and 0x179-0x17E
}

}  // namespace

// Counts code points and not bytes, so a multi-byte letter is never split. Shorter text comes back
// whole, and trailing spaces are kept.
std::string CutToLength(const std::string &text, int length) {
    std::size_t i = 0;
    int count = 0;
    while (i < text.size() && count < length) {
        NextCodePoint(text, i);
        ++count;
    }
    return text.substr(0, i);
}

// Cuts to length code points first and trims trailing spaces after, so a space left at the cut
// goes too: AB CD with length 3 becomes ab. Leading spaces stay, and a key of nothing but spaces
// becomes empty.
std::string NormaliseKey(const std::string &key, int length) {
    std::u32string cps;
    std::size_t i = 0;
    while (i < key.size() && static_cast<int>(cps.size()) < length) cps += NextCodePoint(key, i);
    while (!cps.empty() && cps.back() == U' ') cps.pop_back();
    std::string out;
    out.reserve(cps.size());
    // Folding maps one code point to one, so the key cannot grow past length here.
    for (char32_t c : cps) AppendUtf8(out, FoldLetter(c));
    return out;
}

}  // namespace isam
