/*
 * Turns a label layout into a text file of twenty lines and back, and builds the texts, list lines
 * and sheet positions of labels. LabelLayoutLines and ApplyLine are two halves of one format: a
 * line's place alone says which field it holds, so a change to one must be matched in the other.
 * Saving goes through a temporary file, and loading changes the caller's layout line by line up to
 * the first line refused. Texts are UTF-8 in memory and code page 1252 in the file. The party
 * functions work through the shared core::State() rather than records of their own.
 */
#include "office/labels.h"

#include "core/archives.h"
#include "core/encoding.h"
#include "core/state.h"
#include "core/text.h"
#include "core/textlines.h"
#include "isam/numbers.h"
#include "platform/seams.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace office {

// Top, then bottom, then middle, each from left to right: as many names as ApplyLine accepts
// alignment values, from 0 up.
const std::array<const char *, kLabelAlignments> kLabelAlignmentNames = {
    "in alto a sinistra",  "in alto e centrato",  "in alto a destra",
    "in basso a sinistra", "in basso e centrato", "in basso a destra",
    "centrato a sinistra", "centrato",            "centrato a destra"};

namespace {

// The one hook that SetLabelLayoutWriteHook sets and SaveLabelLayoutFile asks; it is returned by
// reference so that both reach the same object.
platform::Seam<std::function<bool(int)>> &WriteHook() {
    static platform::Seam<std::function<bool(int)>> hook("office::SetLabelLayoutWriteHook");
    return hook;
}

// A number in list-print form: a blank for the sign of a number that is not negative, the shortest
// form with at most `digits` significant digits and the decimal comma, then one blank.
std::string ListPrintNumber(double value, int digits) {
    std::string text = isam::DoubleText(value, std::chars_format::general, digits);
    for (char &c : text)
        if (c == '.') c = ',';
    // A negative zero would otherwise keep its sign and lose the leading blank; as "0" it comes
    // out as " 0 ".
    if (text == "-0") text = "0";
    return (text.front() == '-' ? "" : " ") + text + " ";
}

std::string Trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole line as a number (blanks around it ignored; either decimal separator); nothing when it is
// not one.
std::optional<double> LineNumber(const std::string &line) {
    std::string text = Trimmed(line);
    for (char &c : text)
        if (c == ',') c = '.';
    if (text.empty()) return std::nullopt;
    const char *begin = text.data();
    // std::from_chars takes a minus sign but refuses a plus, so the plus is stepped over.
    if (*begin == '+') ++begin;
    double value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // The whole text must be used up, so "12 mm" is refused; the finite test is needed because
    // from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The leading whole number of a line: blanks skipped, then the digits up to the first other character;
// 0 without digits.
int LeadingNumber(const std::string &line) {
    std::size_t i = line.find_first_not_of(' ');
    long value = 0;
    // Once nine significant digits are in, the rest are skipped: the value stays at most
    // 999999999, which fits an int, instead of overflowing. A line of blanks leaves `i` at npos,
    // and the loop never starts.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        if (value < 100000000) value = value * 10 + (line[i] - '0');
    return static_cast<int>(value);
}

// Besides the two words, spelled exactly so, a number is taken as a flag: "0" is false, "-1" is
// true.
std::optional<bool> LineFlag(const std::string &line) {
    const std::string text = Trimmed(line);
    if (text == "True") return true;
    if (text == "False") return false;
    if (const auto number = LineNumber(text)) return *number != 0;
    return std::nullopt;
}

// The longest line a layout file holds: the typed lines have 30 characters, a font name fewer than 255.
constexpr std::size_t kLongestLayoutLine = 255;

// A number within [low, high]; nothing when the line is not one or is outside.
std::optional<double> LineNumberWithin(const std::string &line, double low, double high) {
    const auto value = LineNumber(line);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// Applies line `number` (from 1) of a layout file; false when it does not convert or is past its field's
// range.
bool ApplyLine(int number, const std::string &line, LabelLayout &layout) {
    switch (number) {
    case 1:
        // Anything but a single digit from 1 to 4 leaves the kind as it was, yet the line counts
        // as applied and reading goes on.
        if (line.size() == 1 && line[0] >= '1' && line[0] <= '4') {
            layout.sheetKind = line[0] - '0';
            if (layout.sheetKind != 4) layout.customHeight = 0;
        }
        return true;
    case 2: case 3: case 4: {
        // Past the range of its box the number does not convert: the form never shows it.
        const int value = LeadingNumber(line);
        if (value > (number == 2 ? kLabelSheetHeightLimitMm : kLabelGridLimit)) return false;
        int *fields[] = {&layout.customHeight, &layout.columns, &layout.rows};
        *fields[number - 2] = value;
        return true;
    }
    case 5: case 6: case 7: case 8: {
        // The file holds these sizes in tenths of a millimetre, so the limit is scaled alike and
        // rounded to a whole number before comparing. A line " 635 " gives 63.5 mm.
        const double limit = std::round((number <= 6 ? kLabelSizeLimitMm : kLabelMarginLimitMm) * 10);
        const auto value = LineNumberWithin(line, 0, limit);
        if (!value) return false;
        double *fields[] = {&layout.labelWidth, &layout.labelHeight, &layout.leftMargin, &layout.topMargin};
        *fields[number - 5] = *value / 10;
        return true;
    }
    case 9: layout.fontName = line; return true;
    case 10: {
        const auto value = LineNumberWithin(line, kLabelFontSizeMin, kLabelFontSizeMax);
        if (!value) return false;
        layout.fontSize = static_cast<float>(*value);
        return true;
    }
    case 11: case 12: case 13: case 14: {
        const auto flag = LineFlag(line);
        if (!flag) return false;
        bool *fields[] = {&layout.bold, &layout.italic, &layout.strikethrough, &layout.underline};
        *fields[number - 11] = *flag;
        return true;
    }
    case 15: {
        const auto value = LineNumber(line);
        if (!value || *value != std::floor(*value)) return false;
        // A whole number outside the known alignments is passed over, keeping the earlier one;
        // only a fraction or a text that is no number stops the reading.
        if (*value >= 0 && *value < kLabelAlignments) layout.alignment = static_cast<int>(*value);
        return true;
    }
    default: layout.lines[number - 16] = line; return true;
    }
}

}  // namespace

// A twip is 1/1440 inch, so kinds 2 and 3 are 11 and 12 inches high. Only a kind outside 1 to 3
// uses `customHeight`, in millimetres.
double LabelPaperHeightTwips(int sheetKind, int customHeight) {
    switch (sheetKind) {
    case 1: return static_cast<float>(297 * kLabelTwipsPerMm);
    case 2: return 15840;
    case 3: return 17280;
    default: return LabelTwips(customHeight);
    }
}

double LabelTwips(double mm) { return std::round(mm * kLabelTwipsPerMm * 10000) / 10000; }

// Labels fill a sheet row by row. `k` and the sheet count from 0, row and column from 1; both
// counts must be at least 1, as they divide. With 3 columns and 8 rows, k = 28 is sheet 1, place 4
// on it, so row 2, column 2.
LabelSlot LabelSlotOf(int k, int columns, int rows) {
    const int perSheet = columns * rows;
    const int onSheet = k % perSheet;
    return {k / perSheet, onSheet / columns + 1, onSheet % columns + 1};
}

// An empty line keeps its place, so the text always has five lines.
std::string ManualLabelText(const std::array<std::string, 5> &lines) {
    return lines[0] + '\r' + lines[1] + '\r' + lines[2] + '\r' + lines[3] + '\r' + lines[4];
}

// Unlike a typed label, an empty second name line is dropped, and the address moves up.
std::string PartyLabelText(const core::AccountRecord &party) {
    std::string text = party.Description + '\r';
    if (!party.NameLine2.empty()) text += party.NameLine2 + '\r';
    return text + party.Address + '\r' + party.PostCode + ' ' + party.City + ' ' + party.Province;
}

std::string PartyListLine(const core::AccountRecord &party, const std::string &code) {
    return core::PadRight(party.Description, 31) + core::PadRight(party.Address, 31) + party.City + std::string(50, ' ') + code;
}

std::vector<PartyListEntry> LabelPartyList(parties::PartyKind kind) {
    // A reference, not a copy: it is read anew for each party, relying on the walk to leave that
    // party's key there. A copy taken here would give every entry the same code.
    const std::string &code = core::State().PrimaryKeyOut;
    std::vector<PartyListEntry> list;
    parties::ForEachPartyByName(kind, [&](const core::AccountRecord &party) {
        list.push_back({code, PartyListLine(party, code)});
    });
    return list;
}

// Copies of one party stand together, in the order of `codes`. A code whose record cannot be read
// is skipped, and kMaxLabelTexts caps the whole list, not each party. Each read overwrites the
// shared AccountRec.
std::vector<std::string> BuildPartyLabelTexts(const std::vector<std::string> &codes, int perParty) {
    auto &s = core::State();
    std::vector<std::string> texts;
    for (const std::string &code : codes) {
        if (core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, code, s.AccountRec) != 0) continue;
        const std::string text = PartyLabelText(s.AccountRec);
        for (int i = 0; i < perParty && static_cast<int>(texts.size()) < kMaxLabelTexts; ++i) texts.push_back(text);
    }
    return texts;
}

std::vector<std::string> LabelLayoutLines(const LabelLayout &l) {
    const auto flag = [](bool on) { return std::string(on ? "True" : "False"); };
    // The font size is a float, hence 7 digits: with 15, a size of 8.1 would be written as
    // 8,10000038146973.
    std::vector<std::string> lines = {
        std::to_string(l.sheetKind),
        (l.customHeight < 0 ? "" : " ") + std::to_string(l.customHeight),
        std::to_string(l.columns),
        std::to_string(l.rows),
        ListPrintNumber(l.labelWidth * 10, 15),
        ListPrintNumber(l.labelHeight * 10, 15),
        ListPrintNumber(l.leftMargin * 10, 15),
        ListPrintNumber(l.topMargin * 10, 15),
        l.fontName,
        ListPrintNumber(l.fontSize, 7),
        flag(l.bold), flag(l.italic), flag(l.strikethrough), flag(l.underline),
        ListPrintNumber(l.alignment, 15)};
    lines.insert(lines.end(), l.lines.begin(), l.lines.end());
    return lines;
}

// The target is replaced only by a rename, after every line is written and the file closed; on
// failure the earlier file stays as it was and the temporary one is removed.
bool SaveLabelLayoutFile(const std::string &path, const LabelLayout &layout) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path temporary = target;
    temporary += ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written = static_cast<bool>(out);
        int number = 0;
        for (const std::string &line : LabelLayoutLines(layout)) {
            if (!written) break;
            ++number;
            // The hook gets the line's number, from 1, before that line is written; its false is
            // treated like a failed write.
            if (WriteHook() && !WriteHook()(number)) {
                written = false;
                break;
            }
            out << core::Utf8ToCp1252(line) << "\r\n";
            written = static_cast<bool>(out);
        }
        // Closing writes out what is still buffered, so a full disk may show only here; success is
        // judged after it.
        out.close();
        written = written && !out.fail();
    }
    std::error_code error;
    if (written) fs::rename(temporary, target, error);
    if (!written || error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

namespace {

// Returns how many lines were applied, 0 to 20. A refused line leaves its own field unchanged, and
// the fields after it keep what the caller put in `layout`.
int ReadLabelLayout(std::istream &in, LabelLayout &layout) {
    core::LineReader reader(in, kLongestLayoutLine);
    core::LineReader::Line line;
    int applied = 0;
    while (applied < 20 && reader.Next(line) && !line.tooLong &&
           ApplyLine(applied + 1, core::Cp1252ToUtf8(line.text), layout))
        ++applied;
    return applied;
}

}  // namespace

int ReadLabelLayout(const std::string &bytes, LabelLayout &layout) {
    std::istringstream in(bytes);
    return ReadLabelLayout(in, layout);
}

// A file that cannot be opened gives 0 and leaves `layout` untouched.
int LoadLabelLayoutFile(const std::string &path, LabelLayout &layout) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    return ReadLabelLayout(in, layout);
}

void SetLabelLayoutWriteHook(std::function<bool(int line)> hook) { WriteHook() = std::move(hook); }

}  // namespace office
