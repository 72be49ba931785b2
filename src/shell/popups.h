// The popup menus of the main window: the edit popup of text fields ("PopMenu1") and the notes popup of
// the rich-text notes pages ("PopMenu7"). Each menu is a QMenu named "XPPop1_<menu name>"; each command
// item is a QAction named after its key ("popa" … "pop7g") that also carries the key as its data.
#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QMenu;
class QPoint;
class QTextEdit;
class QWidget;

namespace shell {

// Builds the popup menus once (after the menu bar). Showing a popup builds them when needed.
void BuildPopupMenus();

// The menu of that name ("PopMenu1", "PopMenu7"), built when needed; nullptr for another name.
QMenu *PopupMenu(const QString &name);

// Gives every text field under `root` (line edits, text edits, spin boxes, editable combo boxes, `root`
// itself included) the program's edit popup on the right button, in place of the built-in context menu. Fields
// created under `root` later get it as well, as soon as they are polished (before they are first shown).
// Calling it again on the same widgets does nothing more.
void AttachEditPopups(QWidget *root);

// A field that is to show no popup at all on the right button (neither ours nor the built-in one).
void ExcludeFromEditPopups(QWidget *field);

// Makes `page` a notes page: the right button sets NotesPopupSource to `source` (1 left page of the
// notebook, 2 right page, 3 the notecard) and shows the notes popup. "Font" and "Stampa" then act on the
// page registered for NotesPopupSource.
void AttachNotesPopup(QTextEdit *page, int source);

// Shows the edit popup at a global position. `field` is the field that was right-clicked; the commands
// act on the field that has the focus when an item is chosen.
void ShowEditPopup(QWidget *field, const QPoint &globalPos);

// Shows the notes popup at a global position; NotesPopupSource names the page it was opened on.
void ShowNotesPopup(const QPoint &globalPos);

// The item-selected handler: runs the command of the key; an unknown key does nothing.
void PopupItemSelected(const QString &key);

// The attributes of the font dialog.
struct FontChoice {
    QString family;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color;
};

// The font dialog: shown with `choice` pre-set, it returns true when the user confirmed, with `choice`
// holding the chosen attributes. The default is the program's own modal font dialog; tests replace it
// (nullptr restores the default).
using FontDialogHook = std::function<bool(FontChoice &choice)>;
void SetFontDialogHook(FontDialogHook hook);
// The font dialog (the hook when one is set) on `choice`; true when the user confirmed.
bool ChooseFont(FontChoice &choice);

// The font dialog on the selection of a rich-text page (the notes popup's "Font"): shown with the
// attributes that are the same over the selection, it applies the chosen ones to the selection only when
// confirmed. True when they were applied.
bool ChooseSelectionFont(QTextEdit *page);

// The font dialog's own values, kept from one use to the next (for tests: reset to the initial values).
void ResetFontDialogState();

// The program's font dialog (the default of the hook).
bool RunFontDialog(FontChoice &choice);

// Printing of a notes page ("Stampa"): called with the page that NotesPopupSource names. Until a handler
// is set the item does nothing.
void SetNotesPrintHandler(std::function<void(QWidget *)> handler);

}  // namespace shell
