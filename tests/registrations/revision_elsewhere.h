// A revision window opened as the review list opens it (modally), and something done in it once it shows:
// what another workstation's user does in a test's child process.
#pragma once

#include "registrations/revision.h"

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

namespace salestest {

// Opens the revision window `form` on the registration `number` (`accountKey` as the review list gives
// it) and runs `shown` on the window once it shows, within the window's own loop; returns once the
// window has closed.
inline void ReviseAndThen(const char *form, const std::string &number, const std::function<void(QWidget *)> &shown,
                          const std::string &accountKey = {}) {
    QTimer open;
    QObject::connect(&open, &QTimer::timeout, [&] {
        QWidget *window = QApplication::activeModalWidget();
        QWidget *revision = window ? window->findChild<QWidget *>(form) : nullptr;
        if (!revision) return;
        open.stop();
        shown(revision);
    });
    open.start(10);
    registrations::OpenRevision(form, number, accountKey);
}

}  // namespace salestest
