#include "office/forms/placement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace office {

void PlaceInWorkArea(QWidget *form, double topDivisor) {
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    if (!sub || !sub->mdiArea()) return;
    const QRect area = sub->mdiArea()->viewport()->rect();
    sub->move(std::max(0, (area.width() - sub->width()) / 2),
              std::max(0, static_cast<int>((area.height() - sub->height()) / topDivisor)));
}

}  // namespace office
