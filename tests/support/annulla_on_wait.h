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
// locks and of the archive library turn through the window as in the program.
class AnnullaOnEveryWait {
public:
    AnnullaOnEveryWait() {
        core::SetLockWaitHook(shell::WaitTurn);
        isam::VmxSetWaitCallback([] { return shell::WaitTurn(shell::kAwaitingArchiveText); });
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != "ATTESA") return;
            ++pressed;
            if (const auto *label = window->findChild<QLabel *>("Label1")) awaited.push_back(label->text().toStdString());
            QTest::mouseClick(window->findChild<QPushButton *>("Command1"), Qt::LeftButton);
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
