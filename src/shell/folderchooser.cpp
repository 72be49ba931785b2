#include "shell/folderchooser.h"

#include "core/state.h"
#include "shell/forms.h"

#include <QDir>
#include <QFileDialog>
#include <QMdiArea>

namespace shell {

namespace {

QString RunFolderDialog(const QString &caption, const QString &startFolder) {
    QWidget *parent = WorkArea() ? WorkArea()->window() : nullptr;
    return QFileDialog::getExistingDirectory(parent, caption, startFolder, QFileDialog::ShowDirsOnly);
}

FolderDialogHook &Hook() {
    static FolderDialogHook hook;
    return hook;
}

}  // namespace

void SetFolderDialogHook(FolderDialogHook hook) { Hook() = std::move(hook); }

QString ChooseFolder() {
    // The chooser opens on the program's current folder.
    const QString caption = "Selezione directory";
    const QString start = QDir::currentPath();
    QString chosen = Hook() ? Hook()(caption, start) : RunFolderDialog(caption, start);
    if (!chosen.isEmpty()) {
        chosen = QDir::cleanPath(QDir(chosen).absolutePath());
    }
    core::State().ChosenFolder = chosen.toStdString();
    return chosen;
}

}  // namespace shell
