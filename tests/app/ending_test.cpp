// The program ends in order when the system asks it to (SIGTERM at a logout or a shutdown, SIGHUP, SIGINT):
// what was typed a moment before is on disk, the archives are closed, a work of its own cut short leaves
// no file, and the program exits with status 0; a second signal while it ends ends it at once. The end
// waits for the outermost event loop: a write waiting for another process's read gives up and is written
// by the end, and a message box open meanwhile is closed first.
#include "../office/notes_archives.h"
#include "damage.h"
#include "app/program.h"
#include "company/company.h"
#include "core/archives.h"
#include "core/restorenote.h"
#include "core/status.h"
#include "core/session.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "isam/workfile.h"
#include "maintenance/backup.h"
#include "maintenance/operations.h"
#include "office/agenda.h"
#include "office/notes.h"
#include "platform/endsignals.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "shell/startup.h"
#include "support.h"

#include <QApplication>
#include <QTimer>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process: `run` runs in it, and it never comes back from there.
pid_t Child(const std::function<void()> &run) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        run();
        ::_exit(99);
    }
    return child;
}

// Waits for one byte from the child; false after `ms` without one.
bool ByteFrom(int fd, int ms = 20000) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    return ::poll(&p, 1, ms) == 1 && ::read(fd, &c, 1) == 1;
}

void Tell(int fd) { (void)!::write(fd, "t", 1); }

// How the child ended: waited for at most 20 seconds, then killed.
int Ended(pid_t child) {
    int status = 0;
    for (int waited = 0; waited < 20000; waited += 10) {
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the child did not end";
    return status;
}

// Waits until the file exists; false after 20 seconds.
bool Appears(const std::string &file) {
    for (int waited = 0; waited < 20000; waited += 5) {
        if (::access(file.c_str(), F_OK) == 0) return true;
        ::usleep(5000);
    }
    return false;
}

std::string Ending(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "?";
}

const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A company year with the agenda, the notes and the counters, and every window registered.
class ProgramChildren : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        auto &s = core::State();
        s.UserName = "amministratore";
        s.TodayDate = "12/12/2026";
        s.CompanyRec.Name = "Rossi S.r.l.";
        s.ParamRec.MdiPicture = 1;
        for (const char *name : {"gg", "nn", "parnot", "pr"})
            ASSERT_EQ(core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)), 0) << name;
        PutNotesParameters(core::NotesParamRecord{});
        OpenCounters();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CompanyYearFixture::TearDown();
    }

    static void TypeOn(const char *form, const char *box, const QString &text) {
        shell::Form *window = shell::ShowForm(form);
        auto *page = window ? window->findChild<QTextEdit *>(box) : nullptr;
        if (!page) ::_exit(2);
        page->setFocus();
        QTest::keyClicks(page, text);
    }

    // The child's event loop, as the program's: it never comes back.
    [[noreturn]] static void RunLoop() {
        QApplication::exec();
        ::_exit(98);
    }

    // The journals left in the data folder.
    static QStringList Journals() {
        return QDir(QString::fromStdString(core::State().DataPath)).entryList({"*-journal"}, QDir::Files | QDir::Hidden);
    }
};

class SignalledProgram : public ProgramChildren, public ::testing::WithParamInterface<int> {};

// The program with its agenda and notebook open types a page on each, and the signal comes at once
// after the last key, while a creation of an archive of its own is under way.
TEST_P(SignalledProgram, WritesThePagesJustTypedClosesTheArchivesRemovesItsWorkFilesAndExitsWithZero) {
    const int signal = GetParam();
    const std::string data = core::State().DataPath;
    int typed[2];
    ASSERT_EQ(::pipe(typed), 0);
    const pid_t child = Child([&] {
        ::close(typed[0]);
        app::EndProgramOnSignals([] { return true; });
        std::string work, id;
        if (isam::CreateWorkFile(data + "zz.ISD.new", "", work, id) < 0) ::_exit(3);
        TypeOn("NOTES", "RichTextBox2", "Scadenze");
        TypeOn("AGENDA", "RichTextBox1", "Dentista alle 9");
        Tell(typed[1]);
        RunLoop();
    });
    ::close(typed[1]);
    ASSERT_TRUE(ByteFrom(typed[0])) << "the program did not type its pages";
    ::kill(child, signal);   // within a millisecond of the last key
    ::close(typed[0]);
    EXPECT_EQ(Ending(Ended(child)), "exit 0");

    const auto day = testsupport::StoredRecord<core::AgendaRecord>("gg", office::PageKey(office::DayNumber(2026, 12, 12)));
    EXPECT_EQ(day ? day->DayText : "(none)", "Dentista alle 9");
    const auto note = testsupport::StoredRecord<core::NoteRecord>("nn", office::NotebookPageKey(0, 1));
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(note ? note->PageRtf : std::string()));
    EXPECT_EQ(doc.toPlainText(), "Scadenze");
    // The exit procedure's shutdown: the company's name for the next start.
    EXPECT_EQ(core::ReadFirstLine(data + "www"), "Rossi S.r.l.");
    // Nothing left behind: no journal of an archive left open, no work file.
    const QStringList left = QDir(QString::fromStdString(data)).entryList({"*-journal", "*.ISD.new*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledProgram, ::testing::ValuesIn(kSignals),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(sigabbrev_np(info.param)); });

// A window with a page: the page typed on, and its text as stored now.
struct PageWindow {
    const char *form;
    const char *box;
    const char *archive;
    std::string (*key)();
};

void PrintTo(const PageWindow &w, std::ostream *os) { *os << w.form; }

const PageWindow kPageWindows[] = {
    {"AGENDA", "RichTextBox1", "gg", [] { return office::PageKey(office::DayNumber(2026, 12, 12)); }},
    {"NOTES", "RichTextBox2", "nn", [] { return office::NotebookPageKey(0, 1); }},
    {"NOTES2", "RichTextBox1", "nn", [] { return office::NotecardKey(0); }},
};

QString StoredPage(const PageWindow &w) {
    if (std::string(w.archive) == "gg") {
        const auto day = testsupport::StoredRecord<core::AgendaRecord>("gg", w.key());
        return day ? QString::fromStdString(day->DayText) : "(none)";
    }
    const auto note = testsupport::StoredRecord<core::NoteRecord>("nn", w.key());
    if (!note) return "(none)";
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(note->PageRtf));
    return doc.toPlainText();
}

// The program as it runs for a user: its services installed (the message box, the window kept painted
// while the archive library waits), the end on signals, one page window open.
using WindowAndSignal = std::tuple<PageWindow, int>;
class EndWhileAPageWaits : public ProgramChildren, public ::testing::WithParamInterface<WindowAndSignal> {
protected:
    // `ready` gets one byte once the window shows; the child then waits for one byte on `go`, types the
    // page and runs its loop, `whileRunning` started first.
    pid_t Program(const PageWindow &w, int ready, int go, const std::function<void()> &whileRunning = {}) {
        return Child([&] {
            shell::InstallProgramServices();
            app::EndProgramOnSignals([] { return true; });
            shell::Form *window = shell::ShowForm(w.form);
            auto *page = window ? window->findChild<QTextEdit *>(w.box) : nullptr;
            if (!page) ::_exit(2);
            Tell(ready);
            if (!ByteFrom(go)) ::_exit(3);
            page->setFocus();
            QTest::keyClicks(page, kPage);
            if (whileRunning) whileRunning();
            RunLoop();
        });
    }
    static inline const QString kPage = "Chiamare il commercialista per il saldo IVA";
};

// The page's write waits for the read of another process (a search at another workstation, the sqlite3
// tool) when the signal comes: the wait gives up, the end writes the page once the read is over.
TEST_P(EndWhileAPageWaits, ForAnotherProcesssReadTheEndWritesTheWholePage) {
    const auto &[w, signal] = GetParam();
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = Program(w, ready[1], go[0]);
    ASSERT_TRUE(ByteFrom(ready[0])) << "the window did not show";
    // Another process reads the archive, and keeps its read open.
    const std::string file = testsupport::ArchiveDataFile(core::ArchivePath(w.archive));
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM records", nullptr, nullptr, nullptr), SQLITE_OK);
    Tell(go[1]);
    // The page's write has begun and waits for the read to end.
    EXPECT_TRUE(Appears(file + "-journal")) << "the page was not written";
    ::kill(child, signal);
    ::usleep(300000);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(Ending(Ended(child)), "exit 0");
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    EXPECT_EQ(StoredPage(w), kPage);
    EXPECT_EQ(Journals().join(' ').toStdString(), "");
}

// The storage refused the page's write, and its message box is open when room is made and the signal
// comes: the box closes as its Esc would, and the end writes the page.
TEST_P(EndWhileAPageWaits, WithTheRefusalsMessageOpenTheEndWritesTheWholePage) {
    const auto &[w, signal] = GetParam();
    testsupport::RefuseWrite(core::ArchivePath(w.archive), w.key());
    int ready[2], go[2], told[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(told), 0);
    const int toldEnd = told[1];
    const pid_t child = Program(w, ready[1], go[0], [toldEnd] {
        auto *watch = new QTimer(QCoreApplication::instance());
        QObject::connect(watch, &QTimer::timeout, [watch, toldEnd] {
            if (!QApplication::activeModalWidget()) return;
            watch->stop();
            Tell(toldEnd);
        });
        watch->start(10);
    });
    ASSERT_TRUE(ByteFrom(ready[0])) << "the window did not show";
    Tell(go[1]);
    ASSERT_TRUE(ByteFrom(told[0])) << "the refusal was not told";
    testsupport::AllowWrite(core::ArchivePath(w.archive), w.key());
    ::kill(child, signal);
    EXPECT_EQ(Ending(Ended(child)), "exit 0");
    for (int fd : {ready[0], ready[1], go[0], go[1], told[0], told[1]}) ::close(fd);
    EXPECT_EQ(StoredPage(w), kPage);
    EXPECT_EQ(Journals().join(' ').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Windows, EndWhileAPageWaits,
                         ::testing::Combine(::testing::ValuesIn(kPageWindows), ::testing::Values(SIGTERM, SIGHUP)),
                         [](const ::testing::TestParamInfo<WindowAndSignal> &info) {
                             return std::string(std::get<0>(info.param).form) + "_" +
                                    sigabbrev_np(std::get<1>(info.param));
                         });

// How the program is ended while a restore's swap waits for it: a signal, or the company choice closed
// without a choice.
enum class EndBy { Signal, ChoiceClosed };
void PrintTo(EndBy by, std::ostream *os) { *os << (by == EndBy::Signal ? "signal" : "choice closed"); }

class EndWithARestoreToSettle : public ProgramChildren, public ::testing::WithParamInterface<EndBy> {};

// A restore's swap whose rollback stopped is left in the data folder when the program ends: the end shows
// no window, ends within seconds with the swap settled, writes what it did to the error log, and the next
// start tells it once.
TEST_P(EndWithARestoreToSettle, SettlesItWithNoWindowLogsItAndTheNextStartTellsIt) {
    auto &s = core::State();
    const std::string data = s.DataPath;
    testsupport::TempDir outside;
    const std::string zip = outside.path() + "b.zip";
    isam::VmxCloseAll();
    s.hProgressivi = 0;
    ASSERT_TRUE(maintenance::WriteBackup(zip, data, maintenance::CompanyYearBackupFiles(data, "2016", "AB"), true, {}));
    // The books move on after the backup.
    OpenCounters();
    SetCounter("zz", 5);
    isam::VmxCloseAll();
    s.hProgressivi = 0;
    maintenance::RestoreLimits limits;
    int renames = 0;
    limits.fileOp = [&](maintenance::RestoreLimits::FileOp op) {
        return op != maintenance::RestoreLimits::FileOp::Rename || ++renames < 4;
    };
    ASSERT_EQ(maintenance::RestoreBackup(zip, data, false, limits, {}).code, maintenance::kSwapUnfinished);
    ASSERT_TRUE(core::RestoreUnsettled(data));
    isam::VmxCloseAll();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const EndBy by = GetParam();
    const pid_t child = Child([&] {
        shell::InstallProgramServices();
        company::SetProgramEndHook([] { app::EndProgram(false); });
        app::EndProgramOnSignals([] { return true; });
        if (by == EndBy::ChoiceClosed) {
            shell::Form *choice = shell::ShowForm("SCELTA");
            if (!choice) ::_exit(2);
            QTimer::singleShot(100, choice, [choice] { choice->close(); });
        }
        Tell(ready[1]);
        RunLoop();
    });
    ASSERT_TRUE(ByteFrom(ready[0])) << "the program did not start";
    const auto asked = std::chrono::steady_clock::now();
    if (by == EndBy::Signal) ::kill(child, SIGTERM);
    EXPECT_EQ(Ending(Ended(child)), "exit 0");
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10));
    for (int fd : ready) ::close(fd);
    // Settled: the folder open again, wholly as before (the counter written since is there) or wholly the
    // backup's (it is not), nothing of the restore left.
    EXPECT_FALSE(core::RestoreUnsettled(data));
    const bool asBefore = testsupport::StoredRecord<core::CounterRecord>("pr", "zz").has_value();
    const std::string told = asBefore ? "Un ripristino interrotto è stato annullato: gli archivi sono rimasti come prima"
                                      : "Un ripristino interrotto è stato completato: gli archivi sono quelli del backup";
    std::ifstream log(core::ErrorLogPath(), std::ios::binary);
    std::stringstream logged;
    logged << log.rdbuf();
    EXPECT_NE(logged.str().find(told), std::string::npos) << logged.str();
    messages.clear();
    maintenance::SettleLeftoversAtStart(data);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{told});
    messages.clear();
    maintenance::SettleLeftoversAtStart(data);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    const QStringList left = QDir(QString::fromStdString(data)).entryList({".pivra-*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ends, EndWithARestoreToSettle, ::testing::Values(EndBy::Signal, EndBy::ChoiceClosed),
                         [](const ::testing::TestParamInfo<EndBy> &info) {
                             return std::string(info.param == EndBy::Signal ? "SIGTERM" : "ChoiceClosed");
                         });

// A second signal while the end runs ends the program at once.
TEST(EndSignals, ASecondSignalWhileTheProgramEndsEndsItAtOnce) {
    int ending[2];
    ASSERT_EQ(::pipe(ending), 0);
    const pid_t child = Child([&] {
        ::close(ending[0]);
        platform::EndOnSignals([&] {
            Tell(ending[1]);
            for (;;) ::pause();   // an end that does not finish
        });
        Tell(ending[1]);
        for (;;) QTest::qWait(1000);
    });
    ::close(ending[1]);
    ASSERT_TRUE(ByteFrom(ending[0])) << "the child did not start";
    ::kill(child, SIGTERM);
    ASSERT_TRUE(ByteFrom(ending[0])) << "the first signal did not start the end";
    ::kill(child, SIGTERM);
    EXPECT_EQ(Ending(Ended(child)), "signal " + std::to_string(SIGTERM));
    ::close(ending[0]);
}

// The program itself, started on a new program folder, ends with status 0 on a signal at its start.
TEST(SignalledExecutable, EndsWithZeroAtTheCompanyChoice) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        testsupport::TempDir folder;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(PIVRA_EXECUTABLE, {"--program-folder", QString::fromStdString(folder.path())});
        ASSERT_TRUE(program.waitForStarted());
        // The data folder has received the installation's archives: the start-up runs.
        const QString companies = QDir(QString::fromStdString(folder.path())).filePath("dataz.ISD");
        for (int waited = 0; waited < 20000 && !QFileInfo::exists(companies); waited += 20) QTest::qWait(20);
        ASSERT_TRUE(QFileInfo::exists(companies));
        QTest::qWait(300);
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}

}  // namespace
