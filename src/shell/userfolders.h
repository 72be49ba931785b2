// The folders where the file dialogs open: the user's documents folder, and the folder the program
// remembers for a kind of file (the last PDF saved, the backups), kept in the program folder's text
// file "cartelle" so that it outlives the session.
#pragma once

#include <QString>

namespace shell {

// The user's documents folder, created when it is missing; the home folder when it cannot be.
QString DocumentsFolder();

// The folder last remembered for `kind` when it still exists, else `fallback`.
QString RememberedFolder(const QString &kind, const QString &fallback);

// Remembers `folder` for `kind` (nothing is kept without a program folder).
void RememberFolder(const QString &kind, const QString &folder);

}  // namespace shell
