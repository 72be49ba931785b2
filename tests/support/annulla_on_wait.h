// The user who leaves every wait for another workstation with "Annulla".
#pragma once

#include "core/counters.h"
#include "isam/vmx.h"
#include "shell/waitwindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace testsupport {

// Presses "Annulla" in the waiting window each time it shows, while it lives; the waits of the record
// locks and of the archive library turn through the window as in the program. "Annulla" is clicked, or,
// with `key`, the key is pressed where the window has the focus (Esc, or Return on its button); a key that
// leaves the window standing is pressed again at the next turns, and after ten the button is clicked, so
// that the test ends and its count of presses fails.
class AnnullaOnEveryWait {
public:
    explicit AnnullaOnEveryWait(Qt::Key key = Qt::Key_unknown) {
        core::SetLockWaitHook(shell::WaitTurn);
        isam::VmxSetWaitCallback([] { return shell::WaitTurn(shell::kAwaitingArchiveText); });
        QObject::connect(&watch_, &QTimer::timeout, [this, key] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != "ATTESA") return;
            ++pressed;
            if (const auto *label = window->findChild<QLabel *>("Label1")) awaited.push_back(label->text().toStdString());
            if (key == Qt::Key_unknown || pressed > 10)
                QTest::mouseClick(window->findChild<QPushButton *>("Command1"), Qt::LeftButton);
            else
                QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
        });
        watch_.start(20);
    }
    ~AnnullaOnEveryWait() {
        watch_.stop();
        core::SetLockWaitHook(nullptr);
        isam::VmxSetWaitCallback(nullptr);
    }
    AnnullaOnEveryWait(const AnnullaOnEveryWait &) = delete;
    AnnullaOnEveryWait &operator=(const AnnullaOnEveryWait &) = delete;
    int pressed = 0;
    std::vector<std::string> awaited;   // what the window named each time it showed

private:
    QTimer watch_;
};

}  // namespace testsupport
