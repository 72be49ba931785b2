// Pages typed on a workstation are in the archives within half a second of the last key: a workstation
// killed a second after its last key, with its agenda and notebook open, loses nothing, and while it
// keeps the agenda open another workstation saves its own pages without waiting.
#include "core/archives.h"
#include "isam/vmx.h"
#include "office/agenda.h"
#include "office/forms/notes.h"
#include "office_fixture.h"

#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QThreadPool>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

class KilledWorkstation : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        // A write kept waiting by another workstation is refused soon, not after half a minute.
        isam::VmxSetBusyTimeout(300);
    }
    void TearDown() override {
        if (child_ > 0) Kill();
        isam::VmxSetBusyTimeout(30000);
        PagesFixture::TearDown();
    }

    // Another workstation: it types "Dentista" on today's agenda page and "Scadenze" on page 7 of the
    // notebook's third section, tells the test after its last key, and goes on with both windows open
    // (the pages still in them) until it is killed.
    void StartTypingWorkstation() {
        int typed[2];
        ASSERT_EQ(::pipe(typed), 0);
        // The child paints: Qt's worker threads, which it would not have, are ended first.
        QThreadPool::globalInstance()->waitForDone();
        std::fflush(nullptr);
        child_ = ::fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            ::close(typed[0]);
            auto *agenda = shell::ShowForm("AGENDA");
            auto *page = agenda ? agenda->findChild<QTextEdit *>("RichTextBox1") : nullptr;
            if (!page) ::_exit(2);
            page->setFocus();
            QTest::keyClicks(page, "Dentista");
            auto *notes = qobject_cast<office::NOTES *>(shell::ShowForm("NOTES"));
            auto *right = notes ? notes->findChild<QTextEdit *>("RichTextBox2") : nullptr;
            if (!right) ::_exit(3);
            notes->TabStrip()->SetPosition(3, 7);
            right->setFocus();
            QTest::keyClicks(right, "Scadenze");
            (void)!::write(typed[1], "t", 1);
            for (;;) QTest::qWait(1000);
        }
        ::close(typed[1]);
        char c = 0;
        EXPECT_EQ(::read(typed[0], &c, 1), 1) << "the workstation did not type its pages";
        lastKey_ = std::chrono::steady_clock::now();
        ::close(typed[0]);
    }
    void Kill() {
        ::kill(child_, SIGKILL);
        int status = 0;
        EXPECT_EQ(::waitpid(child_, &status, 0), child_);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the workstation ended by itself: " << WEXITSTATUS(status);
        child_ = -1;
    }

    // The plain text of a day's page as the archive holds it; nothing when it has no record.
    static std::optional<std::string> AgendaPage(std::int32_t day) {
        const auto r = testsupport::StoredRecord<core::AgendaRecord>("gg", office::PageKey(day));
        if (!r) return std::nullopt;
        return r->DayText;
    }

    pid_t child_ = -1;
    std::chrono::steady_clock::time_point lastKey_;
};

TEST_F(KilledWorkstation, KeepsEveryPageTypedAndNeverHoldsUpAnotherWorkstation) {
    const std::int32_t today = office::DayNumber(2026, 12, 12), tomorrow = office::DayNumber(2026, 12, 13);
    StartTypingWorkstation();

    // The agenda stays open over there with its page just typed; a page of another day is saved here.
    office::OpenAgendaArchive();
    office::WriteDayPage(tomorrow, "Riunione", "<p>Riunione</p>");
    EXPECT_EQ(core::State().ArchiveStatus, 0);
    office::CloseAgendaArchive();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    std::this_thread::sleep_until(lastKey_ + std::chrono::seconds(1));
    Kill();
    EXPECT_EQ(AgendaPage(today), "Dentista");
    EXPECT_EQ(AgendaPage(tomorrow), "Riunione");
    EXPECT_EQ(StoredNotesText(office::NotebookPageKey(3, 7)), QString("Scadenze"));
}

}  // namespace
