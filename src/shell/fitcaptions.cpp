#include "shell/fitcaptions.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <vector>

namespace shell {

namespace {

// The size the control needs to show its whole caption; invalid for a control without one.
QSize Need(const QWidget *w) {
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
        if (!label->wordWrap()) return label->sizeHint();
        // A wrapping caption that its lines overflow: room for it on one line.
        if (label->heightForWidth(label->width()) <= label->height()) return {};
        const QSize line = label->fontMetrics().size(0, label->text());
        return QSize(line.width() + label->width() - label->contentsRect().width() + 2 * label->margin(), label->height());
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        const bool radio = qobject_cast<const QRadioButton *>(w);
        if (static_cast<const QAbstractButton *>(w)->text().isEmpty()) return {};
        // The box and the text side by side; the style's spare height around them may be cut.
        const int indicator =
            w->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, w);
        return QSize(w->sizeHint().width(), std::max(indicator, w->fontMetrics().height()));
    }
    if (auto *button = qobject_cast<const QPushButton *>(w)) {
        if (button->text().isEmpty()) return {};
        QStyleOptionButton opt;
        opt.initFrom(button);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        if (!button->icon().isNull()) text.rwidth() += button->iconSize().width() + 4;
        return text + (button->size() - contents.size());
    }
    return {};
}

Qt::Alignment Side(const QWidget *w) {
    if (auto *label = qobject_cast<const QLabel *>(w)) return label->alignment() & Qt::AlignHorizontal_Mask;
    if (qobject_cast<const QPushButton *>(w)) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Where another control's caption or body stands, in its parent's coordinates: a label counts only where
// its text is, a bare frame or widget only as a backing (never in the way).
QRect Occupied(const QWidget *w) {
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() && label->pixmap().isNull() && !label->autoFillBackground()) return {};
        if (label->wordWrap() || !label->pixmap().isNull()) return label->geometry();
        const QSize text = label->sizeHint().boundedTo(label->size());
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, label->geometry());
    }
    const QByteArray cls = w->metaObject()->className();
    if ((cls == "QFrame" || cls == "QWidget" || cls == "QGroupBox") && !w->autoFillBackground()) return {};
    return w->geometry();
}

bool Free(const QWidget *w, const QRect &place) {
    const QWidget *parent = w->parentWidget();
    if (place.left() < 0 || place.top() < 0 || place.right() >= parent->width() || place.bottom() >= parent->height())
        return false;
    for (const QObject *child : parent->children()) {
        auto *other = qobject_cast<const QWidget *>(child);
        if (!other || other == w || other->isWindow() || other->isHidden()) continue;
        // A panel standing over the whole control holds it as a backing; it is not in the way.
        if (other->geometry().contains(w->geometry()) && !qobject_cast<const QAbstractButton *>(other)) continue;
        if (Occupied(other).intersects(place)) return false;
    }
    return true;
}

// Grows `w` by `extra` pixels along one axis: first the way its text leaves free, then the other.
void Grow(QWidget *w, int extra, bool across) {
    const QRect at = w->geometry();
    const Qt::Alignment side = across ? Side(w) : Qt::AlignVCenter;
    const bool atEnd = side & (Qt::AlignRight | Qt::AlignBottom), centred = side & (Qt::AlignHCenter | Qt::AlignVCenter);
    const int half = extra / 2;
    std::vector<QMargins> tries;   // how far each side moves out
    const QMargins toEnd = across ? QMargins(0, 0, extra, 0) : QMargins(0, 0, 0, extra);
    const QMargins toStart = across ? QMargins(extra, 0, 0, 0) : QMargins(0, extra, 0, 0);
    const QMargins both = across ? QMargins(half, 0, extra - half, 0) : QMargins(0, half, 0, extra - half);
    if (centred) tries = {both, toEnd, toStart};
    else if (atEnd) tries = {toStart, toEnd};
    else tries = {toEnd, toStart};
    for (const QMargins &m : tries) {
        const QRect place = at.marginsAdded(m);
        if (Free(w, place)) {
            w->setGeometry(place);
            return;
        }
    }
}

bool PlacedByLayout(const QWidget *w) {
    const QWidget *parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
}

// Widgets drawn as one piece: their parts are not captions of the window.
bool Compound(const QWidget *w) {
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || w->inherits("QCalendarWidget");
}

void FitIn(QWidget *parent) {
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow()) continue;
        if (Compound(w)) continue;
        FitIn(w);
        if (PlacedByLayout(w)) continue;
        const QSize need = Need(w);
        if (!need.isValid()) continue;
        if (need.width() > w->width()) Grow(w, need.width() - w->width(), true);
        if (need.height() > w->height()) Grow(w, need.height() - w->height(), false);
    }
}

// The room the controls placed on `holder` take, from its top-left corner to the far edges of the farthest
// (those a layout places and those hidden by the window excepted).
QSize Taken(const QWidget *holder) {
    QRect taken;
    for (QObject *child : holder->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && w->isVisibleTo(holder) && !PlacedByLayout(w))
            taken |= w->geometry();
    return taken.isEmpty() ? QSize() : QSize(taken.right() + 1, taken.bottom() + 1);
}

// Widgets on which controls are placed by position: the window, its frames and the pages of its tabs.
bool Holder(const QWidget *w) {
    return !w->layout() && !Compound(w) && !qobject_cast<const QTabWidget *>(w) && !qobject_cast<const QTabBar *>(w) &&
           !qobject_cast<const QAbstractButton *>(w) && Taken(w).isValid();
}

void Holders(QWidget *parent, std::vector<QWidget *> &out) {
    if (Holder(parent)) out.push_back(parent);
    for (QObject *child : parent->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && !Compound(w)) Holders(w, out);
}

// The room left beyond the farthest control when its holder grows.
constexpr int kGap = 8;

// Grows `w` by `by` where it stands: the controls of its holder that stand wholly to its right or below it
// move as much, and its holder grows as much in turn, up to `window`. A page grows its tab or stack, a
// widget that a layout places leaves the rest to the layout.
void GrowInPlace(QWidget *w, QSize by, QWidget *window) {
    QWidget *parent = w->parentWidget();
    if (w != window && qobject_cast<QStackedWidget *>(parent)) {
        QWidget *outer = qobject_cast<QTabWidget *>(parent->parentWidget()) ? parent->parentWidget() : parent;
        return GrowInPlace(outer, by, window);
    }
    if (w == window || PlacedByLayout(w)) {
        const QSize grown = w->size() + by;
        w->setMinimumSize(w->minimumSize().expandedTo(grown));
        w->resize(grown);
        return;
    }
    const QRect was = w->geometry();
    for (QObject *child : parent->children()) {
        auto *beside = qobject_cast<QWidget *>(child);
        if (!beside || beside == w || beside->isWindow() || PlacedByLayout(beside)) continue;
        beside->move(beside->x() + (beside->x() > was.right() ? by.width() : 0),
                     beside->y() + (beside->y() > was.bottom() ? by.height() : 0));
    }
    w->resize(w->size() + by);
    GrowInPlace(parent, by, window);
}

// The room a tab control gives its pages at its size, as it lays them out.
QSize PageRoom(const QTabWidget *tabs) {
    struct Frame : QTabWidget {
        static void Option(const QTabWidget *tabs, QStyleOptionTabWidgetFrame *option) {
            (tabs->*(&Frame::initStyleOption))(option);
        }
    };
    QStyleOptionTabWidgetFrame option;
    Frame::Option(tabs, &option);
    return tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs).size();
}

// How much `holder` lacks to show the controls placed on it (a page: at the size its tab or stack gives it).
QSize Lacks(QWidget *holder, QWidget *window) {
    QSize room = holder->size();
    if (auto *stack = qobject_cast<QStackedWidget *>(holder->parentWidget()); stack && holder != window) {
        auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
        room = tabs ? PageRoom(tabs) : stack->contentsRect().size();
    }
    const QSize taken = Taken(holder);
    return {std::max(0, taken.width() - room.width()), std::max(0, taken.height() - room.height())};
}

}  // namespace

void FitCaptions(QWidget *window) { FitIn(window); }

void HoldPlacedControls(QWidget *window) {
    std::vector<QWidget *> holders;
    Holders(window, holders);
    // The innermost first: a frame that grows makes its own holder need more room.
    for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
        const QSize lacks = Lacks(*it, window);
        if (lacks.isNull()) continue;
        GrowInPlace(*it, QSize(lacks.width() ? lacks.width() + kGap : 0, lacks.height() ? lacks.height() + kGap : 0), window);
    }
}

}  // namespace shell
