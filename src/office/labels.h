// The label sheets' rules: the settings of a sheet of labels (`LabelLayout`), its geometry in twips,
// the order in which labels fill the sheets, the texts of the labels, and the layout files that keep
// the settings (20 lines of Windows-1252 text, each ended by CR LF).
#pragma once

#include "core/records.h"
#include "parties/party.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace office {

// Twips to the millimetre, as the label sheets count them.
inline constexpr double kLabelTwipsPerMm = 56.7;
// The most label texts that one party print holds.
inline constexpr int kMaxLabelTexts = 20000;
// The largest label width and height, and the largest margins, in millimetres, as the form takes them.
inline constexpr double kLabelSizeLimitMm = 999.9;
inline constexpr double kLabelMarginLimitMm = 99.9;
// The largest custom sheet height in millimetres, and the most columns and rows of a sheet, as the form
// takes them.
inline constexpr int kLabelSheetHeightLimitMm = 999;
inline constexpr int kLabelGridLimit = 99;
// The font sizes a layout holds, in points.
inline constexpr double kLabelFontSizeMin = 1;
inline constexpr double kLabelFontSizeMax = 1638;
// The alignment codes of a label's text, in the order of the list "Allineamento testo".
inline constexpr int kLabelAlignments = 9;
extern const std::array<const char *, kLabelAlignments> kLabelAlignmentNames;

// The settings of a label sheet. Sheet kinds: 1 "A4", 2 "11 pollici", 3 "12 pollici", 4 custom height.
struct LabelLayout {
    int sheetKind = 1;
    int customHeight = 0;            // mm, with sheet kind 4
    int columns = 0;
    int rows = 0;
    double labelWidth = 0;           // mm, one decimal
    double labelHeight = 0;
    double leftMargin = 0;
    double topMargin = 0;
    std::string fontName = "Courier New";
    float fontSize = 10;
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
    int alignment = 6;               // "centrato a sinistra"
    std::array<std::string, 5> lines;   // the typed lines (UTF-8)
    bool operator==(const LabelLayout &) const = default;
};

// The paper height of a sheet kind in twips (A4 as single precision: 16,839.9).
double LabelPaperHeightTwips(int sheetKind, int customHeight);
// A millimetre length in twips, kept to four decimal places.
double LabelTwips(double mm);

// Where one label stands: its sheet (from 0), row and column (from 1).
struct LabelSlot {
    int sheet = 0;
    int row = 1;
    int column = 1;
};
// The place of label k (from 0) on sheets of `columns` × `rows`: row by row, every sheet from row 1.
LabelSlot LabelSlotOf(int k, int columns, int rows);

// The manual label: the five typed lines joined by CR, blank ones included.
std::string ManualLabelText(const std::array<std::string, 5> &lines);
// A party's label: name, the second name line when there is one, address, then postcode, city and
// province; lines joined by CR.
std::string PartyLabelText(const core::AccountRecord &party);

// A party list line: name and address each padded to 31 characters, the city, 50 blanks and the
// five-character account code. The list keeps the code beside the line (PartyListEntry), and the
// labels are printed for the codes kept, never for characters read back from a line.
std::string PartyListLine(const core::AccountRecord &party, const std::string &code);

// The parties of a kind read from pc in name order: a failed read ends the list.
struct PartyListEntry {
    std::string code;
    std::string line;
};
std::vector<PartyListEntry> LabelPartyList(parties::PartyKind kind);

// The label texts of the parties with these codes, `perParty` labels each, in the order given; a party
// that cannot be read gets none. At most kMaxLabelTexts texts.
std::vector<std::string> BuildPartyLabelTexts(const std::vector<std::string> &codes, int perParty);

// Layout files.
// The 20 lines of a layout file, without their line ends (UTF-8).
std::vector<std::string> LabelLayoutLines(const LabelLayout &layout);
// Writes the layout to `path` under a temporary name, renamed over `path` once all 20 lines are
// written; false when it could not be written (an earlier file of that name then stays as it was).
bool SaveLabelLayoutFile(const std::string &path, const LabelLayout &layout);
// Reads a layout file line by line into `layout`, applying each line at once; stops at the first
// line that is missing, does not convert, is out of its field's range or is longer than any value of a
// layout. Reads no more than the 20 lines it applies, so a file of any size costs little. Returns the
// number of lines applied (20: the whole file).
int LoadLabelLayoutFile(const std::string &path, LabelLayout &layout);
// The same from the file's bytes.
int ReadLabelLayout(const std::string &bytes, LabelLayout &layout);

// For tests: called before each line is written (from 1); returning false makes the writing fail.
void SetLabelLayoutWriteHook(std::function<bool(int line)> hook);

}  // namespace office
