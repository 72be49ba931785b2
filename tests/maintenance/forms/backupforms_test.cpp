/*
 * Drives the backup window BACK1 and the restore window BACK2 as a user does, by typing and
 * clicking, then checks the messages, the zip, the data folder, the log and the open archives.
 * Answers are queued with messages.answer before the click that raises the question, and hooks
 * take the place of the file and folder dialogs. Restore tests first make a zip, directly or
 * through BACK1; some then change an archive, so that a restored state can be told from an
 * untouched one. The windows share core::State, whose current company and handles must be right
 * again afterwards.
 */
#include "windowfixture.h"
#include "disk_filled.h"
#include "company/company.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/session.h"
#include "core/state.h"
#include "maintenance/backup.h"
#include "maintenance/forms/backupforms.h"
#include "maintenance/forms/register.h"
#include "shell/folderchooser.h"
#include "shell/forms.h"
#include "shell/installation.h"
#include "shell/userfolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <set>

namespace maintenancetest {
namespace {

// An installation with the companies AB and AC in the current year, AB chosen, its archives open.
class BackupWindowTest : public MaintenanceWindowTest {
protected:
    // The data folder of these tests is dir.path() itself, so the zips go to a folder inside it,
    // one that a snapshot of the data folder shows only as a folder.
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        target = dir.path() + "zips/";
        std::filesystem::create_directories(target);
    }
    // The hooks are set for the whole process and refer to local variables of the test that set
    // them, so they are taken off here, even after a test that ended early.
    void TearDown() override {
        maintenance::SetRestoreFileDialogHook(nullptr);
        shell::SetFolderDialogHook(nullptr);
        MaintenanceWindowTest::TearDown();
    }

    // Without the typed folder the window would propose the home folder, or that of the last
    // backup, and the zip would land outside the test's own folder.
    QWidget *OpenBack1() {
        QWidget *form = shell::ShowForm("BACK1");
        Type(Child<QLineEdit>(form, "Dir1"), QString::fromStdString(target));
        return form;
    }

    // The backup of AB's year into `zip`, then a counter "nuovo" (99) the backup does not hold.
    void BackUpAndCountOn(const std::string &zip) {
        // Closing the archives makes the handles kept in core::State stale, so the counter's
        // archive is opened again into the same state field before the put.
        isam::VmxCloseAll();
        ASSERT_TRUE(maintenance::WriteBackup(zip, dir.path(),
                                             maintenance::CompanyYearBackupFiles(dir.path(), Year(), "AB"), true, {}));
        auto &s = core::State();
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi), 0);
        core::CounterRecord counter;
        counter.Value = 99;
        ASSERT_EQ(core::ArchivePut(s.hProgressivi, "nuovo", counter, isam::kPutWrite), 0);
        // Flushed so that the counter is in the file itself. Its absence afterwards proves a
        // restore, its presence proves that nothing was replaced.
        core::ArchiveFlush(s.hProgressivi);
    }

    // "Backup di tutti gli archivi della cartella di Pivra" into the folder of the zips: the zip's path.
    std::string BackUpTheWholeFolder() {
        // The message of a successful backup stays in `messages`; a caller that examines the
        // restore's messages has to clear it first.
        QWidget *back1 = OpenBack1();
        QTest::mouseClick(Child<QCheckBox>(back1, "Check3"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(back1, "command1"), Qt::LeftButton);
        shell::CloseAllForms();
        // The name the window proposes once Check3 is ticked; nothing is typed into text1.
        return target + "Backup archivi directory Pivra.zip";
    }

    std::string target;
};

TEST_F(BackupWindowTest, ABackupOfTheCurrentCompanyYearWritesTheZipTheDateAndTheLogLine) {
    QWidget *form = OpenBack1();
    EXPECT_EQ(form->windowTitle(), "Backup archivi");
    EXPECT_EQ(Child<QComboBox>(form, "Combo1")->currentText().toStdString(), abName);
    EXPECT_EQ(Child<QComboBox>(form, "combo2")->currentText().toStdString(), Year());
    const std::string name = "Backup archivi " + abName + " " + Year();
    EXPECT_EQ(Child<QLineEdit>(form, "text1")->text().toStdString(), name);
    // Listed before the click because the backup itself writes BK.DAT. Listed afterwards, that
    // file would be expected in the zip, which was made without it.
    const auto expected = maintenance::CompanyYearBackupFiles(dir.path(), Year(), "AB");
    QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton);

    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{"Operazione effettuata", 64, ""}}));
    const auto entries = ZipEntries(target + name + ".zip");
    std::set<std::string> names;
    for (const auto &[n, bytes] : entries) names.insert(n);
    EXPECT_EQ(names, std::set<std::string>(expected.begin(), expected.end()));
    // The comparison above would also pass with two empty sets; this makes sure that there are
    // archives in the zip.
    EXPECT_TRUE(names.count(Year() + "abct.ISD"));
    EXPECT_EQ(testsupport::ReadFile(core::CompanyYearPath(Year(), "AB", "BK.DAT")), "12/12/2026\r\n");
    const std::string log = LogText();
    EXPECT_NE(log.find("Effettuato backup " + abName + "\r\n"), std::string::npos) << log;
    // The backup must hand the archives back open and leave AB as the current company.
    ExpectOpen();
    EXPECT_EQ(core::State().CompanyRec.Name, abName);
}

TEST_F(BackupWindowTest, AnotherCompanyIsStampedAndTheCurrentOneComesBack) {
    QWidget *form = OpenBack1();
    auto *combo = Child<QComboBox>(form, "Combo1");
    // Choosing the company changes the proposed name too: the zip checked at the end carries AC's
    // name although nothing was typed.
    combo->setCurrentIndex(combo->findText(QString::fromStdString(acName)));
    QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Operazione effettuata"});
    EXPECT_EQ(testsupport::ReadFile(core::CompanyYearPath(Year(), "AC", "BK.DAT")), "12/12/2026\r\n");
    // Only the company that was backed up gets the date; AB has none, neither from before nor from
    // this backup.
    EXPECT_FALSE(std::filesystem::exists(core::CompanyYearPath(Year(), "AB", "BK.DAT")));
    EXPECT_EQ(core::State().CompanyRec.Name, abName);
    EXPECT_TRUE(std::filesystem::exists(target + "Backup archivi " + acName + " " + Year() + ".zip"));
}

// The current company's record is shared by the whole program, so listing another company's years
// must not write into it. It is checked twice, after the choice and after the window is closed.
TEST_F(BackupWindowTest, ClosingAfterChoosingAnotherCompanyLeavesTheCurrentOneInTheRecord) {
    QWidget *form = OpenBack1();
    auto *combo = Child<QComboBox>(form, "Combo1");
    combo->setCurrentIndex(combo->findText(QString::fromStdString(acName)));
    // Its years are listed without taking its record for the current company's.
    EXPECT_EQ(Child<QComboBox>(form, "combo2")->count(), 1);
    EXPECT_EQ(core::State().CompanyRec.Name, abName);
    QTest::mouseClick(Child<QPushButton>(form, "Command2"), Qt::LeftButton);
    EXPECT_EQ(shell::OpenForm("BACK1"), nullptr);
    EXPECT_EQ(core::State().CompanyRec.Name, abName);
}

TEST_F(BackupWindowTest, AForbiddenNameIsRefusedAndAFailedZipChangesNothing) {
    QWidget *form = OpenBack1();
    // One point is enough for the refusal, which comes before any zip is tried.
    Type(Child<QLineEdit>(form, "text1"), "a.b");
    QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {"Nel nome del file di backup non è possibile utilizzare i seguenti caratteri:  . * ? < > / | \"", 48,
                   "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);

    // A folder that does not exist: the zip cannot be written.
    messages.clear();
    // An allowed name this time, so the failure can come only from the folder.
    Type(Child<QLineEdit>(form, "text1"), "copia");
    Type(Child<QLineEdit>(form, "Dir1"), QString::fromStdString(dir.path() + "missing"));
    // An older date is put in place first, so that a BK.DAT written in spite of the failure would
    // show as a changed one.
    core::WriteOneLine(core::CompanyYearPath(Year(), "AB", "BK.DAT"), "01/01/2020");
    QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{"Il backup non è stato effettuato", 48, ""}}));
    EXPECT_EQ(testsupport::ReadFile(core::CompanyYearPath(Year(), "AB", "BK.DAT")), "01/01/2020\r\n");
    EXPECT_EQ(LogText().find("Effettuato backup"), std::string::npos);
    ExpectOpen();
}

// A disk with no room for the zip, whether of the company year or of the whole folder: told as a full
// disk is told wherever the program meets it, then that the backup was not made; no zip, no date of the
// backup, no line in the log, and the archives open again.
TEST_F(BackupWindowTest, AZipTheDiskHasNoRoomForIsToldAsAFullDisk) {
    // The company year and the whole folder must fail alike, so both go through the same checks.
    for (const bool wholeFolder : {false, true}) {
        SCOPED_TRACE(wholeFolder);
        messages.clear();
        core::WriteOneLine(core::CompanyYearPath(Year(), "AB", "BK.DAT"), "01/01/2020");
        QWidget *form = OpenBack1();
        if (wholeFolder) QTest::mouseClick(Child<QCheckBox>(form, "Check3"), Qt::LeftButton);
        {
            // The block ends the filled disk as soon as the click has returned, before the checks
            // and before the next round writes BK.DAT again.
            const testsupport::DiskFilled disk;
            disk.Fill();
            QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton);
        }
        EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{"DISCO PIENO", 16, "Errore"},
                                                                          {"Il backup non è stato effettuato", 48, ""}}));
        // Looks at the whole folder and not just for the zip's name, so a half-written temporary
        // file would be noticed too.
        EXPECT_TRUE(testsupport::FileNames(target).empty());
        EXPECT_EQ(testsupport::ReadFile(core::CompanyYearPath(Year(), "AB", "BK.DAT")), "01/01/2020\r\n");
        EXPECT_EQ(LogText().find("Effettuato backup"), std::string::npos);
        ExpectOpen();
        // The next round then starts from a new window, with Check3 as it is at opening.
        shell::CloseAllForms();
    }
}

TEST_F(BackupWindowTest, TheWholeFolderProposesItsOwnName) {
    QWidget *form = OpenBack1();
    QTest::mouseClick(Child<QCheckBox>(form, "Check3"), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(form, "text1")->text(), "Backup archivi directory Pivra");
    QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton);
    const auto entries = ZipEntries(target + "Backup archivi directory Pivra.zip");
    // dataz and param are in no company year's backup list, so they show that the whole folder was
    // taken.
    EXPECT_TRUE(entries.count("dataz.ISD") && entries.count("param.ISD"));
    QTest::mouseClick(Child<QCheckBox>(form, "Check3"), Qt::LeftButton);
    // Unticking proposes a name again, this time without the word "archivi" that the window's
    // first proposal has.
    EXPECT_EQ(Child<QLineEdit>(form, "text1")->text().toStdString(), "Backup " + abName + " " + Year());
}

// "..." opens the folder chooser on the folder of "Directory"; on the user's documents folder when the
// field is empty or names a folder that is gone, never on the program's working folder.
TEST_F(BackupWindowTest, TheFolderChooserOpensOnTheDirectoryOrTheDocumentsFolder) {
    QWidget *form = OpenBack1();
    auto *field = Child<QLineEdit>(form, "Dir1");
    QString opened;
    const QString chosen = QString::fromStdString(dir.path() + "scelta");
    // The hook records where the chooser would open and answers at once, so no dialog waits for a
    // user.
    shell::SetFolderDialogHook([&](const QString &, const QString &start) {
        opened = start;
        return chosen;
    });
    // The text typed into the folder field and the folder the chooser must then open on.
    struct Case {
        QString typed, opensOn;
    };
    const QString zips = QString::fromStdString(target);
    for (const Case &c : {Case{zips, zips}, Case{"", shell::DocumentsFolder()},
                          Case{QString::fromStdString(dir.path() + "missing"), shell::DocumentsFolder()}}) {
        SCOPED_TRACE(c.typed.toStdString());
        // Typed anew in each round, because the round before left the chosen folder in the field.
        Type(field, c.typed);
        QTest::mouseClick(Child<QPushButton>(form, "Drive1"), Qt::LeftButton);
        EXPECT_EQ(opened, c.opensOn);
        EXPECT_EQ(field->text(), chosen);
    }
}

TEST_F(BackupWindowTest, ARestoreWithoutDatazPutsTheBackupBackAndLogsIt) {
    const std::string zip = target + "b.zip";
    // A failed ASSERT inside the helper leaves only the helper; this wrapper ends the test as
    // well, which would otherwise go on without a zip.
    ASSERT_NO_FATAL_FAILURE(BackUpAndCountOn(zip));
    auto &s = core::State();
    const std::string prBefore = ZipEntries(zip).at(Year() + "abpr.ISD");
    core::CounterRecord counter;

    QWidget *form = shell::ShowForm("BACK2");
    EXPECT_EQ(form->windowTitle(), "Ripristino archivi (effettuare l'operazione dal server)");
    Type(Child<QLineEdit>(form, "text1"), QString::fromStdString(zip));
    // The answer 7 declines: the question is the only message and the window stays open for the
    // second try. The answer 6 further down confirms.
    messages.answer(7);
    QTest::mouseClick(Child<QPushButton>(form, "Command2"), Qt::LeftButton);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {"Gli archivi saranno sostituiti con quelli di backup. Confermare l'operazione?", 292, "Attenzione"}}));
    EXPECT_NE(shell::OpenForm("BACK2"), nullptr);
    messages.clear();
    messages.answer(6);
    QTest::mouseClick(Child<QPushButton>(form, "Command2"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Gli archivi saranno sostituiti con quelli di backup. Confermare l'operazione?",
                                        "Ripristino effettuato"}));
    // A restore that succeeds closes its window; the refusal above did not.
    EXPECT_EQ(shell::OpenForm("BACK2"), nullptr);
    ExpectOpen();
    // The counter was added after the backup, so not finding it shows that the backup's archive
    // has taken the place of the current one.
    EXPECT_NE(core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "nuovo", counter), 0);
    const std::string log = LogText();
    EXPECT_NE(log.find("Effettuato ripristino dati (senza dataz) " + zip + "\r\n"), std::string::npos) << log;
    // The copy of the company list is there even after a restore that leaves dataz alone.
    EXPECT_TRUE(isam::VmxExists(dir.file("tmpdataz")));
}

// A disk with no room for the archives the restore takes out of the backup: told as a full disk is told,
// then the restore's own words; nothing is replaced.
TEST_F(BackupWindowTest, ARestoreTheDiskHasNoRoomForIsToldAsAFullDiskAndReplacesNothing) {
    const std::string zip = target + "b.zip";
    ASSERT_NO_FATAL_FAILURE(BackUpAndCountOn(zip));
    auto &s = core::State();
    core::CounterRecord counter;

    QWidget *form = shell::ShowForm("BACK2");
    Type(Child<QLineEdit>(form, "text1"), QString::fromStdString(zip));
    messages.answer(6);
    {
        // The disk is filled only for the click; the zip was written before, so it is the restore
        // that runs out of room.
        const testsupport::DiskFilled disk;
        disk.Fill();
        QTest::mouseClick(Child<QPushButton>(form, "Command2"), Qt::LeftButton);
    }
    const std::vector<testsupport::Message> told = messages.messages();
    // The question, the full disk, then the restore's own failure. ASSERT, because the lines below
    // index into the list.
    ASSERT_EQ(told.size(), 3u) << testsupport::MessageLines(told);
    EXPECT_EQ(told[1], (testsupport::Message{"DISCO PIENO", 16, "Errore"}));
    // rfind with position 0 tests how the text begins; what follows "su disco: " is left open.
    EXPECT_EQ(told[2].text.rfind("Il ripristino non è stato effettuato 4\nIl backup è troppo grande o manca lo spazio "
                                 "su disco: ",
                                 0),
              0u)
        << told[2].text;
    ExpectOpen();
    // Still found, so the archive in use was not replaced by the one in the backup.
    EXPECT_EQ(core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "nuovo", counter), 0);
}

TEST_F(BackupWindowTest, TheRestoreLooksForTheZipWhereTheBackupWroteIt) {
    QStringList starts;
    // Collects the start folder of each browse; the two are compared together at the end.
    maintenance::SetRestoreFileDialogHook([&](const QString &start) {
        starts << start;
        return QString::fromStdString(target + "scelto.zip");
    });
    const auto browse = [&] {
        QWidget *form = shell::ShowForm("BACK2");
        QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton);
        EXPECT_EQ(Child<QLineEdit>(form, "text1")->text().toStdString(), target + "scelto.zip");
        shell::CloseAllForms();
    };
    // No backup yet: where the backup proposes to write.
    browse();
    EXPECT_EQ(Child<QLineEdit>(shell::ShowForm("BACK1"), "Dir1")->text(), QDir::homePath());
    shell::CloseAllForms();

    // A backup that succeeds makes its folder the one to remember, so the message is checked
    // before browsing again.
    QTest::mouseClick(Child<QPushButton>(OpenBack1(), "command1"), Qt::LeftButton);
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Operazione effettuata"});
    shell::CloseAllForms();
    browse();
    // The typed folder ends in "/" and is remembered without it: ".../zips/" becomes ".../zips".
    const QString folder = QString::fromStdString(target).chopped(1);
    EXPECT_EQ(starts, (QStringList{QDir::homePath(), folder}));
    // The next backup proposes the same folder.
    EXPECT_EQ(Child<QLineEdit>(shell::ShowForm("BACK1"), "Dir1")->text(), folder);
}

TEST_F(BackupWindowTest, AWholeFolderBackupRestoredWithDatazReplacesItAndSaysSo) {
    const std::string zip = BackUpTheWholeFolder();
    ASSERT_EQ(ZipEntries(zip).count("dataz.ISD"), 1u);
    auto &s = core::State();
    core::CompanyRecord added;
    // The company list already has a record under AD. Giving it a name after the backup makes it a
    // company that the backup does not know.
    ASSERT_EQ(core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, "AD", added), 0);
    added.Name = "Nuova";
    ASSERT_EQ(core::ArchivePut(s.hCompanies, "AD", added, isam::kPutWrite), 0);
    core::ArchiveFlush(s.hCompanies);
    // Drops the backup's own message, so that told[0] is the restore's question.
    messages.clear();

    QWidget *form = shell::ShowForm("BACK2");
    Type(Child<QLineEdit>(form, "text1"), QString::fromStdString(zip));
    // Check1 is what brings the company list into the restore; without it AD would keep its new
    // name.
    QTest::mouseClick(Child<QCheckBox>(form, "Check1"), Qt::LeftButton);
    messages.answer(6);
    QTest::mouseClick(Child<QPushButton>(form, "Command2"), Qt::LeftButton);
    // The company listed since drops out of the list, named with what stands of it.
    const std::vector<std::string> told = messages.texts();
    // The question and the two closing messages make three. The last two are found from the end,
    // so another message in between would not matter.
    ASSERT_GE(told.size(), 3u);
    EXPECT_NE(told[0].find("\nL'elenco aziende del backup non contiene questa azienda dell'elenco aziende in uso, che "
                           "non sarà più nell'elenco; i suoi archivi restano nella cartella dei dati come sono:\n- "
                           "Nuova (codice AD)\n"),
              std::string::npos)
        << told[0];
    EXPECT_EQ(told[told.size() - 2], "Ripristino effettuato");
    EXPECT_EQ(told.back(), "L'elenco aziende ripristinato non contiene queste aziende, che erano nell'elenco aziende "
                           "prima del ripristino:\n- Nuova (codice AD): nessun archivio");
    ExpectOpen();
    // `added` still holds "Nuova" from before, so a read that failed would leave that name and
    // fail the check below.
    core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, "AD", added);
    EXPECT_NE(added.Name, "Nuova");   // the registry's slot as it was backed up
    // Reading a record through hParam shows that an archive common to the companies is usable
    // again after its replacement.
    EXPECT_EQ(core::ArchiveGet(s.hParam, 0, isam::kReadKey, "1", s.ParamRec), 0);
    const std::string log = LogText();
    EXPECT_NE(log.find("Effettuato ripristino dati (con dataz) " + zip + "\r\n"), std::string::npos) << log;
}

// The whole folder's restore names, besides the companies whose archives it replaces, the archives common
// to every company that it replaces: the company list only when "Ripristina dati elenco aziende" is ticked.
// "No" replaces nothing.
TEST_F(BackupWindowTest, AWholeFolderRestoreNamesTheCommonArchivesItReplaces) {
    const std::string zip = BackUpTheWholeFolder();
    const std::string companies =
        "Gli archivi saranno sostituiti con quelli di backup.\nIl backup contiene archivi con il codice di queste "
        "aziende dell'elenco aziende:\n- " + abName + " (codice AB): archivi dell'anno " + Year() +
        " sostituiti; beni ammortizzabili sostituiti\n- " + acName + " (codice AC): archivi dell'anno " + Year() +
        " sostituiti; beni ammortizzabili sostituiti\n";
    const std::string common = "parametri di gestione, tabella Iva, condizioni di pagamento, agenda, note e parametri "
                               "delle note.\nConfermare l'operazione?";
    // Taken once, after the zip is made, and compared after both rounds: neither refusal may
    // change a byte.
    const auto before = Snapshot(dir.path());
    for (const bool withDataz : {false, true}) {
        SCOPED_TRACE(withDataz);
        messages.clear();
        messages.answer(core::kResultNo);
        QWidget *form = shell::ShowForm("BACK2");
        Type(Child<QLineEdit>(form, "text1"), QString::fromStdString(zip));
        if (withDataz) QTest::mouseClick(Child<QCheckBox>(form, "Check1"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "Command2"), Qt::LeftButton);
        // Compares the complete list, so a second message after the "No" would fail too.
        EXPECT_EQ(messages.messages(),
                  (std::vector<testsupport::Message>{
                      {companies + "Sono sostituiti anche gli archivi comuni a tutte le aziende: " +
                           (withDataz ? "elenco aziende, " : "") + common,
                       292, "Attenzione"}}));
        shell::CloseAllForms();
    }
    // EXPECT_TRUE around the comparison, because EXPECT_EQ would print the bytes of the archives
    // on a failure.
    EXPECT_TRUE(Snapshot(dir.path()) == before);
}

// A restore whose swap and rollback both stopped says so, opens nothing again and ends the program, the
// one thing left to do; the next start settles the folder and says what it holds.
TEST_F(BackupWindowTest, ARestoreThatStoppedSaysSoAndEndsTheProgram) {
    const std::string zip = target + "b.zip";
    // The archives are closed before the backup is written directly, without the window that
    // otherwise sees to it.
    isam::VmxCloseAll();
    ASSERT_TRUE(maintenance::WriteBackup(zip, dir.path(), maintenance::CompanyYearBackupFiles(dir.path(), Year(), "AB"),
                                         true, {}));
    int ends = 0;
    // The hook replaces the end of the program, which would end the test run too, and counts how
    // often it is asked for.
    company::SetProgramEndHook([&] { ++ends; });
    maintenance::RestoreLimits limits;
    // The count is shared because the function holding it can be copied; with a plain captured
    // number each copy would count on its own.
    auto renames = std::make_shared<int>(0);
    limits.fileOp = [renames](maintenance::RestoreLimits::FileOp op) {
        // The first three renames succeed and each one from the fourth on fails. The count never
        // goes back, so the rollback, which needs renames too, stops as well. Other operations
        // pass without being counted.
        return op != maintenance::RestoreLimits::FileOp::Rename || ++*renames < 4;
    };
    maintenance::SetRestoreLimits(limits);
    QWidget *form = shell::ShowForm("BACK2");
    Type(Child<QLineEdit>(form, "text1"), QString::fromStdString(zip));
    messages.answer(6);
    QTest::mouseClick(Child<QPushButton>(form, "Command2"), Qt::LeftButton);
    // Limits and hook are put back before the checks: they outlive the window, and the simulated
    // start below needs renames that work.
    maintenance::SetRestoreLimits({});
    company::SetProgramEndHook(nullptr);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Gli archivi saranno sostituiti con quelli di backup. Confermare l'operazione?",
                                        "Il ripristino non è stato effettuato 13\nErrore durante la sostituzione: il "
                                        "ripristino sarà concluso al prossimo avvio del programma; chiudere il "
                                        "programma e avviarlo di nuovo"}));
    EXPECT_EQ(shell::OpenForm("BACK2"), nullptr);
    EXPECT_EQ(ends, 1);
    const auto &s = core::State();
    // Zero means not open: after a stopped restore no handle may lead into a folder that is half
    // replaced.
    for (std::int32_t h : {s.hCompanies, s.hVatCodes, s.hCt, s.hChartOfAccounts, s.hProgressivi}) EXPECT_EQ(h, 0);
    messages.clear();
    // Plays the next start of the program in the same process. It undoes the three renames that
    // were made and reports the outcome.
    maintenance::RemoveLeftoversAtStart(dir.path());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Un ripristino interrotto è stato annullato: gli archivi "
                                                         "sono rimasti come prima"});
}

TEST_F(BackupWindowTest, AHostileZipIsRefusedWithItsCauseAndTheArchivesReopen) {
    const std::string zip = target + "hostile.zip";
    // The single entry's name climbs out of the data folder with "../", which a restore does not
    // accept.
    MakeZip(zip, {{"../2024ABiv.ISD", "x"}});
    const auto before = Snapshot(dir.path());
    QWidget *form = shell::ShowForm("BACK2");
    Type(Child<QLineEdit>(form, "text1"), QString::fromStdString(zip));
    messages.answer(6);
    QTest::mouseClick(Child<QPushButton>(form, "Command2"), Qt::LeftButton);
    // The question still comes first; the refusal follows the user's yes and names the entry.
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[1],
              (testsupport::Message{"Il ripristino non è stato effettuato 2\nIl backup contiene un nome di file non "
                                    "ammesso: ../2024ABiv.ISD",
                                    48, ""}));
    // Compared by names and bytes after the refusal: no file was added, changed or removed in the
    // data folder.
    EXPECT_EQ(Differences(before, Snapshot(dir.path())), "");
    ExpectOpen();
}

}  // namespace
}  // namespace maintenancetest
