#include "shell/startup.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/restorenote.h"
#include "core/session.h"
#include "core/state.h"
#include "core/status.h"
#include "platform/beep.h"
#include "platform/printers.h"
#include "platform/seams.h"
#include "shell/antep.h"
#include "shell/appearance.h"
#include "shell/forms.h"
#include "shell/installation.h"
#include "shell/mainwindow.h"
#include "shell/menu.h"
#include "shell/messagg.h"
#include "shell/popups.h"
#include "shell/waitwindow.h"

#include "core/counters.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QStandardPaths>

namespace shell {

namespace {

std::string WithSeparator(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The data folder that rr names, or the program folder.
std::string DataFolder(const std::string &programFolder) {
    bool found = false;
    const std::string item = core::ReadFirstItem(programFolder + "rr", &found);
    if (!found || item.empty() || item == "mono") return programFolder;
    return WithSeparator(item);
}

bool AnyInstallationArchive(const std::string &dataPath) {
    for (const std::string_view name : InstallationArchiveNames())
        if (isam::VmxExists(dataPath + std::string(name))) return true;
    return false;
}

const char *kNoDataFolder =
    "Non è possibile proseguire con il programma. Nel caso di utilizzo del programma in rete verificare il "
    "percorso, inserito nei parametri, della directory di Pivra95 sul server e verificare che sia stata effettuata "
    "la condivisione e che il disco rigido del server sia connesso alla rete.";

// The words of a new installation's start whose archives could not all be made: the failure was reported,
// and what was made was removed, so that the next start makes the installation again.
const char *kNotInstalled =
    "La cartella dei dati non è stata preparata: non è stato possibile scrivere tutti i dati dei suoi archivi, e "
    "gli archivi creati sono stati rimossi. Avviare di nuovo il programma per prepararla.";

platform::Seam<std::function<bool(const std::string &)>> &NewInstallationHook() {
    static platform::Seam<std::function<bool(const std::string &)>> hook("shell::SetNewInstallationHook");
    return hook;
}

platform::Seam<std::function<void(const std::string &)>> &DataFolderHook() {
    static platform::Seam<std::function<void(const std::string &)>> hook("shell::SetDataFolderHook");
    return hook;
}

}  // namespace

void SetDataFolderHook(std::function<void(const std::string &dataPath)> hook) { DataFolderHook() = std::move(hook); }

void SetNewInstallationHook(std::function<bool(const std::string &dataPath)> hook) {
    NewInstallationHook() = std::move(hook);
}

void InstallProgramServices() {
    InstallMessageBox();
    platform::SetBeepHandler([] { QApplication::beep(); });
    // A wait for another workstation keeps the windows painted, and is shown once it lasts.
    core::SetLockWaitHook(WaitTurn);
    ShowArchiveWaits();
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { isam::VmxReleaseCursors(); });
    InstallPrintPreview();  // with the shell's forms
}

platform::FontCheck ApplyPrintSettings() {
    auto &s = core::State();
    s.PrinterFontName = s.ParamRec.PrinterFont;
    s.PrinterFontSize = s.ParamRec.FontSize;
    s.PrintLinesPerPage = s.ParamRec.LinesPerPage;
    s.PrintMarginLeft = std::to_string(s.ParamRec.MarginLeftMm) + "mm";
    s.PrintMarginTop = std::to_string(s.ParamRec.MarginTopMm) + "mm";
    s.CurrencyMode = 1;
    // The printer's fonts: the chosen one, else "Courier New".
    const platform::FontCheck fonts = platform::CheckPrinterFont(QString::fromStdString(s.PrinterFontName));
    if (fonts == platform::FontCheck::CourierOnly) s.PrinterFontName = "Courier New";
    return fonts;
}

QString DefaultProgramFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/pivra";
}

StartupResult RunStartup(MDIForm1 &window, const QString &programFolder, const std::function<void()> &shown) {
    auto &s = core::State();
    BuildMenuBar(window.menuBar());
    BuildPopupMenus();
    s.OsName = core::GetWindowsVersionName();

    s.ProgramPath = WithSeparator(programFolder.toStdString());
    QDir().mkpath(QString::fromStdString(s.ProgramPath));
    s.DataPath = DataFolder(s.ProgramPath);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (s.TodayDate.empty()) s.TodayDate = QDate::currentDate().toString("dd/MM/yyyy").toStdString();
    core::MakeDataFolders();
    if (DataFolderHook()) DataFolderHook()(s.DataPath);
    // A restore's swap under way at another workstation is waited for. One that could not be settled
    // keeps the folder closed: nothing is opened until a later start settles it (the data folder's hook
    // has told so, unless it was cut short while this start waited for it).
    const bool toldUnsettled = DataFolderHook() && core::RestoreUnsettled(s.DataPath);
    if (const core::RestoreNotes notes = core::AwaitRestoresUnderWay(s.DataPath); notes != core::RestoreNotes::None) {
        QApplication::restoreOverrideCursor();
        if (notes == core::RestoreNotes::UnderWay)
            core::ShowMessage(core::kRestoreUnderWayText, core::kStyleExclamation, "Attenzione");
        else if (!toldUnsettled)
            core::ShowMessage(core::kRestoreUnsettledText, core::kStyleExclamation, "Attenzione");
        return StartupResult::Fatal;
    }

    // A new installation: an existing data folder without any of the installation's archives. It is made
    // whole or not at all: after the first failure (reported) what was made goes, and the start ends.
    if (QDir(QString::fromStdString(s.DataPath)).exists() && !AnyInstallationArchive(s.DataPath)) {
        bool installed = CreateInstallationArchives(s.DataPath);
        if (installed && NewInstallationHook() && !NewInstallationHook()(s.DataPath)) {
            installed = false;
            for (const std::string_view name : InstallationArchiveNames())
                core::ArchiveKill(s.DataPath + std::string(name));
        }
        if (!installed) {
            QApplication::restoreOverrideCursor();
            core::ShowMessage(kNotInstalled, core::kStyleStop, "");
            return StartupResult::Fatal;
        }
    }

    core::ArchiveOpen(s.DataPath + "dataz", s.hCompanies);
    core::CheckArchiveStatus(core::kOpOpen, "dataz", 113);
    if (s.ArchiveStatus != 0) {
        QApplication::restoreOverrideCursor();
        // A folder closed by a restore, or a wait for another workstation left, was told as such.
        if (s.ArchiveStatus != core::kRestoreUnsettled && s.ArchiveStatus != isam::kTurnGivenUp)
            core::ShowMessage(kNoDataFolder, core::kStyleStop, "");
        return StartupResult::Fatal;
    }
    core::ArchiveOpen(s.DataPath + "civa", s.hVatCodes);
    core::CheckArchiveStatus(core::kOpOpen, "civa", 112);
    core::ArchiveOpen(s.DataPath + "param", s.hParam);
    core::CheckArchiveStatus(core::kOpOpen, "param", 109);
    core::ArchiveGet(s.hParam, 0, isam::kReadKey, "1", s.ParamRec);
    core::CheckArchiveStatus(core::kOpRead, "param", 110);

    // The status bar and back colour follow what the file held, even on a first start.
    window.applyDisplayParameters();
    if (s.ParamRec.Initialised == 0) {
        s.ParamRec.Initialised = 1;
        s.ParamRec.ShowPicture5 = 1;
        s.ParamRec.MdiPicture = 1;
        s.ParamRec.FormBackground = 1;
        core::CopyParamRecord();
        core::ArchivePutAtOnce(s.hParam, "1", s.ParamRecW, isam::kPutWrite);
        core::CheckArchiveStatus(core::kOpWrite, "param", 13119);
        core::ArchiveGet(s.hParam, 0, isam::kReadKey, "1", s.ParamRec);
        core::CheckArchiveStatus(core::kOpRead, "param", 13129);
    }
    core::ArchiveClose(s.hParam);
    core::CheckArchiveStatus(core::kOpClose, "param", 111);
    const bool panel = s.ParamRec.ShowPanel3 == 1;
    window.applyDisplayParameters();
    window.findChild<QWidget *>("XPPanel3")->setVisible(panel);

    const platform::FontCheck fonts = ApplyPrintSettings();
    s.SelectedPartyName.clear();
    if (fonts == platform::FontCheck::Neither) {
        QApplication::restoreOverrideCursor();
        core::ShowMessage("Prima di effettuare una stampa selezionare il carattere di stampa", core::kStyleInformation,
                          "ATTENZIONE");
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    s.UserName = "amministratore";

    window.show();
    if (shown) shown();
    // No update service: the query always reports that no update is available.
    ShowFormModal("SCELTA");
    if (s.ParamRec.AgendaAtStart == 1) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowForm("AGENDA");
        QApplication::restoreOverrideCursor();
    }
    // The start's dialogs are gone: the keyboard goes to the main window, its menu bar within reach.
    window.activateWindow();
    return StartupResult::Working;
}

}  // namespace shell
