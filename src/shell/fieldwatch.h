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
//
// While the window is not active (a message box shown by a leave handler, a lookup list) the focus
// moves without a focus event: a field given the focus back by a refusal, or clicked before the window
// system has given the activation back, has it only once the window is active again, by activation.
// A field that comes into the focus so, other than the one entered, is entered then, after the field
// entered last is left (its leave handler runs; when it refuses, the focus goes back to it and the
// other field is not entered; a box that holds a value judges a text left unjudged first, see
// HeldText, and refusing it keeps the focus the same way). So every field is left through its handler
// however the focus came to it. While a leave handler runs, an activation enters nothing: the handler decides where the focus
// goes.
//
// A field whose focus goes out of its form (the frame of its window pressed, for its close box or its
// title bar; another window of the work area) or that loses it as its window closes, or as its window is
// minimised, maximised or restored (which hides the form for a moment), is not left: closing a window
// discards what was typed, and a window is left or rearranged without checking its fields. The focus coming
// back to that field does not enter it again; coming to another field of the window, it runs the leave
// handler of the field first, as an activation does (see IsFocusMove).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QEvent;
class QFocusEvent;
class QLineEdit;

namespace shell {

// The field that a mouse click has just left and whose leave check refused it, giving the focus back:
// the refusal is told, so the button clicked does nothing more (backTo). A key typed in the field
// since (its mending, or an Alt key that runs the button without leaving the field) lifts the hold:
// the button then checks for itself. A Tab refused holds nothing.
class RefusedLeave {
public:
    // After the leave check of `field` ran for the focus-out `event`.
    void left(QWidget *field, const QFocusEvent *event);
    // For a leave check that gives the focus back later (from the event loop): `field` was refused on
    // the focus-out `event`.
    void refused(QWidget *field, const QFocusEvent *event);
    // Every event of the field.
    void seen(const QObject *watched, const QEvent *event);
    // With a field held: the focus goes back to it and true is returned.
    bool backTo();
    QWidget *field() const { return field_; }
    void clear() { field_ = nullptr; }

private:
    QPointer<QWidget> field_;
};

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
        outside_ = false;
        refused_.clear();
    }
    // The window is closing: nothing is entered or left any more.
    void stop();
    // A button's action run by a click that left a field whose leave handler refused it: the focus
    // goes back to that field and true is returned, so the action does nothing more (RefusedLeave).
    bool backToRefused() { return !stopped_ && refused_.backTo(); }
    // That field, for a window whose actions hold for some fields only; nullptr when none is held.
    QWidget *refused() const { return refused_.field(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void entered(QWidget *field);
    void runLeft(QWidget *field);
    // The focus came by activation to a field other than the one entered.
    void arrivedUnseen(QWidget *field);

    Handler onEntered_;
    Handler onLeft_;
    QWidget *entered_ = nullptr;
    QWidget *delivering_ = nullptr;  // the field a focus-out is being delivered to before its leave handler
    RefusedLeave refused_;
    bool everEntered_ = false;
    bool leaving_ = false;  // a leave handler is running
    bool outside_ = false;  // the field entered has lost the focus out of its form without being left
    bool stopped_ = false;
};

// The value of a choice field whose leaving loads its window (a party's dues, a record to change, a plan,
// a budget): the window is emptied and loaded again only when the field names another value than the one
// it was loaded for, so that a field left unchanged (Tab going round the window, a click from it) keeps
// what was typed, ticked or chosen in the window since. The window calls `loaded` once it shows what the
// field names and `forget` when it shows nothing any more, as it does at first (an empty field is then
// unchanged); a name refused is never taken as loaded, so it is checked again when it is left again.
class LoadedValue {
public:
    explicit LoadedValue(const QLineEdit *field) : field_(field) {}
    bool changed() const;
    void loaded();
    void forget() { loaded_.clear(); }

private:
    const QLineEdit *field_;   // lives as long as its window
    QString loaded_;
};

}  // namespace shell
