#include "shell/listcontrol.h"

#include "core/operation.h"
#include "core/status.h"
#include "shell/forms.h"

#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <utility>

namespace shell {

namespace {
constexpr int kHeldRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

// Where the text of a checkable line of `list` begins, in the list's own coordinates: past the frame,
// the check box and the margin that the list's style leaves before the text.
int LineTextLeft(const QListWidget *list) {
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = Qt::Unchecked;
    option.text = QStringLiteral("x");
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.rect = QRect(0, 0, std::max(200, list->viewport()->width()), option.fontMetrics.height() + 4);
    const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return list->frameWidth() + list->spacing() + text.left() + margin;
}

// Sets the heading's indent whenever the heading or the list is shown, moved or resized.
class HeadingAligner : public QObject {
public:
    HeadingAligner(QLabel *heading, QListWidget *list) : QObject(heading), heading_(heading), list_(list) {
        heading->installEventFilter(this);
        list->installEventFilter(this);
        align();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) align();
        return false;
    }

private:
    void align() {
        const QString text = heading_->text();
        const auto blanks = std::find_if(text.begin(), text.end(), [](QChar c) { return c != u' '; }) - text.begin();
        const int target = list_->mapTo(list_->window(), QPoint(LineTextLeft(list_), 0)).x() -
                           QFontMetrics(heading_->font()).horizontalAdvance(QString(blanks, u' '));
        const int start = heading_->mapTo(heading_->window(), heading_->contentsRect().topLeft()).x() + heading_->margin();
        heading_->setIndent(std::max(0, target - start));
    }

    QLabel *heading_;
    QListWidget *list_;
};

// Opens the chosen line of a list by the keys that stand for its double click.
class LineOpener : public QObject {
public:
    LineOpener(QAbstractItemView *list, std::function<void()> open) : QObject(list), list_(list), open_(std::move(open)) {
        list->installEventFilter(this);
        connect(list, &QAbstractItemView::doubleClicked, this, [this] { open_(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != list_ || event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        const QModelIndex line = list_->currentIndex();
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                           (key->key() == Qt::Key_Space && line.isValid() && !line.data(Qt::CheckStateRole).isValid());
        if (!opens) return false;
        // Space also chooses the line it opens, as a click would.
        if (line.isValid() && !list_->selectionModel()->isSelected(line))
            list_->selectionModel()->select(line, QItemSelectionModel::ClearAndSelect);
        open_();
        return true;
    }

private:
    QAbstractItemView *list_;
    std::function<void()> open_;
};

// Chooses the line that the frame of a single-choice list stands on (ChooseFramedLine).
class FramedLineChooser : public QObject {
public:
    explicit FramedLineChooser(QAbstractItemView *list) : QObject(list), list_(list) {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &framed, const QModelIndex &before) { frameMoved(framed, before); });
        connect(list->model(), &QAbstractItemModel::rowsRemoved, this, [this] { linesRemoved(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != list_ && watched != list_->viewport()) return false;
        const QEvent::Type type = event->type();
        // The list handles its focus-in right after this filter (the frame it sets goes): until the next
        // event of the list or its lines (a click's press comes after the focus it gives), a new frame is
        // the focus's.
        focusing_ = watched == list_ && type == QEvent::FocusIn;
        // Until the next event of the list, a frame moved is moved by the user's key or mouse.
        byUser_ = type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                  type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
        listMoved_ = {};
        if (watched != list_ || type != QEvent::KeyPress) return false;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_End:
            // With no line framed the list would frame its first line: End chooses the last.
            if (!list_->currentIndex().isValid()) {
                choose(LastLine());
                return true;
            }
            [[fallthrough]];
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The line framed is chosen before the key moves the frame: a key that moves it chooses the
            // line it comes to, and one that cannot move it (Home on the first line) leaves its line chosen.
            choose(list_->currentIndex());
            break;
        default: break;
        }
        return false;
    }

private:
    void frameMoved(const QModelIndex &framed, const QModelIndex &before) {
        if (!framed.isValid()) return;
        if (list_->selectionModel()->isSelected(framed)) {
            // A single-choice list whose chosen line goes chooses a line beside it by itself: weighed
            // once the line has gone.
            if (!byUser_) listMoved_ = {before, framed};
            return;
        }
        // The user's click frames its line before choosing it; any other frame (the one a list sets on
        // its first line as it takes the focus) chooses nothing: it goes.
        if (byUser_ && !focusing_) choose(framed);
        else list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    // After lines went: a line that the list chose by itself in place of a chosen line gone is neither
    // chosen nor framed, until the user chooses one.
    void linesRemoved() {
        const auto [from, to] = std::exchange(listMoved_, {});
        if (!from.isValid() && to.isValid() && to == list_->currentIndex()) {
            list_->selectionModel()->clearSelection();
            list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    }

    // The last line that can be chosen (invalid in a list with none).
    QModelIndex LastLine() const {
        const QAbstractItemModel *model = list_->model();
        const auto *view = qobject_cast<const QListView *>(list_);
        const int column = view ? view->modelColumn() : 0;
        for (int row = model->rowCount(list_->rootIndex()) - 1; row >= 0; --row) {
            const QModelIndex line = model->index(row, column, list_->rootIndex());
            if ((view && view->isRowHidden(row)) || !(line.flags() & Qt::ItemIsEnabled) ||
                !(line.flags() & Qt::ItemIsSelectable))
                continue;
            return line;
        }
        return {};
    }

    void choose(const QModelIndex &framed) {
        if (list_->selectionMode() != QAbstractItemView::SingleSelection || !framed.isValid()) return;
        if (!list_->selectionModel()->isSelected(framed) || framed != list_->currentIndex()) {
            list_->selectionModel()->setCurrentIndex(framed, QItemSelectionModel::ClearAndSelect);
            list_->scrollTo(framed);
        }
    }

    // The frame the list itself moved, with the line chosen, while a line went (its line before, the
    // line now framed).
    struct Move {
        QPersistentModelIndex from, to;
    };

    QAbstractItemView *list_;
    bool focusing_ = false;   // the list is taking the focus (its last event was a focus-in)
    bool byUser_ = false;     // the list's last event is a key or a mouse event of the user's
    Move listMoved_;
};

}  // namespace

void ChooseFramedLine(QAbstractItemView *list) { new FramedLineChooser(list); }

void OpenLinesByKeys(QAbstractItemView *list, std::function<void()> open) {
    KeepOwnEnter(list);
    new LineOpener(list, std::move(open));
}

void AlignHeadingOverCheckList(QLabel *heading, QListWidget *list) {
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    new HeadingAligner(heading, list);
}

QListWidgetItem *AddKeyedLine(QListWidget *list, const QString &text, const QVariant &key) {
    auto *line = new QListWidgetItem(text);
    line->setData(kKeyRole, key);
    list->addItem(line);
    return line;
}

bool ShowReadLines(QListWidget *list, const std::function<std::vector<ReadLine>()> &read) {
    core::Operation shown(core::kShowLeftText);
    const std::vector<ReadLine> lines = read();
    if (shown.Left()) return false;
    const bool painted = list->updatesEnabled();
    list->setUpdatesEnabled(false);
    list->clear();
    // The program's list keeps each line in its held form.
    auto *control = qobject_cast<ListControl *>(list);
    for (const ReadLine &line : lines)
        if (control) control->addLine(line.text, line.key);
        else AddKeyedLine(list, line.text, line.key);
    list->setUpdatesEnabled(painted);
    return true;
}

std::vector<ReadLine> ReadLinesOf(const std::vector<std::string> &texts) {
    std::vector<ReadLine> lines;
    lines.reserve(texts.size());
    for (const std::string &text : texts) lines.push_back({QString::fromStdString(text)});
    return lines;
}

QVariant LineKey(const QListWidgetItem *line) { return line ? line->data(kKeyRole) : QVariant(); }

QVariant SelectedLineKey(const QListWidget *list) {
    const QListWidgetItem *line = list->currentItem();
    return line && line->isSelected() ? LineKey(line) : QVariant();
}

void ShowLinesWhole(QListWidget *list) {
    // Items sized alike would all take the first line's width and elide every longer one: each line
    // keeps its own width, and the list scrolls as far as its widest line.
    list->setUniformItemSizes(false);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

ListControl::ListControl(QWidget *parent) : QListWidget(parent) {
    setFont(QFont("Courier New", 10));
    setSelectionMode(QAbstractItemView::SingleSelection);
    ShowLinesWhole(this);
    ChooseFramedLine(this);
}

void ListControl::beginFill() { setUpdatesEnabled(false); }

void ListControl::endFill() { setUpdatesEnabled(true); }

void ListControl::addLine(const QString &held, const QVariant &key) {
    AddKeyedLine(this, QString(held).replace("&&", "&"), key)->setData(kHeldRole, held);
}

QString ListControl::lineText(int row) const {
    const QListWidgetItem *line = item(row);
    return line ? line->data(kHeldRole).toString() : QString();
}

QVariant ListControl::lineKey(int row) const { return LineKey(item(row)); }

int ListControl::selectedIndex() const {
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void MarkIncomplete(QListWidget *list, std::string_view archive) {
    auto *line = new QListWidgetItem(QString::fromStdString(core::IncompleteListLine(archive)));
    line->setFlags(Qt::NoItemFlags);
    list->addItem(line);
}

void MarkIncomplete(QComboBox *list, std::string_view archive) {
    list->addItem(QString::fromStdString(core::IncompleteListLine(archive)));
    if (auto *items = qobject_cast<QStandardItemModel *>(list->model()))
        items->item(list->count() - 1)->setFlags(Qt::NoItemFlags);
}

}  // namespace shell
