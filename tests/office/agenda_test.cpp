// The agenda's rules: day numbers and keys, the pages written and the search through them.
#include "core/archives.h"
#include "core/state.h"
#include "office/agenda.h"
#include "support.h"

namespace {

// Calls the agenda functions directly and checks the results against the records of the gg
// archive. The set-up names the user, creates the archive and then opens it, and the tear-down
// closes it before the base class cleans up. Put and Stored reach the records without the page
// functions, so that writing, reading and searching are each checked on their own. The two tests
// outside the fixture need no open archive at the start: one works on day numbers and keys alone,
// the other begins with the archive absent.
class AgendaRules : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        core::State().UserName = "amministratore";
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("gg"), *core::FindArchive("gg")), 0);
        office::OpenAgendaArchive();
        ASSERT_TRUE(office::AgendaArchiveOpen());
    }
    void TearDown() override {
        office::CloseAgendaArchive();
        ProgramFixture::TearDown();
    }

    static void Put(const std::string &key, const std::string &text) {
        core::AgendaRecord r;
        r.DayText = text;
        // The rich text differs from the plain text, so a test can tell which of the two a search
        // returns.
        r.DayRtf = "<p>" + text + "</p>";
        ASSERT_EQ(core::ArchivePut(core::State().hAgenda, key, r, isam::kPutWrite), 0);
    }
    static std::optional<core::AgendaRecord> Stored(const std::string &key) {
        core::AgendaRecord r;
        // A failed read of whatever kind gives nullopt, not just a missing key.
        if (core::ArchiveGet(core::State().hAgenda, 0, isam::kReadKey, key, r) != 0) return std::nullopt;
        return r;
    }
};

TEST(AgendaDays, DayNumbersKeysAndDatesAgree) {
    const testsupport::StateKept state;
    struct Case {
        int y, m, d;
        std::int32_t day;
        const char *text;
    };
    // Day 0 is 30/12/1899, so 01/01/1900 is day 2. Adding 31 days of January and 28 of February
    // gives 61 for 01/03/1900: 1900 has no 29 February, while 2000 has one.
    const Case cases[] = {
        {1899, 12, 30, 0, "30/12/1899"},     {1900, 3, 1, 61, "01/03/1900"},
        {1995, 1, 1, 34700, "01/01/1995"},   {2000, 2, 29, 36585, "29/02/2000"},
        {2014, 1, 1, 41640, "01/01/2014"},   {2050, 12, 31, 55153, "31/12/2050"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(office::DayNumber(c.y, c.m, c.d), c.day);
        const office::CalendarDate back = office::DateOfDay(c.day);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
        EXPECT_EQ(office::DayText(c.day), c.text);
    }
    core::State().UserName = "amministratore";
    // The day is padded with zeros to eight digits and the user name follows. Compared as text,
    // such keys sort by day first.
    EXPECT_EQ(office::PageKey(41640), "00041640amministratore");
}

TEST_F(AgendaRules, APageWithTextIsWrittenAndAnEmptyOneOnlyOverAStoredPage) {
    // Emptiness is judged by the plain text: the rich text still holds tags here, and yet nothing
    // is stored.
    office::WriteDayPage(41640, "", "<p></p>");
    EXPECT_FALSE(Stored("00041640amministratore"));

    office::WriteDayPage(41640, "Riunione", "<p>Riunione</p>");
    auto page = Stored("00041640amministratore");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->DayText, "Riunione");
    EXPECT_EQ(page->DayRtf, "<p>Riunione</p>");

    // The same call as at the start of the test, but a page is now stored, so it is overwritten.
    // Skipping it would bring the deleted text back.
    office::WriteDayPage(41640, "", "<p></p>");
    page = Stored("00041640amministratore");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->DayText, "");
    EXPECT_FALSE(office::ReadDayPage(41641));
    EXPECT_TRUE(office::ReadDayPage(41640));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(AgendaRules, SearchWalksTheUsersPagesInDayOrderPassingOverTheDayShown) {
    Put(office::PageKey(34699), "banca");              // 31/12/1994, before the calendar's days
    Put(office::PageKey(41649), "Banca Intesa");       // 10/01/2014
    Put("00041650zeta", "banca di un altro");            // another user's page
    Put(office::PageKey(41654), "Telefonare alla banca");  // 15/01/2014
    Put(office::PageKey(41659), "banca");              // 20/01/2014

    struct Step {
        std::int32_t from;
        bool forward;
        std::int32_t found;   // 0: none
        int start;
    };
    // Forward from 41649 the search passes over zeta's page on 41650 and stops at 41654, where
    // "Telefonare alla " puts the match at 16. Backward from 41649 it finds nothing, although
    // 34699 holds the word. The starting day needs no page of its own, as 41651 shows.
    const Step steps[] = {
        {41640, true, 41649, 0},  {41649, true, 41654, 16}, {41654, true, 41659, 0}, {41659, true, 0, 0},
        {41659, false, 41654, 16}, {41649, false, 0, 0},     {41651, false, 41649, 0}, {41700, false, 41659, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::to_string(step.from) + (step.forward ? " avanti" : " indietro"));
        const auto hit = office::SearchPages(step.from, "BANCA", step.forward);
        if (!step.found) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->day, step.found);
        EXPECT_EQ(hit->start, step.start);
        EXPECT_EQ(hit->length, 5);
        EXPECT_EQ(hit->rich, Stored(office::PageKey(step.found))->DayRtf);
    }
    // An empty search text finds nothing, rather than matching the first page it meets.
    EXPECT_FALSE(office::SearchPages(41640, "", true));
    EXPECT_FALSE(office::SearchPages(41640, "assente", true));
}

TEST_F(AgendaRules, AnOccurrenceIsCountedInCharactersOfThePage) {
    Put(office::PageKey(41649), "Caffè con Città");
    const auto hit = office::SearchPages(41640, "città", true);
    ASSERT_TRUE(hit);
    // "Caffè con " is 10 characters but 11 bytes in UTF-8, so an offset counted in bytes would be
    // 11, and the length of "città" would be 6 instead of 5.
    EXPECT_EQ(hit->start, 10);
    EXPECT_EQ(hit->length, 5);
}

TEST(AgendaClosed, AnAgendaThatDidNotOpenIsReportedAndThenReadsAndWritesNothingAndSaysSo) {
    testsupport::TempDir dir;
    testsupport::ScriptedAnswerer messages;
    testsupport::BeepCounter beeps;
    core::ResetState();
    auto &s = core::State();
    s.DataPath = dir.path();
    s.UserName = "amministratore";
    office::OpenAgendaArchive();
    EXPECT_FALSE(office::AgendaArchiveOpen());
    ASSERT_FALSE(messages.messages().empty());
    const testsupport::Message &report = messages.messages().back();
    EXPECT_EQ(report.title, "Errore durante operazione sugli archivi");
    EXPECT_EQ(report.text, "Errore:  13\rOperazione: apertura file\rArchivio: agenda\rPosizione:  1291");
    // Cleared so that the later checks for no messages count only what comes after the failed
    // opening.
    messages.clear();
    // Nothing stored: the write never answers written, and tells nothing more.
    EXPECT_FALSE(office::WriteDayPage(41640, "Riunione", "<p>Riunione</p>"));
    EXPECT_FALSE(office::ReadDayPage(41640));
    // The search starts on the day before, because the starting day is passed over: from 41640 a
    // page wrongly stored there would go unseen.
    EXPECT_FALSE(office::SearchPages(41639, "Riunione", true));
    office::CloseAgendaArchive();
    EXPECT_TRUE(messages.messages().empty());

    // Created, it opens empty.
    office::CreateAgendaArchive();
    // Creating the archive does not open it; a separate call must follow.
    EXPECT_FALSE(office::AgendaArchiveOpen());
    office::OpenAgendaArchive();
    EXPECT_TRUE(office::AgendaArchiveOpen());
    EXPECT_FALSE(office::ReadDayPage(41640));
    EXPECT_TRUE(messages.messages().empty());
    office::CloseAgendaArchive();
    // No fixture cleans up after this test, so it closes the archives and resets the state itself.
    isam::VmxCloseAll();
    core::ResetState();
}

}  // namespace
