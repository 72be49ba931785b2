#include "shell/wholefigures.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <climits>
#include <optional>

namespace shell {

namespace {
// The pixels that `text` takes in `font`, its fraction of a pixel counted whole (as the text is drawn,
// and elided where it passes its room).
int Width(const QFont &font, const QString &text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The size after `font`'s that FontShowingWhole tries, a quarter of a point (or a pixel) smaller; none
// past the smallest.
std::optional<QFont> Smaller(const QFont &font) {
    QFont smaller = font;
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() <= 1) return std::nullopt;
        smaller.setPointSizeF(font.pointSizeF() - 0.25);   // not an amount: a font size
    } else {
        if (font.pixelSize() <= 1) return std::nullopt;
        smaller.setPixelSize(font.pixelSize() - 1);
    }
    return smaller;
}

// Whether `text` is wider than `room` in `font` by more than its widest character, as the first of its
// characters show: those measured go up from a few dozen, doubling, and stop as soon as they pass the
// room so, never the whole of a long text. Only what is surely wider is said so (the characters after
// those measured widen the text; a character's shaping against the next one may narrow it a little).
bool ClearlyWider(const QFont &font, const QString &text, int room) {
    const qreal beyond = room + QFontMetricsF(font).maxWidth();
    for (qsizetype measured = 64;; measured *= 2) {
        if (measured >= text.size()) return Width(font, text) > beyond;
        if (Width(font, text.first(measured)) > beyond) return true;
    }
}
}  // namespace

QFont FontShowingWhole(const QFont &own, const QString &text, int room) {
    // A text that passes the room even in the smallest size shows in that size: a long one is never
    // measured whole, and never at every size.
    QFont smallest = own;
    while (const std::optional<QFont> smaller = Smaller(smallest)) smallest = *smaller;
    if (ClearlyWider(smallest, text, room)) return smallest;
    QFont fit = own;
    while (Width(fit, text) > room) {
        const std::optional<QFont> smaller = Smaller(fit);
        if (!smaller) break;
        fit = *smaller;
    }
    return fit;
}

bool ShrinkingFont::takeGiven(const QEvent *event) {
    if (event->type() != QEvent::FontChange || fitting_) return false;
    given_ = box_->font();
    return true;
}

void ShrinkingFont::fit(const QString &text, int room) {
    const QFont fit = FontShowingWhole(given_, text, room);
    if (fit == box_->font()) return;
    fitting_ = true;
    box_->setFont(fit);
    fitting_ = false;
}

// ---- FigureLabel ----

FigureLabel::FigureLabel(QWidget *parent) : QLabel(parent) {}

void FigureLabel::setFigure(const QString &figure) {
    setText(figure);
    fitText();
}

void FigureLabel::fitText() { font_.fit(text(), contentsRect().width() - 2 * margin()); }

void FigureLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (font_.takeGiven(event)) fitText();
}

void FigureLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    fitText();
}

// ---- grid columns ----

namespace {

Qt::Alignment AlignmentOf(const QVariant &alignment) {
    if (alignment.metaType() == QMetaType::fromType<Qt::Alignment>()) return alignment.value<Qt::Alignment>();
    return Qt::Alignment(alignment.toInt());
}

// Widens the columns of `view` that need it for the figures of rows first to last of columns left to
// right; `extra` is what the view takes from a cell besides the text's margins (a table's grid line).
void Widen(QAbstractItemView *view, QHeaderView *header, int extra, int first, int last, int left, int right) {
    const QAbstractItemModel *model = view->model();
    if (!model) return;
    // The room a cell keeps on either side of its text, as the style draws it.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + extra;
    for (int column = std::max(0, left); column <= right && column < model->columnCount(view->rootIndex()); ++column) {
        if (header->isSectionHidden(column)) continue;
        int widest = 0;
        for (int row = std::max(0, first); row <= last && row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex cell = model->index(row, column, view->rootIndex());
            if (!(AlignmentOf(cell.data(Qt::TextAlignmentRole)) & Qt::AlignRight)) continue;
            const QVariant font = cell.data(Qt::FontRole);
            widest = std::max(widest, Width(font.isValid() ? font.value<QFont>() : view->font(),
                                            cell.data(Qt::DisplayRole).toString()));
        }
        if (widest > 0 && widest + margins > header->sectionSize(column)) header->resizeSection(column, widest + margins);
    }
}

void Keep(QAbstractItemView *view, QHeaderView *header, int extra) {
    QAbstractItemModel *model = view->model();
    if (!model) return;
    const auto all = [view, header, extra] { Widen(view, header, extra, 0, INT_MAX, 0, INT_MAX); };
    QObject::connect(model, &QAbstractItemModel::modelReset, view, all);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, all);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view,
                     [view, header, extra](const QModelIndex &, int first, int last) {
                         Widen(view, header, extra, first, last, 0, INT_MAX);
                     });
    QObject::connect(model, &QAbstractItemModel::dataChanged, view,
                     [view, header, extra](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         Widen(view, header, extra, topLeft.row(), bottomRight.row(), topLeft.column(),
                               bottomRight.column());
                     });
    all();
}

}  // namespace

void KeepFiguresWhole(QTableView *view) { Keep(view, view->horizontalHeader(), view->showGrid() ? 1 : 0); }

void KeepFiguresWhole(QTreeView *view) { Keep(view, view->header(), 0); }

void WidenToFigures(QTreeView *view) { Widen(view, view->header(), 0, 0, INT_MAX, 0, INT_MAX); }

}  // namespace shell
