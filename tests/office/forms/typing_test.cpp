// Typing on an agenda or notes page never waits on the disk: a page typed without a pause is written at
// most twice a second (every commit counted from the archive's file), whatever is typed is on disk
// within half a second of the last key, and leaving the page (another day or page, the focus elsewhere,
// the window closed) writes it at once.
#include "commits.h"
#include "damage.h"
#include "office/agenda.h"
#include "office/forms/notes.h"
#include "office/forms/pagepacer.h"
#include "office_fixture.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace {

// 100 characters, one every 50 ms: 20 keys a second, as a fast typist keeps it up. Each key is sent at
// its own moment from the first, so that a machine slow for a while catches up as a typist would.
constexpr int kTyped = 100;
constexpr auto kKeyGap = std::chrono::milliseconds(50);

struct Typed {
    QString text;
    std::chrono::milliseconds lasted;   // from the first key to the last
};

Typed TypeAtTwentyKeysASecond(QTextEdit *page) {
    using Clock = std::chrono::steady_clock;
    Typed typed;
    page->setFocus();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kTyped; ++i) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(start + i * kKeyGap - Clock::now());
        if (wait.count() > 0) QTest::qWait(static_cast<int>(wait.count()));
        const char c = static_cast<char>('a' + i % 26);
        typed.text += QLatin1Char(c);
        QTest::keyClick(page, c);
    }
    typed.lasted = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return typed;
}

// Waits until the window's pending change is written.
void UntilWritten(QWidget *window) {
    const auto *pacer = window->findChild<office::PagePacer *>();
    ASSERT_NE(pacer, nullptr);
    for (int waited = 0; pacer->Pending() && waited < 5000; waited += 20) QTest::qWait(20);
}

class PageTyping : public PagesFixture {
protected:
    shell::Form *Open(const char *name) {
        shell::Form *form = shell::ShowForm(name);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }
    static std::uint32_t Commits(const char *archive) {
        return testsupport::CommitCount(testsupport::ArchiveDataFile(core::ArchivePath(archive)));
    }
    static std::optional<std::string> AgendaText(std::int32_t day) {
        const auto r = testsupport::StoredRecord<core::AgendaRecord>("gg", office::PageKey(day));
        if (!r) return std::nullopt;
        return r->DayText;
    }

    const std::int32_t today = office::DayNumber(2026, 12, 12);
};

TEST_F(PageTyping, AHundredKeysAtTwentyASecondMakeAtMostTenCommitsAndAllIsStoredAfterThePause) {
    struct Case {
        const char *form, *page, *archive;
        std::function<std::optional<QString>()> stored;
    };
    const Case cases[] = {
        {"AGENDA", "RichTextBox1", "gg",
         [this]() -> std::optional<QString> {
             const auto text = AgendaText(today);
             if (!text) return std::nullopt;
             return QString::fromStdString(*text);
         }},
        {"NOTES", "RichTextBox2", "nn", [] { return StoredNotesText(office::NotebookPageKey(0, 1)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        shell::Form *window = Open(c.form);
        auto *page = window->findChild<QTextEdit *>(c.page);
        ASSERT_NE(page, nullptr);
        const std::uint32_t before = Commits(c.archive);
        const Typed typed = TypeAtTwentyKeysASecond(page);
        UntilWritten(window);
        const std::uint32_t commits = Commits(c.archive) - before;
        // At 20 keys a second the 100 keys take 4.95 s: at most 10 commits, one per half second. A machine
        // that could not keep the pace took longer, and may have written once per half second more.
        const auto halfSeconds =
            static_cast<std::uint32_t>(typed.lasted / std::chrono::milliseconds(office::PagePacer::kDelayMs));
        EXPECT_LE(commits, std::max(10u, halfSeconds + 1)) << "typed in " << typed.lasted.count() << " ms";
        EXPECT_GE(commits, 5u) << "a page typed without a pause is written while it is typed";
        EXPECT_EQ(c.stored(), typed.text);
        shell::CloseAllForms();
    }
}

TEST_F(PageTyping, LeavingTheAgendaPageWritesItAtOnce) {
    struct Case {
        const char *how;
        std::function<void(shell::Form *)> leave;
    };
    const Case cases[] = {
        {"another day", [](shell::Form *f) { f->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2026, 12, 13)); }},
        {"the focus to the search field", [](shell::Form *f) { f->findChild<QLineEdit *>("text1")->setFocus(); }},
        {"the window closed", [](shell::Form *f) { f->closeForm(); }},
        {"the program quitting",
         [](shell::Form *) {
             // The program's exit ends its main loop without closing the windows first.
             QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
             QCoreApplication::exec();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        shell::Form *agenda = Open("AGENDA");
        auto *page = agenda->findChild<QTextEdit *>("RichTextBox1");
        page->setFocus();
        page->moveCursor(QTextCursor::End);
        QTest::keyClicks(page, c.how);
        EXPECT_NE(AgendaText(today).value_or(""), page->toPlainText().toStdString());   // not yet: still typing
        const std::string shown = page->toPlainText().toStdString();
        c.leave(agenda);
        EXPECT_EQ(AgendaText(today), shown);
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PageTyping, LeavingTheNotebookPageOrACardWritesItAtOnce) {
    auto *notes = qobject_cast<office::NOTES *>(Open("NOTES"));
    auto *right = notes->findChild<QTextEdit *>("RichTextBox2");
    right->setFocus();
    QTest::keyClicks(right, "Scadenze");
    EXPECT_FALSE(StoredNotesText(office::NotebookPageKey(0, 1)));
    notes->TabStrip()->NextPage();   // to pages 2 and 3
    EXPECT_EQ(StoredNotesText(office::NotebookPageKey(0, 1)), QString("Scadenze"));
    EXPECT_FALSE(StoredNotesText(office::NotebookPageKey(0, 3)));
    shell::CloseAllForms();

    core::State().ParamRec.NotesMode = "2";
    auto *cards = qobject_cast<office::NOTES2 *>(Open("NOTES2"));
    auto *card = cards->findChild<QTextEdit *>("RichTextBox1");
    card->setFocus();
    QTest::keyClicks(card, "Banca");
    EXPECT_FALSE(StoredNotesText(office::NotecardKey(0)));
    cards->TabStrip()->SetPosition(4, 0);
    EXPECT_EQ(StoredNotesText(office::NotecardKey(0)), QString("Banca"));
    EXPECT_FALSE(StoredNotesText(office::NotecardKey(4)));
}

}  // namespace
