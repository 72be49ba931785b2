// The start-up on a program folder, the main window's status bar and toolbar, and the exit procedure.
#include "shell/startup.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/session.h"
#include "core/state.h"
#include "shell/forms.h"
#include "shell/mainwindow.h"
#include "shell/register.h"
#include "keyed_answers.h"
#include "support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>

namespace {

using testsupport::Message;

// Closes the next modal window as soon as it shows (the company choice during a start-up); a start that
// shows none leaves nothing behind once `window` goes.
void CloseNextModal(const QObject *window, QStringList *seen = nullptr) {
    // A zero timer fires only when an event loop runs, and during a start that is the modal
    // window's own loop, so this has to be called before the blocking call. It fires once and
    // closes one window. `seen` is kept as a bare pointer, so the list must live until the timer
    // has fired or `window` is gone.
    QTimer::singleShot(0, window, [seen] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (seen) seen->append(modal->objectName());
            modal->close();
        }
    });
}

// Compared with the shown text character by character; a change of wording in the program has to
// be made here too.
const char *kNoDataFolder =
    "Non è possibile proseguire con il programma. Nel caso di utilizzo del programma in rete verificare il "
    "percorso, inserito nei parametri, della directory di Pivra95 sul server e verificare che sia stata effettuata "
    "la condivisione e che il disco rigido del server sia connesso alla rete.";

// Each test makes its own start, so that it can prepare the folder first and check the result
// itself.
class StartupTest : public testsupport::ProgramFixture {
protected:
    void TearDown() override {
        shell::CloseAllForms();
        window.reset();
        ProgramFixture::TearDown();
    }

    // Arms the closing of the company choice before RunStartup, which would otherwise wait in that
    // window for a user. The name of the window closed goes to `modals` when a list is given. A
    // second call in one test comes after Restart(), so the old window is gone before the new one
    // is built.
    shell::StartupResult Start(const std::string &folder, QStringList *modals = nullptr) {
        window = std::make_unique<shell::MDIForm1>();
        CloseNextModal(window.get(), modals);
        return shell::RunStartup(*window, QString::fromStdString(folder));
    }

    // Ends the run as the exit procedure does, so that a second start finds the folder as left.
    void Restart() {
        // The archives are closed before ResetState clears the state that holds their handles. The
        // date is set after the reset, so that the next start again has a fixed day.
        isam::VmxCloseAll();
        shell::CloseAllForms();
        window.reset();
        core::ResetState();
        core::State().TodayDate = "12/12/2026";
    }

    // Null before the first Start() and after Restart().
    std::unique_ptr<shell::MDIForm1> window;
};

TEST_F(StartupTest, TheDataFolderHookRunsBeforeAnyArchiveIsOpened) {
    const std::string folder = dir.file("program/");
    std::vector<std::string> calls;
    // The handle is checked inside the hook, because by the end of the start the company archive
    // is open and the order could no longer be seen.
    shell::SetDataFolderHook([&](const std::string &dataPath) {
        calls.push_back(dataPath);
        EXPECT_EQ(core::State().hCompanies, 0);
    });
    ASSERT_EQ(Start(folder), shell::StartupResult::Working);
    shell::SetDataFolderHook(nullptr);
    // One element means one call, and the path arrives with its final separator.
    EXPECT_EQ(calls, std::vector<std::string>{folder});
}

// A restore's note that the start could not settle keeps the folder closed: the start says so, opens and
// creates nothing and ends; once the note is settled the next start works.
TEST_F(StartupTest, ARestoreNotSettledEndsTheStartWithItsMessageAndOpensNothing) {
    const std::string folder = dir.file("program/");
    // A complete first start leaves a working folder, so that the note alone can be what stops the
    // next ones.
    ASSERT_EQ(Start(folder), shell::StartupResult::Working);
    Restart();
    // The note is left empty: its presence under this name is enough to stop the start.
    const std::string note = folder + ".pivra-restore-1x2.note";
    { std::ofstream(note) << ""; }
    // Without a hook the start has to give the message itself; with one it stays silent and only
    // the hook's count goes up.
    for (const bool hooked : {false, true}) {
        SCOPED_TRACE(hooked);
        messages.clear();
        int told = 0;
        shell::SetDataFolderHook([&](const std::string &) { told += hooked; });
        if (!hooked) shell::SetDataFolderHook(nullptr);
        QStringList modals;
        EXPECT_EQ(Start(folder, &modals), shell::StartupResult::Fatal);
        shell::SetDataFolderHook(nullptr);
        EXPECT_EQ(core::State().hCompanies, 0);
        // An empty list shows that the start ended before the company choice.
        EXPECT_EQ(modals, QStringList{});
        // Told once: by the data folder's hook, which settles the folder at the program's start, else here.
        const std::vector<Message> closed{{"Un ripristino interrotto non è stato ancora concluso: sarà concluso al "
                                           "prossimo avvio del programma",
                                           core::kStyleExclamation, "Attenzione"}};
        EXPECT_EQ(messages.messages(), hooked ? std::vector<Message>{} : closed);
        EXPECT_EQ(told, hooked ? 1 : 0);
        // Dropping the window also cancels a closing timer that never fired, before the `modals`
        // it points to goes out of scope.
        Restart();
    }
    std::remove(note.c_str());
    EXPECT_EQ(Start(folder), shell::StartupResult::Working);
}

// Closing the company choice without picking anything still counts as a working start.
TEST_F(StartupTest, AFreshProgramFolderGetsItsArchivesAndFoldersAndReachesTheCompanyChoice) {
    const std::string folder = dir.file("program/");
    QStringList modals;
    ASSERT_EQ(Start(folder, &modals), shell::StartupResult::Working);
    EXPECT_EQ(core::State().DataPath, folder);
    for (const char *name : {"dataz", "civa", "cpag", "param", "parnot", "gg", "nn"})
        EXPECT_TRUE(isam::VmxExists(folder + name)) << name;
    for (const char *sub : {"Temp", "Immagini", "Spesometro"})
        EXPECT_TRUE(QDir(QString::fromStdString(folder + sub)).exists()) << sub;
    EXPECT_EQ(modals, QStringList{"SCELTA_dialog"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(" Pivra 8 - Contabilità Ordavena  "));
    const auto &s = core::State();
    EXPECT_EQ(s.ParamRec.Initialised, 1);
    EXPECT_EQ(s.UserName, "amministratore");
    EXPECT_EQ(s.CurrencyMode, 1);
    EXPECT_FALSE(s.PrinterFontName.empty());
    // The streamed text is evaluated only when the check fails, that is when there is at least one
    // message, so index 0 exists.
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;

    // The second start finds the archives and keeps what changed in them.
    auto &st = core::State();
    st.CompanyRecW = core::CompanyRecord{};
    st.CompanyRecW.Name = "Rossi Srl";
    // Written through the program's own open handle; Restart() then closes the archive, so the
    // later read can only find what reached the file.
    ASSERT_EQ(core::ArchivePut(st.hCompanies, "AD", st.CompanyRecW, isam::kPutWrite), 0);
    Restart();
    ASSERT_EQ(Start(folder), shell::StartupResult::Working);
    core::CompanyRecord read;
    // The handle is taken from the state again, since the one from the first start was closed by
    // Restart().
    ASSERT_EQ(core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, "AD", read), 0);
    EXPECT_EQ(read.Name, "Rossi Srl");
}

TEST_F(StartupTest, AMissingCompanyRegistryEndsTheProgramWithTheDataFolderMessage) {
    const std::string folder = dir.file("program/");
    ASSERT_EQ(Start(folder), shell::StartupResult::Working);
    Restart();
    // Only the company archive goes. With the other archives still in place the start does not
    // create it anew, as it does in an empty folder, but gives up.
    ASSERT_EQ(isam::VmxKill(folder + "dataz"), 0);
    messages.clear();
    EXPECT_EQ(Start(folder), shell::StartupResult::Fatal);
    // Stops the test here when the count differs, because the lines below index up to the third
    // message.
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[0], (Message{"ERRORE DOS", 16, "Errore"}));
    EXPECT_EQ(messages.messages()[2], (Message{kNoDataFolder, 16, ""}));
}

TEST_F(StartupTest, TheDataFolderComesFromTheFirstItemOfRr) {
    const std::string program = dir.file("program/");
    const std::string shared = dir.file("shared/");
    // Both folders are made by hand: `rr` has to be in the program folder before the start reads
    // it, and the folder it names has to exist.
    QDir().mkpath(QString::fromStdString(program));
    QDir().mkpath(QString::fromStdString(shared));
    struct Case {
        std::string rr;  // "" with missing = true: no file at all
        bool missing;
        std::string dataPath;
    };
    // No file, an empty line and "mono" all leave the data in the program folder. Otherwise the
    // text up to the first comma is the path, so "<shared>/,altro" gives "<shared>/"; quotes
    // around it are dropped.
    const Case cases[] = {
        {"", true, program},
        {"mono", false, program},
        {"", false, program},
        {shared + ",altro", false, shared},
        {"\"" + shared.substr(0, shared.size() - 1) + "\"", false, shared},  // the separator is added
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rr);
        // Clears what the previous case wrote, so that a case with no file does not depend on its
        // place in the table.
        QFile::remove(QString::fromStdString(program + "rr"));
        if (!c.missing) core::WriteOneLine(program + "rr", c.rr);
        EXPECT_EQ(Start(program), shell::StartupResult::Working);
        EXPECT_EQ(core::State().DataPath, c.dataPath);
        Restart();
    }
}

TEST_F(StartupTest, ANewParameterRecordIsCompletedAndKeepsItsOtherFields) {
    const std::string folder = dir.file("program/");
    ASSERT_EQ(Start(folder), shell::StartupResult::Working);
    Restart();
    // A record as a supplied archive may hold it: never initialised, a few values of its own.
    std::int32_t h = 0;
    // Opened through a local handle while no start is active, and closed again before the next
    // one, which opens the archive for itself.
    ASSERT_EQ(core::ArchiveOpen(folder + "param", h), 0);
    core::ParamRecord p;
    p.PrinterFont = "Courier New";
    p.FontSize = 9;
    p.LinesPerPage = 60;
    p.BackupDays = 12;
    p.ShowPanel3 = 0;
    p.SpareTextsA[0] = "zero";
    p.SpareTextsA[7] = "sette";
    ASSERT_EQ(core::ArchivePut(h, "1", p, isam::kPutWrite), 0);
    core::ArchiveClose(h);

    ASSERT_EQ(Start(folder), shell::StartupResult::Working);
    const auto &s = core::State();
    EXPECT_EQ(s.ParamRec.Initialised, 1);
    // These three were not set above: the start fills them with 1, while the values given by hand
    // (9, 60, 12, "sette") come through unchanged.
    EXPECT_EQ(s.ParamRec.ShowPicture5, 1);
    EXPECT_EQ(s.ParamRec.MdiPicture, 1);
    EXPECT_EQ(s.ParamRec.FormBackground, 1);
    EXPECT_EQ(s.ParamRec.FontSize, 9);
    EXPECT_EQ(s.ParamRec.LinesPerPage, 60);
    EXPECT_EQ(s.ParamRec.BackupDays, 12);
    EXPECT_EQ(s.ParamRec.SpareTextsA[7], "sette");
    // The lines per page are also carried from the record into the print settings of the state.
    EXPECT_EQ(s.PrintLinesPerPage, 60);
    // The status bar follows what the file held.
    EXPECT_FALSE(window->findChild<QWidget *>("XPPanel3")->isVisible());
    EXPECT_TRUE(window->findChild<QWidget *>("Picture5")->isVisible());
}

// Here the start is only preparation: every test begins with a working main window, a chosen
// company and an empty message list.
class MainWindowTest : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        folder = dir.file("program/");
        // The tests open forms by name, such as "mcfv", so the names are registered before
        // anything is shown.
        shell::RegisterShellForms();
        window = std::make_unique<shell::MDIForm1>();
        CloseNextModal(window.get());
        ASSERT_EQ(shell::RunStartup(*window, QString::fromStdString(folder)), shell::StartupResult::Working);
        auto &s = core::State();
        // The company choice was closed without a pick, so its result is set by hand. The tests
        // rely on these values: year and code form the backup file's name, 2016ABBK.DAT, and the
        // name is what the exit writes.
        s.CompanyCode = "AB";
        s.AccountingYear = "2016";
        s.CompanyRec.Name = "Azienda di prova";
        messages.clear();
    }
    void TearDown() override {
        shell::CloseAllForms();
        window.reset();
        ProgramFixture::TearDown();
    }
    std::string folder;
    std::unique_ptr<shell::MDIForm1> window;
};

TEST_F(MainWindowTest, ExitWithAChildWindowAsksAndNoKeepsTheProgramRunning) {
    QSignalSpy exits(window.get(), &shell::MDIForm1::exitRequested);
    shell::ShowForm("mcfv");
    // Two are the main window and the form just shown.
    ASSERT_EQ(shell::VisibleWindowCount(), 2);
    // Queued before the close, which asks at once; 7 is the No of the test's name.
    messages.answer(7);
    window->close();  // the close box runs the exit procedure
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Le finestre non risultano tutte chiuse. Terminare Pivra", 292, "Pivra"}}));
    // The refusal has to stop everything: no exit signal, the main window still visible and the
    // form still open.
    EXPECT_EQ(exits.count(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(shell::OpenForm("mcfv"), nullptr);
}

TEST_F(MainWindowTest, ExitWithoutAnyBackupAsksForOneAndWritesTheCompanyName) {
    QSignalSpy exits(window.get(), &shell::MDIForm1::exitRequested);
    messages.answer(7);
    window->RequestExit();
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{
                  {"Il backup degli archivi non è stato mai effettuato. Effettuarlo ora?", 36, "Attenzione"}}));
    // Unlike the No to open windows, a No here declines only the backup and the exit goes on. It
    // ends in a signal, so the test can still look at the folder afterwards.
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(testsupport::ReadFile(folder + "www"), "Azienda di prova\r\n");
}

// The end's backup reminder answered on the real box by the keyboard: SI is preselected; the focus moved
// to NO (Right, Left, Tab), Return or the keypad's Enter answer NO and no backup window opens; Return alone
// opens it.
TEST_F(MainWindowTest, TheBackupReminderAnswersTheButtonTheKeysFocused) {
    using namespace testsupport;
    // With two buttons, Right, Left and Tab each lead from SI to NO, so one key before the
    // confirming one is enough.
    const KeyedCase cases[] = {{"Right Return", {kRight, kReturn}, false},
                          {"Left keypad Enter", {kLeft, kKeypadEnter}, false},
                          {"Tab Return", {kTabKey, kReturn}, false},
                          {"Return", {kReturn}, true}};
    for (const KeyedCase &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        KeyedAnswers keyed;
        // The keys are handed over before BackupReminder(), which does not return until the box is
        // answered.
        keyed.answer(c.keys);
        // The backup window is closed as soon as it shows.
        QStringList opened;
        // A repeating timer, because the first modal window is the reminder itself and a single
        // shot could be spent on it. The check by name leaves that box to the keys and closes only
        // the backup window.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == "BACK1_dialog") {
                opened << modal->objectName();
                modal->close();
            }
        });
        watch.start(20);
        window->BackupReminder();
        watch.stop();
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"Il backup degli archivi non è stato mai effettuato. Effettuarlo ora?"});
        EXPECT_EQ(keyed.pressedOn(), std::vector<std::string>{c.yes ? "SI" : "NO"});
        EXPECT_EQ(opened, c.yes ? QStringList{"BACK1_dialog"} : QStringList{});
    }
}

TEST_F(MainWindowTest, BackupReminderCountsTheDaysSinceTheLastBackup) {
    auto &s = core::State();
    s.ParamRec.BackupDays = 7;
    struct Case {
        const char *last;
        bool asks;
    };
    // With today at 12/12/2026 and a limit of 7, the 5th is 7 days back and asks, the 6th is 6
    // days back and does not: reaching the limit is enough. A text that is no date counts as a
    // backup that is due.
    for (const Case c : {Case{"05/12/2026", true}, Case{"6/12/2026", false}, Case{"non è una data", true}}) {
        SCOPED_TRACE(c.last);
        messages.clear();
        core::WriteOneLine(folder + "2016ABBK.DAT", c.last);
        window->BackupReminder();
        if (!c.asks) {
            EXPECT_TRUE(messages.messages().empty());
        } else {
            ASSERT_EQ(messages.messages().size(), 1u);
            EXPECT_EQ(messages.messages()[0].style, 36);
        }
    }
    messages.clear();
    // The message quotes the date, so this case checks the wording as well as the question.
    core::WriteOneLine(folder + "2016ABBK.DAT", "5/12/2026");
    window->BackupReminder();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{
                                    "L'ultimo backup degli archivi è stato effettuato il 5/12/2026. Effettuarlo ora?"});
}

TEST_F(MainWindowTest, StatusBarShowsTheCompanyCodeOnYearClickAndCompanyDoubleClick) {
    auto *year = window->findChild<QLabel *>("Label2");
    auto *company = window->findChild<QLabel *>("Label4");
    QTest::mouseClick(year, Qt::LeftButton);
    // The single click on the company must stay silent: three mouse actions, but only two messages
    // expected below.
    QTest::mouseClick(company, Qt::LeftButton);
    QTest::mouseDClick(company, Qt::LeftButton);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Codice azienda: AB", 64, ""}, {"Codice azienda: AB", 64, ""}}));
    // The hints are set through core functions, without naming the window, and must still reach
    // its label.
    core::ShowSearchHint();
    EXPECT_EQ(window->findChild<QLabel *>("Label1")->text(), "F5 ricerca facilitata");
    core::ClearStatusHint();
    EXPECT_EQ(window->findChild<QLabel *>("Label1")->text(), "");
}

TEST_F(MainWindowTest, BackupButtonRefusesWhileAWindowIsOpen) {
    shell::ShowForm("mcfv");
    window->toolbarButton(21);
    EXPECT_EQ(
        messages.messages(),
        (std::vector<Message>{
            {"Le finestre non risultano tutte chiuse. Per effettuare il backup chiudere le finestre.", 48, "Pivra"}}));
    shell::CloseAllForms();
    QStringList modals;
    // Armed only for the second press, since the first is refused and opens no dialog.
    CloseNextModal(window.get(), &modals);
    window->toolbarButton(21);
    EXPECT_EQ(modals, QStringList{"BACK1_dialog"});
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TipsWindowWritesItsFileOnlyWhenTicked) {
    const std::string file = core::State().DataPath + "sugg5y.dat";
    struct Case {
        bool tick;
        const char *content;
    };
    // The unticked case comes first, while the file has not been written yet; after the ticked one
    // its content would still be there.
    for (const Case c : {Case{false, ""}, Case{true, "nn\r\n"}}) {
        // Queued before ShowFormModal, whose event loop runs it. The box is ticked before the
        // button is pressed, because the button closes the window and lets the call return.
        QTimer::singleShot(0, [tick = c.tick] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            if (tick) QTest::mouseClick(modal->findChild<QWidget *>("Check1"), Qt::LeftButton);
            QTest::mouseClick(modal->findChild<QWidget *>("command1"), Qt::LeftButton);
        });
        shell::ShowFormModal("INFO5");
        EXPECT_EQ(testsupport::ReadFile(file), c.content);
        EXPECT_EQ(shell::OpenForm("INFO5"), nullptr);
    }
}

TEST_F(MainWindowTest, AboutWindowShowsTheVersionAndSaysWhenNoHelpIsInstalled) {
    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->findChild<QLabel *>("Label2")->text(), "  Versione: 8.0.16");
        // The picture asks for the help, which gives the message checked below; the second click
        // closes the window, without which ShowFormModal would not return.
        QTest::mouseClick(modal->findChild<QWidget *>("Image1"), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QWidget *>("command1"), Qt::LeftButton);
    });
    shell::ShowFormModal("ABOUT");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La guida in linea non è installata."});
}

}  // namespace
