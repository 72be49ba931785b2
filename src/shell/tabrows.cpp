/*
 * Hides the bar of a tab control and lays a strip of checkable buttons in its place, wrapped into
 * rows. Two signal connections keep buttons and pages in step, and an event filter carries the
 * enabled state of the control over to the strip. Positions and captions are read once, during the
 * call, so the tabs must have their texts and the form its final geometry before it.
 */
#include "shell/tabrows.h"

#include <QButtonGroup>
#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace shell {

namespace {

constexpr int kButtonPadding = 16;   // the room around a caption inside its tab

QString Style() {
    // The padding on each side is 16 / 2 - 1 = 7 pixels; with the 1 pixel border that makes the 16
    // of kButtonPadding.
    return QStringLiteral("QToolButton { border: 1px solid #a0a0a0; border-bottom: none; border-top-left-radius: 3px;"
                          " border-top-right-radius: 3px; background: palette(button); padding: 0 %1px; }"
                          "QToolButton:checked { background: palette(base); font-weight: bold; }")
        .arg(kButtonPadding / 2 - 1);
}

// The rows of buttons are usable exactly when the control is.
class EnabledWith : public QObject {
public:
    // As a child of the follower, the filter is deleted with it, and Qt then drops it from the
    // leader.
    EnabledWith(QWidget *follower, QWidget *leader) : QObject(follower), follower_(follower), leader_(leader) {
        leader->installEventFilter(this);
        follower->setEnabled(leader->isEnabled());
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::EnabledChange) follower_->setEnabled(leader_->isEnabled());
        return false;
    }

private:
    QWidget *follower_;
    QWidget *leader_;
};

}  // namespace

void ShowTabsInRows(QWidget *form, QTabWidget *tabs) {
    QTabBar *bar = tabs->tabBar();
    const int barHeight = bar->sizeHint().height();
    const int rowHeight = std::max(barHeight, tabs->fontMetrics().height() + 8);
    const QRect place = tabs->geometry();

    auto *strip = new QWidget(form);
    strip->setObjectName(tabs->objectName() + QStringLiteral("_tabs"));
    auto *group = new QButtonGroup(strip);
    group->setExclusive(true);
    std::vector<QToolButton *> buttons;
    for (int i = 0; i < tabs->count(); ++i) {
        auto *button = new QToolButton(strip);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setObjectName(tabs->objectName() + QStringLiteral("_tab_%1").arg(i));
        button->setText(tabs->tabText(i));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(Style());
        group->addButton(button, i);
        buttons.push_back(button);
    }
    // Row by row, each button as wide as its caption (the bold of the current tab included), as many as
    // the control's width holds.
    int x = 0, row = 0;
    for (QToolButton *button : buttons) {
        QFont bold = button->font();
        bold.setBold(true);
        const int width = QFontMetrics(bold).horizontalAdvance(button->text()) + kButtonPadding + 4;
        // The test on x keeps a caption wider than the control from leaving an empty row before
        // it. With a width of 300 and buttons of 120, the third would end at 360 and so starts the
        // next row.
        if (x > 0 && x + width > place.width()) {
            x = 0;
            ++row;
        }
        button->setGeometry(x, row * rowHeight, width, rowHeight);
        x += width;
    }
    const int rows = row + 1;
    const int grown = rows * rowHeight - barHeight;
    strip->setGeometry(place.x(), place.y(), place.width(), rows * rowHeight);
    new EnabledWith(strip, tabs);

    bar->hide();
    // The hidden bar takes no room, so the height loses barHeight and the pages keep theirs.
    tabs->setGeometry(place.x(), place.y() + rows * rowHeight, place.width(), place.height() - barHeight);
    for (QWidget *below : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (below != tabs && below != strip && below->y() >= place.bottom()) below->move(below->x(), below->y() + grown);
    form->resize(form->width(), form->height() + grown);

    const auto follow = [group](int index) {
        // No button has the index -1 of a control without tabs. setChecked does not emit
        // idClicked, so the two connections cannot chase each other.
        if (QAbstractButton *button = group->button(index)) button->setChecked(true);
    };
    QObject::connect(group, &QButtonGroup::idClicked, tabs, &QTabWidget::setCurrentIndex);
    QObject::connect(tabs, &QTabWidget::currentChanged, group, follow);
    // currentChanged does not fire for the page already showing, so its button is checked here.
    follow(tabs->currentIndex());
}

}  // namespace shell
