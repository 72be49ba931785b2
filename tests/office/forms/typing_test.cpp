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

#include <functional>
#include <optional>

namespace {

// 100 characters, one every 50 ms: 20 keys a second, as a fast typist keeps it up.
constexpr int kTyped = 100;
constexpr int kKeyGapMs = 50;

QString TypeAtTwentyKeysASecond(QTextEdit *page) {
    QString typed;
    page->setFocus();
    for (int i = 0; i < kTyped; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        typed += QLatin1Char(c);
        QTest::keyClick(page, c);
        QTest::qWait(kKeyGapMs);
    }
    return typed;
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
        auto *page = Open(c.form)->findChild<QTextEdit *>(c.page);
        ASSERT_NE(page, nullptr);
        const std::uint32_t before = Commits(c.archive);
        const QString typed = TypeAtTwentyKeysASecond(page);
        QTest::qWait(office::PagePacer::kDelayMs + 100);
        const std::uint32_t commits = Commits(c.archive) - before;
        EXPECT_LE(commits, 10u);
        EXPECT_GE(commits, 5u) << "a page typed without a pause is written while it is typed";
        EXPECT_EQ(c.stored(), typed);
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
