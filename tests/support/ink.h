// Where text stands on the screen, found in a widget's own pixels: the first column, from the left, that
// holds a near-black pixel in an area of the widget. Lets a test see columns as the user does (check
// boxes and frames are drawn grey, text black).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace testsupport {

// In the coordinates of the widget's window; -1 when the area holds no ink.
inline int FirstInkColumn(QWidget *widget, const QRect &area) {
    const QImage image = widget->grab(area).toImage();
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 80) return widget->mapTo(widget->window(), area.topLeft()).x() + x;
    return -1;
}

}  // namespace testsupport
