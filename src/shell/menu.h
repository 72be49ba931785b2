// The menu bar of the main window and the dispatch of its menu keys.
#pragma once

#include <QString>
#include <vector>

class QMenuBar;

namespace shell {

enum class MenuEntryKind { Item, Separator, Submenu };

// How the dispatch shows the form of a command item. A guarded item runs the open-windows check
// first and refuses with the short or the long text unless the main window is the only one visible.
enum class MenuShow { None, Modeless, Modal, GuardedShort, GuardedLong };

struct MenuEntry {
    const char *menu;      // the key of the menu that holds the entry
    MenuEntryKind kind;
    const char *key;       // item key, or the key of the submenu an entry opens
    const char *caption;
    const char *form = "";            // the form an item shows (the default one where a parameter chooses)
    MenuShow show = MenuShow::None;
};

struct MenuDef {
    const char *key;
    const char *caption;   // empty for a submenu
    bool submenu;
};

// The static definition of the bar.
const std::vector<MenuDef> &Menus();
const std::vector<MenuEntry> &MenuEntries();

// Fills the bar; every command item carries its key (QAction objectName "menu_<key>", data the key).
void BuildMenuBar(QMenuBar *bar);

// The item-selected handler: shows the form bound to the key.
void DispatchMenuKey(const QString &key);

}  // namespace shell
