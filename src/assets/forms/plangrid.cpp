/*
 * Shows a depreciation plan as a table split into two views on one model, the left one staying put
 * while the right one scrolls sideways, and takes changes typed into its cells. A typed text
 * passes the delegate's key filter and reaches the model's setData, which stores nothing and emits
 * cellEdited; the grid hands that on after the editor has closed, and its receiver answers with
 * setPlan or reopenRefused. The views share one selection model and keep their scrolling, row
 * heights and lower edges aligned. Each new plan resets the model, so the grid restores the
 * current cell and scroll positions itself.
 */
#include "assets/forms/plangrid.h"

#include "core/text.h"
#include "platform/beep.h"
#include "shell/celledits.h"
#include "shell/fields.h"
#include "shell/numberbox.h"
#include "shell/twips.h"
#include "shell/wholefigures.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QHBoxLayout>

#include <algorithm>

namespace assets {

namespace {

struct ColumnLook {
    const char *caption;
    int widthTwips;
    const char *format;   // nullptr: text
    int maxLength;        // 0: not typed into
};

// Read directly by column number, so the order of the entries must follow the kCol constants. A
// null format also decides the alignment: such columns stand to the left, except the centred
// number column.
const ColumnLook kColumns[kPlanColumnCount] = {
    {"", 400, nullptr, 0},
    {"Anno", 600, nullptr, 0},
    {"Costo", 1500, "###,###,##0.00", 0},
    {"% Ord.", 870, "#0.00", 0},
    {"-Ri +Ac", 975, "#0.00", 5},
    {"% Tot.", 854, "#0.00", 0},
    {"Quota ord.", 1500, "###,###,##0.00", 0},
    {"% Ant.", 824, "#0.00", 5},
    {"Quota ant.", 1365, "###,###,##0.00", 0},
    {"Totale", 1500, "###,###,##0.00", 0},
    {"Note", 4200, nullptr, 40},
};

// The length a column's editor takes in a plan typed by hand: "Costo" and "% Ord." are typed there too.
int ManualMaxLength(int column) {
    if (column == kColCost) return 15;
    if (column == kColOrdinaryPct) return 5;
    return kColumns[column].maxLength;
}

// The number a cell editor holds: a comma before the decimals, a lone minus is 0.
QString PlainNumber(double value) {
    // Zero opens an empty editor, so that a figure can be typed at once. Fifteen significant
    // digits drop the noise of binary fractions: 0.1 + 0.2 gives "0,3", and 1234.5 gives "1234,5"
    // with no thousands separator.
    if (value == 0) return {};
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// The character code of a key as the typing rules see it, or -1 for a key that types nothing.
int KeyCode(const QKeyEvent *event) {
    switch (event->key()) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        default: break;
    }
    // Arrows, function keys and the like carry no printable text and give -1, which lets them past
    // the typing rules. A comma gives 44, while an accented letter gives 0x7F.
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return -1;
    const QChar ch = text.at(0);
    return ch.unicode() < 128 ? ch.unicode() : 0x7F;   // any other character is refused as a letter is
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

PlanModel::PlanModel(QObject *parent) : QAbstractTableModel(parent) {}

void PlanModel::setPlan(const Plan &plan) {
    beginResetModel();
    plan_ = plan;
    // The views keep one row to show and to make current even without a plan. The blank row is
    // added to the model's copy alone; the caller's plan stays empty.
    if (plan_.rows.empty()) plan_.rows.emplace_back();
    endResetModel();
}

int PlanModel::maxLength(int column) const {
    // Read-only wins over manual entry: no column has a length then, whatever the table says.
    if (readOnly_) return 0;
    return manual_ ? ManualMaxLength(column) : kColumns[column].maxLength;
}

bool PlanModel::rowLocked(int row) const {
    // The bounds are tested before the row is read, so a row outside the plan simply counts as not
    // locked. Without protection a registered row is not locked either.
    return protect_ && row >= 0 && row < rowCount() && plan_.rows[static_cast<std::size_t>(row)].registered;
}

int PlanModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(plan_.rows.size());
}

int PlanModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kPlanColumnCount; }

QString PlanModel::cellText(int row, int column) const {
    const PlanRow &r = plan_.rows[static_cast<std::size_t>(row)];
    if (r.year.empty() && r.number.empty()) return {};   // the empty row of a form with no plan
    switch (column) {
        case kColNumber: return QString::fromStdString(r.number);
        case kColYear: return QString::fromStdString(r.year);
        case kColNote: return QString::fromStdString(r.note);
        // The columns without a format were all answered above, so the format passed here is not
        // null.
        default: return QString::fromStdString(core::FormatNumber(CellNumber(r, column), kColumns[column].format));
    }
}

QString PlanModel::editText(int row, int column) const {
    const PlanRow &r = plan_.rows[static_cast<std::size_t>(row)];
    if (column == kColNote) return QString::fromStdString(r.note);
    return PlainNumber(CellNumber(r, column));
}

QVariant PlanModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid()) return {};
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole: return cellText(index.row(), column);
        case Qt::EditRole: return editText(index.row(), column);
        case Qt::TextAlignmentRole:
            if (column == kColNumber) return int(Qt::AlignCenter);
            if (kColumns[column].format) return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            if (rowLocked(index.row())) {
                QFont prospective(QStringLiteral("Courier New"), 10);   // the style "Prospective"
                prospective.setItalic(true);
                prospective.setBold(false);
                return prospective;
            }
            return {};
        case Qt::BackgroundRole:
            // The button colour marks the cells that take no typing; in a locked row it covers the
            // note too, even where the note can still be opened.
            if (!typed(column) || rowLocked(index.row())) return QApplication::palette().brush(QPalette::Button);
            return {};
        default: return {};
    }
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kPlanColumnCount)
        return QString::fromUtf8(kColumns[section].caption);
    return {};
}

Qt::ItemFlags PlanModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The lock of a row is left out of the flags on purpose of the split: PlanView::edit refuses
    // locked rows, and it needs this flag to tell a locked cell that would take typing from one
    // that takes none.
    if (index.isValid() && typed(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool PlanModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !typed(index.column())) return false;
    const QString text = value.toString();
    // The comparison is with the text the editor was filled with, not with the formatted cell, so
    // opening and closing a cell does not count as a change or trigger a recalculation.
    if (text == editText(index.row(), index.column())) return false;   // nothing changed
    // The model's plan is still the old one after this signal; the typed value appears only when
    // the receiver reworks its plan and passes it back through setPlan.
    emit cellEdited(index.row(), index.column(), text);
    return true;
}

// ---------------------------------------------------------------------------------------------------

PlanDelegate::PlanDelegate(PlanModel *model, QObject *parent) : QStyledItemDelegate(parent), model_(model) {}

QWidget *PlanDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const {
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("planEditor"));
    // The event filter receives only the widget, not the index, so the editor carries its column
    // along for the typing rules.
    editor->setProperty("planColumn", index.column());
    if (index.column() == kColNote) {
        editor->setMaxLength(model_->maxLength(index.column()));
    } else {
        // A number cell has no length: its text is judged whole when the cell closes. A paste is taken
        // whole when the cell reads it, or refused whole with the message that says why.
        editor->setAlignment(Qt::AlignRight);
        const int column = index.column();
        // Both functions hold their own copy of the limited columns, so an editor already open
        // keeps the limits it was created with. The first accepts or refuses the pasted text, the
        // second supplies the message.
        shell::TakePastedNumbers(
            editor,
            [column, limited = limited_](const QString &candidate) {
                return ReadPlanCell(column, candidate.toStdString(), limited).has_value();
            },
            [column, limited = limited_](const QString &candidate) {
                return QString::fromStdString(PlanCellRefusal(column, candidate.toStdString(), limited));
            });
    }
    return editor;
}

void PlanDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    static_cast<QLineEdit *>(editor)->setText(model_->editText(index.row(), index.column()));
}

bool PlanDelegate::eventFilter(QObject *watched, QEvent *event) {
    auto *editor = qobject_cast<QLineEdit *>(watched);
    // A cell being typed is judged when the focus moves on in its window: another window (of the program
    // or not), a modal or the window's deactivation leaves it open and unjudged, and the editor alone
    // takes its focus-out (the view would close it and take the text).
    if (editor && event->type() == QEvent::FocusOut &&
        !shell::IsFocusMove(static_cast<QFocusEvent *>(event), editor)) {
        static_cast<QObject *>(editor)->event(event);
        return true;
    }
    if (editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The numeric keypad's decimal key types the decimal comma.
        const bool keypadComma = shell::IsKeypadDecimal(key);
        const int code = keypadComma ? ',' : KeyCode(key);
        // Keys with code -1 skip the rules. Tab and Enter are put to them as well and, when
        // allowed, go on to the base filter, which closes the editor.
        if (code >= 0) {
            // The text as it stands once the selection, which the key replaces, is gone.
            QString text = editor->text();
            // With "12,5" in the box and "2,5" selected, a typed 7 is judged against "1", the text
            // it will really follow.
            if (editor->hasSelectedText()) text.remove(editor->selectionStart(), editor->selectedText().size());
            const int column = editor->property("planColumn").toInt();
            if (!FilterPlanKey(column, text.toStdString(), code)) {
                platform::Beep();
                return true;
            }
            // The comma is inserted here and the event consumed, because the key's own text may be
            // a point, which the editor would otherwise type.
            if (keypadComma) {
                editor->insert(QStringLiteral(","));
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}


// ---------------------------------------------------------------------------------------------------

PlanView::PlanView(QWidget *parent) : QTableView(parent) {}

bool PlanView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    auto *plan = qobject_cast<PlanModel *>(model());
    // The view also calls edit when the current cell merely changes or a selected cell is clicked;
    // those calls must not beep, since nobody tried to type. The test of the enabled triggers
    // below keeps out gestures that would open no editor anyway.
    const bool starts = trigger != NoEditTriggers && trigger != CurrentChanged && trigger != SelectedClicked;
    // In a locked row the note stays open to typing unless the plan is entered by hand; then the
    // whole row is refused.
    if (plan && index.isValid() && starts && (editTriggers() & trigger) && plan->rowLocked(index.row()) &&
        (index.column() != kColNote || plan->manualEntry()) && (plan->flags(index) & Qt::ItemIsEditable)) {
        platform::Beep();
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

// ---------------------------------------------------------------------------------------------------

PlanGrid::PlanGrid(QWidget *parent) : QWidget(parent), model_(new PlanModel(this)) {
    setObjectName(QStringLiteral("TDBGrid1"));
    title = new QLabel(QStringLiteral("Piano ammortamento"), this);
    title->setObjectName(QStringLiteral("TDBGrid1Caption"));
    title->setAlignment(Qt::AlignCenter);
    frozen = new PlanView(this);
    frozen->setObjectName(QStringLiteral("TDBGrid1Left"));
    scrolling = new PlanView(this);
    scrolling->setObjectName(QStringLiteral("TDBGrid1Right"));

    int frozenWidth = 0;
    // Both views hold all columns and hide the other's share: the left one shows the number and
    // the year, 400 + 600 twips, and the right one everything from the cost on.
    for (PlanView *view : {frozen, scrolling}) {
        view->setModel(model_);
        view->setItemDelegate(new PlanDelegate(model_, view));
        view->verticalHeader()->hide();
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setSectionsMovable(false);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        for (int c = 0; c < kPlanColumnCount; ++c) {
            view->setColumnWidth(c, shell::TwipsToPixels(kColumns[c].widthTwips));
            const bool shown = (view == frozen) == (c < kColCost);
            view->setColumnHidden(c, !shown);
            if (view == frozen && shown) frozenWidth += shell::TwipsToPixels(kColumns[c].widthTwips);
        }
        // A figure wider than its column (the italic rows of a registered year among them) widens it.
        shell::KeepFiguresWhole(view);
    }
    // Must follow setModel, which gives each view a selection model of its own. Sharing one leaves
    // a single current cell across the two panes.
    scrolling->setSelectionModel(frozen->selectionModel());
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setFixedWidth(frozenWidth + 2 * frozen->frameWidth());
    // The two connections do not chase each other, because a scroll bar emits valueChanged only
    // when its value really changes.
    connect(scrolling->verticalScrollBar(), &QScrollBar::valueChanged, frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged, scrolling->verticalScrollBar(), &QScrollBar::setValue);
    // A range that changes later in one pane than in the other must not leave it behind.
    for (PlanView *view : {frozen, scrolling})
        connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PlanGrid::alignPanes);
    // A row's height is the same in both panes.
    connect(scrolling->verticalHeader(), &QHeaderView::sectionResized, frozen,
            [this](int row, int, int height) { frozen->setRowHeight(row, height); });
    connect(frozen->verticalHeader(), &QHeaderView::sectionResized, scrolling,
            [this](int row, int, int height) { scrolling->setRowHeight(row, height); });
    scrolling->installEventFilter(this);
    // The viewport is watched besides the view because a horizontal scroll bar that appears
    // shrinks the viewport while the view keeps its size.
    scrolling->viewport()->installEventFilter(this);

    // An empty strip below the left view, as high as the right view's horizontal scroll bar, so
    // that both show the same height of rows.
    frozenFoot_ = new QWidget(this);
    frozenFoot_->setFixedHeight(0);
    auto *frozenPane = new QVBoxLayout;
    frozenPane->setContentsMargins(0, 0, 0, 0);
    frozenPane->setSpacing(0);
    frozenPane->addWidget(frozen, 1);
    frozenPane->addWidget(frozenFoot_);
    auto *panes = new QHBoxLayout;
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    panes->addLayout(frozenPane);
    panes->addWidget(scrolling, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addLayout(panes, 1);

    setFocusProxy(scrolling);
    // The window reworks the plan only once the editor has closed (a new plan resets the views).
    auto *handover = new shell::CellHandover(this);
    // The text is captured by value, since the posted call runs after this signal has returned.
    connect(model_, &PlanModel::cellEdited, this, [this, handover](int row, int column, const QString &text) {
        handover->post([this, row, column, text] { emit cellEdited(row, column, text); });
    });
    model_->setPlan(Plan{});
}

void PlanGrid::setPlan(const Plan &plan) {
    // The reset drops the current cell and can move the scroll bars, so all three are noted first.
    // Only the row and column of the old index are used afterwards, to build a new one.
    const QModelIndex current = frozen->selectionModel()->currentIndex();
    const int vertical = scrolling->verticalScrollBar()->value();
    const int horizontal = scrolling->horizontalScrollBar()->value();
    model_->setPlan(plan);
    // Laid out now, so that the scroll bars take their new ranges before the old values come back.
    frozen->doItemsLayout();
    scrolling->doItemsLayout();
    if (current.isValid()) {
        // When rows have gone, the last one becomes current: from row 7 in a plan that now has 5
        // rows, row 4 is chosen. The model has at least one row, so the result is not negative.
        const int row = std::min(current.row(), model_->rowCount() - 1);
        frozen->selectionModel()->setCurrentIndex(model_->index(row, current.column()),
                                                  QItemSelectionModel::ClearAndSelect);
    }
    // Restored after the current cell is set, because making a cell current may itself scroll the
    // view to it.
    scrolling->verticalScrollBar()->setValue(vertical);
    frozen->verticalScrollBar()->setValue(vertical);
    scrolling->horizontalScrollBar()->setValue(horizontal);
}

std::optional<double> PlanGrid::readCell(int column, const QString &text) const {
    const std::optional<double> number = ReadPlanCell(column, text.toStdString(), limited_);
    // The refusal is reported here, so a caller that gets nothing back has no message to show and
    // only needs to reopen the cell.
    if (!number) shell::RefuseTypedNumber(QString::fromStdString(PlanCellRefusal(column, text.toStdString(), limited_)));
    return number;
}

void PlanGrid::reopenRefused(int row, int column, const QString &text) {
    PlanView *view = viewOf(column);
    const QModelIndex index = model_->index(row, column);
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(index);
    // The base class's one-argument edit still goes through PlanView::edit, so a locked row stays
    // refused; then there is no editor and the text is dropped.
    view->QAbstractItemView::edit(index);
    // The editor opens with the plan's old value, so the refused text is put back over it for
    // correction.
    if (auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(index))) editor->setText(text);
}

void PlanGrid::setLimitedColumns(const std::vector<int> &columns) {
    // Kept here for readCell and in both delegates for pasting, so that a pasted figure and a
    // typed one are held to the same limits.
    limited_ = columns;
    for (PlanView *view : {frozen, scrolling})
        static_cast<PlanDelegate *>(view->itemDelegate())->setLimitedColumns(columns);
}

QSize PlanGrid::sizeHint() const {
    constexpr int kRowsShown = 10;
    int width = frozen->width() + 2 * scrolling->frameWidth() + scrolling->verticalScrollBar()->sizeHint().width();
    // The preferred width ends at the total column; the wide note column is left to the horizontal
    // scroll bar.
    for (int c = kColCost; c <= kColTotalQuota; ++c) width += scrolling->columnWidth(c);
    const int height = title->sizeHint().height() + 2 * scrolling->frameWidth() +
                       scrolling->horizontalHeader()->sizeHint().height() +
                       kRowsShown * scrolling->verticalHeader()->defaultSectionSize() +
                       scrolling->horizontalScrollBar()->sizeHint().height();
    return {width, height};
}

bool PlanGrid::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize) alignPanes();
    return QWidget::eventFilter(watched, event);
}

void PlanGrid::alignPanes() {
    // What stands under the other pane's rows: its horizontal scroll bar when it shows one.
    const QWidget *rows = scrolling->viewport();
    // For a view 300 high with a frame of 1, whose rows start at 25 and are 257 high, 300 - 1 -
    // 282 leaves 17 for the strip.
    const int room = std::max(0, scrolling->height() - scrolling->frameWidth() - (rows->y() + rows->height()));
    // Set only on a change, as a new height lays the panes out again and this function runs from
    // their resizes.
    if (room != frozenFoot_->height()) frozenFoot_->setFixedHeight(room);
    if (frozen->verticalScrollBar()->value() != scrolling->verticalScrollBar()->value())
        frozen->verticalScrollBar()->setValue(scrolling->verticalScrollBar()->value());
}

void PlanGrid::setCaption(const QString &caption) { title->setText(caption); }
QString PlanGrid::caption() const { return title->text(); }

void PlanGrid::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    scrolling->setFocus(event->reason());
}

}  // namespace assets
