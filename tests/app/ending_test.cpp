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
#include "core/counters.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/status.h"
#include "office/agenda.h"
#include "office/keptpages.h"
#include "office/notes.h"
#include "platform/endsignals.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "shell/startup.h"
#include "shell/waitwindow.h"
#include "support.h"

#include <QApplication>
#include <QTimer>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QThreadPool>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process: `run` runs in it, and it never comes back from there. Qt's worker threads are ended
// first: the child has none of them, and Qt would wait for them forever as the child paints.
pid_t Child(const std::function<void()> &run) {
    QThreadPool::globalInstance()->waitForDone();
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

// How the child ended: waited for at most `ms` (20 seconds), then killed.
int Ended(pid_t child, int ms = 20000) {
    int status = 0;
    for (int waited = 0; waited < ms; waited += 10) {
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

// The longest the program may take to end on a signal, however long another process holds its archives:
// the end's own waits, and a margin for a machine under load.
constexpr int kEndBoundMs = app::kEndWaitMs + 6000;

// One line into a witness's pipe.
void Say(int fd, const std::string &line) { (void)!::write(fd, (line + '\n').data(), line.size() + 1); }

// What a child said into its witness's pipe, line by line, once it has ended.
std::vector<std::string> Said(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    std::vector<std::string> lines;
    for (std::size_t from = 0, end; (end = bytes.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(bytes.substr(from, end - from));
    return lines;
}

// Says into `fd` every window the program shows from now on ("shown:" and its name).
class ShownWindows : public QObject {
public:
    explicit ShownWindows(int fd) : QObject(QCoreApplication::instance()), fd_(fd) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            Say(fd_, "shown:" + watched->objectName().toStdString());
        return false;
    }

private:
    int fd_;
};

// Says into `fd` every message the program tells ("told:" and its text), then shows it as it would.
void WitnessMessages(int fd) {
    const core::MessageAnswerer show = core::CurrentMessageAnswerer();
    core::SetMessageAnswerer([fd, show](const std::string &text, int style, const std::string &title) {
        Say(fd, "told:" + text);
        return show ? show(text, style, title) : 0;
    });
}

// Another process (a search at another workstation, the sqlite3 tool) reading the archive's file and
// keeping its read open for `seconds`; it says one byte into `reading` once it reads.
pid_t Reader(const std::string &file, int seconds, int reading) {
    return Child([&] {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) ::_exit(2);
        if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM records", nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
        Tell(reading);
        ::sleep(static_cast<unsigned>(seconds));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    });
}

// Watches for the waiting window from now on: once it shows, notes when and what it says, and presses
// "Annulla".
class AnnullaOnTheWait {
public:
    AnnullaOnTheWait() {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != "ATTESA" || shownAfter >= 0) return;
            shownAfter = waited_.elapsed();
            said = window->findChild<QLabel *>("Label1")->text();
            QTest::mouseClick(window->findChild<QPushButton *>("Command1"), Qt::LeftButton);
        });
        watch_.start(20);
        waited_.start();
    }
    qint64 shownAfter = -1;   // milliseconds
    QString said;

private:
    QElapsedTimer waited_;
    QTimer watch_;
};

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

    // A child process opens pr for itself, as the company choice does: the parent's handles are not its own.
    static void OpenOwnCounters() {
        if (core::ArchiveOpen(core::ArchivePath("pr"), core::State().hProgressivi) != 0) ::_exit(4);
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
class PageProgram : public ProgramChildren {
protected:
    // `ready` gets one byte once the window shows; the child then waits for one byte on `go`, types the
    // page and runs its loop, `whileRunning` started first. With a `witness`, the child says into it each
    // message it tells and each window it shows once the page is typed.
    pid_t Program(const PageWindow &w, int ready, int go, const std::function<void()> &whileRunning = {},
                  int witness = -1) {
        return Child([&] {
            shell::InstallProgramServices();
            app::EndProgramOnSignals([] { return true; });
            OpenOwnCounters();
            if (witness >= 0) WitnessMessages(witness);
            shell::Form *window = shell::ShowForm(w.form);
            auto *page = window ? window->findChild<QTextEdit *>(w.box) : nullptr;
            if (!page) ::_exit(2);
            Tell(ready);
            if (!ByteFrom(go)) ::_exit(3);
            page->setFocus();
            QTest::keyClicks(page, kPage);
            if (witness >= 0) new ShownWindows(witness);
            if (whileRunning) whileRunning();
            RunLoop();
        });
    }
    // The error log of the company year: what the program logged as archive failures.
    static std::string ErrorLog() {
        QFile log(QString::fromStdString(core::ErrorLogPath()));
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }
    // The page typed while another process reads its archive for `seconds` (longer than the end may
    // wait), and the signal: the program ends within its bound while the other still reads, with status 0,
    // telling nothing, showing no window and logging nothing; the page is kept beside its archive.
    void EndKeepingThePage(const PageWindow &w, int signal, int seconds) {
        int ready[2], go[2], seen[2], reading[2];
        for (int *ends : {ready, go, seen, reading}) ASSERT_EQ(::pipe(ends), 0);
        const pid_t child = Program(w, ready[1], go[0], {}, seen[1]);
        ASSERT_TRUE(ByteFrom(ready[0])) << "the window did not show";
        const std::string file = testsupport::ArchiveDataFile(core::ArchivePath(w.archive));
        const pid_t reader = Reader(file, seconds, reading[1]);
        ASSERT_TRUE(ByteFrom(reading[0])) << "the other process did not read";
        Tell(go[1]);
        EXPECT_TRUE(Appears(file + "-journal")) << "the page was not written";
        ::kill(child, signal);
        EXPECT_EQ(Ending(Ended(child, kEndBoundMs)), "exit 0");
        EXPECT_EQ(::waitpid(reader, nullptr, WNOHANG), 0) << "the other process's read was over before the end";
        ::kill(reader, SIGKILL);
        ::waitpid(reader, nullptr, 0);
        EXPECT_EQ(Said(seen[0]), std::vector<std::string>{});
        EXPECT_EQ(ErrorLog(), "");
        for (int *ends : {ready, go, seen, reading})
            for (int i : {0, 1}) ::close(ends[i]);
        // Not in the archive: kept beside it.
        EXPECT_NE(StoredPage(w), kPage);
        ASSERT_EQ(office::KeptPages(core::State().DataPath).size(), 1u);
    }
    // The page as the start's messages name it.
    static std::string PageName(const PageWindow &w) {
        return std::string(w.archive) == "gg"   ? "Agenda: 12/12/2026"
               : std::string(w.form) == "NOTES" ? "Notebook: scheda 1, pagina 1"
                                                : "Notecards: n. 1";
    }
    static inline const QString kPage = "Chiamare il commercialista per il saldo IVA";
};

using WindowAndSignal = std::tuple<PageWindow, int>;
class EndWhileAPageWaits : public PageProgram, public ::testing::WithParamInterface<WindowAndSignal> {};

// The page's write waits for the read of another process (a search at another workstation, the sqlite3
// tool) when the signal comes: the wait gives up, the end writes the page once the read is over.
TEST_P(EndWhileAPageWaits, ForAnotherProcesssReadTheEndWritesTheWholePage) {
    const auto &[w, signal] = GetParam();
    int ready[2], go[2], seen[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(seen), 0);
    const pid_t child = Program(w, ready[1], go[0], {}, seen[1]);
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
    EXPECT_EQ(Ending(Ended(child, kEndBoundMs)), "exit 0");
    // The wait given up at the signal is no failure: nothing told, no window, nothing logged.
    EXPECT_EQ(Said(seen[0]), std::vector<std::string>{});
    EXPECT_EQ(ErrorLog(), "");
    for (int fd : {ready[0], ready[1], go[0], go[1], seen[0], seen[1]}) ::close(fd);
    EXPECT_EQ(StoredPage(w), kPage);
    EXPECT_EQ(Journals().join(' ').toStdString(), "");
    EXPECT_TRUE(office::KeptPages(core::State().DataPath).empty());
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
// The page's write waits for another process's read that lasts far longer than the end may (45 s, 100 s:
// past the library's own wait for a reader, 30 s) when the signal comes: the program ends within its
// bound while the other still reads, with status 0, telling nothing, showing no window and logging
// nothing; the page is kept beside its archive, and the next start writes it in and tells it.
using WindowSignalAndRead = std::tuple<PageWindow, int, int>;
class EndPastALongRead : public PageProgram, public ::testing::WithParamInterface<WindowSignalAndRead> {};

TEST_P(EndPastALongRead, TheProgramEndsWithinItsBoundAndTheNextStartWritesThePage) {
    const auto &[w, signal, seconds] = GetParam();
    const std::string data = core::State().DataPath;
    EndKeepingThePage(w, signal, seconds);
    // The next start writes it in before any window opens, and tells it.
    app::SettleDataFolderAtStart(data);
    EXPECT_EQ(StoredPage(w), kPage);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Alla chiusura del programma alcune pagine non erano state "
                                                         "registrate: sono state registrate ora\r" + PageName(w)});
    EXPECT_TRUE(office::KeptPages(data).empty());
    EXPECT_EQ(Journals().join(' ').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Windows, EndPastALongRead,
                         ::testing::Combine(::testing::ValuesIn(kPageWindows), ::testing::Values(SIGTERM, SIGHUP),
                                            ::testing::Values(45, 100)),
                         [](const ::testing::TestParamInfo<WindowSignalAndRead> &info) {
                             return std::string(std::get<0>(info.param).form) + "_" +
                                    sigabbrev_np(std::get<1>(info.param)) + "_" +
                                    std::to_string(std::get<2>(info.param)) + "s";
                         });

// A page kept at the end meets its page changed since: the next starts never write the older kept text
// over the newer page; both texts are on the page, and the message names it.
class KeptPageMeetsANewerPage : public PageProgram, public ::testing::WithParamInterface<PageWindow> {
protected:
    // The newer page as the start that writes the kept one in leaves it.
    std::string Both(const std::string &newer) {
        const std::int64_t keptAt = office::KeptPages(core::State().DataPath).at(0).keptAt;
        return newer + "\n" + office::KeptLine(keptAt) + "\n" + kPage.toStdString();
    }
    // The start, which tells that the kept text was added after the page.
    void StartAddsTheKeptText(const std::string &newer) {
        const std::string both = Both(newer);
        messages.clear();
        app::SettleDataFolderAtStart(core::State().DataPath);
        EXPECT_EQ(StoredPage(GetParam()).toStdString(), both);
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"Alla chiusura del programma alcune pagine non erano state registrate, e "
                                           "sono state cambiate in seguito: il testo di allora è stato aggiunto in "
                                           "fondo alla pagina, sotto la riga \"Testo non registrato alla chiusura del "
                                           "programma\"\r" + PageName(GetParam())});
        EXPECT_TRUE(office::KeptPages(core::State().DataPath).empty());
    }
};

// The next start meets another process's read of the archive: its wait shows the waiting window within
// about a second, "Annulla" leaves it, and the page stays kept, named. The user then opens the page
// (the stored one shows) and types it anew; the start after adds the kept text after the new one.
TEST_P(KeptPageMeetsANewerPage, TypedAnewAfterAStartThatCouldNotWriteItIn) {
    const PageWindow &w = GetParam();
    EndKeepingThePage(w, SIGTERM, 60);
    int reading[2];
    ASSERT_EQ(::pipe(reading), 0);
    const pid_t reader = Reader(testsupport::ArchiveDataFile(core::ArchivePath(w.archive)), 60, reading[1]);
    ASSERT_TRUE(ByteFrom(reading[0])) << "the other process did not read";
    shell::ShowArchiveWaits();
    qint64 shownAfter = -1;
    {
        const AnnullaOnTheWait annulla;
        app::SettleDataFolderAtStart(core::State().DataPath);
        shownAfter = annulla.shownAfter;
        EXPECT_EQ(annulla.said.toStdString(), shell::kAwaitingArchiveText);
    }
    isam::VmxSetWaitCallback(nullptr);
    ::kill(reader, SIGKILL);
    ::waitpid(reader, nullptr, 0);
    for (int fd : reading) ::close(fd);
    EXPECT_GE(shownAfter, shell::ATTESA::kShownAfterMs);
    EXPECT_LT(shownAfter, 2500);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Alcune pagine rimaste da registrare alla chiusura del "
                                                         "programma non possono essere registrate ora: saranno "
                                                         "registrate al prossimo avvio\r" + PageName(w)});
    ASSERT_EQ(office::KeptPages(core::State().DataPath).size(), 1u);

    // The user types the page anew: the window shows the stored page, not the kept one.
    shell::Form *window = shell::ShowForm(w.form);
    ASSERT_NE(window, nullptr);
    auto *page = window->findChild<QTextEdit *>(w.box);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->toPlainText(), "");
    page->setFocus();
    QTest::keyClicks(page, "Nuovo testo");
    ASSERT_TRUE(window->close());
    ASSERT_EQ(StoredPage(w), "Nuovo testo");
    StartAddsTheKeptText("Nuovo testo");
}

// Another workstation saves the page after the end: the start adds the kept text after its page.
TEST_P(KeptPageMeetsANewerPage, SavedAtAnotherWorkstationAfterTheEnd) {
    const PageWindow &w = GetParam();
    EndKeepingThePage(w, SIGHUP, 60);
    const pid_t other = Child([&] {
        if (std::string(w.archive) == "gg") {
            office::OpenAgendaArchive();
            ::_exit(office::WriteDayPage(office::DayNumber(2026, 12, 12), "Altra postazione", "<p>Altra postazione</p>")
                        ? 0
                        : 2);
        }
        office::NotesPages pages;
        pages.Open();
        ::_exit(pages.Write(w.key(), "<p>Altra postazione</p>") ? 0 : 2);
    });
    ASSERT_EQ(Ending(Ended(other)), "exit 0");
    StartAddsTheKeptText("Altra postazione");
}

INSTANTIATE_TEST_SUITE_P(Windows, KeptPageMeetsANewerPage, ::testing::ValuesIn(kPageWindows),
                         [](const ::testing::TestParamInfo<PageWindow> &info) { return std::string(info.param.form); });

// Another workstation whose posting has begun and stalls (a frozen share): it holds the posting's turn
// until told to let it go.
class PostingTurnHeld : public ProgramChildren {
protected:
    void SetUp() override {
        ProgramChildren::SetUp();
        SetCounter("conto", 50);
        ASSERT_EQ(::pipe(held_), 0);
        ASSERT_EQ(::pipe(letGo_), 0);
        const int held = held_[1], letGo = letGo_[0];
        holder_ = Child([held, letGo] {
            OpenOwnCounters();
            core::Posting posting;
            Tell(held);
            ByteFrom(letGo, 60000);
            posting.Abandon();
            ::_exit(0);
        });
        ASSERT_TRUE(ByteFrom(held_[0])) << "the other workstation did not begin its posting";
    }
    void TearDown() override {
        LetGo();
        ::waitpid(holder_, nullptr, 0);
        for (int *ends : {held_, letGo_})
            for (int i : {0, 1}) ::close(ends[i]);
        ProgramChildren::TearDown();
    }
    void LetGo() { Tell(letGo_[1]); }
    // A code of the chart drawn on its own, a posting of its own.
    static std::optional<std::int32_t> NextAccountNumber() { return core::AdvanceCounter("conto", 189, 190); }

    int held_[2] = {-1, -1};
    int letGo_[2] = {-1, -1};
    pid_t holder_ = -1;
};

// The wait for the other's posting is shown after about a second, saying what it waits for; "Annulla"
// gives it up, and the posting is refused whole with its message: nothing of it is written.
TEST_F(PostingTurnHeld, TheWaitIsShownAndAnnullaRefusesThePostingWithNothingWritten) {
    core::SetLockWaitHook(shell::WaitTurn);
    std::optional<std::int32_t> number;
    QString said;
    qint64 shownAfter = -1;
    {
        const AnnullaOnTheWait annulla;
        number = NextAccountNumber();
        said = annulla.said;
        shownAfter = annulla.shownAfter;
    }
    core::SetLockWaitHook(nullptr);

    EXPECT_FALSE(number.has_value());
    EXPECT_GE(shownAfter, shell::ATTESA::kShownAfterMs);
    EXPECT_EQ(said.toStdString(), core::kAwaitingPostingText);
    EXPECT_FALSE(shell::ATTESA::Instance().isVisible());
    const std::vector<testsupport::Message> refused{{core::kWaitLeftText, core::kStyleExclamation, "Attenzione"}};
    EXPECT_EQ(messages.messages(), refused);
    EXPECT_EQ(Counter("conto"), 50);
    // Once the other has let go, the same posting lands.
    LetGo();
    messages.clear();
    EXPECT_EQ(NextAccountNumber(), 51);
    EXPECT_EQ(Counter("conto"), 51);
    EXPECT_TRUE(messages.messages().empty());
}

// A wait shorter than about a second shows nothing, and the posting lands once the other lets go.
TEST_F(PostingTurnHeld, AShortWaitShowsNothing) {
    core::SetLockWaitHook(shell::WaitTurn);
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || shell::ATTESA::Instance().isVisible(); });
    watch.start(20);
    QTimer::singleShot(300, [this] { LetGo(); });
    const auto number = NextAccountNumber();
    core::SetLockWaitHook(nullptr);
    EXPECT_EQ(number, 51);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(messages.messages().empty());
}

// The program waits for the other's posting, its waiting window open, when the signal comes: it ends
// within its bound while the other still holds its turn, with status 0 and without a word; nothing of its
// posting is written, and the page typed before is in the archive.
class SignalDuringThePostingsWait : public PostingTurnHeld, public ::testing::WithParamInterface<int> {};

TEST_P(SignalDuringThePostingsWait, EndsTheProgramWithNothingOfThePostingAndThePagesKept) {
    int ready[2], seen[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(seen), 0);
    const int readyEnd = ready[1], witness = seen[1];
    const pid_t child = Child([readyEnd, witness] {
        shell::InstallProgramServices();
        app::EndProgramOnSignals([] { return true; });
        WitnessMessages(witness);
        OpenOwnCounters();
        TypeOn("AGENDA", "RichTextBox1", "Dentista alle 9");
        new ShownWindows(witness);
        QTimer::singleShot(600, [] { NextAccountNumber(); });
        Tell(readyEnd);
        RunLoop();
    });
    ASSERT_TRUE(ByteFrom(ready[0])) << "the program did not start";
    std::vector<std::string> said;
    for (int waited = 0; waited < 20000 && std::find(said.begin(), said.end(), "shown:ATTESA") == said.end();
         waited += 20) {
        ::usleep(20000);
        for (std::string &line : Said(seen[0])) said.push_back(std::move(line));
    }
    ASSERT_EQ(said, std::vector<std::string>{"shown:ATTESA"}) << "the wait was not shown";
    ::kill(child, GetParam());
    EXPECT_EQ(Ending(Ended(child, kEndBoundMs)), "exit 0");
    EXPECT_EQ(Said(seen[0]), std::vector<std::string>{});
    for (int *ends : {ready, seen})
        for (int i : {0, 1}) ::close(ends[i]);
    EXPECT_EQ(Counter("conto"), 50);
    const auto day = testsupport::StoredRecord<core::AgendaRecord>("gg", office::PageKey(office::DayNumber(2026, 12, 12)));
    EXPECT_EQ(day ? day->DayText : "(none)", "Dentista alle 9");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringThePostingsWait, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(sigabbrev_np(info.param)); });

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
