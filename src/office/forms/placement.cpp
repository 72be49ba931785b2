/*
 * Positions a tool's window in the MDI area and paints a tab control in the chosen background
 * style; each function returns without a change when its condition is not met.
 */
#include "office/forms/placement.h"

#include "core/state.h"
#include "shell/appearance.h"

#include <QColor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QTabWidget>

#include <algorithm>

namespace office {

void PlaceInWorkArea(QWidget *form, double topDivisor) {
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    if (!sub || !sub->mdiArea()) return;
    const QRect area = sub->mdiArea()->viewport()->rect();
    // With 400 pixels of free height a divisor of 8 puts the top at 50; a window larger than the
    // area is held at 0.
    sub->move(std::max(0, (area.width() - sub->width()) / 2),
              std::max(0, static_cast<int>((area.height() - sub->height()) / topDivisor)));
}

void ShowTabBackground(QTabWidget *tabs, const std::array<QColor, 3> &styleColours) {
    const int style = core::State().ParamRec.FormBackground;
    if (style < 1 || style > 3) return;
    QPalette palette = tabs->palette();
    palette.setBrush(QPalette::Window, shell::FormBackground(style));
    palette.setColor(QPalette::Button, styleColours[style - 1]);
    tabs->setPalette(palette);
    tabs->setAutoFillBackground(true);
}

}  // namespace office
