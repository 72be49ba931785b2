/*
 * Shows an operation list in a tree view and keeps the view's selection and the store's `selected`
 * flags in step. A change in the store calls the listener, which runs Reload: the model takes the
 * new counts inside a reset and emits reloaded, and the view then sets its columns and selects
 * again from the store. What the user selects goes the other way, through SelectionToStore. Store
 * rows count from 1 and model rows from 0, so each crossing between them shifts by one.
 */
#include "vatcomm/forms/listview.h"

#include "shell/wholefigures.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QStyle>

#include <algorithm>

namespace vatcomm {

namespace {

// kAlignLeft and a code not named here both come out as left.
Qt::Alignment AlignmentOf(int code) {
    switch (code) {
    case kAlignCentred: return Qt::AlignHCenter | Qt::AlignVCenter;
    case kAlignRight: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

const QColor kSelectedBack(0xC0, 0xC0, 0xC0);  // silver

}  // namespace

OperationListModel::OperationListModel(OperationList &list, QObject *parent)
    : QAbstractTableModel(parent), list_(list) {
    columns_ = static_cast<int>(list_.columns().size());
    rows_ = list_.RowCount();
    list_.SetListener([this] { Reload(); });
}

// The listener holds this model's address, so it is taken off before the model goes. The list must
// outlive the model.
OperationListModel::~OperationListModel() { list_.SetListener(nullptr); }

void OperationListModel::Reload() {
    beginResetModel();
    columns_ = static_cast<int>(list_.columns().size());
    rows_ = list_.RowCount();
    endResetModel();
    // Comes after endResetModel, so that the view and its header know the new columns before
    // ApplyColumns sizes and hides them.
    emit reloaded();
}

// The count of the last Reload, not the store's present one: Qt expects a model's counts to change
// only inside a reset.
int OperationListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int OperationListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

QVariant OperationListModel::data(const QModelIndex &index, int role) const {
    // While redrawing is suspended the store can hold fewer rows than rows_ says. A row that is
    // gone gives an empty value instead of a read past the end.
    if (!index.isValid() || index.row() >= list_.RowCount()) return {};
    const ListRow &row = list_.Row(index.row() + 1);
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        if (column == 0) return QString::fromStdString(NameOfItemText(row.itemText));
        return QString::fromStdString(row.Cell(column));
    }
    if (role == Qt::TextAlignmentRole) {
        if (column == 0) return QVariant::fromValue(AlignmentOf(row.itemAlignment));
        // Column 0 is the item text, so column 3 is cells[2]. A row can have fewer cells than the
        // list has columns; a missing one is aligned left.
        const auto k = static_cast<std::size_t>(column - 1);
        return QVariant::fromValue(AlignmentOf(k < row.cells.size() ? row.cells[k].alignment : kAlignLeft));
    }
    return {};
}

QVariant OperationListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_) return {};
    const ListColumn &column = list_.columns()[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return QString::fromStdString(column.header);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(AlignmentOf(column.headerAlignment));
    return {};
}

Qt::ItemFlags OperationListModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

OperationListView::OperationListView(OperationList &list, QWidget *parent)
    : QTreeView(parent), model_(new OperationListModel(list, this)) {
    setObjectName(list.traits().control);
    // setModel gives the view a new selection model, so selectionModel() is connected only after
    // it.
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(list.traits().multipleSelection ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
    QFont font("Courier New");
    font.setPointSize(9);
    setFont(font);
    header()->setFont(font);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    // The header's own minimum is off because the sectionResized handler below keeps one per
    // column.
    header()->setMinimumSectionSize(0);
    QPalette pal = palette();
    // Inactive is set too, so that the selected row stays silver when the focus moves elsewhere.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, kSelectedBack);
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(pal);
    connect(model_, &OperationListModel::reloaded, this, [this] {
        ApplyColumns();
        StoreToSelection();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionToStore(); });
    // Each column keeps its minimum width ("Registro" none, so it stays hidden).
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const auto &columns = this->list().columns();
        if (section < 0 || section >= static_cast<int>(columns.size())) return;
        const int minimum = columns[static_cast<std::size_t>(section)].minimumWidth;
        // The resize calls this handler again, now with size equal to the minimum, and it ends
        // there.
        if (size < minimum && !isColumnHidden(section)) header()->resizeSection(section, minimum);
    });
    // A figure wider than its column widens it; the view scrolls sideways where it is narrower.
    shell::KeepFiguresWhole(this);
    ApplyColumns();
    StoreToSelection();
}

// The heading's text plus the header's margin on both sides: a text of 60 pixels with a margin of
// 4 needs 68, and ApplyColumns then widens a column set to 50 up to 68.
int OperationListView::HeadingWidth(int column) const {
    const QString heading = model()->headerData(column, Qt::Horizontal).toString();
    return header()->fontMetrics().horizontalAdvance(heading) +
           2 * header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
}

void OperationListView::ApplyColumns() {
    // Widths only when the columns were set up anew, so that a reload keeps what the user widened.
    const auto &columns = list().columns();
    // shownColumns_ starts at -1, so the first call counts as new even for a list without columns.
    const bool newColumns = shownColumns_ != static_cast<int>(columns.size());
    shownColumns_ = static_cast<int>(columns.size());
    for (int i = 0; i < shownColumns_; ++i) {
        const ListColumn &column = columns[static_cast<std::size_t>(i)];
        setColumnHidden(i, column.width == 0);
        if (newColumns && column.width > 0) setColumnWidth(i, std::max(column.width, HeadingWidth(i)));
    }
    if (newColumns) shell::WidenToFigures(this);
}

void OperationListView::SelectionToStore() {
    // The select() in StoreToSelection fires selectionChanged; without this guard the store's
    // flags would be written again while they are being shown.
    if (syncing_) return;
    OperationList &store = list();
    const QItemSelectionModel *selection = selectionModel();
    for (int i = 1; i <= store.RowCount(); ++i) store.Row(i).selected = selection->isRowSelected(i - 1, {});
}

void OperationListView::StoreToSelection() {
    syncing_ = true;
    QItemSelection chosen;
    const OperationList &store = list();
    const int last = model_->columnCount() - 1;
    for (int i = 1; i <= store.RowCount(); ++i)
        if (store.Row(i).selected && last >= 0) chosen.select(model_->index(i - 1, 0), model_->index(i - 1, last));
    // With no flagged row `chosen` is empty, and ClearAndSelect then just clears the view's
    // selection.
    selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

}  // namespace vatcomm
