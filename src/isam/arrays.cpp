// Array fields are stored as one JSON array per column, so that the sqlite3 tool shows them plainly.
#include "isam/internal.h"
#include "isam/numbers.h"
#include "isam/utf8.h"

#include <cmath>
#include <cstdio>

namespace isam::detail {

namespace {

// Writes the values of an array field as the text of one JSON array and reads such text back.
// EncodeArray picks the element writer by the vector type that the value holds; DecodeArray picks
// an element reader by the field type and hands it to ParseArray, which drives one Parser from
// left to right over the text. Parser's methods share the position i, so each starts where the
// last one stopped, and a false from an element reader abandons the whole array. DecodeArray
// assigns its result only once the entire text has been accepted, so a failed read leaves the
// caller's value as it was.
void AppendJsonString(std::string &out, const std::string &s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void AppendDouble(std::string &out, double d) {
    // JSON has no form for infinity or NaN. Parser::Number reads the null back as 0.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // The shortest text that reads back as the same double, with a period whatever the locale.
    out += DoubleText(d);
}

// Holds the text by reference, so the string must outlive the parser. The position i never passes
// the end of the text.
struct Parser {
    const std::string &s;
    std::size_t i = 0;

    void Skip() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
    }
    // Skips white space first and keeps that advance even when the character is not there; only a
    // match is consumed.
    bool Eat(char c) {
        Skip();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool Hex4(unsigned &v) {
        // Checked up front so that the four reads below stay inside the text.
        if (i + 4 > s.size()) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const int h = Hex(s[i++]);
            if (h < 0) return false;
            v = v * 16 + static_cast<unsigned>(h);
        }
        return true;
    }
    // Appends to out, which the caller passes empty. White space is skipped before the opening
    // quote but kept inside the string. Text that ends before the closing quote gives false.
    bool String(std::string &out) {
        if (!Eat('"')) return false;
        while (i < s.size()) {
            const char c = s[i++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) return false;
            const char e = s[i++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!Hex4(cp)) return false;
                if (cp >= 0xD800 && cp < 0xDC00 && i + 6 <= s.size() && s[i] == '\\' && s[i + 1] == 'u') {
                    i += 2;
                    unsigned lo = 0;
                    if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    bool Number(double &out) {
        Skip();
        // Tested before ReadDouble because null is what AppendDouble writes for a value that is
        // not finite. Near the end of the text compare looks only at what is left, so a shorter
        // rest simply does not match.
        if (s.compare(i, 4, "null") == 0) {
            i += 4;
            out = 0;
            return true;
        }
        std::size_t used = 0;
        out = ReadDouble(std::string_view(s).substr(i), &used);
        if (used == 0) return false;
        i += used;
        return true;
    }
};

// Needs a length that is not negative. With length 3 the text [1,2] gives 1, 2, 0; with length 1
// it gives 1.
template <typename T, typename ReadOne>
bool ParseArray(const std::string &json, int length, std::vector<T> &out, ReadOne readOne) {
    Parser p{json};
    if (!p.Eat('[')) return false;
    out.clear();
    if (!p.Eat(']')) {
        // An element must follow each comma, so a list that ends in a comma is refused.
        do {
            T v{};
            if (!readOne(p, v)) return false;
            out.push_back(std::move(v));
        } while (p.Eat(','));
        if (!p.Eat(']')) return false;
    }
    // White space may follow the closing bracket, but anything else makes the whole text invalid.
    p.Skip();
    if (p.i != json.size()) return false;
    // A stored array of another length is brought to the archive's length.
    out.resize(static_cast<std::size_t>(length));
    return true;
}

}  // namespace

// A value that holds none of the three vector types comes out as [], the same as an empty vector.
std::string EncodeArray(const FieldValue &value) {
    std::string out = "[";
    auto sep = [&out](std::size_t k) {
        if (k) out += ',';
    };
    if (const auto *t = std::get_if<std::vector<std::string>>(&value)) {
        for (std::size_t k = 0; k < t->size(); ++k) sep(k), AppendJsonString(out, (*t)[k]);
    } else if (const auto *d = std::get_if<std::vector<double>>(&value)) {
        for (std::size_t k = 0; k < d->size(); ++k) sep(k), AppendDouble(out, (*d)[k]);
    } else if (const auto *n = std::get_if<std::vector<std::int32_t>>(&value)) {
        for (std::size_t k = 0; k < n->size(); ++k) sep(k), out += std::to_string((*n)[k]);
    }
    out += ']';
    return out;
}

bool DecodeArray(const std::string &json, FieldType type, int length, FieldValue &out) {
    switch (type) {
    case FieldType::Text: {
        std::vector<std::string> v;
        if (!ParseArray(json, length, v, [](Parser &p, std::string &x) { return p.String(x); })) return false;
        out = std::move(v);
        return true;
    }
    case FieldType::Double: {
        std::vector<double> v;
        // An element no amount can hold is damage.
        if (!ParseArray(json, length, v, [](Parser &p, double &x) { return p.Number(x) && NumberFits(x); }))
            return false;
        out = std::move(v);
        return true;
    }
    default: {
        // Both integer widths are held as 32-bit elements, so only the range check below tells
        // Int16 from Int32: 40000 is refused for the first and accepted for the second.
        std::vector<std::int32_t> v;
        if (!ParseArray(json, length, v, [type](Parser &p, std::int32_t &x) {
                double d = 0;
                // An element that is not a whole number within the field's range is damage.
                const double low = type == FieldType::Int16 ? -32768.0 : -2147483648.0;
                const double high = type == FieldType::Int16 ? 32767.0 : 2147483647.0;
                // The range is tested before the cast because converting a double outside the
                // range of int32 is undefined. Written as a negated test, it refuses NaN too. 12.5
                // fails the last test, since its floor is 12.
                if (!p.Number(d) || !(d >= low && d <= high) || d != std::floor(d)) return false;
                x = static_cast<std::int32_t>(d);
                return true;
            }))
            return false;
        out = std::move(v);
        return true;
    }
    }
}

}  // namespace isam::detail
