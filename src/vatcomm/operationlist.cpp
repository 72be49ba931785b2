/*
 * Keeps the rows of the seven operation lists in memory and tells at most one listener per list
 * when they change. Fixed tables indexed by quadro give each list its columns and traits.
 * SetUpListColumns copies the columns into the list, and AppendRow sizes new rows from them, so
 * the columns must be set up before rows are added. Changes made through the list end in Changed,
 * which calls the listener at once or leaves the call to the ResumeRedraw that ends the
 * suspension.
 */
#include "vatcomm/operationlist.h"

#include <algorithm>
#include <stdexcept>

namespace vatcomm {

namespace {

constexpr int C = kAlignCentred;
constexpr int L = kAlignLeft;

struct ColumnSpec {
    const char *header;
    int width;
    int headerAlignment;
};

// The columns of each list, the item text's column first, the closing empty column last.
const std::vector<ColumnSpec> &ColumnTable(Quadro quadro) {
    // Indexed by the enum value, so the blocks must stay in the order of Quadro.
    static const std::array<std::vector<ColumnSpec>, kQuadroCount> tables = {{
        // FE
        {{"Nominativo", 220, L},
         {"P.IVA", 90, L},
         {"C.F.", 70, L},
         {"Data reg.", 80, L},
         {"N. fattura", 80, L},
         {"Imponibile", 80, C},
         {"Imposta", 70, C},
         {"IVA non esposta", 110, L},
         {"Autofattura", 90, L},
         {"Noleggio", 90, L},
         {"Registro", 0, L},
         {"", 30, L}},
        // FR
        {{"Nominativo", 220, L},
         {"P.IVA", 100, L},
         {"Data reg.", 80, L},
         {"Imponibile", 80, C},
         {"Imposta", 70, C},
         {"IVA non esposta", 110, L},
         {"Reverse charge", 110, L},
         {"Autofattura", 90, L},
         {"Protocollo", 120, L},
         {"N. fattura", 120, L},
         {"Registro", 0, L},
         {"", 30, L}},
        // NE
        {{"Nominativo", 220, L},
         {"P.IVA", 90, L},
         {"C.F.", 70, L},
         {"Data reg.", 80, L},
         {"N. nota", 80, L},
         {"Imponibile", 80, C},
         {"Imposta", 70, C},
         {"Registro", 0, L},
         {"", 30, L}},
        // NR
        {{"Nominativo", 220, L},
         {"P.IVA", 100, L},
         {"Data reg.", 80, L},
         {"Imponibile", 80, C},
         {"Imposta", 70, C},
         {"Protocollo", 120, L},
         {"N. fattura", 120, L},
         {"Registro", 0, L},
         {"", 30, L}},
        // DF
        {{"Nominativo", 220, L},
         {"C.F.", 150, L},
         {"Data", 80, L},
         {"Importo", 100, C},
         {"Noleggio/Leasing", 130, C},
         {"", 30, L}},
        // FN
        {{"Ragione sociale", 120, L},
         {"Indirizzo", 100, L},
         {"Città sede", 90, L},
         {"Codice stato", 90, L},
         {"Cognome", 90, L},
         {"Nome", 90, L},
         {"Data nascita", 90, L},
         {"Comune nascita", 90, L},
         {"Prov. nascita", 90, L},
         {"Codice stato domicilio", 90, L},
         {"Data", 90, L},
         {"Numero", 90, L},
         {"Imponibile", 90, C},
         {"Imposta", 90, C},
         {"Noleggio/Leasing", 120, L},
         {"", 30, L}},
        // SE
        {{"Ragione sociale", 120, L},
         {"Indirizzo", 100, L},
         {"Città sede", 90, L},
         {"Codice stato", 90, L},
         {"Cognome", 90, L},
         {"Nome", 90, L},
         {"Data nascita", 90, L},
         {"Comune nascita", 90, L},
         {"Prov. nascita", 90, L},
         {"Codice stato domicilio", 90, L},
         {"Codice identificativo iva", 90, L},
         {"Data", 90, L},
         {"Numero", 90, L},
         {"Imponibile", 90, C},
         {"Imposta", 90, C},
         {"", 30, L}},
    }};
    return tables[static_cast<std::size_t>(quadro)];
}

// Cell returns a reference, so the empty text for a missing cell must outlive the call.
const std::string kEmpty;

}  // namespace

// The entry is picked by position, not by its quadro member; the order must follow the enum.
const ListTraits &TraitsOf(Quadro quadro) {
    static const std::array<ListTraits, kQuadroCount> traits = {{
        {Quadro::FE, "FE", "XPLV1", "3) Fatture emesse (vendite)", true},
        {Quadro::FR, "FR", "FXPLV1", "4) Fatture ricevute (acquisti)", true},
        {Quadro::NE, "NE", "XPLV2", "5) Note variazione emesse", true},
        {Quadro::NR, "NR", "XPLV6", "6) Note variazione ricevute", false},
        {Quadro::DF, "DF", "XPLV7", "7) Operazioni senza fattura a residenti", false},
        {Quadro::FN, "FN", "XPLV8", "8) Operazioni con soggetti non residenti", false},
        {Quadro::SE, "SE", "XPLV9", "9) Acquisti da non residenti", false},
    }};
    return traits[static_cast<std::size_t>(quadro)];
}

const std::string &ListRow::Cell(int k) const {
    if (k < 1 || k > static_cast<int>(cells.size())) return kEmpty;
    return cells[static_cast<std::size_t>(k - 1)].text;
}

// Writing past the end grows the row, with empty cells in between. Text and alignment are both
// replaced, and the list is not told: the caller must call Changed.
void ListRow::SetCell(int k, std::string text, int alignment) {
    if (k < 1) throw std::out_of_range("list cell");
    if (k > static_cast<int>(cells.size())) cells.resize(static_cast<std::size_t>(k));
    cells[static_cast<std::size_t>(k - 1)] = ListCell{std::move(text), alignment};
}

OperationList::OperationList(Quadro quadro) : quadro_(quadro) {}

// Rows already in the list keep the cells they have. Inside a caller's own suspension the listener
// is called only when that one ends.
void OperationList::SetUpListColumns() {
    SuspendRedraw();
    columns_.clear();
    for (const ColumnSpec &spec : ColumnTable(quadro_)) {
        // This column has width 0, which a minimum of 30 would contradict.
        const bool registro = std::string_view(spec.header) == "Registro";
        columns_.push_back(ListColumn{spec.header, spec.width, spec.headerAlignment, registro ? 0 : 30});
    }
    pending_ = true;
    ResumeRedraw();
}

// The item text's column left out and the extra cell added cancel out: FE has 12 columns, so 11 +
// 1 = 12 cells.
int OperationList::CellCount() const {
    // The columns after the item text's column, and the cell under no column.
    return columns_.empty() ? 0 : static_cast<int>(columns_.size());
}

int OperationList::CellOf(std::string_view header) const {
    // Starting at 1 skips the item text's column and makes the index equal the cell position: in
    // FE, "Imponibile" is columns_[5] and so cell 5.
    for (std::size_t i = 1; i < columns_.size(); ++i)
        if (columns_[i].header == header) return static_cast<int>(i);
    return 0;
}

// The listener may run before the caller has filled the cells, so call Changed afterwards or
// suspend around the whole series. The reference is valid only until rows are next added, removed
// or replaced.
ListRow &OperationList::AppendRow(std::string itemText) {
    ListRow row;
    row.itemText = std::move(itemText);
    row.cells.resize(static_cast<std::size_t>(CellCount()));
    rows_.push_back(std::move(row));
    Changed();
    return rows_.back();
}

// Later rows move down one position, so remove several from the highest number to the lowest. A
// number out of range changes nothing and notifies nobody.
void OperationList::RemoveRow(int i) {
    if (i < 1 || i > RowCount()) return;
    rows_.erase(rows_.begin() + (i - 1));
    Changed();
}

void OperationList::Clear() {
    rows_.clear();
    Changed();
}

// Selections come back with the rows; columns, listener and suspension stay this list's own.
void OperationList::RestoreRows(const OperationList &copy) {
    rows_ = copy.rows_;
    Changed();
}

void OperationList::SetSelected(int i, bool selected) {
    if (i < 1 || i > RowCount()) return;
    // The others are cleared before the row is set, so selecting the row already selected keeps it
    // selected.
    if (selected && !traits().multipleSelection)
        for (ListRow &row : rows_) row.selected = false;
    Row(i).selected = selected;
    Changed();
}

// Suspensions nest: after two calls, only the second ResumeRedraw can notify.
void OperationList::SuspendRedraw() { ++suspended_; }

void OperationList::ResumeRedraw() {
    if (suspended_ > 0) --suspended_;
    if (suspended_ == 0 && pending_) {
        // Cleared before the call, so a suspend and resume without changes inside the listener
        // does not call it again.
        pending_ = false;
        if (listener_) listener_();
    }
}

void OperationList::Changed() {
    pending_ = true;
    if (suspended_ == 0) {
        pending_ = false;
        if (listener_) listener_();
    }
}

// The index operator casts the quadro to a position, so this order must match the enum.
OperationLists::OperationLists()
    : lists_{OperationList(Quadro::FE), OperationList(Quadro::FR), OperationList(Quadro::NE), OperationList(Quadro::NR),
             OperationList(Quadro::DF), OperationList(Quadro::FN), OperationList(Quadro::SE)} {}

void OperationLists::SetUpAllColumns() {
    for (Quadro quadro : kQuadri) (*this)[quadro].SetUpListColumns();
}

std::string ItemTextOfName(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    for (char c : name) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

// Pairs are taken from the left and a lone "&" is kept: "A && B" gives "A & B", and "&&&&" gives
// "&&". This undoes ItemTextOfName for every name.
std::string NameOfItemText(std::string_view itemText) {
    std::string name;
    name.reserve(itemText.size());
    for (std::size_t i = 0; i < itemText.size(); ++i) {
        name += itemText[i];
        if (itemText[i] == '&' && i + 1 < itemText.size() && itemText[i + 1] == '&') ++i;
    }
    return name;
}

}  // namespace vatcomm
