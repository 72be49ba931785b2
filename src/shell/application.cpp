/*
 * Wraps event delivery in operations, opening one only when the thread's loop level differs from
 * that of the operation under way.
 */
#include "shell/application.h"

#include "core/operation.h"
#include "shell/forms.h"

#include <QThread>

namespace shell {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    const int level = QThread::currentThread()->loopLevel();
    if (level == operationLevel_) return QApplication::notify(receiver, event);
    const int outer = operationLevel_;
    operationLevel_ = level;
    bool handled = false;
    {
        core::Operation operation(nullptr, true);
        const int formsBefore = FormsMade();
        handled = QApplication::notify(receiver, event);
        // The windows it opened would show what was not read.
        if (operation.Left()) CloseFormsMadeSince(formsBefore);
    }
    // Restored for events that follow a nested loop: level 1, a modal window at 2, then 1 again.
    operationLevel_ = outer;
    return handled;
}

}  // namespace shell
