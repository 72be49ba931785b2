// The folder chooser SCANN2 ("Selezione directory"): the platform's folder dialog, modal over the main
// window. Callers call ChooseFolder() and read the answer from ChosenFolder (or from the result):
//
//   shell::ChooseFolder();
//   text3->setText(QString::fromStdString(core::State().ChosenFolder));
//
// The answer is the chosen folder's absolute path without a trailing separator (the root is "/"), or
// "" when the user cancelled or closed the dialog.
#pragma once

#include <QString>

#include <functional>

namespace shell {

// Shows the chooser, sets ChosenFolder and returns it. It opens on the program's current folder, or on
// `startFolder` when a caller names one: the folder its field shows, which when empty or gone gives way
// to the user's documents folder.
QString ChooseFolder();
QString ChooseFolder(const QString &startFolder);

// The dialog itself, given its caption and the folder it opens on; returns the chosen folder or "" when
// cancelled. The default is QFileDialog::getExistingDirectory; tests replace it (nullptr restores it).
using FolderDialogHook = std::function<QString(const QString &caption, const QString &startFolder)>;
void SetFolderDialogHook(FolderDialogHook hook);

}  // namespace shell
