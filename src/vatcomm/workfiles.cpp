#include "vatcomm/workfiles.h"

#include "core/encoding.h"
#include "core/message.h"
#include "core/state.h"
#include "core/text.h"
#include "vatcomm/textfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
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

// Sets the fields of the general work file from its lines, in their order; false when a line is not in
// the form the save writes or a value is refused.
bool ApplyGeneralLines(const std::vector<std::string> &utf8Lines, ScreenData &d) {
    bool whole = true;
    const int count = std::min(static_cast<int>(utf8Lines.size()), kGeneralWorkFileLines);
    for (int line = 1; line <= count; ++line) {
        const std::string &text = utf8Lines[static_cast<std::size_t>(line - 1)];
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

// Empties a list and fills it with the whole row blocks of its file; false when the file is missing,
// unreadable or not a whole number of well-formed blocks.
bool ReadListWorkFile(OperationList &list) {
    list.SuspendRedraw();
    list.Clear();
    std::string bytes;
    bool whole = ReadWholeFile(WorkFilePath(ListWorkFilePrefix(list.quadro())), bytes);
    bool wellFormed = true;
    const std::vector<std::string> lines = SplitCrLfLines(bytes, wellFormed);
    const std::size_t perRow = static_cast<std::size_t>(LinesPerRow(list));
    whole = whole && wellFormed && lines.size() % perRow == 0;
    const bool tagged = HasTagLine(list.quadro());
    for (std::size_t first = 0; first + perRow <= lines.size(); first += perRow) {
        std::size_t at = first;
        const std::string tag = tagged ? core::Cp1252ToUtf8(lines[at++]) : "";
        ListRow &row = list.AppendRow(core::Cp1252ToUtf8(lines[at++]));
        row.tag = tag;
        for (int k = 1; k <= list.CellCount(); ++k)
            row.SetCell(k, core::Cp1252ToUtf8(lines[at++]), AlignmentOfCell(list.quadro(), k));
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
    std::string bytes;
    bool whole = ReadWholeFile(WorkFilePath("SPG"), bytes);
    if (whole) {
        bool wellFormed = true;
        std::vector<std::string> lines = SplitCrLfLines(bytes, wellFormed);
        for (std::string &line : lines) line = core::Cp1252ToUtf8(line);
        const bool applied = ApplyGeneralLines(lines, data);
        whole = wellFormed && applied && lines.size() == kGeneralWorkFileLines;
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
