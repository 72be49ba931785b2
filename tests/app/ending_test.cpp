// The program ends in order when the system asks it to (SIGTERM at a logout or a shutdown, SIGHUP, SIGINT):
// what was typed a moment before is on disk, the archives are closed, a work of its own cut short leaves
// no file, and the program exits with status 0; a second signal while it ends ends it at once.
#include "../office/notes_archives.h"
#include "app/program.h"
#include "core/archives.h"
#include "core/session.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "isam/workfile.h"
#include "office/agenda.h"
#include "office/notes.h"
#include "platform/endsignals.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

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

std::string Ending(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "?";
}

const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

class SignalledProgram : public testsupport::CompanyYearFixture, public ::testing::WithParamInterface<int> {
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
};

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
        for (;;) QTest::qWait(1000);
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
