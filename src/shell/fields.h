// Behaviours of the entry fields that take a record of the chart of accounts (or an asset) by its name.
// They are attached to a QLineEdit once, when the form builds its controls, and live as children of the
// field:
//
//   auto *lookup = shell::AttachLookup(text5, "ricerca2");        // F5 list + status hint
//   shell::AttachNameCompletion(text5, {"c"});                    // type-ahead of customer names
//   // or both at once:
//   shell::AttachNameField(text5, "ricerca2", {"c"});
//
// The lists: "ricerca1" every record of the chart, "ricerca2" customers ("c"), "ricerca3" suppliers
// ("f"), "ricerca5" ordinary accounts ("cc"), "ricerca9" masters and accounts ("m", "cc"), "ricercab"
// fixed assets (no completion: assets are not in the chart).
//
// The leaving check of a name field (reading the record by the name, refusing an unknown one) belongs to
// the form. Connect it to LookupField::fieldLeft, not to QLineEdit::editingFinished: editingFinished
// also fires when the lookup list opens (the field is empty then) and whenever another window becomes
// active, while fieldLeft fires only when the focus moves to another control of the same window.
#pragma once

#include "shell/fieldwatch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QFocusEvent;
class QLineEdit;
class QWidget;

namespace shell {

// True when a focus change of `field` is a move between the controls of its window (Tab, a click, a
// program call), false when it only follows the activation of another window or of a popup menu. A
// field that loses the focus leaves it for no other control, and is not left, when the focus goes out
// of its form (to the frame of its window, as its close box or title bar is pressed, or to another
// window of the work area), while its form is closing (closing a window discards what was typed) and
// while its form is hidden (its window minimised, maximised or restored, which hides it for a moment).
bool IsFocusMove(const QFocusEvent *event, const QWidget *field);
// The focus-out `event` of `field` takes the focus out of the field's form, or comes as the form closes.
bool LeavesItsForm(const QFocusEvent *event, const QWidget *field);

// Selects the whole text of `box`, now and once more after the events under way (its window activated
// again as a message box closes, an enter handler that writes the box), while it keeps the focus: what
// is typed next replaces the text.
void SelectWhole(QLineEdit *box);

// F5 lookup of a field, with the status hint while the field has the focus.
//
// On F5 (any shift state): LookupText1 := the field's text; the field is emptied; the list window is
// shown modally; the field takes LookupText2 (the chosen name, or "" when the list was left with Esc or
// its close box); then lookupClosed() is emitted. The focus stays in the field.
// Focus in: "F5 ricerca facilitata" on the main window's status line. Focus out, the field hidden (its
// window closing) or destroyed while it had the focus: the status line is emptied.
class LookupField : public QObject {
    Q_OBJECT
public:
    LookupField(QLineEdit *field, const QString &listName);
    ~LookupField() override;

    QLineEdit *field() const;
    QString listName() const { return listName_; }
    // Forms whose field takes a customer or a supplier by an option switch the list here.
    void setListName(const QString &listName) { listName_ = listName; }

    // What F5 does, for forms that open the list from elsewhere (a button).
    void openLookup();
    // A button's action run by a click that left the field while its fieldLeft check refused it (gave
    // the focus back): the focus goes back and true is returned, so the action does nothing more.
    bool backToRefused() { return refused_.backTo(); }

signals:
    // The field has taken the answer of the list (possibly empty). Forms that check a chosen name at
    // once (instead of when the field is left) connect here.
    void lookupClosed();
    // The focus moved from the field to another control of the same window (see IsFocusMove).
    void fieldLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hintOff();

    QPointer<QLineEdit> field_;
    RefusedLeave refused_;
    QString listName_;
    bool hinting_ = false;
};

LookupField *AttachLookup(QLineEdit *field, const QString &listName);

// A choice field whose leaving loads a record (a Tab, a Return, a click runs the window's leave handler):
// `load` also runs at once after a choice from its F5 list. When the list was left without a choice it
// runs only for a field whose load begins by emptying the status line (`AfterTheList::Always`; the load
// then finds the field empty and reads nothing).
enum class AfterTheList { Choice, Always };
void LoadOnChoice(LookupField *lookup, QObject *receiver, const std::function<void()> &load,
                  AfterTheList after = AfterTheList::Choice);
// The same, for a field whose Enter loads (the party cards, VISBENE): `load` also runs on Enter in the field,
// which keeps the focus (KeepOwnEnter).
void LoadOnEnterAndChoice(LookupField *lookup, QObject *receiver, const std::function<void()> &load,
                          AfterTheList after = AfterTheList::Choice);

// Type-ahead completion of names from the chart of accounts, active while ParamRec.AutoComplete is 1
// (read at every key, so a change of the parameter takes effect at the next key).
//
// Only character keys typed with the caret at the end of the text and nothing selected are handled;
// any other key (and every key while the caret stands inside the text or part of it is selected) is the
// field's own editing. Backspace at the end of a non-empty text removes one character and never
// searches. From the third character on, the typed text T is read by key on the name index (index 1 of
// pc): a record of an accepted kind whose name is T leaves T as typed; otherwise the index is read on
// until the first record of an accepted kind whose name begins with T (letter case disregarded), which
// the field then shows whole, in its stored case, with the part after T selected; with none, T stays.
// The next key typed over a shown completion replaces the selected tail as ordinary typing does.
// The reads go into the shared read buffer AccountRec; nothing is reported.
class NameCompletion : public QObject {
    Q_OBJECT
public:
    // `kinds`: the accepted values of field 11 of the account record ("m", "cc", "c", "f"), compared
    // exactly; an empty list accepts every kind.
    NameCompletion(QLineEdit *field, const QStringList &kinds);

    const QStringList &kinds() const { return kinds_; }
    void setKinds(const QStringList &kinds) { kinds_ = kinds; }

    // The completion of the communication's entry dialogs, for one kind: the typed text is read on the
    // kind-and-name index (58) with the kind's letter in front, a record of the kind whose name is T
    // leaves T, else only the next record is looked at; and a shown proposal is cut from the end of the
    // text before any key is handled (so Backspace over "ROSSI MARIO" proposed on "ROS" leaves "RO").
    void setKindAndNameIndex(bool on) { kindAndNameIndex_ = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool accepts(const std::string &kind) const;
    // Handles one character (8 Backspace, 9 Tab, 13 Enter or a printable character); true when the
    // key was consumed.
    bool typed(QLineEdit *field, QChar ch);
    // The name proposed for the typed text, none when the text is a name or nothing begins with it.
    std::optional<QString> proposalOnName(const QString &typed) const;
    std::optional<QString> proposalOnKindAndName(const QString &typed) const;

    QStringList kinds_;
    bool kindAndNameIndex_ = false;
};

NameCompletion *AttachNameCompletion(QLineEdit *field, const QStringList &kinds);

// Both behaviours of a name field: the lookup list and the completion with the kinds it accepts.
LookupField *AttachNameField(QLineEdit *field, const QString &listName, const QStringList &kinds);

}  // namespace shell
