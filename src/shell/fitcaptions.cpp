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
#include <QStyle>
#include <QStyleOptionButton>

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

}  // namespace

void FitCaptions(QWidget *window) { FitIn(window); }

}  // namespace shell
