// The seven operation lists of the VAT-operations communication: the only store of the communication's
// rows while its screen is open. The loaders, the entry panels and dialogs, the file writer and the work
// files all read and write them by row and cell position, without a window; the screen's list views
// show them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vatcomm {

// The quadri of the model, in the order of the file, the model and the lists' set-up.
enum class Quadro { FE, FR, NE, NR, DF, FN, SE };
inline constexpr int kQuadroCount = 7;
inline constexpr std::array<Quadro, kQuadroCount> kQuadri = {Quadro::FE, Quadro::FR, Quadro::NE, Quadro::NR,
                                                             Quadro::DF, Quadro::FN, Quadro::SE};

// Alignment codes of headers, item texts and cells.
enum Alignment { kAlignLeft = 0, kAlignCentred = 1, kAlignRight = 2 };

struct ListColumn {
    std::string header;
    int width = 0;  // pixels; 0 hides the column ("Registro")
    int headerAlignment = kAlignLeft;
    int minimumWidth = 30;
};

struct ListCell {
    std::string text;
    int alignment = kAlignLeft;
};

// One row: the item text (the party's name, every "&" doubled), a hidden tag (the party's account code
// or empty), one cell per column after the item text plus one cell under no column, and the selection.
struct ListRow {
    std::string itemText;
    int itemAlignment = kAlignLeft;
    std::string tag;
    std::vector<ListCell> cells;  // cells[k - 1] is cell k
    bool selected = false;

    // Cell k, counted from 1 as every reader counts it; out of range gives an empty text.
    const std::string &Cell(int k) const;
    void SetCell(int k, std::string text, int alignment = kAlignLeft);
};

// What a list is: its quadro code, its control, its tab and its selection.
struct ListTraits {
    Quadro quadro;
    const char *code;     // "FE"
    const char *control;  // "XPLV1"
    const char *tab;      // "3) Fatture emesse (vendite)"
    bool multipleSelection;
};
const ListTraits &TraitsOf(Quadro quadro);

class OperationList {
public:
    explicit OperationList(Quadro quadro);

    Quadro quadro() const { return quadro_; }
    const ListTraits &traits() const { return TraitsOf(quadro_); }

    // Drops every column and gives the list its columns. Rows appended afterwards have one cell per
    // column after the item text and the one cell under no column.
    void SetUpListColumns();
    const std::vector<ListColumn> &columns() const { return columns_; }
    // Cells of a row: the columns after the item text and the cell under no column.
    int CellCount() const;
    // Position of the cell under a header (1 = first column after the item text), 0 when none.
    int CellOf(std::string_view header) const;

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Row i, counted from 1.
    ListRow &Row(int i) { return rows_.at(static_cast<std::size_t>(i - 1)); }
    const ListRow &Row(int i) const { return rows_.at(static_cast<std::size_t>(i - 1)); }
    // Appends a row with every cell empty and returns it; other rows are neither checked nor changed.
    ListRow &AppendRow(std::string itemText);
    void RemoveRow(int i);
    void Clear();
    // The rows of `copy`, a copy of this list taken earlier, back in place of the list's.
    void RestoreRows(const OperationList &copy);
    // Selection: in a list of one selection, selecting a row clears the others.
    void SetSelected(int i, bool selected);

    // Redraw suspension around a series of changes: the views hear of the change once, at the end.
    void SuspendRedraw();
    void ResumeRedraw();
    // Tells the list that a row obtained with Row() or AppendRow() was changed.
    void Changed();
    // The view listening to the list (one at most); called after every change when not suspended.
    void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    Quadro quadro_;
    std::vector<ListColumn> columns_;  // columns_[0] is the item text's column
    std::vector<ListRow> rows_;
    int suspended_ = 0;
    bool pending_ = false;
    std::function<void()> listener_;
};

// The seven lists of one communication screen, in set-up order.
class OperationLists {
public:
    OperationLists();
    OperationList &operator[](Quadro quadro) { return lists_[static_cast<std::size_t>(quadro)]; }
    const OperationList &operator[](Quadro quadro) const { return lists_[static_cast<std::size_t>(quadro)]; }
    // Runs SetUpListColumns on every list in the set-up order FE, FR, NE, NR, DF, FN, SE.
    void SetUpAllColumns();

private:
    std::array<OperationList, kQuadroCount> lists_;
};

// The item text of a name ("&" doubled) and the name of an item text ("&&" back to "&").
std::string ItemTextOfName(std::string_view name);
std::string NameOfItemText(std::string_view itemText);

}  // namespace vatcomm
