/*
 * Runs the windows that write a backup zip and restore one, and the clearing of leftovers at
 * program start and end. BACK1 gathers company, year, name and folder, hands them to RunBackup and
 * remembers the folder, which BACK2 then opens its file dialog in. BACK2 surveys the zip, has the
 * user confirm what it would replace, and passes that same survey and confirmed list to the run.
 * If the user declines, a backup of one company can go under another code, picked in BACK3. BACK3
 * gets its choices and gives its answer through two statics that ChooseMoveTarget sets before the
 * window is shown and reads after it.
 */
#include "maintenance/forms/backupforms.h"
#include "maintenance/forms/register.h"

#include "company/choice.h"
#include "company/company.h"
#include "core/restorenote.h"
#include "core/message.h"
#include "core/state.h"
#include "maintenance/forms/widgets.h"
#include "maintenance/operations.h"
#include "platform/beep.h"
#include "platform/seams.h"
#include "shell/folderchooser.h"
#include "shell/hourglass.h"
#include "shell/listcontrol.h"
#include "shell/twips.h"
#include "shell/userfolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

#include <unistd.h>

namespace maintenance {

namespace {

using shell::TwipsRect;

// The progress of the work in the bar, the window kept painted meanwhile.
Progress ShowIn(QProgressBar *bar) {
    // The bar is captured as a plain pointer, so the returned function may be called only while
    // the form that owns the bar exists; the forms here pass it straight into a run they wait for.
    return [bar](int percent) {
        bar->setValue(percent);
        // Repaints happen during the work, but clicks and keys are held back, so OK cannot start a
        // second run inside the first.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The answer is true at every step: the bar itself never asks for the work to stop.
        return true;
    };
}

// What the folder of the backups is remembered as.
constexpr const char *kBackupFolderKind = "backup";

// The folder the backups go into: the one the last backup was written into, the first time the home
// folder. The restore looks for them there.
QString BackupFolder() { return shell::RememberedFolder(kBackupFolderKind, QDir::homePath()); }

platform::Seam<RestoreFileDialogHook> &RestoreFileDialog() {
    // A static inside the function is built at the first call, so the hook can be set from code
    // that runs before this file's globals are initialized.
    static platform::Seam<RestoreFileDialogHook> hook("maintenance::SetRestoreFileDialogHook");
    return hook;
}

}  // namespace

void SetRestoreFileDialogHook(RestoreFileDialogHook hook) { RestoreFileDialog() = std::move(hook); }

namespace {
RestoreLimits &LimitsOfRestores() {
    static RestoreLimits limits;
    return limits;
}
// Gives platform::Remembered, under the setter's name, the function that puts the limits back to a
// default RestoreLimits.
platform::Remembered g_limitsForgotten("maintenance::SetRestoreLimits", [] { LimitsOfRestores() = {}; });
}  // namespace

void SetRestoreLimits(const RestoreLimits &limits) { LimitsOfRestores() = limits; }

// Settles the data folder first, then clears the backup folder. Only the folder remembered now is
// looked at: what a backup left in a folder used earlier stays there.
void RemoveLeftoversAtStart(const std::string &dataPath) {
    SettleLeftoversAtStart(dataPath);
    RemoveBackupLeftovers(BackupFolder().toStdString() + "/");
}

// Settles the data folder twice, before and after closing every descriptor from 3 up; only
// standard input, output and error stay open. Whatever runs after this must not count on a file,
// socket or lock opened earlier, so it belongs at the very end of the program.
void SettleAtProgramEnd(const std::string &dataPath) {
    if (!dataPath.empty()) SettleLeftoversAtEnd(dataPath);
    ::close_range(3, ~0U, 0);
    // Without a data folder the descriptors are still closed, but nothing is settled and the
    // backup folder is not visited.
    if (dataPath.empty()) return;
    SettleLeftoversAtEnd(dataPath);
    RemoveBackupLeftovers(BackupFolder().toStdString() + "/");
}

BACK1::BACK1() : shell::Form("BACK1") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(4500));
    Caption(this, "Label1", "Azienda", TwipsRect(240, 240, 1440, 255));
    Combo1 = Named(new QComboBox(this), "Combo1", TwipsRect(1740, 200, 4620, 315));
    Caption(this, "Label2", "Anno", TwipsRect(240, 660, 1440, 255));
    combo2 = Named(new QComboBox(this), "combo2", TwipsRect(1740, 620, 1200, 315));
    Caption(this, "Label3", "Nome file di backup", TwipsRect(240, 1080, 1440, 255));
    text1 = Named(new QLineEdit(this), "text1", TwipsRect(1740, 1040, 4620, 315));
    Caption(this, "Label4", "Directory", TwipsRect(240, 1500, 1440, 255));
    Dir1 = Named(new QLineEdit(this), "Dir1", TwipsRect(1740, 1460, 3780, 315));
    Drive1 = Named(new QPushButton("...", this), "Drive1", TwipsRect(5640, 1460, 720, 315));
    Check3 = Named(new QCheckBox("Backup di tutti gli archivi della cartella di Pivra ", this), "Check3",
                   TwipsRect(240, 1960, 6000, 315));
    Check2 = Named(new QCheckBox("Backup degli archivi comuni", this), "Check2", TwipsRect(240, 2340, 6000, 315));
    ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1", TwipsRect(240, 2840, 6120, 300));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto *command1 = Named(new QPushButton("OK", this), "command1", TwipsRect(3480, 3500, 1335, 375));
    auto *command2 = Named(new QPushButton("&Annulla", this), "Command2", TwipsRect(5025, 3500, 1335, 375));

    auto &s = core::State();
    // The names go in before the signals are connected, so the first entry, which the combo box
    // selects by itself, does not set off chooseCompany.
    for (const auto &name : company::CompanyNames()) Combo1->addItem(Q(name));
    Dir1->setText(BackupFolder());
    connect(Combo1, &QComboBox::currentTextChanged, this, &BACK1::chooseCompany);
    connect(combo2, &QComboBox::currentTextChanged, this, &BACK1::proposeName);
    // Ticking or unticking replaces the name in text1, also one typed by hand.
    connect(Check3, &QCheckBox::toggled, this, [this](bool ticked) {
        text1->setText(ticked ? "Backup archivi directory Pivra"
                              : "Backup " + Combo1->currentText() + " " + combo2->currentText());
    });
    connect(Drive1, &QPushButton::clicked, this, [this] {
        const QString folder = shell::ChooseFolder(Dir1->text().trimmed());
        // An empty answer from the chooser leaves the folder as it was.
        if (!folder.isEmpty()) Dir1->setText(folder);
    });
    connect(command1, &QPushButton::clicked, this, &BACK1::backupArchives);
    shell::CloseButton(this, command2);

    // A combo box signals only a change. Were the current company the first entry, going from
    // index 0 to 0 would tell nobody and the years would stay unlisted. Going through -1 forces
    // the change; chooseCompany ignores the empty text this gives.
    Combo1->setCurrentIndex(-1);
    Combo1->setCurrentIndex(Combo1->findText(Q(s.CompanyRec.Name)));
    // By now chooseCompany has selected the calendar year. The accounting year takes its place
    // only if the company has it; otherwise the calendar year stays.
    if (int at = combo2->findText(Q(s.AccountingYear)); at >= 0) combo2->setCurrentIndex(at);
    // Needed when the current company is not in the list: no change is signalled then, and text1
    // would stay empty.
    proposeName();
}

bool BACK1::queryClose() {
    ReadCurrentCompany();
    return true;
}

void BACK1::proposeName() { text1->setText("Backup archivi " + Combo1->currentText() + " " + combo2->currentText()); }

// Lists the years of the chosen company and selects the calendar year. If the company has no such
// year, findText gives -1 and combo2 shows nothing, so OK only beeps until a year is picked.
void BACK1::chooseCompany() {
    if (Combo1->currentText().isEmpty()) return;
    // Clearing and refilling would call proposeName at several steps with half-made choices; it is
    // called once at the end instead.
    const QSignalBlocker blocker(combo2);
    combo2->clear();
    const auto years = company::CompanyYears(Combo1->currentText().toStdString());
    for (const auto &year : years) combo2->addItem(Q(year));
    combo2->setCurrentIndex(combo2->findText(QString::number(QDate::currentDate().year())));
    proposeName();
}

// Checks the fields in turn, each refusal leaving the window open, then runs the backup. The
// window stays open after the run too, with the bar back at 0, so another backup can follow.
void BACK1::backupArchives() {
    ProgressBar1->setValue(0);
    // Both choices are required even with Check3 ticked, as RunBackup receives them in either
    // case.
    if (Combo1->currentText().isEmpty() || combo2->currentText().isEmpty()) {
        platform::Beep();
        return;
    }
    if (text1->text().isEmpty()) {
        platform::Beep();
        text1->setFocus();
        return;
    }
    if (!BackupNameAllowed(text1->text().toStdString())) {
        platform::Beep();
        core::ShowMessage("Nel nome del file di backup non è possibile utilizzare i seguenti caratteri:  . * ? < > / | \"",
                          core::kStyleExclamation, "Errore");
        text1->setFocus();
        return;
    }
    // The path is joined as plain text, so the slash must be there: "/mnt/usb" and "Backup archivi
    // Alfa 2024" give "/mnt/usb/Backup archivi Alfa 2024.zip".
    QString folder = Dir1->text();
    if (!folder.endsWith('/')) folder += '/';
    const std::string zipPath = (folder + text1->text() + ".zip").toStdString();
    bool written = false;
    {
        shell::Hourglass hourglass;
        written = RunBackup(Combo1->currentText().toStdString(), combo2->currentText().toStdString(), zipPath,
                            Check3->isChecked(), ShowIn(ProgressBar1));
    }
    // Only a folder that took a backup is remembered, so a failed try does not change where the
    // restore looks.
    if (written) shell::RememberFolder(kBackupFolderKind, folder);
    ProgressBar1->setValue(0);
}

BACK2::BACK2() : shell::Form("BACK2") {
    resize(shell::TwipsToPixels(7200), shell::TwipsToPixels(4800));
    Caption(this, "Label1", "Unità e nome file di backup", TwipsRect(240, 240, 3000, 255));
    text1 = Named(new QLineEdit(this), "text1", TwipsRect(240, 540, 5400, 315));
    auto *command1 = Named(new QPushButton("&Sfoglia", this), "command1", TwipsRect(5760, 520, 1200, 375));
    Check1 = Named(new QCheckBox(this), "Check1", TwipsRect(240, 1020, 360, 315));
    Caption(this, "Label3",
            "Ripristina dati elenco aziende: questa funzione effettua il ripristino anche dei file delle scelte "
            "iniziali relativi a tutte le aziende aperte nel programma. Tale funzione non deve essere selezionata "
            "se sono state create o cancellate altre aziende dopo aver eseguito la copia di backup. Per ulteriori "
            "informazioni consultare il manuale d'uso.",
            TwipsRect(600, 1000, 6360, 1200));
    Caption(this, "Label2", "Attenzione: gli archivi saranno sostituiti con quelli di backup",
            TwipsRect(240, 2400, 6720, 255));
    ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1", TwipsRect(240, 2880, 6720, 300));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto *command2 = Named(new QPushButton("OK", this), "Command2", TwipsRect(4080, 3720, 1335, 375));
    auto *command3 = Named(new QPushButton("&Annulla", this), "Command3", TwipsRect(5625, 3720, 1335, 375));
    connect(command1, &QPushButton::clicked, this, [this] {
        // The dialog opens where the backups are written.
        const QString folder = BackupFolder();
        // The hook, when set, stands in for the dialog. Cancelling the dialog gives an empty text,
        // which also empties text1.
        text1->setText(RestoreFileDialog() ? RestoreFileDialog()(folder)
                                           : QFileDialog::getOpenFileName(this, QString(), folder, "Backup(*.zip)",
                                                                          nullptr, QFileDialog::ReadOnly));
    });
    connect(command2, &QPushButton::clicked, this, &BACK2::restoreArchives);
    shell::CloseButton(this, command3);
}

// Nothing is written before the user has agreed to a list of what is replaced. Each return before
// the run leaves the archives as they are and this window open; once a run was started the window
// closes, whatever came of it.
void BACK2::restoreArchives() {
    if (text1->text().isEmpty()) {
        platform::Beep();
        text1->setFocus();
        return;
    }
    const std::string zip = text1->text().toStdString();
    // Taken once and used for the questions, the targets and the run, so that all of them speak of
    // the same contents. Check1 decides whether the companies archive is part of it.
    const BackupSurvey survey = SurveyBackup(zip, Check1->isChecked());
    // The confirmation names every company of the list whose archives the backup would write, and all
    // else that it would replace, with the links of the carried dues it would end: one it cannot read
    // refuses the restore before it is asked for.
    const RestoreTouches touched = RestoreTouched(survey);
    if (!RestoreLinksRead(touched)) return;
    auto confirmed = [](const RestoreTouches &t) {
        return core::ShowMessage(RestoreQuestion(t), core::kStyleYesNoDefaultNo, "Attenzione") == core::kResultYes;
    };
    std::optional<MoveTarget> moved;   // the target of a backup brought in under another code
    // Must match the last list the user agreed to, because the run receives it: when the target
    // code changes, it is worked out again.
    RestoreTouches named = touched;    // what the restore replaces, as the confirmation named it
    if (!confirmed(touched)) {
        // One company's backup whose code is another company's here, or holds archives no company lists,
        // can go under another code instead.
        if ((touched.listed.empty() && touched.unlisted.empty()) || !OneCompanyBackup(survey) ||
            core::ShowMessage(MoveQuestion(touched), core::kStyleYesNoDefaultNo, "Attenzione") != core::kResultYes)
            return;
        // Reached only after a No to the plain restore and a Yes to the move. If the backup
        // touches no company's archives or holds more than one company, the No ends the restore
        // without a further question.
        const std::vector<MoveTarget> targets = MoveTargets(survey);
        if (targets.empty()) {
            platform::Beep();
            core::ShowMessage("Non ci sono codici azienda liberi: il ripristino non è stato effettuato",
                              core::kStyleExclamation, "Attenzione");
            return;
        }
        // A free code alone needs no choice; the books of a company that is listed, or whose books stand
        // under a code no company lists, are named before anything of them is replaced.
        const int chosen = targets.size() == 1 ? 0 : ChooseMoveTarget(targets);
        // BACK3 was closed without a choice.
        if (chosen < 0) return;
        const MoveTarget &target = targets[static_cast<std::size_t>(chosen)];
        // Under the new code the restore replaces other archives than those first named, so the
        // list is made afresh for target.code.
        named = RestoreTouched(survey, target.code);
        // A fresh target goes ahead without a second question; for the others a No here ends the
        // restore.
        if (!RestoreLinksRead(named) || (!target.fresh && !confirmed(named))) return;
        // A copy, since target refers into targets, which ends with this block, while the run
        // below still needs it.
        moved = target;
    }
    {
        // The hourglass lives only in this block, so it is gone before the window closes and
        // before the program may be ended.
        shell::Hourglass hourglass;
        if (moved)
            RunRestoreUnderCode(zip, survey, *moved, named, Check1->isChecked(), ShowIn(ProgressBar1),
                                LimitsOfRestores());
        else
            RunCheckedRestore(zip, survey, named, Check1->isChecked(), ShowIn(ProgressBar1), LimitsOfRestores());
    }
    closeForm();
    // A swap left to the next start keeps the books closed: the program offers nothing but its end,
    // which its message asks for.
    if (core::RestoreUnsettled(core::State().DataPath)) company::EndProgram();
}

}  // namespace maintenance

namespace maintenance {

namespace {
// The choices BACK3 lists, and the one taken.
std::vector<MoveTarget> &MoveChoices() {
    // ShowFormModal is given only a form's name and BACK3's constructor takes no arguments, so the
    // choices wait here for it.
    static std::vector<MoveTarget> choices;
    return choices;
}
int &MoveChosen() {
    // An index into the choices, or -1 as long as none was accepted.
    static int chosen = -1;
    return chosen;
}
}  // namespace

BACK3::BACK3() : shell::Form("BACK3") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(4200));
    Caption(this, "Label1", "Ripristinare gli archivi del backup come archivi di:", TwipsRect(240, 240, 6120, 255));
    List1 = Named(new QListWidget(this), "List1", TwipsRect(240, 600, 6120, 2640));
    auto *command1 = Named(new QPushButton("OK", this), "command1", TwipsRect(3480, 3420, 1335, 375));
    auto *command2 = Named(new QPushButton("&Annulla", this), "Command2", TwipsRect(5025, 3420, 1335, 375));
    // Rows are added in the order of the choices, so a row number is also the index handed back.
    for (const MoveTarget &target : MoveChoices()) List1->addItem(Q(target.label));
    // The first choice is preselected and OK can take it at once. With an empty list no row is
    // current, and choose only beeps.
    List1->setCurrentRow(0);
    shell::OpenLinesByKeys(List1, [this] { choose(); });
    connect(command1, &QPushButton::clicked, this, &BACK3::choose);
    shell::CloseButton(this, command2);
    List1->setFocus();
}

// Stores the row before closing; closing by any other way leaves the -1 set by ChooseMoveTarget.
void BACK3::choose() {
    if (List1->currentRow() < 0) {
        platform::Beep();
        return;
    }
    MoveChosen() = List1->currentRow();
    closeForm();
}

// Both statics are set before the window is shown, since the constructor reads the choices and an
// earlier answer would otherwise pass for this one. There is one pair of statics, so calls must
// not be nested.
int ChooseMoveTarget(const std::vector<MoveTarget> &targets) {
    MoveChoices() = targets;
    MoveChosen() = -1;
    shell::ShowFormModal("BACK3");
    MoveChoices().clear();
    return MoveChosen();
}

}  // namespace maintenance
