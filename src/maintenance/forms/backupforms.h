// BACK1, "Backup archivi": a company year, or the whole data folder, into a zip file.
// BACK2, "Ripristino archivi (effettuare l'operazione dal server)": a backup zip restored over the archives.
#pragma once

#include "maintenance/backup.h"
#include "maintenance/operations.h"
#include "shell/forms.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace maintenance {

class BACK1 : public shell::Form {
    Q_OBJECT
public:
    BACK1();
    void chooseCompany();
    void backupArchives();

protected:
    // The company choice read another company into CompanyRec: the current one goes back there.
    bool queryClose() override;

private:
    void proposeName();

    QComboBox *Combo1;           // the company ("Azienda")
    QComboBox *combo2;           // the accounting year ("Anno")
    QLineEdit *text1;            // the zip file's name ("Nome file di backup")
    QLineEdit *Dir1;             // the folder the zip goes into ("Directory")
    QPushButton *Drive1;         // chooses that folder with the folder chooser ("Unità")
    QCheckBox *Check3;           // every archive of the data folder ("Backup di tutti gli archivi della cartella di Pivra ")
    QCheckBox *Check2;           // shown only ("Backup degli archivi comuni")
    QProgressBar *ProgressBar1;  // progress of the zip
};

class BACK2 : public shell::Form {
    Q_OBJECT
public:
    BACK2();
    void restoreArchives();

private:
    QLineEdit *text1;            // the zip file ("Unità e nome file di backup")
    QCheckBox *Check1;           // also the companies archive ("Ripristina dati elenco aziende: ...")
    QProgressBar *ProgressBar1;  // progress of the restore
};

// BACK3, "Ripristino con un altro codice azienda": where the backup of one company whose code belongs to
// another company of this folder goes instead; the choices are handed over by BACK2 (ChooseMoveTarget).
class BACK3 : public shell::Form {
    Q_OBJECT
public:
    BACK3();
    void choose();

private:
    QListWidget *List1;   // the codes the backup can go under
};

// Shows BACK3 modally with `targets` and returns the index of the one chosen; -1 when none was.
int ChooseMoveTarget(const std::vector<MoveTarget> &targets);

// The file-open dialog of the restore's "&Sfoglia", opening in `startFolder` (where the backups are
// written): returns the chosen zip, "" when cancelled. The default is the platform's file dialog; tests
// replace it (nullptr restores it).
using RestoreFileDialogHook = std::function<QString(const QString &startFolder)>;
void SetRestoreFileDialogHook(RestoreFileDialogHook hook);

// The limits of the restores that BACK2 runs (the tests' seam at its file operations); the defaults
// until set again.
void SetRestoreLimits(const RestoreLimits &limits);

}  // namespace maintenance
