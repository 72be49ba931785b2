#include "vatcomm/workfiles.h"

#include "core/encoding.h"
#include "core/message.h"
#include "core/state.h"
#include "core/text.h"
#include "core/textlines.h"
#include "vatcomm/textfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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

// One line of a work file: a value in Windows-1252 followed by CR LF. A line break inside the value (no
// field holds one) becomes a blank so that every value stays one line, and a character that the code page
// lacks or leaves undefined a '?', as a load reads it back.
std::string FileLine(const std::string &utf8) {
    std::string bytes = OneLineCp1252(utf8);
    for (char &c : bytes)
        if (!core::IsCp1252Character(c)) c = '?';
    return bytes + "\r\n";
}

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

// A line of a work file as read: its value in Windows-1252.
using LineRead = core::LineReader::Line;

// Whether a line read is a line as the save writes one: ended by CR LF, not longer than the longest value,
// every byte a character of the code page.
bool Sound(const LineRead &line) {
    return !line.tooLong && line.end == core::LineReader::End::CrLf &&
           std::all_of(line.text.begin(), line.text.end(), core::IsCp1252Character);
}

// What the opening and reading of one work file found.
enum class FileRead { Read, Missing, Damaged };

// Hands each line of the work file at `path` to `take`, in UTF-8, while `take` returns true. Missing when
// there is no such file; damaged when it is not a regular file, cannot be opened or read, holds a line
// that is not Sound, or `take` refused a line.
FileRead ReadLines(const std::string &path, const std::function<bool(std::string)> &take) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return FileRead::Missing;
    std::ifstream in;
    if (!ec && std::filesystem::is_regular_file(status)) in.open(path, std::ios::binary);
    if (!in.is_open()) return FileRead::Damaged;
    core::LineReader reader(in, kLongestWorkFileValue);
    for (LineRead line; reader.Next(line);)
        if (!Sound(line) || !take(core::Cp1252ToUtf8(line.text))) return FileRead::Damaged;
    return reader.failed() ? FileRead::Damaged : FileRead::Read;
}

// A line of the general work file that holds a whole number: blanks, a sign, digits, blanks.
std::optional<double> WholeNumberOfLine(const std::string &line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    std::size_t i = first + (line[first] == '+' || line[first] == '-' ? 1 : 0);
    const std::size_t digits = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == digits || line.find_first_not_of(' ', i) != std::string::npos) return std::nullopt;
    return core::LeadingNumber(line);
}

// An option's line: "True" or "False" in any letter case, or a whole number (0 for not selected).
std::optional<bool> OptionOfLine(const std::string &line) {
    std::string lower;
    for (char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    if (const std::optional<double> number = WholeNumberOfLine(line)) return *number != 0;
    return std::nullopt;
}

// Selecting an option of a group of two clears the other; clearing it leaves the other as it was, so
// a file that names neither leaves both cleared.
void SetOption(bool &option, bool &other, bool selected) {
    option = selected;
    if (selected) other = false;
}

// Sets the fields of the general work file from its 34 lines, in their order; false when an option or a
// chosen line cannot be read or names a position that its list lacks. A text is taken as it stands.
bool ApplyGeneralLines(const std::vector<std::string> &lines, ScreenData &d) {
    for (int line = 1; line <= kGeneralWorkFileLines; ++line) {
        const std::string &text = lines[static_cast<std::size_t>(line - 1)];
        if (line <= 2) {
            const std::optional<bool> selected = OptionOfLine(text);
            if (!selected) return false;
            if (line == 1) SetOption(d.Option1, d.Option2, *selected);
            else SetOption(d.Option2, d.Option1, *selected);
            continue;
        }
        if (const ComboLine combo = ComboOfLine(d, line); combo.position) {
            const std::optional<double> number = WholeNumberOfLine(text);
            if (!number) return false;
            // A position that its list does not have is none that a save writes.
            if (*number < kNoLine || *number >= combo.entries) return false;
            *combo.position = static_cast<int>(*number);
            continue;
        }
        for (const TextLine &field : kTextLines)
            if (field.line == line) d.*field.field = text;
    }
    return true;
}

// The rows of a list's work file, each line taken as it stands: the tag (FE, FR, NE), the item text and
// the N cells with the alignments of a load. Damaged when its lines are not whole rows.
FileRead ReadListRows(const OperationList &list, std::vector<ListRow> &rows) {
    const int perRow = LinesPerRow(list);
    const bool tagged = HasTagLine(list.quadro());
    int inRow = 0;  // lines of the row being read
    const FileRead read = ReadLines(WorkFilePath(ListWorkFilePrefix(list.quadro())), [&](std::string text) {
        if (inRow == 0) rows.emplace_back();
        ListRow &row = rows.back();
        const int k = inRow - (tagged ? 1 : 0);  // -1 the tag, 0 the item text, then cell k
        if (k >= 1) row.SetCell(k, std::move(text), AlignmentOfCell(list.quadro(), k));
        else if (k == 0) row.itemText = std::move(text);
        else row.tag = std::move(text);
        inRow = (inRow + 1) % perRow;
        return true;
    });
    return read == FileRead::Read && inRow != 0 ? FileRead::Damaged : read;
}

// Empties a list and gives it the rows read.
void ReplaceRows(OperationList &list, std::vector<ListRow> rows) {
    list.SuspendRedraw();
    list.Clear();
    for (ListRow &row : rows) {
        ListRow &added = list.AppendRow(std::move(row.itemText));
        added.tag = std::move(row.tag);
        added.cells = std::move(row.cells);
    }
    list.Changed();
    list.ResumeRedraw();
}

// Whether every line of a work file's bytes is within the longest value.
bool LinesWithinBound(const std::string &bytes) {
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        if (end - start > kLongestWorkFileValue) return false;
    return true;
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
    for (const File &file : files)
        if (!LinesWithinBound(file.bytes)) {
            error = "un valore supera i " + std::to_string(kLongestWorkFileValue) + " caratteri";
            return false;
        }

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

WorkFilesRead ReadWorkFiles(ScreenData &data, OperationLists &lists) {
    // Everything is read first, into copies: a damaged file changes nothing.
    std::vector<std::string> general;
    const FileRead generalRead = ReadLines(WorkFilePath("SPG"), [&](std::string text) {
        general.push_back(std::move(text));
        return static_cast<int>(general.size()) <= kGeneralWorkFileLines;
    });
    ScreenData read = data;
    if (generalRead != FileRead::Read || static_cast<int>(general.size()) != kGeneralWorkFileLines ||
        !ApplyGeneralLines(general, read))
        return WorkFilesRead::Damaged;
    std::array<std::vector<ListRow>, kQuadroCount> rows;
    bool missing = false;
    for (Quadro quadro : kQuadri) {
        const FileRead listRead = ReadListRows(lists[quadro], rows[static_cast<std::size_t>(quadro)]);
        if (listRead == FileRead::Damaged) return WorkFilesRead::Damaged;
        missing = missing || listRead == FileRead::Missing;
    }
    data = std::move(read);
    for (Quadro quadro : kQuadri) ReplaceRows(lists[quadro], std::move(rows[static_cast<std::size_t>(quadro)]));
    return missing ? WorkFilesRead::ListMissing : WorkFilesRead::Whole;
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
    const WorkFilesRead read = ReadWorkFiles(data, lists);
    if (busy) busy(false);
    if (read == WorkFilesRead::Damaged) {
        core::ShowMessage("I dati salvati sono danneggiati: non è stato caricato nulla.", core::kStyleExclamation,
                          "");
        return false;
    }
    if (read == WorkFilesRead::ListMissing)
        core::ShowMessage("I dati salvati sono incompleti: verificare i dati caricati.", core::kStyleExclamation, "");
    return true;
}

}  // namespace vatcomm
