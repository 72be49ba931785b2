// Pages the program's end kept beside their archives: the next start writes a kept page in only over
// what its page held when it was kept, and adds it after a page that changed since; two ends with one
// process number keep two files, two ends of one day within one minute each reach the day, and a start
// killed at any write of its writing-in leaves each kept text on its page once. A page window whose archive could not be opened takes no typing.
#include "core/restorenote.h"
#include "isam/faults.h"
#include "office/agenda.h"
#include "office/forms/pagepacer.h"
#include "office/forms/register.h"
#include "office/keptpages.h"
#include "office/notes.h"
#include "damage.h"
#include "office_fixture.h"

#include <QFileInfo>
#include <QDateTime>
#include <QTest>
#include <QTextEdit>

#include <fstream>
#include <functional>
#include <sqlite3.h>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::int32_t kToday = office::DayNumber(2026, 12, 12);

std::string DayKey(int day) { return office::PageKey(office::DayNumber(2026, 12, day)); }

std::optional<std::string> AgendaText(const std::string &key) {
    const auto r = testsupport::StoredRecord<core::AgendaRecord>("gg", key);
    if (!r) return std::nullopt;
    return r->DayText;
}

void PutAgenda(const std::string &key, const std::string &text) {
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("gg"), h), 0);
    ASSERT_EQ(core::ArchivePut(h, key, core::AgendaRecord{text, "<p>" + text + "</p>"}, isam::kPutWrite), 0);
    core::ArchiveClose(h);
}

// A kept file of the earlier format, which carries no "held before".
void KeepTheEarlierWay(const std::string &key, const std::string &text) {
    std::ofstream out(core::ArchivePath("gg") + ".ISD.kept-4242-1", std::ios::binary);
    for (const std::string &field : {std::string("pivra-pagina-1"), std::string("gg"), key, text, "<p>" + text + "</p>"})
        out << field << '\0';
}

// Two days kept at one end over "Mattina": the day `over` still holds it at the next start, the day
// `after` was typed anew since ("Nuovo testo"). What `after` holds once the kept text is added after it.
std::string KeepOverAndAfter(const std::string &over, const std::string &after) {
    PutAgenda(over, "Mattina");
    PutAgenda(after, "Nuovo testo");
    const office::StoredPage held{true, "Mattina", "<p>Mattina</p>"};
    EXPECT_TRUE(office::KeepPage({"gg", over, "Dentista alle 9", "<p>Dentista alle 9</p>", held}));
    EXPECT_TRUE(office::KeepPage({"gg", after, "Riunione alle 11", "<p>Riunione alle 11</p>", held}));
    std::int64_t keptAt = 0;
    for (const office::KeptPage &page : office::KeptPages(core::State().DataPath))
        if (page.key == after) keptAt = page.keptAt;
    return "Nuovo testo\n" + office::KeptLine(keptAt) + "\nRiunione alle 11";
}

// The exit status a child of the test refused a namespace by this system ends with.
constexpr int kNoNamespace = 77;

// Runs `work` in a child process of the test, with archive connections of its own (a start at another
// workstation); the child ends with the status `work` answers. The child's process number.
pid_t InAChild(const std::function<int()> &work) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        isam::VmxCloseAll();
        ::_exit(work());
    }
    return child;
}

// How the test's child process `child` ended: its exit status, or minus the signal that ended it.
int Ended(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -255;
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -255;
}

using KeptPages = PagesFixture;

// Each way a kept agenda page meets its day at the next start: the page as it was kept over, the page
// changed since after it, an earlier file over an empty day only.
TEST_F(KeptPages, AreWrittenInOnlyOverWhatThePageHeldAndAddedAfterAPageChangedSince) {
    struct Case {
        const char *what;
        std::optional<std::string> heldThen;   // nothing: a file of the earlier format
        std::optional<std::string> storedNow;  // nothing: no record
        bool added;
    };
    const Case cases[] = {
        {"no page then, none now", std::string(), std::nullopt, false},
        {"the page as it was kept", std::string("Mattina"), std::string("Mattina"), false},
        {"typed anew after the end", std::string(), std::string("Nuovo testo"), true},
        {"saved elsewhere after the end", std::string("Mattina"), std::string("Altra postazione"), true},
        {"earlier file, empty day", std::nullopt, std::string(""), false},
        {"earlier file, no page", std::nullopt, std::nullopt, false},
        {"earlier file, a page now", std::nullopt, std::string("Nuovo testo"), true},
    };
    int day = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = DayKey(++day);
        const std::string name = "Agenda: " + office::DayText(office::DayNumber(2026, 12, day));
        if (c.heldThen) {
            std::optional<office::StoredPage> held;
            if (!c.heldThen->empty()) held = office::StoredPage{true, *c.heldThen, "<p>" + *c.heldThen + "</p>"};
            else held = office::StoredPage{};
            ASSERT_TRUE(office::KeepPage({"gg", key, "Dentista alle 9", "<p>Dentista alle 9</p>", held}));
        } else {
            KeepTheEarlierWay(key, "Dentista alle 9");
        }
        if (c.storedNow) PutAgenda(key, *c.storedNow);
        const std::vector<office::KeptPage> kept = office::KeptPages(core::State().DataPath);
        ASSERT_EQ(kept.size(), 1u);
        const std::int64_t keptAt = c.heldThen ? kept[0].keptAt : QFileInfo(QString::fromStdString(
            core::ArchivePath("gg") + ".ISD.kept-4242-1")).lastModified().toSecsSinceEpoch();

        const office::KeptPagesWritten outcome = office::WriteKeptPages(core::State().DataPath);
        EXPECT_EQ(outcome.written, c.added ? std::vector<std::string>{} : std::vector<std::string>{name});
        EXPECT_EQ(outcome.added, c.added ? std::vector<std::string>{name} : std::vector<std::string>{});
        EXPECT_TRUE(outcome.left.empty());
        EXPECT_EQ(AgendaText(key), c.added ? *c.storedNow + "\n" + office::KeptLine(keptAt) + "\nDentista alle 9"
                                           : "Dentista alle 9");
        EXPECT_TRUE(office::KeptPages(core::State().DataPath).empty());
    }
}

// A notes page typed anew after the end keeps the new text and gets the kept one after it; its kept
// empty page over a changed page empties nothing.
TEST_F(KeptPages, ANotesPageChangedSinceKeepsItsTextAndGetsTheKeptOneAfterIt) {
    const std::string key = office::NotebookPageKey(0, 1);
    ASSERT_TRUE(office::KeepPage({"nn", key, {}, "<p>Scadenze</p>", office::StoredPage{}}));
    {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("nn"), h), 0);
        core::NoteRecord note;
        note.PageRtf = "<p>Fornitori</p>";
        ASSERT_EQ(core::ArchivePut(h, key, note, isam::kPutWrite), 0);
        core::ArchiveClose(h);
    }
    const std::int64_t keptAt = office::KeptPages(core::State().DataPath).at(0).keptAt;
    const office::KeptPagesWritten outcome = office::WriteKeptPages(core::State().DataPath);
    EXPECT_EQ(outcome.added, std::vector<std::string>{"Notebook: scheda 1, pagina 1"});
    EXPECT_EQ(StoredNotesText(key), QString::fromStdString("Fornitori\n" + office::KeptLine(keptAt) + "\nScadenze"));
    // Written in once: a second start finds nothing more to do.
    EXPECT_TRUE(office::KeptPages(core::State().DataPath).empty());
}

// Two ends with the same process number, each the first process of a PID namespace of its own (as two
// workstations on one share may be): two kept files, both pages written in.
// Another workstation's save under way as the start writes the kept page in (written, not yet
// committed): it is never written over. The start takes the archive's write lock before it reads the
// page, so the save is met as a page changed since (the kept text added after it), or the page is left
// kept for a later start.
TEST_F(KeptPages, ASaveOfAnotherWorkstationUnderWayIsNeverWrittenOver) {
    const std::string key = DayKey(20);
    PutAgenda(key, "Mattina");
    ASSERT_TRUE(office::KeepPage(
        {"gg", key, "Dentista alle 9", "<p>Dentista alle 9</p>", office::StoredPage{true, "Mattina", "<p>Mattina</p>"}}));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const std::string file = testsupport::ArchiveDataFile(core::ArchivePath("gg"));
    const pid_t other = ::fork();
    if (other == 0) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(2);
        // Its commit waits for the start's read of the page as any workstation's does.
        sqlite3_busy_timeout(db, 20000);
        const std::string save = "BEGIN IMMEDIATE; UPDATE records SET f1 = 'Altra postazione', "
                                 "f2 = '<p>Altra postazione</p>' WHERE pk = '" + key + "'";
        if (sqlite3_exec(db, save.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK || sqlite3_changes(db) != 1) ::_exit(3);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
        ::usleep(500 * 1000);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(5);
        sqlite3_close(db);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const office::KeptPagesWritten outcome = office::WriteKeptPages(core::State().DataPath);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(outcome.written.empty());
    const std::optional<std::string> text = AgendaText(key);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("Altra postazione")) << *text;
    if (outcome.left.empty()) {
        EXPECT_EQ(outcome.added.size(), 1u);
        EXPECT_TRUE(text->ends_with("Dentista alle 9")) << *text;
    } else {
        EXPECT_EQ(*text, "Altra postazione");
        EXPECT_EQ(office::KeptPages(core::State().DataPath).size(), 1u);
    }
}

TEST_F(KeptPages, TwoEndsWithOneProcessNumberKeepTwoFiles) {
    for (int day : {20, 21}) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::unshare(CLONE_NEWPID) != 0) ::_exit(kNoNamespace);
            const pid_t inner = ::fork();
            if (inner == 0) {
                if (::getpid() != 1) ::_exit(3);
                ::_exit(office::KeepPage({"gg", DayKey(day), "Giorno " + std::to_string(day),
                                          "<p>Giorno " + std::to_string(day) + "</p>", office::StoredPage{}})
                            ? 0
                            : 4);
            }
            int status = 0;
            ::waitpid(inner, &status, 0);
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 5);
        }
        const int ended = Ended(child);
        if (ended == kNoNamespace) GTEST_SKIP() << "no PID namespace here";
        ASSERT_EQ(ended, 0);
    }
    EXPECT_EQ(office::KeptPages(core::State().DataPath).size(), 2u);
    const office::KeptPagesWritten outcome = office::WriteKeptPages(core::State().DataPath);
    EXPECT_EQ(outcome.written, (std::vector<std::string>{"Agenda: 20/12/2026", "Agenda: 21/12/2026"}));
    EXPECT_EQ(AgendaText(DayKey(20)), "Giorno 20");
    EXPECT_EQ(AgendaText(DayKey(21)), "Giorno 21");
}

// Two ends keep one day within one minute (their lines alike: "... del 12/12/2026 10:15:"), and the day
// is saved anew before the next start: each kept text is added after the new page once, and the start
// names the day as added alone; nothing is left beside the page.
TEST_F(KeptPages, TwoEndsOfOneDayWithinOneMinuteEachReachTheDaySavedAnewSince) {
    const std::string key = DayKey(13);
    PutAgenda(key, "Mattina");
    const office::StoredPage held{true, "Mattina", "<p>Mattina</p>"};
    while (std::time(nullptr) % 60 >= 58) ::sleep(1);
    for (const std::string text : {"Dentista alle 9", "Riunione alle 11"})
        ASSERT_TRUE(office::KeepPage({"gg", key, text, "<p>" + text + "</p>", held}));
    const std::vector<office::KeptPage> kept = office::KeptPages(core::State().DataPath);
    ASSERT_EQ(kept.size(), 2u);
    const std::string line = office::KeptLine(kept[0].keptAt);
    ASSERT_EQ(office::KeptLine(kept[1].keptAt), line);
    PutAgenda(key, "Nuovo testo");

    office::WriteKeptPagesAtStart(core::State().DataPath);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Alla chiusura del programma alcune pagine non erano state registrate, e sono "
                                       "state cambiate in seguito: il testo di allora è stato aggiunto in fondo alla "
                                       "pagina, sotto la riga \"Testo non registrato alla chiusura del programma\"\r"
                                       "Agenda: 13/12/2026"});
    EXPECT_EQ(AgendaText(key), "Nuovo testo\n" + line + "\n" + kept[0].text + "\n" + line + "\n" + kept[1].text);
    EXPECT_TRUE(office::KeptPages(core::State().DataPath).empty());
    EXPECT_EQ(testsupport::StoredKeys<core::AgendaRecord>("gg"), std::vector<std::string>{key});
}

// A start killed at any write of its writing-in (a page's commit, or what follows the removal of its
// file): the next start leaves each kept text on its page once, over the page it was kept over or after
// the page changed since, and names only the pages it wrote in; nothing is left beside the pages once a
// start has written in everything.
TEST_F(KeptPages, AStartKilledAtAnyWriteLeavesEachKeptTextOnItsPageOnce) {
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        const std::int32_t overDay = kToday + 2 * n, afterDay = overDay + 1;
        const std::string over = office::PageKey(overDay), after = office::PageKey(afterDay);
        const std::string both = KeepOverAndAfter(over, after);
        const pid_t start = InAChild([n] {
            isam::faults::Install();
            isam::faults::KillAt(n);
            office::WriteKeptPages(core::State().DataPath);
            return 0;
        });
        ASSERT_GE(start, 0);
        const int ended = Ended(start);
        const bool killed = ended == -SIGKILL;
        ASSERT_TRUE(killed || ended == 0) << ended;

        // The pages still to be written in are named; the ones the killed start wrote in are not.
        std::vector<std::string> written, added;
        if (AgendaText(over) == "Mattina") written.push_back("Agenda: " + office::DayText(overDay));
        if (AgendaText(after) == "Nuovo testo") added.push_back("Agenda: " + office::DayText(afterDay));
        const office::KeptPagesWritten outcome = office::WriteKeptPages(core::State().DataPath);
        EXPECT_EQ(outcome.written, written);
        EXPECT_EQ(outcome.added, added);
        EXPECT_TRUE(outcome.left.empty());
        EXPECT_EQ(AgendaText(over), "Dentista alle 9");
        EXPECT_EQ(AgendaText(after), both);
        EXPECT_TRUE(office::KeptPages(core::State().DataPath).empty());
        if (!killed) break;
    }
    // Killed at every write of two write-ins and of what follows them.
    EXPECT_GT(n, 8);
    EXPECT_EQ(testsupport::StoredKeys<core::AgendaRecord>("gg").size(), static_cast<std::size_t>(2 * n));
}

// A start writes two pages in (one over its page, one after the page changed since) but cannot remove
// their files, as when it is cut short between the commit and the removal: at that start each file is a
// mount point. The next start removes them, writing nothing again and naming nothing.
TEST_F(KeptPages, AFileWrittenInButNotRemovedIsNeverWrittenInAgain) {
    const std::string over = DayKey(22), after = DayKey(23);
    const std::string both = KeepOverAndAfter(over, after);
    const pid_t start = InAChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return kNoNamespace;
        for (const auto &entry : std::filesystem::directory_iterator(core::State().DataPath)) {
            const std::string file = entry.path().string();
            if (file.find(".ISD.kept-") != std::string::npos &&
                ::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return kNoNamespace;
        }
        const office::KeptPagesWritten outcome = office::WriteKeptPages(core::State().DataPath);
        return outcome.written == std::vector<std::string>{"Agenda: 22/12/2026"} &&
                       outcome.added == std::vector<std::string>{"Agenda: 23/12/2026"} &&
                       AgendaText(over) == "Dentista alle 9" && AgendaText(after) == both &&
                       office::KeptPages(core::State().DataPath).size() == 2
                   ? 0
                   : 3;
    });
    ASSERT_GE(start, 0);
    const int ended = Ended(start);
    if (ended == kNoNamespace) GTEST_SKIP() << "no mount namespace here";
    ASSERT_EQ(ended, 0);
    ASSERT_EQ(office::KeptPages(core::State().DataPath).size(), 2u);

    const office::KeptPagesWritten outcome = office::WriteKeptPages(core::State().DataPath);
    EXPECT_TRUE(outcome.written.empty());
    EXPECT_TRUE(outcome.added.empty());
    EXPECT_TRUE(outcome.left.empty());
    EXPECT_EQ(AgendaText(over), "Dentista alle 9");
    EXPECT_EQ(AgendaText(after), both);
    EXPECT_TRUE(office::KeptPages(core::State().DataPath).empty());
    EXPECT_EQ(testsupport::StoredKeys<core::AgendaRecord>("gg"), (std::vector<std::string>{over, after}));
}

// A window of the pages opened while a restore's note stands (a restore stopped mid-way): its archive
// is refused, the page takes no typing and says why, the window closes, and nothing was told written.
struct PageWindow {
    const char *form;
    const char *box;
};

void PrintTo(const PageWindow &w, std::ostream *os) { *os << w.form; }

class RefusedArchive : public PagesFixture, public ::testing::WithParamInterface<PageWindow> {};

TEST_P(RefusedArchive, ThePageTakesNoTypingAndNothingIsToldWritten) {
    const std::string note = core::State().DataPath + core::kRestoreNotePrefix + "1x1" + core::kRestoreNoteSuffix;
    { std::ofstream(note) << "stopped"; }
    shell::Form *form = shell::ShowForm(GetParam().form);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(messages.texts().empty());
    EXPECT_EQ(messages.texts().back(), core::kRestoreUnsettledText);
    messages.clear();
    auto *page = form->findChild<QTextEdit *>(GetParam().box);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isReadOnly());
    EXPECT_EQ(page->placeholderText().toStdString(), office::kPageArchiveClosedText);
    page->setFocus();
    QTest::keyClicks(page, "Dentista alle 9");
    EXPECT_EQ(page->toPlainText(), "");
    EXPECT_FALSE(form->findChild<office::PagePacer *>()->Pending());
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(messages.texts().empty());
    // Nothing stored, and nothing kept.
    ::unlink(note.c_str());
    EXPECT_FALSE(AgendaText(office::PageKey(kToday)));
    EXPECT_FALSE(StoredNotesText(office::NotebookPageKey(0, 1)));
    EXPECT_FALSE(StoredNotesText(office::NotecardKey(0)));
    EXPECT_TRUE(office::KeptPages(core::State().DataPath).empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, RefusedArchive,
                         ::testing::Values(PageWindow{"AGENDA", "RichTextBox1"}, PageWindow{"NOTES", "RichTextBox2"},
                                           PageWindow{"NOTES2", "RichTextBox1"}),
                         [](const ::testing::TestParamInfo<PageWindow> &info) { return std::string(info.param.form); });

}  // namespace
