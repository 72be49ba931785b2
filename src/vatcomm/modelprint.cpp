/*
 * Prints the records of a communication file onto the pages of the official model. The current
 * record is taken from core::State().ScratchText, which must be filled before a print function is
 * called and stay unchanged until it returns. PrintRecordLine picks the page for D and E records;
 * PrintFrontispiecePage is called on its own. Element pages are driven by the record: each element
 * is looked up by row and field in a table of boxes, converted according to its kind and printed
 * there. The frontispiece is driven by its table, which names the positions to read.
 */
#include "vatcomm/modelprint.h"

#include "core/encoding.h"
#include "core/state.h"
#include "core/text.h"
#include "isam/numbers.h"
#include "vatcomm/modelfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

namespace vatcomm {

namespace {

constexpr int kScanStart = 66;    // the element scan adds 24 before each read: 90, 114, ..., 1,866, 1,890
// The read at 1,890 runs past the end of the record; RecordField fills the rest with blanks, and
// blanks match no box.
constexpr int kScanEnd = 1890;
// An element is 2 characters of quadro, 3 of row, 3 of field and 16 of value.
constexpr std::size_t kElementLength = 24;

// Lays the value's first `places` characters out with `runs[i]` blanks after character i; a missing
// character is empty, its blanks are still written.
std::string Spread(std::string_view value, std::initializer_list<int> runs, std::size_t places) {
    // With the runs of the module number, "00000001" becomes "0  0  0 0 0  0 0  1". Characters
    // beyond `places` are dropped, and after the last run no more blanks are added.
    std::string result;
    std::size_t i = 0;
    auto run = runs.begin();
    for (; i < places; ++i) {
        if (i < value.size()) result += value[i];
        if (run != runs.end()) result.append(static_cast<std::size_t>(*run++), ' ');
    }
    return result;
}

std::string Mid(std::string_view value, std::size_t from, std::size_t length) {
    // A start past the end gives an empty text, where substr alone would throw.
    return from < value.size() ? std::string(value.substr(from, length)) : std::string();
}

std::string Right(std::string_view value, std::size_t length) {
    return std::string(value.size() > length ? value.substr(value.size() - length) : value);
}

std::string SpreadDate(std::string_view value, std::size_t gap) {
    // With a gap of 4, "31122011" becomes "31    12    2011". The year is taken from the right
    // end, so the value must have exactly 8 characters for the three parts to fit together.
    return Mid(value, 0, 2) + std::string(gap, ' ') + Mid(value, 2, 2) + std::string(gap, ' ') + Right(value, 4);
}

// The whole-number text of a value, rounded, without grouping; "" for 0.
std::string WholeDigits(double value, bool &negative) {
    // Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3. A value such as -0.4
    // becomes a zero and is not reported as negative.
    const double rounded = std::round(value);
    negative = rounded < 0;
    if (rounded == 0 || !std::isfinite(rounded)) return {};
    // The digits carry no sign; the callers add it from `negative` after their own formatting.
    return isam::DoubleText(std::fabs(rounded), std::chars_format::fixed, 0);
}


// Record bytes into printed text: Windows-1252 to UTF-8, control characters as blanks.
std::string Printable(std::string bytes) {
    // The cast matters where char is signed: accented letters are bytes above 0x7F, would compare
    // as negative numbers and be blanked.
    for (char &c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return core::Cp1252ToUtf8(bytes);
}

void Print(ModelCanvas &canvas, int x, int y, const std::string &bytes) {
    // An empty text makes no call to the canvas, so a flag that is not set leaves no trace. A text
    // of blanks is still sent.
    if (!bytes.empty()) canvas.PrintAt(x, y, Printable(bytes));
}

// One place decides how each kind of element looks. A new kind needs a case here and one in
// PlaceOf of the pictures, so that its box fits the printed text.
std::string Converted(ValueKind kind, const std::string &value) {
    switch (kind) {
    case ValueKind::Code: return SpreadFiscalCode(value);
    case ValueKind::DateWide: return SpreadDateWide(value);
    case ValueKind::DateNarrow: return SpreadDateNarrow(value);
    case ValueKind::Text:
    case ValueKind::ContinuedText: return value;
    case ValueKind::Flag: return value == "1" ? "X" : "";
    case ValueKind::Amount: return AmountText(value, 18);
    case ValueKind::Amount13: return AmountText(value, 13);
    case ValueKind::Count: return CountText(value);
    }
    return value;
}

std::string Row(int row) {
    const std::string digits = std::to_string(row);
    // Row 7 gives "007" and row 10 gives "010". Taking at most 3 from 3 keeps the unsigned
    // subtraction from wrapping for longer numbers.
    return std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

// The boxes of one field in every row: rows from "001" with the heights given.
void AddField(ElementPage &page, const char *field, ValueKind kind, int x, std::initializer_list<int> ys) {
    int row = 1;
    // The order of the heights is the row number, so a height left out would shift all later rows
    // to the wrong code.
    for (int y : ys) page.boxes.push_back({Row(row++), field, kind, x, y});
}

ElementPage MakePage(const char *quadro, int picture) {
    ElementPage page;
    page.quadro = quadro;
    page.picture = picture;
    return page;
}

std::vector<ElementPage> MakeQuadroPages() {
    using K = ValueKind;
    std::vector<ElementPage> pages;

    ElementPage fe = MakePage("FE", kQuadroFEPicture);
    // FE has six rows on a page, each on three lines: the codes, then flags and dates, then number
    // and amounts. Each field carries its own heights, because fields of one line need not agree:
    // in row 002, field 009 is at 70 and field 010 at 69.
    AddField(fe, "001", K::Code, 47, {21, 50, 78, 106, 135, 163});
    AddField(fe, "002", K::Code, 113, {21, 50, 78, 106, 135, 163});
    AddField(fe, "003", K::Flag, 48, {33, 62, 90, 119, 147, 175});
    AddField(fe, "004", K::Flag, 64, {33, 62, 90, 119, 147, 175});
    AddField(fe, "005", K::Text, 80, {33, 62, 90, 119, 147, 175});
    AddField(fe, "006", K::Flag, 95, {33, 62, 90, 119, 147, 175});
    AddField(fe, "007", K::DateWide, 110, {33, 62, 90, 119, 147, 175});
    AddField(fe, "008", K::DateWide, 153, {33, 62, 90, 119, 147, 175});
    AddField(fe, "009", K::Text, 46, {40, 70, 98, 125, 155, 182});
    AddField(fe, "010", K::Amount, 105, {40, 69, 98, 125, 155, 182});
    AddField(fe, "011", K::Amount, 150, {40, 69, 98, 125, 155, 182});
    pages.push_back(fe);

    ElementPage fr = MakePage("FR", kQuadroFRPicture);
    AddField(fr, "001", K::Code, 47, {25, 50, 74, 98, 122, 147});
    AddField(fr, "002", K::Flag, 103, {25, 50, 74, 98, 122, 147});
    AddField(fr, "003", K::DateWide, 112, {25, 50, 74, 98, 122, 147});
    AddField(fr, "004", K::DateWide, 152, {25, 50, 74, 98, 122, 147});
    AddField(fr, "005", K::Flag, 52, {36, 61, 86, 110, 134, 159});
    AddField(fr, "006", K::Flag, 75, {36, 61, 86, 110, 134, 159});
    AddField(fr, "007", K::Flag, 95, {36, 61, 86, 110, 134, 159});
    AddField(fr, "008", K::Amount, 110, {36, 61, 86, 110, 134, 159});
    AddField(fr, "009", K::Amount, 152, {36, 61, 86, 110, 134, 159});
    pages.push_back(fr);

    // Row 010 goes on the continuation page, at the heights of row 001.
    ElementPage ne = MakePage("NE", kQuadroNEPicture);
    ne.continuationRow = "010";
    // The print changes to this picture when it meets the first element of row 010.
    ne.continuationPicture = kQuadroNEContinuationPicture;
    AddField(ne, "001", K::Code, 47, {25, 53, 82, 110, 139, 167, 196, 225, 253, 25});
    AddField(ne, "002", K::Code, 113, {25, 53, 82, 110, 139, 167, 196, 225, 253, 25});
    AddField(ne, "003", K::DateWide, 48, {33, 61, 90, 119, 147, 176, 204, 233, 261, 33});
    AddField(ne, "004", K::DateWide, 91, {33, 61, 90, 119, 147, 176, 204, 233, 261, 33});
    AddField(ne, "005", K::Text, 140, {33, 61, 90, 119, 147, 176, 204, 233, 261, 33});
    AddField(ne, "006", K::Amount, 48, {40, 70, 98, 126, 155, 183, 211, 240, 269, 40});
    AddField(ne, "007", K::Amount, 91, {40, 70, 98, 126, 155, 183, 211, 240, 269, 40});
    pages.push_back(ne);

    ElementPage nr = MakePage("NR", kQuadroNRPicture);
    // All ten rows of NR fit on one page, so unlike NE it has no continuation row.
    AddField(nr, "001", K::Code, 47, {25, 45, 66, 86, 107, 127, 148, 167, 188, 208});
    AddField(nr, "002", K::DateWide, 105, {25, 45, 66, 86, 107, 127, 148, 167, 188, 208});
    AddField(nr, "003", K::DateWide, 152, {25, 45, 66, 86, 107, 127, 148, 167, 188, 208});
    AddField(nr, "004", K::Amount, 47, {32, 52, 73, 93, 113, 135, 155, 175, 195, 215});
    AddField(nr, "005", K::Amount, 91, {32, 52, 73, 93, 113, 135, 155, 175, 195, 215});
    pages.push_back(nr);

    ElementPage df = MakePage("DF", kQuadroDFPicture);
    AddField(df, "001", K::Code, 47, {25, 36, 49, 61, 73, 85, 98, 110, 122, 134});
    // The narrow kinds are needed to fit the line. At 1.905 mm a character, the 14 characters of a
    // narrow date end at 153.7 mm, before the amount at 155; the 16 of a wide one would end at
    // 157.5. In the same way 13 characters of amount end before field 004 at 185, and 18 would
    // not.
    AddField(df, "002", K::DateNarrow, 127, {25, 36, 49, 61, 73, 85, 98, 110, 122, 134});
    AddField(df, "003", K::Amount13, 155, {25, 36, 49, 61, 73, 85, 98, 110, 122, 134});
    AddField(df, "004", K::Text, 185, {25, 36, 49, 61, 73, 85, 98, 110, 122, 134});
    pages.push_back(df);

    ElementPage fn = MakePage("FN", kQuadroFNPicture);
    // Fields marked as continued text may take two elements in the record; fields marked as plain
    // text are printed from one element only.
    AddField(fn, "001", K::ContinuedText, 47, {25, 90, 154});
    AddField(fn, "002", K::ContinuedText, 100, {25, 90, 154});
    AddField(fn, "003", K::DateWide, 152, {25, 90, 154});
    AddField(fn, "004", K::ContinuedText, 47, {32, 98, 162});
    AddField(fn, "005", K::Text, 150, {32, 98, 162});
    AddField(fn, "006", K::Text, 172, {32, 98, 162});
    AddField(fn, "007", K::ContinuedText, 46, {45, 110, 174});
    AddField(fn, "008", K::ContinuedText, 115, {45, 110, 174});
    AddField(fn, "009", K::Text, 50, {52, 119, 182});
    AddField(fn, "010", K::ContinuedText, 70, {52, 119, 182});
    AddField(fn, "011", K::DateWide, 47, {65, 130, 195});
    AddField(fn, "012", K::DateWide, 91, {65, 130, 195});
    AddField(fn, "013", K::Text, 131, {65, 130, 195});
    AddField(fn, "014", K::Text, 184, {65, 130, 195});
    AddField(fn, "015", K::Amount, 45, {77, 142, 208});
    AddField(fn, "016", K::Amount, 78, {77, 142, 208});
    pages.push_back(fn);

    ElementPage se = MakePage("SE", kQuadroSEPicture);
    AddField(se, "001", K::ContinuedText, 47, {25, 93, 162});
    AddField(se, "002", K::ContinuedText, 100, {25, 93, 162});
    AddField(se, "003", K::DateWide, 152, {25, 93, 162});
    AddField(se, "004", K::ContinuedText, 47, {32, 101, 171});
    AddField(se, "005", K::Text, 145, {32, 101, 171});
    AddField(se, "006", K::Text, 160, {32, 101, 171});
    AddField(se, "007", K::ContinuedText, 46, {45, 112, 182});
    AddField(se, "008", K::ContinuedText, 115, {45, 112, 182});
    AddField(se, "009", K::Text, 50, {52, 121, 191});
    AddField(se, "010", K::ContinuedText, 70, {52, 121, 191});
    // From here SE differs from FN: field 011 is a text and the two dates are 012 and 013, where
    // FN has them at 011 and 012. The two tables cannot be copied from each other.
    AddField(se, "011", K::Text, 47, {63, 132, 201});
    AddField(se, "012", K::DateWide, 47, {74, 143, 212});
    AddField(se, "013", K::DateWide, 93, {74, 144, 212});
    AddField(se, "014", K::Text, 140, {74, 143, 212});
    AddField(se, "015", K::Amount, 45, {81, 150, 220});
    AddField(se, "016", K::Amount, 92, {81, 150, 220});
    pages.push_back(se);
    return pages;
}

ElementPage MakeTotalsPage() {
    // Rows of this page have one to three fields, so the boxes are listed one by one instead of
    // through AddField. All of them are counts.
    ElementPage ta = MakePage("TA", kQuadroTAPicture);
    const struct { const char *row, *field; int x, y; } boxes[] = {
        {"001", "001", 50, 28},  {"002", "001", 50, 45},  {"003", "001", 50, 61},  {"003", "002", 101, 61},
        {"003", "003", 152, 61}, {"004", "001", 50, 78},  {"004", "002", 101, 78}, {"005", "001", 50, 93},
        {"005", "002", 101, 93}, {"006", "001", 50, 110}, {"007", "001", 50, 125}, {"008", "001", 50, 142},
        {"009", "001", 50, 159}, {"010", "001", 50, 175}, {"011", "001", 50, 191},
    };
    for (const auto &box : boxes) ta.boxes.push_back({box.row, box.field, ValueKind::Count, box.x, box.y});
    return ta;
}

// The header of the quadro pages and of the totals page: the fiscal code as it stands and the spread
// module number.
void PrintPageHeader(ModelCanvas &canvas, const std::string &line) {
    Print(canvas, 40, 10, RecordField(line, 2, 16));
    // Position 18 follows directly on the 16 characters of the fiscal code that starts at position
    // 2.
    Print(canvas, 153, 10, SpreadModuleNumber(RecordField(line, 18, 8)));
}

// The page of a D or E record: picture, header, then every element whose row and field the page has,
// at its box; a continued text is joined with the continuation element that follows it.
void PrintElementPage(ModelCanvas &canvas, const ElementPage &page) {
    // This is a reference to the shared text, not a copy, so the canvas must not cause another
    // record to be loaded while the page is printed.
    const std::string &line = core::State().ScratchText;
    canvas.DrawModelPicture(page.picture);
    PrintPageHeader(canvas, line);
    bool continued = false;
    int p = kScanStart;
    while (p < kScanEnd) {
        // The step comes before the read, so the first element read is at 66 + 24 = 90 and a
        // `continue` below cannot stall the loop.
        p += static_cast<int>(kElementLength);
        const std::string element = RecordField(line, static_cast<std::size_t>(p), kElementLength);
        const std::string_view row = std::string_view(element).substr(2, 3);
        const std::string_view field = std::string_view(element).substr(5, 3);
        // The page changes once, at the first element of the continuation row, even if that
        // element has no box. Elements must come in row order: whatever follows is printed on the
        // new page.
        if (!continued && !page.continuationRow.empty() && row == page.continuationRow) {
            continued = true;
            canvas.NewPage();
            canvas.DrawModelPicture(page.continuationPicture);
            PrintPageHeader(canvas, line);
        }
        const ModelBox *box = page.Find(row, field);
        // Blank elements and fields that the model does not place end here and print nothing.
        if (!box) continue;
        std::string value = core::TrimBlanks(element.substr(8, 16));
        if (box->kind == ValueKind::ContinuedText) {
            const std::string next = RecordField(line, static_cast<std::size_t>(p) + kElementLength, kElementLength);
            const std::string nextValue = core::TrimBlanks(next.substr(8, 16));
            // The next element belongs to this one when it has the same field code and its value
            // starts with "+". With "ABCDEFGHIJKLMNOP" at 90 and "+QRS" at 114, the text printed
            // is "ABCDEFGHIJKLMNOPQRS".
            if (next.compare(5, 3, field) == 0 && !nextValue.empty() && nextValue[0] == '+') {
                value += nextValue.substr(1, 15);
                // The element just joined must be skipped, or it would be printed again over the
                // same box: after 90 and 114 the scan goes on at 138.
                p += static_cast<int>(kElementLength);
            }
        }
        Print(canvas, box->x, box->y, Converted(box->kind, value));
    }
}

void PrintQuadro(ModelCanvas &canvas, std::string_view quadro) {
    PrintElementPage(canvas, QuadroPage(quadro));
    // The page is ended here, so the next record starts on a fresh one. The totals page does not
    // pass through this function.
    canvas.NewPage();
}

// Each entry gives the position, the length, the kind and the place, and for the sex field the
// place of the second box. Entries are read independently, so their order is free: 128 stands
// before 127. Positions that are not listed, such as 159 to 170, print nothing.
std::vector<FrontField> MakeFrontispieceLayout() {
    using K = FrontKind;
    return {
        {90, 1, K::Flag, 50, 52},         {91, 1, K::Flag, 70, 52},          {92, 1, K::Flag, 90, 52},
        {93, 17, K::NonZeroRaw, 117, 52}, {110, 6, K::NonZeroRaw, 168, 52},  {116, 1, K::Flag, 75, 60},
        {117, 1, K::Flag, 168, 60},       {118, 1, K::Flag, 75, 77},         {119, 1, K::Flag, 120, 77},
        {120, 1, K::Flag, 166, 77},       {121, 1, K::Flag, 75, 95},         {122, 1, K::Flag, 120, 95},
        {123, 1, K::Flag, 166, 95},       {124, 1, K::Flag, 75, 102},        {125, 1, K::Flag, 120, 102},
        {126, 1, K::Flag, 166, 102},      {128, 1, K::Flag, 75, 114},        {127, 1, K::Flag, 166, 114},
        {130, 11, K::Spread, 40, 130},    {2, 16, K::Spread, 96, 130},       {141, 6, K::Raw, 176, 130},
        {147, 12, K::Trimmed, 96, 138},   {171, 50, K::Trimmed, 40, 138},    {221, 24, K::Trimmed, 40, 150},
        {245, 20, K::Trimmed, 100, 150},  {265, 1, K::Sex, 176, 150, 185},   {266, 8, K::Date, 40, 159},
        {274, 40, K::Trimmed, 81, 159},   {314, 2, K::Trimmed, 180, 159},    {316, 60, K::Trimmed, 40, 170},
        {376, 4, K::Trimmed, 120, 45},    {380, 2, K::Trimmed, 175, 45},     {382, 16, K::Spread, 40, 192},
        {398, 2, K::PresentRaw, 179, 192}, {400, 8, K::Date, 80, 204},       {408, 8, K::Date, 152, 204},
        {416, 24, K::Trimmed, 40, 215},   {440, 20, K::Trimmed, 100, 215},   {460, 1, K::Sex, 177, 216, 186},
        {461, 8, K::Date, 40, 224},       {469, 40, K::Trimmed, 81, 224},    {509, 2, K::Trimmed, 179, 224},
        {511, 60, K::Trimmed, 40, 235},   {571, 16, K::Spread, 40, 252},     {587, 5, K::PresentTrimmed, 165, 252},
        {592, 1, K::PresentTrimmed, 135, 252}, {594, 8, K::Date, 65, 260},
    };
}

}  // namespace

const std::vector<int> &ModelPictureIndexes() {
    static const std::vector<int> indexes = {
        kInformationPicture, kFrontispiecePicture, kQuadroFEPicture, kQuadroFRPicture, kQuadroNEPicture,
        kQuadroNEContinuationPicture, kQuadroNRPicture, kQuadroDFPicture, kQuadroFNPicture, kQuadroSEPicture,
        kQuadroTAPicture};
    return indexes;
}

std::string SpreadFiscalCode(std::string_view value) {
    // Up to 20 characters are accepted but only the first 16 are laid out. The record fields
    // passed from here have at most 16, so they cannot cause the exception.
    if (value.size() > 20) throw std::invalid_argument("Codice fiscale troppo lungo: " + std::string(value));
    // The 15 runs add 24 blanks, so 16 characters take 40 places. An 11-digit number fills the
    // first eleven places and the rest stays blank.
    return Spread(value, {2, 2, 1, 1, 2, 1, 2, 2, 2, 1, 1, 2, 2, 1, 2}, 16);
}

std::string SpreadDateWide(std::string_view value) { return SpreadDate(value, 4); }

std::string SpreadDateNarrow(std::string_view value) { return SpreadDate(value, 3); }

std::string SpreadModuleNumber(std::string_view value) { return Spread(value, {2, 2, 1, 1, 2, 1, 2}, 8); }

std::string SpreadFrontispieceCode(std::string_view value) {
    // The total is again 40 places, but the boxes of this code are grouped differently: from the
    // fifth character on, the places no longer agree with those of SpreadFiscalCode.
    return Spread(value, {2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 1, 1, 2, 2, 1}, 16);
}

// Reads the number at the start of a text and ignores what follows. Blanks are skipped even
// between digits, so "1 234" gives 1234. A comma ends the number, so "12,50" gives 12, and a sign
// counts only in front.
double NumericValue(std::string_view text) {
    std::string number;
    bool digits = false, point = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if ((c == '-' || c == '+') && number.empty()) {
            number += c;
        } else if (c >= '0' && c <= '9') {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    // A text without a digit, such as blanks, letters or a lone "-", counts as 0. The frontispiece
    // relies on this to leave empty fields unprinted.
    if (!digits) return 0;
    return isam::ReadDouble(number);
}

std::string AmountText(std::string_view value, std::size_t width) {
    bool negative = false;
    const std::string digits = WholeDigits(NumericValue(value), negative);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A point goes in wherever the digits still to come are a multiple of three: "1234567"
        // gets one before the 2 and one before the 5, giving "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
        grouped += digits[i];
    }
    // The sign is added after the grouping. Counted as a digit it would turn -123456 into
    // "-.123.456". An amount of 0 has no digits and therefore shows no figure.
    if (negative && !grouped.empty()) grouped.insert(0, 1, '-');
    return core::RightField(grouped, width);
}

// Like AmountText but without grouping points, and always for a field of 16; a count of 0 also
// shows no figure.
std::string CountText(std::string_view value) {
    bool negative = false;
    std::string digits = WholeDigits(NumericValue(value), negative);
    if (negative && !digits.empty()) digits.insert(0, 1, '-');
    return core::RightField(digits, 16);
}

// Returns nullptr for an element without a box, which is an ordinary case for the scan. The
// pointer leads into the page's own table and stays valid as long as the page and its boxes are
// unchanged.
const ModelBox *ElementPage::Find(std::string_view row, std::string_view field) const {
    for (const ModelBox &box : boxes)
        if (box.row == row && box.field == field) return &box;
    return nullptr;
}

const std::vector<ElementPage> &QuadroPages() {
    // Built at the first call and then shared by the print and the pictures, so references to its
    // pages remain good for the whole run.
    static const std::vector<ElementPage> pages = MakeQuadroPages();
    return pages;
}

const ElementPage &QuadroPage(std::string_view quadro) {
    for (const ElementPage &page : QuadroPages())
        if (page.quadro == quadro) return page;
    // A quadro without a page is an error of the calling code, so it throws instead of giving an
    // empty page.
    throw std::out_of_range("Quadro sconosciuto: " + std::string(quadro));
}

const ElementPage &TotalsPageLayout() {
    static const ElementPage page = MakeTotalsPage();
    return page;
}

const std::vector<FrontField> &FrontispieceLayout() {
    static const std::vector<FrontField> layout = MakeFrontispieceLayout();
    return layout;
}

void PrintFrontispiecePage(ModelCanvas &canvas) {
    const std::string &line = core::State().ScratchText;
    canvas.DrawModelPicture(kFrontispiecePicture);
    // The same 16 characters are printed a second time through the layout entry at position 2,
    // there with the other spreading.
    Print(canvas, 113, 20, SpreadFrontispieceCode(RecordField(line, 2, 16)));
    for (const FrontField &f : FrontispieceLayout()) {
        const std::string value = RecordField(line, static_cast<std::size_t>(f.position),
                                              static_cast<std::size_t>(f.length));
        switch (f.kind) {
        case FrontKind::Flag:
            if (value == "1") Print(canvas, f.x, f.y, "X");
            break;
        case FrontKind::NonZeroRaw:
            // The number only decides whether to print; the text goes out as it stands, with its
            // leading zeros.
            if (NumericValue(value) != 0) Print(canvas, f.x, f.y, value);
            break;
        case FrontKind::Raw: Print(canvas, f.x, f.y, value); break;
        case FrontKind::Trimmed: Print(canvas, f.x, f.y, core::TrimBlanks(value)); break;
        case FrontKind::Spread: Print(canvas, f.x, f.y, SpreadFiscalCode(value)); break;
        case FrontKind::Date:
            // A date of eight zeros or of blanks reads as 0, and its boxes stay empty.
            if (NumericValue(value) > 0) Print(canvas, f.x, f.y, SpreadDateWide(value));
            break;
        case FrontKind::PresentRaw:
            // This asks for a number above 0, where NonZeroRaw also accepts a negative one.
            if (NumericValue(value) > 0) Print(canvas, f.x, f.y, value);
            break;
        case FrontKind::PresentTrimmed:
            if (NumericValue(value) > 0) Print(canvas, f.x, f.y, core::TrimBlanks(value));
            break;
        case FrontKind::Sex:
            // The letter chooses between two boxes on the same line; with any other value neither
            // is marked.
            if (value == "M") Print(canvas, f.x, f.y, "X");
            else if (value == "F") Print(canvas, f.femaleX, f.y, "X");
            break;
        }
    }
    canvas.NewPage();
}

void PrintQuadroFE(ModelCanvas &canvas) { PrintQuadro(canvas, "FE"); }
void PrintQuadroFR(ModelCanvas &canvas) { PrintQuadro(canvas, "FR"); }
void PrintQuadroNE(ModelCanvas &canvas) { PrintQuadro(canvas, "NE"); }
void PrintQuadroNR(ModelCanvas &canvas) { PrintQuadro(canvas, "NR"); }
void PrintQuadroDF(ModelCanvas &canvas) { PrintQuadro(canvas, "DF"); }
void PrintQuadroFN(ModelCanvas &canvas) { PrintQuadro(canvas, "FN"); }
void PrintQuadroSE(ModelCanvas &canvas) { PrintQuadro(canvas, "SE"); }

// No new page is asked for after the totals, so the canvas is still on this page when the function
// returns.
void PrintTotalsPage(ModelCanvas &canvas) { PrintElementPage(canvas, TotalsPageLayout()); }

// Prints the current record if it is of type D or E, and does nothing for an empty line or another
// type, so it can be called for any line.
void PrintRecordLine(ModelCanvas &canvas) {
    const std::string &line = core::State().ScratchText;
    if (line.empty()) return;
    if (line[0] == 'E') {
        PrintTotalsPage(canvas);
    } else if (line[0] == 'D') {
        static const struct { const char *quadro; void (*print)(ModelCanvas &); } printers[] = {
            {"FE", PrintQuadroFE}, {"FR", PrintQuadroFR}, {"NE", PrintQuadroNE}, {"NR", PrintQuadroNR},
            {"DF", PrintQuadroDF}, {"FN", PrintQuadroFN}, {"SE", PrintQuadroSE},
        };
        // The quadro of a D record is read from the first two characters of its first element, at
        // position 90. A single D record is thus printed wholly on the page of that quadro.
        const std::string quadro = RecordField(line, 90, 2);
        // An unknown quadro falls out of the loop and prints nothing, so QuadroPage is not asked
        // for a page it lacks.
        for (const auto &printer : printers)
            if (quadro == printer.quadro) return printer.print(canvas);
    }
}

}  // namespace vatcomm
