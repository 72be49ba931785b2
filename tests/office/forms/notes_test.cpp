// The notebook, the notecards and their parameter dialogs driven as a user would: pages stored as they
// are typed under the keys of their tab and page, the facing pages, the parameters applied at once, the
// popup's font and print, dragging by the tab strip, and archives that are missing.
#include "../notes_archives.h"
#include "office/forms/notes.h"
#include "office/forms/pagepacer.h"
#include "office_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

using office::NOTES;
using office::NOTES2;

// The keys of the pages are four digits: 1 for the notebook or 2 for the notecards, the tab
// counted from 0, and the page in two digits. Tab 3, page 7 of the notebook is "1307"; card 5 is
// "2500", as a card has only page 00.
class Notes : public OfficeWindowFixture {
protected:
    void SetUp() override {
        OfficeWindowFixture::SetUp();
        // With this at 1 the notecards do not take BackColor; the test of that colour sets it to 0
        // itself.
        core::State().ParamRec.MdiPicture = 1;
    }

    // Creates the page archive and the parameter archive, both empty. With false the parameter
    // archive exists but lacks its record, which is a different case from a missing file.
    void CreateArchives(bool withParameters = true) {
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("nn"), *core::FindArchive("nn")), 0);
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("parnot"), *core::FindArchive("parnot")), 0);
        if (!withParameters) return;
        core::NotesParamRecord r;
        // The record counts its rows from 1 and the tab strip from 0, so NotebookTabLabel[1] is
        // the caption of TabCaption(0).
        for (int i = 1; i <= 5; ++i) {
            r.NotebookTabLabel[i] = "Sezione " + std::to_string(i);
            // Gives each tab a colour of its own: 0x0000FF, 0x0001FE, 0x0002FD and so on, so a
            // mix-up of tabs would show.
            r.NotebookTabColor[i] = 0x0000FF * i;
            r.NotebookTabTextColor[i] = 2;
        }
        for (int i = 1; i <= 8; ++i) {
            r.CardLabel[i] = "Scheda " + std::to_string(i);
            r.CardColor[i] = 0x00FF00;
            r.CardTextColor[i] = 2;
        }
        // One row keeps the code 0, which the dialog shows like 2 and writes back as 2.
        r.NotebookTabTextColor[4] = 0;
        r.NotebookCoverColor = 0x336699;
        PutParameters(r);
    }
    static void PutParameters(const core::NotesParamRecord &r) { PutNotesParameters(r); }
    static core::NotesParamRecord StoredParameters() { return StoredNotesParameters(); }
    static void StorePage(const std::string &key, const std::string &text) {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("nn"), h), 0);
        core::NoteRecord r;
        // The text goes into the paragraph as it is, without escaping, so it must hold no markup
        // characters.
        r.PageRtf = "<p>" + text + "</p>";
        ASSERT_EQ(core::ArchivePut(h, key, r, isam::kPutWrite), 0);
        // The handle is closed at once, so the window under test works with its own.
        core::ArchiveClose(h);
    }
    // Empty when the key is not in the archive, so EXPECT_FALSE on it means that the page was
    // never written, not that it is blank.
    static std::optional<QString> Stored(const std::string &key) { return StoredNotesText(key); }

    NOTES *OpenNotebook() {
        auto *notes = qobject_cast<NOTES *>(shell::ShowForm("NOTES"));
        // The boxes are looked up at each opening; the pointers from an earlier window are of no
        // use once it has been deleted.
        left = notes->findChild<QTextEdit *>("RichTextBox1");
        right = notes->findChild<QTextEdit *>("RichTextBox2");
        return notes;
    }
    NOTES2 *OpenNotecards() {
        auto *cards = qobject_cast<NOTES2 *>(shell::ShowForm("NOTES2"));
        // The two windows use the same object name for their first box, so this one is kept apart
        // from left, and both can be used while both windows are open.
        card = cards->findChild<QTextEdit *>("RichTextBox1");
        return cards;
    }
    // Types on a page and pauses until what was typed is written.
    static void Type(QTextEdit *box, const QString &text) {
        box->setFocus();
        // Typing goes on at the end of the page, so " bis" typed on "due" gives "due bis".
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, text);
        const auto *pacer = box->parentWidget()->findChild<office::PagePacer *>();
        ASSERT_NE(pacer, nullptr);
        // Writing is put off while the user types, so the wait lets the event loop run in steps of
        // 20 ms, up to 5 seconds, until nothing is pending. A box that takes no typing has nothing
        // pending and passes at once.
        for (int waited = 0; pacer->Pending() && waited < 5000; waited += 20) QTest::qWait(20);
        EXPECT_FALSE(pacer->Pending());
    }
    // Runs a modal dialog: `act` is called on it once it shows.
    static void WithDialog(const QString &name, std::function<void(shell::Form *)> act) {
        // Queued before the modal call, which blocks until the dialog closes; the timer then fires
        // inside the dialog's own event loop.
        QTimer::singleShot(0, [name, act] {
            shell::Form *form = shell::OpenForm(name);
            ASSERT_NE(form, nullptr);
            act(form);
            // If act left the dialog open, for instance because an assertion ended it early, it is
            // closed here; otherwise the modal call would never return.
            if (shell::OpenForm(name)) form->closeForm();
        });
        shell::ShowFormModal(name);
    }
    static void Click(QWidget *form, const QString &button) {
        auto *b = form->findChild<QAbstractButton *>(button);
        ASSERT_NE(b, nullptr) << button.toStdString();
        // A real mouse click, so the button has to be enabled and reachable as it is for a user.
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QTextEdit *left = nullptr;
    QTextEdit *right = nullptr;
    QTextEdit *card = nullptr;
};

TEST_F(Notes, TypingStoresThePageUnderItsTabAndPage) {
    CreateArchives();
    NOTES *notes = OpenNotebook();
    // Page 7 opens the spread of pages 6 and 7, with the even page on the left.
    notes->TabStrip()->SetPosition(3, 7);
    EXPECT_FALSE(Stored("1306"));   // pages loaded, none written
    EXPECT_FALSE(Stored("1307"));
    Type(right, "Scadenze");
    EXPECT_EQ(Stored("1307"), QString("Scadenze"));
    // Only the page typed on is written; its neighbour in the spread still has no record.
    EXPECT_FALSE(Stored("1306"));
    Type(left, "Banca");
    EXPECT_EQ(Stored("1306"), QString("Banca"));

    NOTES2 *cards = OpenNotecards();
    cards->TabStrip()->SetPosition(5, 0);
    EXPECT_FALSE(Stored("2500"));
    Type(card, "Telefonare");
    EXPECT_EQ(Stored("2500"), QString("Telefonare"));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Notes, FacingPagesAndTheBoxesThatShowNoPageOfTheirOwn) {
    CreateArchives();
    StorePage("1002", "due");
    StorePage("1003", "tre");
    // Tab 1, page 10: the last page of the second section.
    StorePage("1110", "ultima di Sezione 2");
    NOTES *notes = OpenNotebook();
    // An odd page opens with the even one before it, so asking for page 3 shows 2 and 3.
    notes->TabStrip()->SetPosition(0, 3);
    EXPECT_EQ(left->toPlainText(), "due");
    EXPECT_EQ(right->toPlainText(), "tre");
    Type(left, " bis");
    EXPECT_EQ(Stored("1002"), QString("due bis"));
    EXPECT_EQ(Stored("1003"), QString("tre"));

    // Page 0 stands before the first page of a tab. The left box shows the last page of the tab
    // before, and the right box has no page, so it keeps what it showed; neither takes typing.
    notes->TabStrip()->SetPosition(2, 0);
    EXPECT_EQ(left->toPlainText(), "ultima di Sezione 2");
    EXPECT_EQ(right->toPlainText(), "tre");   // not touched
    Type(left, "X");
    Type(right, "Y");
    EXPECT_EQ(left->toPlainText(), "ultima di Sezione 2");
    EXPECT_EQ(right->toPlainText(), "tre");
    EXPECT_EQ(Stored("1110"), QString("ultima di Sezione 2"));
    // Page 0 has no record of its own, so the typing must not create one.
    EXPECT_FALSE(Stored("1200"));

    // There is no tab before the first, so here both boxes keep their old text.
    notes->TabStrip()->SetPosition(0, 0);
    EXPECT_EQ(left->toPlainText(), "ultima di Sezione 2");
    EXPECT_EQ(right->toPlainText(), "tre");

    // Page 1 stands alone on the right, so the left box has no page and ignores the key.
    notes->TabStrip()->SetPosition(1, 1);
    Type(left, "Z");
    EXPECT_EQ(left->toPlainText(), "ultima di Sezione 2");
    // Page 10 stands alone on the left; now it is the right box that must ignore the typing.
    notes->TabStrip()->SetPosition(1, 10);
    Type(right, "Z");
    EXPECT_EQ(right->toPlainText(), "");   // page 1 of Sezione 2, never written
    EXPECT_FALSE(Stored("1101"));
}

TEST_F(Notes, TheStripTurnsFromSpreadToSpreadAndTabsOpenOnTheFirstPage) {
    CreateArchives();
    NOTES *notes = OpenNotebook();
    office::NotesTabStrip *strip = notes->TabStrip();
    std::vector<int> pages{strip->CurrentPage()};
    for (int i = 0; i < 7; ++i) {
        QTest::mouseClick(strip->findChild<QToolButton *>("vaTabPro1_next"), Qt::LeftButton);
        pages.push_back(strip->CurrentPage());
    }
    // From page 1 the steps go by spreads, 2, 4, 6, 8, 10, and further clicks stay on 10.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 4, 6, 8, 10, 10, 10}));
    // Going back passes page 1 and reaches page 0, where it stops. The forward run started at 1,
    // so it never showed this position.
    for (int expected : {8, 6, 4, 2, 1, 0, 0}) {
        QTest::mouseClick(strip->findChild<QToolButton *>("vaTabPro1_previous"), Qt::LeftButton);
        EXPECT_EQ(strip->CurrentPage(), expected);
    }
    // The strip is on page 0 at this point, so the tab has to set page 1 itself and not keep the
    // current one.
    QTest::mouseClick(strip->TabButton(3), Qt::LeftButton);
    EXPECT_EQ(strip->CurrentTab(), 3);
    EXPECT_EQ(strip->CurrentPage(), 1);
    Type(right, "a");
    EXPECT_EQ(Stored("1301"), QString("a"));
}

// The keyboard alone: what is typed as the window opens lands on page 1, Ctrl+PgDn and Ctrl+PgUp turn the
// pages, Ctrl+Tab and Ctrl+Shift+Tab change the tab, and the typing goes on on the new spread's first page.
// The notecards change card with the same keys.
TEST_F(Notes, TheKeysTurnTheTabsAndPagesAndTheTypingFollows) {
    CreateArchives();
    NOTES *notes = OpenNotebook();
    notes->activateWindow();
    // Only an active window has a focus widget, and the keys below are sent to whatever has the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(notes));
    office::NotesTabStrip *strip = notes->TabStrip();
    // Unlike Type, this neither sets the focus nor waits for the write to be done: where the text
    // lands depends on the window alone.
    const auto typed = [](const QString &text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::qWait(0);
    };
    const auto keys = [](QKeyCombination combination) {
        QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
    };
    // Page 1 is on the right, so the right box must have the focus from the start.
    typed("uno");
    keys(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(strip->CurrentPage(), 2);
    EXPECT_EQ(QApplication::focusWidget(), left);
    typed("due");
    keys(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(strip->CurrentPage(), 4);
    // Two steps back from page 4, by way of 2 to 1, after which the focus has to move from the
    // left box to the right one.
    keys(Qt::CTRL | Qt::Key_PageUp);
    keys(Qt::CTRL | Qt::Key_PageUp);
    EXPECT_EQ(strip->CurrentPage(), 1);
    EXPECT_EQ(QApplication::focusWidget(), right);
    keys(Qt::CTRL | Qt::Key_Tab);
    EXPECT_EQ(strip->CurrentTab(), 1);
    typed("Sezione due");
    // From tab 1 back to 0, then past the beginning to 4, the last of the five.
    keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab);
    keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab);
    EXPECT_EQ(strip->CurrentTab(), 4);   // round the strip
    // No wait for the pacer comes before this, so the text typed last must be in the archive by
    // the time the windows have closed.
    shell::CloseAllForms();
    EXPECT_EQ(Stored("1001"), QString("uno"));
    EXPECT_EQ(Stored("1002"), QString("due"));
    EXPECT_EQ(Stored("1101"), QString("Sezione due"));

    NOTES2 *cards = OpenNotecards();
    cards->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cards));
    EXPECT_EQ(QApplication::focusWidget(), card);
    const int first = cards->TabStrip()->CurrentTab();
    keys(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(cards->TabStrip()->CurrentTab(), (first + 1) % 8);
    // Back to the first card and forward again with the other key, so both pairs of keys have to
    // reach the same card.
    keys(Qt::CTRL | Qt::Key_PageUp);
    keys(Qt::CTRL | Qt::Key_Tab);
    EXPECT_EQ(cards->TabStrip()->CurrentTab(), (first + 1) % 8);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Notes, TheNotebookTakesItsCaptionsColoursAndCover) {
    CreateArchives();
    NOTES *notes = OpenNotebook();
    office::NotesTabStrip *strip = notes->TabStrip();
    EXPECT_EQ(strip->TabCaption(0), "Sezione 1");
    EXPECT_EQ(strip->TabCaption(4), "Sezione 5");
    EXPECT_EQ(strip->TabColour(1), QColor(0xFE, 0x01, 0));   // 0x0001FE: red in the lowest byte
    EXPECT_EQ(strip->TabTextColour(0), QColor(Qt::black));
    // Stored as 0x336699 with red in the lowest byte, so the three parts come out in reverse
    // order.
    EXPECT_EQ(notes->palette().color(QPalette::Window), QColor(0x99, 0x66, 0x33));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Notes, Parnote1StoresItsRowsAndChangesTheOpenNotebookAtOnce) {
    CreateArchives();
    const core::NotesParamRecord before = StoredParameters();
    NOTES *notes = OpenNotebook();
    WithDialog("PARNOTE1", [](shell::Form *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Parametri Notebook");
        // The stored caption colour code 0 of row 4 opens with "Nero".
        EXPECT_TRUE(dialog->findChild<QRadioButton *>("Option2_4")->isChecked());
        auto *caption = dialog->findChild<QLineEdit *>("text1_3");
        caption->selectAll();
        QTest::keyClicks(caption, "Fornitori ");
        Click(dialog, "Option1_1");
        Click(dialog, "command5");
    });
    EXPECT_EQ(shell::OpenForm("PARNOTE1"), nullptr);
    const core::NotesParamRecord r = StoredParameters();
    // The caption is stored with its trailing blank, not trimmed.
    EXPECT_EQ(r.NotebookTabLabel[3], "Fornitori ");
    EXPECT_EQ(r.NotebookTabTextColor[1], 1);
    // Row 4 was not touched, yet its code 0 becomes 2: OK writes back what each pair of buttons
    // shows.
    EXPECT_EQ(r.NotebookTabTextColor[4], 2);
    EXPECT_EQ(r.NotebookTabLabel[2], "Sezione 2");
    // Both dialogs share one record, so OK here must read it and carry over the cover and the
    // cards unchanged.
    EXPECT_EQ(r.NotebookCoverColor, before.NotebookCoverColor);
    EXPECT_EQ(r.CardLabel, before.CardLabel);
    EXPECT_EQ(r.CardColor, before.CardColor);
    EXPECT_EQ(r.CardTextColor, before.CardTextColor);
    // The notebook has stayed open all along and takes the new values without being reopened.
    EXPECT_EQ(notes->TabStrip()->TabCaption(2), "Fornitori ");
    EXPECT_EQ(notes->TabStrip()->TabTextColour(0), QColor(Qt::white));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Notes, SwatchesTakeTheChosenColourAndAnnullaStoresNothing) {
    CreateArchives();
    NOTES *notes = OpenNotebook();
    const core::NotesParamRecord before = StoredParameters();
    QColor offered;
    // The hook keeps a reference to offered, which lives in this test; it is replaced below before
    // the test ends.
    shell::SetColourDialogHook([&offered](const QColor &initial) {
        offered = initial;
        return QColor(10, 20, 30);
    });
    WithDialog("PARNOTE1", [](shell::Form *dialog) {
        Click(dialog, "command1_2");
        Click(dialog, "command8");
        // Leaves the dialog without storing, after two swatches have already taken the new colour.
        Click(dialog, "Command6");
    });
    EXPECT_EQ(offered, QColor(0x99, 0x66, 0x33));   // the cover swatch, pre-set with its colour
    EXPECT_EQ(StoredParameters().NotebookTabColor, before.NotebookTabColor);
    EXPECT_EQ(notes->palette().color(QPalette::Window), QColor(0x99, 0x66, 0x33));

    // An invalid colour is the sign of a cancelled colour dialog, and the swatch must then keep
    // its own.
    shell::SetColourDialogHook([](const QColor &) { return QColor(); });   // cancelled
    WithDialog("PARNOTE1", [](shell::Form *dialog) {
        Click(dialog, "command1_1");
        // Changed while the dialog is open, so one OK covers a cancelled choice and an accepted
        // one.
        shell::SetColourDialogHook([](const QColor &) { return QColor(10, 20, 30); });
        Click(dialog, "command8");
        Click(dialog, "command5");
    });
    const core::NotesParamRecord r = StoredParameters();
    EXPECT_EQ(r.NotebookTabColor[1], before.NotebookTabColor[1]);
    // The shifts bind tighter than the bars: 10, 20 and 30 make 0x1E140A, with red in the lowest
    // byte.
    EXPECT_EQ(r.NotebookCoverColor, 10 | 20 << 8 | 30 << 16);
    EXPECT_EQ(notes->palette().color(QPalette::Window), QColor(10, 20, 30));
}

TEST_F(Notes, Parnote2StoresTheCardsKeepsTheCoverAndColoursBothSettingsOfATab) {
    CreateArchives();
    NOTES2 *cards = OpenNotecards();
    EXPECT_EQ(cards->TabStrip()->TabCaption(7), "Scheda 8");
    shell::SetColourDialogHook([](const QColor &) { return QColor(255, 0, 0); });
    WithDialog("PARNOTE2", [](shell::Form *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Parametri Notecards");
        // The labels are numbered from 0 and the other controls of the row from 1, so Label1_7
        // belongs to the row of text2_8.
        EXPECT_EQ(dialog->findChild<QLabel *>("Label1_7")->text(), "8");
        auto *caption = dialog->findChild<QLineEdit *>("text2_8");
        caption->selectAll();
        QTest::keyClicks(caption, "Clienti");
        Click(dialog, "Command2_8");
        Click(dialog, "Option10_8");
        Click(dialog, "command5");
    });
    const core::NotesParamRecord r = StoredParameters();
    EXPECT_EQ(r.CardLabel[8], "Clienti");
    // Pure red is 0x0000FF in the record, for the same byte order as the cover.
    EXPECT_EQ(r.CardColor[8], 0x0000FF);
    EXPECT_EQ(r.CardTextColor[8], 1);
    // The counterpart of the check on PARNOTE1: storing the cards must not disturb the notebook's
    // half of the shared record.
    EXPECT_EQ(r.NotebookCoverColor, 0x336699);
    EXPECT_EQ(r.NotebookTabLabel[5], "Sezione 5");
    office::NotesTabStrip *strip = cards->TabStrip();
    EXPECT_EQ(strip->TabCaption(7), "Clienti");
    EXPECT_EQ(strip->TabColour(7), QColor(255, 0, 0));
    // A card's colour goes to the tab and to its page, two separate settings of the strip that
    // must not drift apart.
    EXPECT_EQ(strip->TabPageColour(7), QColor(255, 0, 0));
    EXPECT_EQ(strip->TabTextColour(7), QColor(Qt::white));
}

TEST_F(Notes, NotecardsReopenOnTheLastCardOfTheRun) {
    CreateArchives();
    StorePage("2500", "quinta");
    NOTES2 *cards = OpenNotecards();
    EXPECT_EQ(cards->TabStrip()->CurrentTab(), 0);
    QTest::mouseClick(cards->TabStrip()->TabButton(5), Qt::LeftButton);
    EXPECT_EQ(card->toPlainText(), "quinta");
    cards->closeForm();
    // A closed form is deleted later, through the event loop. Forcing it here makes the next
    // opening build a new window, so the card remembered cannot come from the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cards = OpenNotecards();
    EXPECT_EQ(cards->TabStrip()->CurrentTab(), 5);
    EXPECT_EQ(card->toPlainText(), "quinta");
    cards->closeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The last card is kept in the program's state and not in the archives, so clearing the state
    // brings back card 0. The data path is lost with it and has to be set again before anything is
    // opened.
    core::ResetState();   // a new start of the program on the same data folder
    core::State().DataPath = dir.path();
    cards = OpenNotecards();
    EXPECT_EQ(cards->TabStrip()->CurrentTab(), 0);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Notes, NotecardsTakeTheBackColourWithoutABackgroundPicture) {
    CreateArchives();
    core::State().ParamRec.BackColor = 0x102030;
    NOTES2 *cards = OpenNotecards();
    // SetUp has set MdiPicture to 1, so the colour must not be applied yet.
    EXPECT_NE(cards->palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
    cards->closeForm();
    core::State().ParamRec.MdiPicture = 0;
    cards = OpenNotecards();
    // The number 0x102030 has blue in its highest byte, hence red 0x30, green 0x20, blue 0x10.
    EXPECT_EQ(cards->palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(cards->TabStrip()->palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
}

TEST_F(Notes, AParnotWithoutItsRecordIsReportedAndCreatedByTheFirstOk) {
    CreateArchives(false);
    NOTES *notes = OpenNotebook();
    // A missing record is reported once, and the notebook still opens with blank captions.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "Errore durante operazione sugli archivi");
    EXPECT_EQ(messages.messages()[0].text, "Errore:  1\rOperazione: lettura dati\rArchivio: \rPosizione:  1312");
    for (int t = 0; t < 5; ++t) EXPECT_EQ(notes->TabStrip()->TabCaption(t), "");
    messages.clear();
    WithDialog("PARNOTE1", [](shell::Form *dialog) {
        // With no record the field starts empty, so there is nothing to select before typing.
        QTest::keyClicks(dialog->findChild<QLineEdit *>("text1_1"), "Prima");
        Click(dialog, "command5");
    });
    // OK has to add the record where none existed, not only update one.
    EXPECT_EQ(StoredParameters().NotebookTabLabel[1], "Prima");
    EXPECT_EQ(notes->TabStrip()->TabCaption(0), "Prima");
}

TEST_F(Notes, BothWindowsOpenTogetherAndClosingOneLeavesTheOtherStoring) {
    CreateArchives();
    NOTES *notes = OpenNotebook();
    // The value agrees with the first digit of the keys of the window opened next.
    core::State().ParamRec.NotesMode = "2";
    OpenNotecards();
    notes->TabStrip()->SetPosition(1, 2);
    // Closing the notebook must leave the archive usable for the notecards, which are still open.
    notes->closeForm();
    Type(card, "dopo");
    EXPECT_EQ(Stored("2000"), QString("dopo"));
    core::State().ParamRec.NotesMode = "1";
    notes = OpenNotebook();
    // The same check the other way round, with the notebook as the window that stays.
    shell::OpenForm("NOTES2")->closeForm();
    notes->TabStrip()->SetPosition(1, 2);
    Type(left, "ancora");
    EXPECT_EQ(Stored("1102"), QString("ancora"));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Notes, ThePopupFontAppliesOnlyOnOkAndPrintsTheWholeRightClickedPage) {
    CreateArchives();
    StorePage("1103", "terza pagina");
    NOTES *notes = OpenNotebook();
    notes->TabStrip()->SetPosition(1, 2);
    Type(left, "sinistra");
    // The right button on the right page names it for the popup.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), right->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(right->viewport(), &request);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // Closed without choosing anything; the items are then called directly, and the page that was
    // right-clicked must still be remembered.
    QApplication::activePopupWidget()->close();
    EXPECT_EQ(core::State().NotesPopupSource, 2);
    QTextCursor some(right->document());
    some.setPosition(0);
    // Selects "terza", the first five characters of the right page, so a font change has a range
    // to work on.
    some.setPosition(5, QTextCursor::KeepAnchor);
    right->setTextCursor(some);
    const QString before = right->toHtml();
    shell::SetFontDialogHook([](shell::FontChoice &choice) {
        // The choice is altered and then refused: the result of the dialog decides, not the values
        // it leaves behind.
        choice.bold = true;
        return false;
    });
    shell::PopupItemSelected("pop7e");
    EXPECT_EQ(right->toHtml(), before);
    EXPECT_EQ(right->textCursor().selectionStart(), 0);
    EXPECT_EQ(right->textCursor().selectionEnd(), 5);

    // Five characters are selected, but the whole page has to be printed, and it must be the right
    // one although the typing was on the left.
    shell::PopupItemSelected("pop7f");
    platform::PrintControl &vs = shell::PrintPreviewControl();
    EXPECT_FALSE(vs.PreviewMode());
    EXPECT_FALSE(platform::LastPdfPrinterFile().isEmpty());
    ASSERT_EQ(vs.Text().pageCount(), 1);
    EXPECT_EQ(vs.Text().pages[0], (std::vector<std::string>{"terza pagina"}));

    shell::SetFontDialogHook([](shell::FontChoice &choice) {
        choice.bold = true;
        return true;
    });
    shell::PopupItemSelected("pop7e");
    // Turning away and back loads the page from the archive again, so the bold seen below has been
    // stored and not merely shown.
    notes->TabStrip()->SetPosition(1, 4);
    notes->TabStrip()->SetPosition(1, 2);
    QTextCursor at(right->document());
    // Lies inside the five selected characters.
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
}

// Nothing typed could be stored: the pages take no typing, rather than lose it.
TEST_F(Notes, AMissingNotesArchiveIsReportedAndItsPagesTakeNoTyping) {
    // Only the parameter archive is created, so the one for the pages is missing.
    ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("parnot"), *core::FindArchive("parnot")), 0);
    PutParameters(core::NotesParamRecord{});
    NOTES *notes = OpenNotebook();
    ASSERT_FALSE(messages.messages().empty());
    // Other messages may come before it; the failure to open the pages has to be the last.
    EXPECT_EQ(messages.messages().back().text, "Errore:  13\rOperazione: apertura file\rArchivio: \rPosizione:  1291");
    EXPECT_TRUE(right->toPlainText().isEmpty());
    messages.clear();
    // The box takes nothing, so nothing becomes pending and the wait inside Type ends at once.
    Type(right, "persa");
    EXPECT_TRUE(right->toPlainText().isEmpty());
    // A turn of the page must not make the boxes writable again.
    notes->TabStrip()->SetPosition(2, 4);
    Type(left, "anche");
    EXPECT_TRUE(left->toPlainText().isEmpty());
    notes->closeForm();
    EXPECT_TRUE(messages.messages().empty());   // nothing lost, nothing to close
}

TEST_F(Notes, DraggingTheStripMovesTheWindowAtTheRelease) {
    CreateArchives();
    QMdiArea area;
    area.resize(1400, 1000);
    area.show();
    shell::SetWorkArea(&area);
    NOTES *notes = OpenNotebook();
    auto *sub = qobject_cast<QMdiSubWindow *>(notes->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->windowFlags() & Qt::FramelessWindowHint);
    const QSize free = area.viewport()->size() - sub->size();
    // Centred across the area, with one eighth of the free height above the window.
    EXPECT_EQ(sub->pos(), QPoint(free.width() / 2, free.height() / 8));
    QWidget *strip = notes->TabStrip();
    const QPoint start = sub->pos();
    const QPoint grip(strip->width() / 2, strip->height() - 3);
    QTest::mousePress(strip, Qt::LeftButton, {}, grip);
    // The press alone moves nothing; the window jumps only when the button is released.
    EXPECT_EQ(sub->pos(), start);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, grip + QPoint(30, 12));
    // The shift is the distance between press and release, 30 across and 12 down.
    EXPECT_EQ(sub->pos(), start + QPoint(30, 12));
    QTest::mousePress(strip, Qt::RightButton, {}, grip);
    QTest::mouseRelease(strip, Qt::RightButton, {}, grip + QPoint(50, 50));
    // A drag with the right button, though longer, leaves the window where it was.
    EXPECT_EQ(sub->pos(), start + QPoint(30, 12));
    QTest::mousePress(strip, Qt::LeftButton, {}, grip);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, grip - QPoint(5000, 5000));
    // Dragged far past the corner, the window stops at the top left of the area and does not leave
    // it.
    EXPECT_EQ(sub->pos(), QPoint(0, 0));

    // The notecards open lower: the free height divided by 1.7.
    auto *cards = qobject_cast<QMdiSubWindow *>(OpenNotecards()->parentWidget());
    ASSERT_NE(cards, nullptr);
    const QSize cardsFree = area.viewport()->size() - cards->size();
    // With 170 pixels free this gives 100, against 21 for the notebook; the fraction is cut off,
    // not rounded.
    EXPECT_EQ(cards->pos(), QPoint(cardsFree.width() / 2, static_cast<int>(cardsFree.height() / 1.7)));
    // The area is a local, so the windows inside it are closed and the work area is withdrawn
    // before it is destroyed.
    shell::CloseAllForms();
    shell::SetWorkArea(nullptr);
}

TEST_F(Notes, EscClosesEachWindowAndItsPages) {
    CreateArchives();
    for (const char *name : {"NOTES", "NOTES2"}) {
        SCOPED_TRACE(name);
        shell::Form *form = shell::ShowForm(name);
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(shell::ShowForm(name), form);   // one window of each
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        auto *page = form->findChild<QTextEdit *>("RichTextBox1");
        page->setFocus();
        // The key goes to the text page, which has the focus, so the window must react even though
        // a page would normally receive the typing.
        QTest::keyClick(page, Qt::Key_Escape);
        EXPECT_EQ(shell::OpenForm(name), nullptr);
        // Deletes the closed window before the next one opens, so that nothing of it still holds
        // the archive at the end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Both handles closed: the archive can be removed.
    EXPECT_EQ(core::ArchiveKill(core::ArchivePath("nn")), 0);
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
