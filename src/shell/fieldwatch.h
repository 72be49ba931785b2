// The enter and leave handlers of a window's fields, run only when the focus moves between the window's
// own controls (a Tab, a click, a program call): another window taking the focus (a message box, a
// lookup list) and the return from it neither leave a field nor enter it again, so that switching
// windows never loses what was typed.
//
// A leave handler runs before the enter handler of the field that takes the focus, and only for the
// field whose enter handler ran last: a field that receives the focus only to lose it at once to a field
// whose leave handler refused (Qt sends it a focus-out without a focus-in) is neither entered nor left.
// The field takes its focus-out first (its caret and selection go), then its leave handler runs, which
// may give the focus straight back (the field is then entered again). The first focus of the window
// counts as entering, however it came.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace shell {

class FieldWatch : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QWidget *field)>;
    FieldWatch(QObject *parent, Handler entered, Handler left);

    // Runs the handlers for `field` from now on.
    void watch(QWidget *field);
    // Moves the focus to `field`; its enter handler runs, also when it had the focus already without
    // having been entered. Nothing for nullptr.
    void enter(QWidget *field);
    // The field that had been entered is taken as left without its leave handler (its content is gone).
    void forget() {
        entered_ = nullptr;
        refused_ = nullptr;
    }
    // The window is closing: nothing is entered or left any more.
    void stop();
    // A button's action run by a click that left a field whose leave handler refused it (the handler
    // gave the focus back, its refusal told): the focus goes back to that field and true is returned,
    // so the action does nothing more. A key typed in the field since (its mending, or an Alt key that
    // runs the action without leaving it) lifts the hold: the action then checks for itself.
    bool backToRefused();
    // That field, for a window whose actions hold for some fields only; nullptr when none is held.
    QWidget *refused() const { return refused_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void entered(QWidget *field);

    Handler onEntered_;
    Handler onLeft_;
    QWidget *entered_ = nullptr;
    QWidget *delivering_ = nullptr;  // the field a focus-out is being delivered to before its leave handler
    QPointer<QWidget> refused_;      // the field last left, when its leave handler took the focus back
    bool everEntered_ = false;
    bool stopped_ = false;
};

}  // namespace shell
