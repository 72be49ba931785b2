// The mark of the control that has the focus, as the style draws it: the focus frame of a button, a check
// box, a combo box or a list line is drawn when the control has the focus and its window marks the focus
// (the state the style reads from the window, Qt::WA_KeyboardFocusChange).
#pragma once

#include <QImage>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace testsupport {

// Whether `control` has the focus and is drawn with the focus mark.
inline bool FocusMarked(const QWidget *control) {
    if (!control || !control->hasFocus()) return false;
    QStyleOption option;
    option.initFrom(control);
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

// Whether the mark shows on the screen: `control` drawn as its window draws it differs from the control
// drawn with the window's mark taken away (put back afterwards).
inline bool MarkShows(QWidget *control) {
    QWidget *window = control->window();
    const bool marking = window->testAttribute(Qt::WA_KeyboardFocusChange);
    const QImage drawn = control->grab().toImage();
    window->setAttribute(Qt::WA_KeyboardFocusChange, !marking);
    const QImage other = control->grab().toImage();
    window->setAttribute(Qt::WA_KeyboardFocusChange, marking);
    return marking && drawn != other;
}

}  // namespace testsupport
