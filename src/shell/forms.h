// The program's windows: every form is registered once by name and exists once while it is open.
// Modeless forms open in the main window's work area; modal forms open in a dialog of their own and
// the call returns when they close.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QMdiArea;

namespace shell {

// What every form does: its name as objectName, its caption, centring in the work area, the window
// background of the parameters, Esc to close, the edit popup on its text fields. Its buttons: a close
// button (CloseButton) closes the window without storing and takes no focus from a click, so that no
// field of the window is left (checked) as it is pressed; every other button first takes the cell still
// being typed in a grid of the window (TakeOpenEdits), as Enter would, before its action runs. Return and
// the keypad's Enter press the button that has the focus (PressFocusedButtonOnEnter).
class Form : public QWidget {
    Q_OBJECT
public:
    Form(const QString &name, const QString &caption, QWidget *parent = nullptr);
    // A registered form: its caption is the one its subsystem's table gives (RegisterForms).
    explicit Form(const QString &name, QWidget *parent = nullptr);

    // Closes the form (its window in the work area or its dialog).
    void closeForm();
    // Whether the form lets its window close now (queryClose); once it does, it counts as closing. Its
    // window asks it as it closes, a modal form's dialog too.
    bool agreesToClose();
    // The form has accepted to close: what its fields lose now is discarded, never left (IsFocusMove).
    bool closing() const { return closing_; }

signals:
    // The form has closed; it no longer counts as open, even before it is deleted.
    void formClosed();

protected:
    // Asked when the form is about to close; false keeps it open.
    virtual bool queryClose() { return true; }
    // Ctrl+Tab and Ctrl+Shift+Tab (a tab, `page` false), Ctrl+PgDn and Ctrl+PgUp (a page, `page` true): the
    // tab strip moves `step` tabs on, round its end. A window whose strip also has pages turns them.
    virtual void turnStrip(int step, bool page);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool closing_ = false;
};

// Makes `button` one that closes `form` without storing ("&Annulla", "Chiudi", a revision's "&Elimina"):
// on a click `first` runs (when given), then the form closes. A click on it takes no focus and no cell
// being typed, so that nothing of the window is checked or taken as it closes.
void CloseButton(Form *form, QAbstractButton *button, std::function<void()> first = {});

// Return and the keypad's Enter press the button of `window` that has the focus (its push and tool buttons;
// a check box and an option are not pressed), as a click does, through its window's action gate; a key
// held down presses it once. They press no other button: none of `window` is a default button, and the
// keys that a box, a list or a check box passes on to the window press nothing there (a dialog would press
// its default button with them). In a control where Return has no meaning of its own (a text box, a date
// box, a password, a number box, a box of digits, a spin box, a combo box, a check box, an option, a list)
// they leave it for the next control as Tab does, its leave check running: a number is judged and taken
// as leaving takes it, and refused with the same words, the focus then staying. They never stop on a tab
// strip, where what is typed would go nowhere: they go on past it. A multi-line text (Return
// breaks the line) and a control marked by KeepOwnEnter or BeepOnEnter keep the focus. Every form has it,
// shown in the work area or modally; the program's own dialogs call it for their buttons.
void PressFocusedButtonOnEnter(QWidget *window);

// Puts `chooser`, the field that names what a card shows or changes, in the card's Tab order right before
// `first`, the card's first box: Tab and Return go from the one to the other, and on from `first` as they
// went; what stood before `first` (the card's tab strip) stands before `chooser`.
void LeadInto(QWidget *chooser, QWidget *first);

// Marks a control whose Return does something of its own (a field that loads its window on Enter, the font
// dialog's size, which Return judges, a list that opens its line): Return there does that and leaves the
// focus where it is.
void KeepOwnEnter(QWidget *box);
// Whether `control` was so marked (by KeepOwnEnter or BeepOnEnter).
bool HasOwnEnter(const QWidget *control);
// Marks a box whose key filter drops Enter as it drops a letter, with a beep (the number and the date of a
// document, a protocol): Return and the keypad's Enter there beep and do nothing else.
void BeepOnEnter(QWidget *box);

using FormFactory = std::function<Form *()>;

// Registers a form by its name. A name shown before it is registered opens a placeholder window
// with the caption given by RegisterCaption (or the name).
void RegisterForm(const QString &name, FormFactory factory);
void RegisterCaption(const QString &name, const QString &caption);
// Whether a form of that name is registered (opens its own window, not the placeholder).
bool IsFormRegistered(const QString &name);
QString FormCaption(const QString &name);
// The names of every registered form, in alphabetical order.
QStringList RegisteredForms();

// One line of a subsystem's table of forms: the only place where a form's name and caption are written
// (an empty caption: the window has none).
struct FormEntry {
    const char *name;
    const char *caption;
    FormFactory factory;
};
// Registers each form of the table with its caption.
void RegisterForms(std::initializer_list<FormEntry> forms);

// Centres a window on the primary screen (the windows that open outside the work area).
void CentreOnScreen(QWidget *window);

// When the form is first shown in the work area, its window is centred across with its top at one
// eighth of the free height; a form shown elsewhere stays where it is placed.
void PlaceHighWhenShown(Form *form);

// The work area in which modeless forms open; set by the main window.
void SetWorkArea(QMdiArea *area);
QMdiArea *WorkArea();

// Shows a form modeless: loads it when it is not open, else brings the open one to the front.
Form *ShowForm(const QString &name);

// Shows a form modally and returns when it has been closed; nothing within an operation whose wait for
// another workstation was left (core::OperationLeft).
void ShowFormModal(const QString &name);

// How many forms were made so far; the forms made since `serial` are closed (shell::Application closes
// those of an operation whose wait was left: no window of what was not read stays).
int FormsMade();
void CloseFormsMadeSince(int serial);

// Runs a modal dialog (the message box, a lookup list, a file dialog) and then gives the activation back
// to the window that had it before. A window manager does so by itself; without one (a bare X server, a
// kiosk session) that window would stay inactive, and the focus would then move between its fields
// without the focus events that their leave checks rely on.
int ExecModal(QDialog &dialog);

// The open form of that name, or nullptr.
Form *OpenForm(const QString &name);

// A control of `parent` with its name as objectName, at its place (TwipsRect); `args` are the control's
// own arguments before the parent (a caption).
template <class Control, class... Args>
Control *Place(QWidget *parent, const QString &name, const QRect &place, Args &&...args) {
    auto *control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

// Makes `options` one choice of `owner`: exactly one of them stays selected, a click on the selected one
// keeps it, and the options of other choices are not touched. Qt by itself takes every option under the
// same parent widget for one choice, those inside its frames included, so a window whose choice stands
// beside another one (on the window, or in a frame of it) groups each choice here.
QButtonGroup *OneChoice(QObject *owner, std::initializer_list<QAbstractButton *> options);
// Deselects every option of a choice (the program's own doing: a click can never leave a choice empty).
void ClearChoice(QButtonGroup *choice);

// Lets `grown` (a grid) grow with its form: its right and bottom edges keep their distances to the form's
// edges, and the controls `below` it keep their distance to the form's bottom. The form's size when this
// is called becomes its smallest; the form then takes the size at which `grown` has its size hint (when
// that is larger).
void GrowWithForm(QWidget *form, QWidget *grown, std::initializer_list<QWidget *> below);

// The visible windows of the program, the main window included (a minimised window counts).
int VisibleWindowCount();

// Closes every open form without asking (end of the program, tests).
void CloseAllForms();

}  // namespace shell
