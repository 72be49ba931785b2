// The hourglass pointer while an object of this type lives (a long operation, a report being drawn).
#pragma once

#include <QApplication>

namespace shell {

class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

}  // namespace shell
