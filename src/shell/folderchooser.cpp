/*
 * Both public overloads only settle the starting folder, then meet in one helper that runs the
 * hook if set, else the platform's dialog, and records the answer.
 */
#include "shell/folderchooser.h"

#include "core/state.h"
#include "platform/seams.h"
#include "shell/forms.h"
#include "shell/userfolders.h"

#include <QDir>
#include <QFileDialog>
#include <QMdiArea>

namespace shell {

namespace {

QString RunFolderDialog(const QString &caption, const QString &startFolder) {
    QWidget *parent = WorkArea() ? WorkArea()->window() : nullptr;
    return QFileDialog::getExistingDirectory(parent, caption, startFolder, QFileDialog::ShowDirsOnly);
}

platform::Seam<FolderDialogHook> &Hook() {
    static platform::Seam<FolderDialogHook> hook("shell::SetFolderDialogHook");
    return hook;
}

QString ChooseFolderFrom(const QString &start) {
    const QString caption = "Selezione directory";
    QString chosen = Hook() ? Hook()(caption, start) : RunFolderDialog(caption, start);
    // An empty answer must skip this: QDir("") means the current folder, so a cancel would come
    // back as a real path.
    if (!chosen.isEmpty()) {
        chosen = QDir::cleanPath(QDir(chosen).absolutePath());
    }
    // A cancel is stored too, replacing the folder chosen before with "".
    core::State().ChosenFolder = chosen.toStdString();
    return chosen;
}

}  // namespace

void SetFolderDialogHook(FolderDialogHook hook) { Hook() = std::move(hook); }

QString ChooseFolder() { return ChooseFolderFrom(QDir::currentPath()); }

QString ChooseFolder(const QString &startFolder) {
    // The empty test is needed because QDir("") exists, as the current folder.
    return ChooseFolderFrom(!startFolder.isEmpty() && QDir(startFolder).exists() ? startFolder : DocumentsFolder());
}

}  // namespace shell
