// The program's application object: every event that an event loop delivers is one operation of the
// user (core::Operation), so that a wait for another workstation left within it ends what that key,
// click, menu item or timer's turn was doing, and is told once when it is over. An event delivered
// while an operation is under way at the same loop level (a progress bar letting the windows paint, a
// wait's own window) is part of it; an event loop run inside it (a modal window) makes operations of
// its own, which hand what their postings left standing to it.
#pragma once

#include <QApplication>

namespace shell {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    int operationLevel_ = -1;   // the event loop level of the operation under way; -1 none
};

}  // namespace shell
