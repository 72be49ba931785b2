#include "vatcomm/workfiles.h"

#include "core/encoding.h"
#include "core/message.h"
#include "core/state.h"
#include "core/text.h"
#include "core/textlines.h"
#include "vatcomm/manualentry.h"
#include "vatcomm/textfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace vatcomm {

namespace {

// The text fields of the general work file by line.
struct TextLine {
    int line;
    std::string ScreenData::*field;
};
constexpr TextLine kTextLines[] = {
    {3, &ScreenData::text1},    {4, &ScreenData::text2},    {5, &ScreenData::text3},    {6, &ScreenData::text1xx},
    {7, &ScreenData::Text9a},   {8, &ScreenData::Text9b},   {9, &ScreenData::text500},  {10, &ScreenData::text501},
    {11, &ScreenData::text502}, {12, &ScreenData::text503}, {13, &ScreenData::text504}, {15, &ScreenData::text7},
    {16, &ScreenData::Text8},   {17, &ScreenData::text9},
};

// The chosen line of the combo of a line of the general work file, with the number of its entries and
// whether the line is in the spaced form; nullptr for lines that are not combos.
struct ComboLine {
    int *position = nullptr;
    int entries = 0;
    bool spaced = false;
};
ComboLine ComboOfLine(ScreenData &d, int line) {
    const int vatCodes = static_cast<int>(d.vatCodeEntries.size());
    if (line == 14) return {&d.Combo500, static_cast<int>(kSexEntries.size()), false};
    if (line == 18) return {&d.combo2, static_cast<int>(kCommitmentEntries.size()), false};
    if (line >= 19 && line <= 30) return {&d.Combo1A[static_cast<std::size_t>(line - 19)], vatCodes, true};
    if (line == 31) return {&d.ComboX1, vatCodes, false};
    if (line == 32) return {&d.ComboX2, vatCodes, false};
    if (line == 33) return {&d.ComboY1, vatCodes, false};
    if (line == 34) return {&d.ComboY2, vatCodes, false};
    return {};
}

// A chosen line as the file holds it: "-1" for none, the position's digits, in the spaced form after a blank.
std::string PositionText(int position, bool spaced) {
    if (position < 0) return std::to_string(kNoLine);
    return (spaced ? " " : "") + std::to_string(position);
}

// The chosen line that a line of the file names: its leading number, held within the range of an int.
int LeadingPosition(const std::string &line) {
    return static_cast<int>(std::clamp(core::LeadingNumber(line), -2e9, 2e9));
}

// An option's line: "True" or "False" in any letter case, or a number (0 for not selected).
std::optional<bool> OptionOfLine(const std::string &line) {
    std::string lower;
    for (char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    std::size_t i = first + (line[first] == '+' || line[first] == '-' ? 1 : 0);
    const std::size_t digits = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == digits || line.find_first_not_of(' ', i) != std::string::npos) return std::nullopt;
    return core::LeadingNumber(line) != 0;
}

// Selecting an option of a group of two clears the other; clearing it leaves the other as it was.
void SetOption(bool &option, bool &other, bool selected) {
    option = selected;
    if (selected) other = false;
}

// One line of a work file: a value in Windows-1252 followed by CR LF; a line break inside the value (no
// field holds one) becomes a blank so that every value stays one line.
std::string FileLine(const std::string &utf8) { return OneLineCp1252(utf8) + "\r\n"; }

bool HasTagLine(Quadro quadro) { return quadro == Quadro::FE || quadro == Quadro::FR || quadro == Quadro::NE; }

// The alignment of restored cell k of a list.
int AlignmentOfCell(Quadro quadro, int k) {
    struct Aligned {
        std::vector<int> right, centred;
    };
    static const std::array<Aligned, kQuadroCount> table = {{
        {{5, 6}, {7, 8}},     // FE
        {{3, 4}, {5, 6, 7}},  // FR
        {{5, 6}, {}},         // NE
        {{3, 4}, {}},         // NR
        {{3}, {4}},           // DF
        {{12, 13}, {}},       // FN
        {{13, 14}, {}},       // SE
    }};
    const Aligned &a = table[static_cast<std::size_t>(quadro)];
    if (std::find(a.right.begin(), a.right.end(), k) != a.right.end()) return kAlignRight;
    if (std::find(a.centred.begin(), a.centred.end(), k) != a.centred.end()) return kAlignCentred;
    return kAlignLeft;
}

// The longest value a line of a work file holds: no field or cell of the screen comes near it (the
// longest are names of 31 characters with every "&" doubled). A longer line is damage, and the reader
// holds no more of it than this.
constexpr std::size_t kLongestValue = 255;

// A line of a work file as read: its value in Windows-1252.
using LineRead = core::LineReader::Line;

// Whether a line read is a line as the save writes one: ended by CR LF, not longer than kLongestValue.
bool Sound(const LineRead &line) { return !line.tooLong && line.end == core::LineReader::End::CrLf; }

// Opens the work file at `path` for reading; false when it is missing or not a regular file.
bool OpenWorkFile(const std::string &path, std::ifstream &in) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    return in.is_open();
}

// What a line of a list work file holds, by the header of its cell.
enum class LineKind { Text, Amount, Date, Mark, Rental };

LineKind KindOfCell(const OperationList &list, int k) {
    const std::vector<ListColumn> &columns = list.columns();
    if (k >= static_cast<int>(columns.size())) return LineKind::Text;  // the cell under no column
    const std::string &header = columns[static_cast<std::size_t>(k)].header;
    if (header == "Imponibile" || header == "Imposta" || header == "Importo") return LineKind::Amount;
    if (header == "Data reg." || header == "Data" || header == "Data nascita") return LineKind::Date;
    if (header == "IVA non esposta" || header == "Autofattura" || header == "Reverse charge") return LineKind::Mark;
    if (header == "Noleggio" || header == "Noleggio/Leasing") return LineKind::Rental;
    return LineKind::Text;
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a value is in a form that a row of the lists can hold in a cell of this kind: an amount in
// whole euros (a sign and at most 15 digits, as the record's 16 places take it), a date "dd/mm/yyyy" or
// the empty mask, a mark "X", one of the rental types; any of them empty.
bool InRowForm(LineKind kind, const std::string &utf8) {
    if (utf8.empty()) return true;
    switch (kind) {
    case LineKind::Text: return true;
    case LineKind::Amount: {
        const std::string_view digits = std::string_view(utf8).substr(utf8[0] == '-' ? 1 : 0);
        return !digits.empty() && digits.size() <= 15 && AllDigits(digits);
    }
    case LineKind::Date:
        return utf8 == kEmptyDateMask || (utf8.size() == 10 && utf8[2] == '/' && utf8[5] == '/' &&
                                          AllDigits(utf8.substr(0, 2)) && AllDigits(utf8.substr(3, 2)) &&
                                          AllDigits(utf8.substr(6, 4)));
    case LineKind::Mark: return utf8 == "X";
    case LineKind::Rental:
        return std::find_if(std::begin(kRentalTypes), std::end(kRentalTypes),
                            [&](const char *type) { return utf8 == type; }) != std::end(kRentalTypes);
    }
    return false;
}

// Sets the fields of the general work file from its lines, in their order; false when a line is not in
// the form the save writes or a value is refused. A line that is not a line as the save writes it
// leaves its field as it was.
bool ApplyGeneralLines(const std::vector<LineRead> &fileLines, ScreenData &d) {
    bool whole = true;
    const int count = std::min(static_cast<int>(fileLines.size()), kGeneralWorkFileLines);
    for (int line = 1; line <= count; ++line) {
        const LineRead &fileLine = fileLines[static_cast<std::size_t>(line - 1)];
        if (!Sound(fileLine)) {
            whole = false;
            continue;
        }
        const std::string text = core::Cp1252ToUtf8(fileLine.text);
        if (line <= 2) {
            const std::optional<bool> selected = OptionOfLine(text);
            if (selected) {
                if (line == 1) SetOption(d.Option1, d.Option2, *selected);
                else SetOption(d.Option2, d.Option1, *selected);
            }
            whole = whole && (text == "True" || text == "False");
            continue;
        }
        if (const ComboLine combo = ComboOfLine(d, line); combo.position) {
            const int position = LeadingPosition(text);
            const bool exists = position >= kNoLine && position < combo.entries;
            if (exists) *combo.position = position;
            whole = whole && exists && text == PositionText(position, combo.spaced);
            continue;
        }
        for (const TextLine &field : kTextLines)
            if (field.line == line) d.*field.field = text;
    }
    if (count >= 2 && d.Option1 == d.Option2) whole = false;  // the file named neither or both
    return whole;
}

// The lines of one row block read into a new row, each judged by its kind; nothing when one of them is
// not in the form the save writes.
std::optional<ListRow> RowOfBlock(const OperationList &list, const std::vector<LineRead> &block) {
    if (!std::all_of(block.begin(), block.end(), Sound)) return std::nullopt;
    ListRow row;
    std::size_t at = 0;
    if (HasTagLine(list.quadro())) row.tag = core::Cp1252ToUtf8(block[at++].text);
    row.itemText = core::Cp1252ToUtf8(block[at++].text);
    for (int k = 1; k <= list.CellCount(); ++k) {
        std::string text = core::Cp1252ToUtf8(block[at++].text);
        if (!InRowForm(KindOfCell(list, k), text)) return std::nullopt;
        row.SetCell(k, std::move(text), AlignmentOfCell(list.quadro(), k));
    }
    return row;
}

// Empties a list and fills it with the whole row blocks of its file, up to the first block that is cut
// short or holds a line not in the form the save writes: from there on a line may stand in another
// line's place, so no later row is taken. False when the file is missing, unreadable or so damaged.
bool ReadListWorkFile(OperationList &list) {
    list.SuspendRedraw();
    list.Clear();
    std::ifstream in;
    bool whole = OpenWorkFile(WorkFilePath(ListWorkFilePrefix(list.quadro())), in);
    if (whole) {
        core::LineReader reader(in, kLongestValue);
        const std::size_t perRow = static_cast<std::size_t>(LinesPerRow(list));
        std::vector<LineRead> block(perRow);
        std::size_t read = 0;
        while (read < perRow && reader.Next(block[read])) {
            if (++read < perRow) continue;
            read = 0;
            std::optional<ListRow> row = RowOfBlock(list, block);
            if (!row) {
                whole = false;
                break;
            }
            ListRow &added = list.AppendRow(row->itemText);
            added.tag = std::move(row->tag);
            added.cells = std::move(row->cells);
        }
        whole = whole && read == 0 && !reader.failed();
    }
    list.Changed();
    list.ResumeRedraw();
    return whole;
}

}  // namespace

std::string WorkFilePath(const std::string &prefix) {
    const auto &s = core::State();
    return s.DataPath + prefix + s.AccountingYear + s.CompanyCode + ".dat";
}

std::string ListWorkFilePrefix(Quadro quadro) { return "SP" + std::to_string(static_cast<int>(quadro) + 1); }

int LinesPerRow(const OperationList &list) { return list.CellCount() + (HasTagLine(list.quadro()) ? 2 : 1); }

std::vector<std::string> GeneralWorkFileLines(const ScreenData &d) {
    std::vector<std::string> lines(kGeneralWorkFileLines);
    lines[0] = d.Option1 ? "True" : "False";
    lines[1] = d.Option2 ? "True" : "False";
    for (const TextLine &field : kTextLines) lines[static_cast<std::size_t>(field.line - 1)] = d.*field.field;
    ScreenData copy = d;
    for (int line = 14; line <= kGeneralWorkFileLines; ++line)
        if (const ComboLine combo = ComboOfLine(copy, line); combo.position)
            lines[static_cast<std::size_t>(line - 1)] = PositionText(*combo.position, combo.spaced);
    return lines;
}

std::string ListWorkFileBytes(const OperationList &list) {
    std::string bytes;
    for (int i = 1; i <= list.RowCount(); ++i) {
        const ListRow &row = list.Row(i);
        if (HasTagLine(list.quadro())) bytes += FileLine(row.tag);
        bytes += FileLine(row.itemText);
        for (int k = 1; k <= list.CellCount(); ++k) bytes += FileLine(row.Cell(k));
    }
    return bytes;
}

bool WriteWorkFiles(const ScreenData &data, const OperationLists &lists, std::string &error) {
    struct File {
        std::string path, bytes;
    };
    std::vector<File> files;
    std::string general;
    for (const std::string &line : GeneralWorkFileLines(data)) general += FileLine(line);
    files.push_back({WorkFilePath("SPG"), std::move(general)});
    for (Quadro quadro : kQuadri)
        files.push_back({WorkFilePath(ListWorkFilePrefix(quadro)), ListWorkFileBytes(lists[quadro])});

    std::size_t written = 0;
    while (written < files.size() && WriteWholeFile(TemporaryPathOf(files[written].path), files[written].bytes, error))
        ++written;
    std::size_t renamed = 0;
    if (written == files.size())
        while (renamed < files.size() && RenameOver(TemporaryPathOf(files[renamed].path), files[renamed].path, error))
            ++renamed;
    for (std::size_t i = renamed; i < written; ++i) std::remove(TemporaryPathOf(files[i].path).c_str());
    return renamed == files.size();
}

bool ReadWorkFiles(ScreenData &data, OperationLists &lists) {
    std::ifstream in;
    bool whole = OpenWorkFile(WorkFilePath("SPG"), in);
    if (whole) {
        // One line more than the file has, to tell a longer file.
        core::LineReader reader(in, kLongestValue);
        std::vector<LineRead> lines;
        for (LineRead line; static_cast<int>(lines.size()) <= kGeneralWorkFileLines && reader.Next(line);)
            lines.push_back(std::move(line));
        const bool applied = ApplyGeneralLines(lines, data);
        whole = applied && static_cast<int>(lines.size()) == kGeneralWorkFileLines && !reader.failed();
    }
    for (Quadro quadro : kQuadri) whole = ReadListWorkFile(lists[quadro]) && whole;
    return whole;
}

void SaveWorkFiles(const ScreenData &data, const OperationLists &lists) {
    std::error_code ec;
    if (std::filesystem::exists(WorkFilePath("SPG"), ec) &&
        core::ShowMessage("Esistono già dei dati salvati, sovrascrivere ?", core::kStyleYesNoDefaultNo, "") !=
            core::kResultYes)
        return;
    std::string error;
    if (WriteWorkFiles(data, lists, error)) core::ShowMessage("Operazione effettuata", core::kStyleInformation, "");
    else core::ShowMessage("Salvataggio non riuscito: " + error, core::kStyleExclamation, "Errore");
}

bool LoadWorkFiles(ScreenData &data, OperationLists &lists, const std::function<void(bool)> &busy) {
    std::error_code ec;
    if (!std::filesystem::exists(WorkFilePath("SPG"), ec)) {
        core::ShowMessage("Non esistono dati salvati", core::kStyleExclamation, "");
        return false;
    }
    if (core::ShowMessage("I dati salvati saranno caricati al posto di quelli eventualmente già visualizzati. "
                          "Confermare l'operazione ?",
                          core::kStyleYesNoDefaultNo, "") != core::kResultYes)
        return false;
    if (busy) busy(true);
    const bool whole = ReadWorkFiles(data, lists);
    if (busy) busy(false);
    if (!whole)
        core::ShowMessage("I dati salvati sono incompleti o danneggiati: verificare i dati caricati.",
                          core::kStyleExclamation, "");
    return true;
}

}  // namespace vatcomm
