// The program as the desktop sees it: Qt's own texts and the default locale in Italian (with the texts
// Qt's Italian catalogue lacks, and file dialogs dressed the Italian way), the program's dialog font, its
// icon and its desktop file name, and the control that has the focus marked in every window from the
// moment it shows (Qt draws the focus frame only once a Tab has moved the focus in a window): the button
// that Return will press is in sight.
#pragma once

#include <QFont>
#include <QIcon>

namespace shell {

// Installs all of it on the running application; main() and the tests' entry call it before any window
// is built.
void InstallDesktopLook();

// The program's icon: the title bar of every window, inside the main window and outside it.
QIcon ProgramIcon();

// The font of the program's windows: "MS Sans Serif" at 8.25 points, which the platform draws with a
// sans font of the same widths where it has one.
QFont DialogFont();

}  // namespace shell
