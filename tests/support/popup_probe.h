// Whether a right click on a field opens a popup menu (the edit popup, or the field's built-in menu).
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>

namespace testsupport {

// Delivers a right click's context-menu request to the field as the system does; whatever popup it
// opened is closed again.
inline bool RightClickOpensPopup(QWidget *field) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &event);
    QWidget *popup = QApplication::activePopupWidget();
    if (popup) popup->close();
    return popup != nullptr;
}

}  // namespace testsupport
