// The program entry: the splash window, the main window and its start-up.
#include "app/program.h"
#include "company/company.h"
#include "isam/vmx.h"
#include "shell/antep.h"
#include "shell/application.h"
#include "shell/desktop.h"
#include "shell/infowindows.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>
#include <QCommandLineParser>

#include <clocale>

int main(int argc, char *argv[]) {
    shell::Application app(argc, argv);
    // Qt has set the C library's locale from the environment. The program's conversions never depend
    // on it, but a library's might: numbers keep the period, while texts and sorting keep the user's
    // language.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Pivra");
    QApplication::setApplicationVersion("8.0.16");
    shell::InstallDesktopLook();

    QCommandLineParser options;
    options.setApplicationDescription(QString::fromUtf8("Pivra 8 - Contabilità Ordavena"));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption programFolder("program-folder", "The program folder (default: the per-user data folder).",
                                           "DIR");
    options.addOption(programFolder);
    options.process(app);
    const QString folder = options.isSet(programFolder) ? options.value(programFolder) : shell::DefaultProgramFolder();

    shell::InstallProgramServices();
    app::RegisterProgramForms();
    // Closing the company choice without a choice, or the sixth wrong password, ends the program at once,
    // without its normal shutdown; what was typed and what was written is committed first.
    company::SetProgramEndHook([] { app::EndProgram(false); });
    // A logout, a shutdown, the terminal gone or Ctrl+C end it the same way, and once a company has been
    // chosen as the exit procedure ends it, without its questions.
    static bool working = false;
    app::EndProgramOnSignals([] { return working; });
    shell::SetNewInstallationHook(company::CreateInitialCompanyArchives);
    shell::SetDataFolderHook(app::SettleDataFolderAtStart);
    shell::Splash splash;
    splash.show();
    QApplication::processEvents();

    shell::MDIForm1 window;
    QObject::connect(&window, &shell::MDIForm1::exitRequested, &app, [] {
        working = false;   // the archives are shut down: a signal now only ends what is left
        QApplication::exit(0);
    });
    const shell::StartupResult started = shell::RunStartup(window, folder, [&splash] { splash.close(); });
    splash.close();
    int rc = 1;
    if (started == shell::StartupResult::Working) {
        working = true;
        rc = QApplication::exec();
    }
    shell::UnloadPrintPreview();
    isam::VmxCloseAll();
    return rc;
}
