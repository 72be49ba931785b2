// A page whose write the storage refuses (a full disk) is not lost: it stays pending, the window keeps
// what it held whatever page it shows meanwhile, a close that cannot write it keeps the window open and
// says so, and once the storage takes writes again the close or the program's end writes it.
#include "damage.h"
#include "office/agenda.h"
#include "office/forms/notes.h"
#include "office/forms/pagepacer.h"
#include "office_fixture.h"

#include <QCalendarWidget>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <optional>

namespace {

const std::int32_t kToday = office::DayNumber(2026, 12, 12);

// A notes window's page as the archive holds it, or an agenda page's plain text.
std::optional<QString> StoredAgendaText(const std::string &key) {
    const auto r = testsupport::StoredRecord<core::AgendaRecord>("gg", key);
    if (!r) return std::nullopt;
    return QString::fromStdString(r->DayText);
}

// A window with one page typed on: where it is stored, how the window shows another page and comes back.
struct PageWindow {
    const char *form;
    const char *box;                 // the page typed on
    const char *archive;
    std::string (*key)();            // the page's record
    std::function<std::optional<QString>(const std::string &)> stored;
    std::function<void(shell::Form *)> away, back;   // another day, page or card; the page again
    std::string refusal;             // the message of a refused write
};

void PrintTo(const PageWindow &w, std::ostream *os) { *os << w.form; }

void OnDay(shell::Form *f, int day) { f->findChild<QCalendarWidget *>("CSCalendar1")->setSelectedDate(QDate(2026, 12, day)); }

const PageWindow kWindows[] = {
    {"AGENDA", "RichTextBox1", "gg", [] { return office::PageKey(kToday); }, StoredAgendaText,
     [](shell::Form *f) { OnDay(f, 13); }, [](shell::Form *f) { OnDay(f, 12); },
     "Errore:  110\rOperazione: registrazione dati\rArchivio: agenda\rPosizione:  1289"},
    {"NOTES", "RichTextBox2", "nn", [] { return office::NotebookPageKey(0, 1); }, StoredNotesText,
     [](shell::Form *f) { static_cast<office::NOTES *>(f)->TabStrip()->SetPosition(2, 4); },
     [](shell::Form *f) { static_cast<office::NOTES *>(f)->TabStrip()->SetPosition(0, 1); },
     "Errore:  110\rOperazione: registrazione dati\rArchivio: \rPosizione:  1292"},
    {"NOTES2", "RichTextBox1", "nn", [] { return office::NotecardKey(0); }, StoredNotesText,
     [](shell::Form *f) { static_cast<office::NOTES2 *>(f)->TabStrip()->SetPosition(4, 0); },
     [](shell::Form *f) { static_cast<office::NOTES2 *>(f)->TabStrip()->SetPosition(0, 0); },
     "Errore:  110\rOperazione: registrazione dati\rArchivio: \rPosizione:  1292"},
};

class RefusedPage : public PagesFixture, public ::testing::WithParamInterface<PageWindow> {
protected:
    void TearDown() override {
        if (refused_) Refuse(false);
        PagesFixture::TearDown();
    }

    shell::Form *Open() {
        form = shell::ShowForm(GetParam().form);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        page = form->findChild<QTextEdit *>(GetParam().box);
        return form;
    }
    void Type(const QString &text) {
        page->setFocus();
        page->moveCursor(QTextCursor::End);
        QTest::keyClicks(page, text);
    }
    // Waits for the paced write: until nothing is pending, or until a failure has been told.
    void Pause() {
        const auto *pacer = form->findChild<office::PagePacer *>();
        for (int waited = 0; waited < 5000 && pacer->Pending() && messages.messages().empty(); waited += 20)
            QTest::qWait(20);
    }
    void Refuse(bool refused) {
        const PageWindow &w = GetParam();
        if (refused) testsupport::RefuseWrite(core::ArchivePath(w.archive), w.key());
        else testsupport::AllowWrite(core::ArchivePath(w.archive), w.key());
        refused_ = refused;
    }
    std::optional<QString> Stored() const { return GetParam().stored(GetParam().key()); }

    // The page typed with "first words" stored, then the rest typed on a storage that refuses it.
    void TypeTheRestOnAFullDisk() {
        Open();
        Type("first words");
        Pause();
        ASSERT_EQ(Stored(), QString("first words"));
        Refuse(true);
        Type(" and the rest of the note");
        Pause();
        ASSERT_EQ(messages.texts(), std::vector<std::string>{GetParam().refusal});
        EXPECT_EQ(Stored(), QString("first words"));
        messages.clear();
    }

    shell::Form *form = nullptr;
    QTextEdit *page = nullptr;
    bool refused_ = false;
};

const QString kWhole = "first words and the rest of the note";

TEST_P(RefusedPage, StaysPendingThroughAnotherPageAndIsWrittenByTheCloseOnceTheDiskTakesIt) {
    const PageWindow &w = GetParam();
    TypeTheRestOnAFullDisk();

    // Another page shown and the page again: what was typed is still there, still waiting.
    w.away(form);
    w.back(form);
    EXPECT_EQ(page->toPlainText(), kWhole);
    EXPECT_EQ(Stored(), QString("first words"));

    // A close while the disk refuses: the window stays with its text, and says why.
    messages.clear();
    form->closeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(shell::OpenForm(w.form), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(page->toPlainText(), kWhole);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{w.refusal});

    // Room made again: the close writes the page and the window goes.
    Refuse(false);
    messages.clear();
    form->closeForm();
    EXPECT_EQ(shell::OpenForm(w.form), nullptr);
    EXPECT_EQ(Stored(), kWhole);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_P(RefusedPage, IsWrittenByTheNextChangeOrTheProgramsEndOnceTheDiskTakesIt) {
    const PageWindow &w = GetParam();
    TypeTheRestOnAFullDisk();

    // The program's end while the disk refuses: told, and still pending for a later try.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{w.refusal});
    EXPECT_EQ(Stored(), QString("first words"));

    // Room made again: the next key writes the whole page after its pause.
    Refuse(false);
    messages.clear();
    Type("!");
    Pause();
    EXPECT_EQ(Stored(), kWhole + "!");

    // And a page refused again is written by the program's end once the disk takes it.
    Refuse(true);
    Type("?");
    QTest::qWait(2 * office::PagePacer::kDelayMs);   // its paced write refused (the notes tell only the first)
    Refuse(false);
    messages.clear();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_EQ(Stored(), kWhole + "!?");
    EXPECT_TRUE(messages.messages().empty());
}

// A storage that keeps refusing while the typing goes on: the refusal is told at the first of four
// pauses only, and again when the window is asked to close.
TEST_P(RefusedPage, IsToldOnceWhileTheTypingGoesOnAndAgainAtTheClose) {
    TypeTheRestOnAFullDisk();   // the first pause, told
    for (const char *more : {" uno", " due", " tre"}) {
        Type(more);
        QTest::qWait(office::PagePacer::kDelayMs + 200);   // the paced write, refused
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(Stored(), QString("first words"));
    form->closeForm();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{GetParam().refusal});
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusedPage, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<PageWindow> &info) { return std::string(info.param.form); });

}  // namespace
