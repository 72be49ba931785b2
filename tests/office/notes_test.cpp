// The notes' rules: page keys, which page each notebook box loads and stores, and the parameters record
// saved one half at a time.
#include "core/archives.h"
#include "core/state.h"
#include "notes_archives.h"
#include "office/notes.h"
#include "saves_meeting.h"
#include "support.h"

namespace {

using office::NotebookPage;

TEST(NotesKeys, NotebookPagesAndNotecards) {
    // The key is 1, the tab, then the page in two digits: tab 3, page 7 gives 1307. A notecard's
    // key is 2, the card and 00.
    EXPECT_EQ(office::NotebookPageKey(3, 7), "1307");
    EXPECT_EQ(office::NotebookPageKey(0, 1), "1001");
    EXPECT_EQ(office::NotebookPageKey(4, 10), "1410");
    EXPECT_EQ(office::NotecardKey(5), "2500");
    EXPECT_EQ(office::NotecardKey(7), "2700");
}

TEST(NotebookSpread, EachReportedPageLoadsItsFacingPages) {
    struct Case {
        int tab, page;
        std::optional<NotebookPage> left, right;
    };
    // Even pages lie on the left and the next odd page on the right, so 2 and 3 report the same
    // spread. Page 1 has nothing on its left and page 10 nothing on its right. Page 0 of tab 2
    // shows the last page of tab 1, while tab 0 has no tab before it.
    const Case cases[] = {
        {0, 0, std::nullopt, std::nullopt},
        {2, 0, NotebookPage{1, 10}, std::nullopt},
        {1, 1, std::nullopt, NotebookPage{1, 1}},
        {1, 2, NotebookPage{1, 2}, NotebookPage{1, 3}},
        {1, 3, NotebookPage{1, 2}, NotebookPage{1, 3}},
        {4, 8, NotebookPage{4, 8}, NotebookPage{4, 9}},
        {4, 9, NotebookPage{4, 8}, NotebookPage{4, 9}},
        {3, 10, NotebookPage{3, 10}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << " page " << c.page);
        const office::NotebookSpread spread = office::ShowNotebookSpread(c.tab, c.page);
        EXPECT_EQ(spread.left, c.left);
        EXPECT_EQ(spread.right, c.right);
    }
}

TEST(NotebookSpread, ABoxStoresOnlyThePageItShows) {
    struct Case {
        int page;
        std::optional<int> left, right;
    };
    // The second argument of StoreNotebookPage picks the box, true for the left one. Page 0 stores
    // nothing, although its spread can show page 10 of the tab before.
    const Case cases[] = {{0, std::nullopt, std::nullopt}, {1, std::nullopt, 1}, {2, 2, 3},
                          {3, 2, 3},                       {6, 6, 7},            {9, 8, 9},
                          {10, 10, std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(office::StoreNotebookPage(c.page, true), c.left);
        EXPECT_EQ(office::StoreNotebookPage(c.page, false), c.right);
        // Whatever a box stores, it is the page that the spread loaded into it.
        const office::NotebookSpread spread = office::ShowNotebookSpread(1, c.page);
        // The check runs one way only: a box may show a page that it does not store, as at page 0.
        if (c.left) {
            // The outer parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(spread.left, (NotebookPage{1, *c.left}));
        }
        if (c.right) {
            EXPECT_EQ(spread.right, (NotebookPage{1, *c.right}));
        }
    }
}

class NotesParameters : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The archive must exist before Put, which only opens it.
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("parnot"), *core::FindArchive("parnot")), 0);
        // A supplied record with something in every element, reserved fields included.
        for (int i = 0; i <= 10; ++i) {
            // The arrays have elements 0 to 10, but the dialogs use 1 to 5 for tabs and 1 to 8 for
            // cards. Filling the others too lets the tests see that a save empties them.
            supplied.NotebookTabColor[i] = 100 + i;
            supplied.NotebookTabLabel[i] = "Tab" + std::to_string(i);
            supplied.NotebookTabTextColor[i] = 7;
            supplied.CardColor[i] = 200 + i;
            supplied.CardLabel[i] = "Card" + std::to_string(i);
            supplied.CardTextColor[i] = static_cast<std::int16_t>(i % 3);
        }
        supplied.NotebookCoverColor = 0x123456;
        supplied.NotesReservedNumbers = {1, 2, 3};
        supplied.NotesReservedTexts[2] = "riservato";
        Put(supplied);
    }
    static void Put(const core::NotesParamRecord &r) { PutNotesParameters(r); }
    // Reads from the archive through its own handle, so a test sees what was stored and not what
    // the program holds in memory.
    static core::NotesParamRecord Stored() { return StoredNotesParameters(); }
    // The rows of a half as a dialog opened now shows them.
    static std::vector<office::NotesTab> Shown(bool notebook) {
        const core::NotesParamRecord r = Stored();
        std::vector<office::NotesTab> rows;
        // Records count tabs and cards from 1, rows from 0: row 0 is tab 1.
        for (int i = 1; i <= (notebook ? 5 : 8); ++i)
            rows.push_back(notebook ? office::NotebookTab(r, i) : office::Notecard(r, i));
        return rows;
    }
    core::NotesParamRecord supplied;
};

TEST_F(NotesParameters, TheNotebookHalfIsStoredAndTheCardsCarriedOverWithNothingElse) {
    std::vector<office::NotesTab> tabs;
    for (int i = 1; i <= 5; ++i) tabs.push_back({i * 1000, "Sezione " + std::to_string(i), static_cast<std::int16_t>(i == 1 ? 1 : 2)});
    // The first two arguments are the rows and cover as the dialog showed them, the last two as
    // the user left them. The save compares the pairs to find what changed.
    office::SaveNotebookParameters(Shown(true), supplied.NotebookCoverColor, tabs, 0xABCDEF);
    const core::NotesParamRecord r = Stored();
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(r.NotebookTabColor[i], i * 1000);
        EXPECT_EQ(r.NotebookTabLabel[i], "Sezione " + std::to_string(i));
        EXPECT_EQ(r.NotebookTabTextColor[i], i == 1 ? 1 : 2);
    }
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(r.CardColor[i], supplied.CardColor[i]);
        EXPECT_EQ(r.CardLabel[i], supplied.CardLabel[i]);
        EXPECT_EQ(r.CardTextColor[i], supplied.CardTextColor[i]);
    }
    EXPECT_EQ(r.NotebookCoverColor, 0xABCDEF);
    // These elements belong to no tab. They held values in the supplied record and come back
    // empty, so a save rebuilds the record instead of patching it.
    for (int i : {0, 6, 7, 8, 9, 10}) {
        EXPECT_EQ(r.NotebookTabColor[i], 0);
        EXPECT_EQ(r.NotebookTabLabel[i], "");
        EXPECT_EQ(r.NotebookTabTextColor[i], 0);
    }
    for (int i : {0, 9, 10}) {
        EXPECT_EQ(r.CardColor[i], 0);
        EXPECT_EQ(r.CardLabel[i], "");
    }
    EXPECT_EQ(r.NotesReservedNumbers, (std::array<std::int32_t, 3>{}));
    EXPECT_EQ(r.NotesReservedTexts[2], "");
    // The read buffer holds what was stored.
    EXPECT_EQ(core::State().NotesParamRec.NotebookTabLabel[3], "Sezione 3");
    EXPECT_TRUE(messages.messages().empty());
}

// The notebook's tabs saved at two workstations from the same dialog's rows, each changing another tab:
// each lays only what it changed over the record as it stands under the archive's lock, so both stand
// whichever lands first.
TEST_F(NotesParameters, ATabChangedAtAnotherWorkstationStaysWhereThisDialogChangedNothing) {
    for (const testsupport::OtherSave when : {testsupport::OtherSave::LandsBefore, testsupport::OtherSave::HeldInItsCommit}) {
        SCOPED_TRACE(testsupport::Named(when));
        // Each round starts from the supplied record again, otherwise the second would find the
        // first one's changes already stored.
        Put(supplied);
        // Read once, before either save, so both dialogs start from the same rows.
        const std::vector<office::NotesTab> shown = Shown(true);
        std::vector<office::NotesTab> mine = shown, theirs = shown;
        mine[0].label = "Mia";
        theirs[1].label = "Sua";
        theirs[1].colour = 77;
        // The first action is the other workstation's save, the second this one's. This one passes
        // the cover unchanged, so the other's 0x111111 must survive whichever order they land in.
        const testsupport::Meeting meeting = testsupport::MeetOtherSave(
            when, [&] { office::SaveNotebookParameters(shown, supplied.NotebookCoverColor, theirs, 0x111111); },
            [&] { office::SaveNotebookParameters(shown, supplied.NotebookCoverColor, mine, supplied.NotebookCoverColor); });
        EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
        // This save has to wait only when the other is held in its commit; if the other landed
        // before, the lock is free.
        EXPECT_EQ(meeting.waits > 0, when == testsupport::OtherSave::HeldInItsCommit);
        const core::NotesParamRecord r = Stored();
        EXPECT_EQ(r.NotebookTabLabel[1], "Mia");
        EXPECT_EQ(r.NotebookTabLabel[2], "Sua");
        EXPECT_EQ(r.NotebookTabColor[2], 77);
        EXPECT_EQ(r.NotebookCoverColor, 0x111111);
        EXPECT_EQ(r.NotebookTabLabel[3], supplied.NotebookTabLabel[3]);
        EXPECT_TRUE(messages.messages().empty());
    }
}

TEST_F(NotesParameters, TheNotecardHalfKeepsTheNotebookAndItsCover) {
    std::vector<office::NotesTab> cards(8, office::NotesTab{42, "Idee", 1});
    // All eight rows differ from the shown ones, so the whole half is written.
    office::SaveNotecardParameters(Shown(false), cards);
    const core::NotesParamRecord r = Stored();
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(r.CardLabel[i], "Idee");
    EXPECT_EQ(r.CardTextColor[8], 1);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(r.NotebookTabLabel[i], supplied.NotebookTabLabel[i]);
        EXPECT_EQ(r.NotebookTabTextColor[i], 7);   // carried over as stored, even an unknown code
    }
    EXPECT_EQ(r.NotebookCoverColor, 0x123456);
    // Tab 6 is emptied here too: carrying the notebook over covers tabs 1 to 5 and the cover only.
    EXPECT_EQ(r.NotebookTabLabel[6], "");
}

TEST_F(NotesParameters, AMissingRecordIsReportedOnReadingAndCreatedBySaving) {
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("parnot"), h), 0);
    // Only the record goes; the archive stays and can still be opened, unlike in the next test.
    ASSERT_EQ(core::ArchiveDelete(h, "1"), 0);
    core::ArchiveClose(h);
    office::ReadNotesParameters();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages()[0].text.find("Posizione:  1312"), std::string::npos);
    // Cleared so that the count below belongs to the save alone.
    messages.clear();
    // The rows shown are blank, as after a failed read, and the new ones differ from them, so each
    // card counts as changed and goes into the new record.
    office::SaveNotecardParameters(std::vector<office::NotesTab>(8), std::vector<office::NotesTab>(8, office::NotesTab{1, "A", 2}));
    // Only the first read of the save finds nothing.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages()[0].text.find("1312"), std::string::npos);
    EXPECT_EQ(Stored().CardLabel[1], "A");
}

TEST_F(NotesParameters, AMissingArchiveChangesNothingAndReportsEachStep) {
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("parnot")), 0);
    // Shown and new rows are equal, yet the save still goes through its steps and reports each
    // failure.
    office::SaveNotebookParameters(std::vector<office::NotesTab>(5), 0, std::vector<office::NotesTab>(5), 0);
    // The position is the last word of the message, so the text after the last blank is taken.
    // Messages under other titles are passed over.
    std::vector<std::string> positions;
    for (const auto &m : messages.messages())
        if (m.title == "Errore durante operazione sugli archivi") positions.push_back(m.text.substr(m.text.rfind(' ') + 1));
    // The order matters as well as the numbers. 1312 is the position reported by the failed read
    // in the test above; it comes twice, so the save carries on after the first failure.
    EXPECT_EQ(positions, (std::vector<std::string>{"1310", "1312", "1311", "1312"}));
}

}  // namespace
