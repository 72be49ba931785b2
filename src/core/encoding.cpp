/*
 * Converts text between UTF-8 and Windows-1252 and raises the case of Windows-1252 bytes. Both
 * directions and the character test share the table kHigh, since only bytes 0x80 to 0x9F can
 * differ from the Unicode number of their character.
 */
#include "core/encoding.h"

#include "isam/utf8.h"

namespace core {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string Utf8ToCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 110 two, 1110 three, 11110 four. A stray
        // continuation byte counts as one and ends as '?'.
        int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is taken byte by byte, so the loop below does
        // not read past it.
        if (i + static_cast<std::size_t>(len) > s.size()) len = 1;
        // For "€" (E2 82 AC) the mask 0x0F leaves 2, and two steps of six bits give 0x20AC, found
        // at kHigh[0] and so written as 0x80.
        char32_t cp = len == 1 ? b0 : (b0 & (0x7F >> len));
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += static_cast<std::size_t>(len);
        if (len == 1 && b0 >= 0x80) {
            out += '?';   // not UTF-8
        } else if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
        } else if (cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0) {
            out += static_cast<char>(cp);   // an undefined byte, read as itself, goes back as itself
        } else {
            // A character not in the table stays '?', U+0080 included: its byte already stands for
            // "€".
            char byte = '?';
            for (int k = 0; k < 32; ++k)
                if (kHigh[k] == cp && cp != 0) byte = static_cast<char>(0x80 + k);
            out += byte;
        }
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else if (b < 0xA0) isam::AppendUtf8(out, kHigh[b - 0x80] ? kHigh[b - 0x80] : b);
        else isam::AppendUtf8(out, b);
    }
    return out;
}

bool IsCp1252Character(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x80 || b >= 0xA0 || kHigh[b - 0x80] != 0;
}

std::string UpperCaseCp1252(std::string_view bytes) {
    std::string out(bytes);
    for (char &c : out) {
        const auto b = static_cast<unsigned char>(c);
        // Capitals lie 0x20 below; 0xF7 is the division sign and would turn into the
        // multiplication sign 0xD7.
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) c = static_cast<char>(b - 0x20);
        else if (b == 0x9A || b == 0x9C || b == 0x9E) c = static_cast<char>(b - 0x10);   // š œ ž
        else if (b == 0xFF) c = static_cast<char>(0x9F);                                 // ÿ
    }
    return out;
}

}  // namespace core
