// The agenda window driven as a user would: the pages written as they are typed, the calendar and the
// day scroll bar, the search, the print, the font dialog, and an agenda archive that cannot be opened.
#include "core/archives.h"
#include "core/state.h"
#include "office/agenda.h"
#include "office/forms/register.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/forms.h"
#include "shell/popups.h"
#include "office_fixture.h"
#include "support.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Drives the agenda window through its own controls and compares what it shows with what the
// archive holds. A test creates the archive and stores its pages first, then calls Open, which
// shows the form and looks up the controls that the other helpers act on. Changing the day writes
// the page being left and loads the next one, so a test picks another day before it looks in the
// archive. Stored pages are keyed by day number and user name.
class Agenda : public OfficeWindowFixture {
protected:
    void SetUp() override {
        OfficeWindowFixture::SetUp();
        UsePagesOnTwelfthDecember();
        auto &s = core::State();
        s.PrinterFontName = "Courier New";
        s.PrinterFontSize = 10;
    }

    // Kept out of the set-up, because some tests open the window without an archive.
    void CreateAgenda() {
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("gg"), *core::FindArchive("gg")), 0);
    }
    // Pages stored before the window opens.
    void StorePage(const std::string &key, const std::string &text) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("gg"), handle), 0);
        core::AgendaRecord r;
        r.DayText = text;
        r.DayRtf = "<p>" + text + "</p>";
        ASSERT_EQ(core::ArchivePut(handle, key, r, isam::kPutWrite), 0);
        // The test's own handle is closed before the window opens the archive for itself.
        core::ArchiveClose(handle);
    }
    // A page as the archive holds it now (read through a handle of its own).
    static std::optional<core::AgendaRecord> Stored(const std::string &key) {
        return testsupport::StoredRecord<core::AgendaRecord>("gg", key);
    }

    shell::Form *Open() {
        form = shell::ShowForm("AGENDA");
        form->activateWindow();
        // Focus and key presses need an active window, so the wait comes before the test sends
        // input.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        // These pointers belong to the form just shown. Once it is closed they must not be used
        // until Open has looked them up again.
        calendar = form->findChild<QCalendarWidget *>("CSCalendar1");
        scroll = form->findChild<QScrollBar *>("HPScroll");
        page = form->findChild<QTextEdit *>("RichTextBox1");
        search = form->findChild<QLineEdit *>("text1");
        return form;
    }
    // The order is day, month, year, as in the dates of the comments; QDate takes them the other
    // way round.
    void Pick(int day, int month, int year) { calendar->setSelectedDate(QDate(year, month, day)); }
    void Click(const char *button) {
        auto *b = form->findChild<QToolButton *>(button);
        // A failed assertion leaves only this helper: the test that called it goes on.
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void TypeOnPage(const QString &text) {
        page->setFocus();
        QTest::keyClicks(page, text);
    }
    void ClearPage() {
        // The text is deleted with the keyboard, so the page is edited the way a user would edit
        // it.
        page->setFocus();
        page->selectAll();
        QTest::keyClick(page, Qt::Key_Delete);
    }
    QPair<int, int> Selection() const {
        const QTextCursor c = page->textCursor();
        // Start and length, the form in which a search match is given. The start is the lower end
        // whichever way the text was selected.
        return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }

    shell::Form *form = nullptr;
    QCalendarWidget *calendar = nullptr;
    QScrollBar *scroll = nullptr;
    QTextEdit *page = nullptr;
    QLineEdit *search = nullptr;
};

TEST_F(Agenda, OpensOnTodayWithItsControls) {
    CreateAgenda();
    Open();
    EXPECT_EQ(form->windowTitle(), "Agenda");
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 12));
    EXPECT_EQ(scroll->value(), office::DayNumber(2026, 12, 12));
    // The bar counts in day numbers: 34700 is 01/01/1995 and 55153 is 31/12/2050, the same limits
    // as the calendar's.
    EXPECT_EQ(scroll->minimum(), 34700);
    EXPECT_EQ(scroll->maximum(), 55153);
    EXPECT_EQ(scroll->singleStep(), 30);
    EXPECT_EQ(scroll->pageStep(), 30);
    EXPECT_EQ(calendar->minimumDate(), QDate(1995, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2050, 12, 31));
    EXPECT_EQ(search->text(), "Testo da ricercare");
    EXPECT_EQ(search->maxLength(), 100);
    EXPECT_TRUE(form->findChild<QPushButton *>("Command1")->isHidden());

    const std::pair<const char *, const char *> buttons[] = {
        {"XPButton203", "Font e colore"},   {"XPButton201", "Allinea a sinistra"},
        {"XPButton202", "Centra"},          {"XPButton204", "Allinea a destra"},
        {"XPButton206", "Stampa"},          {"XPButton207", "Data odierna"},
        {"XPButton2013", "Ricerca indietro"}, {"XPButton2012", "Ricerca avanti"},
    };
    for (const auto &[name, tip] : buttons) {
        auto *b = form->findChild<QToolButton *>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->toolTip(), tip);
        // A button may carry a text as long as its style shows only the icon.
        EXPECT_TRUE(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly) << name;
    }

    // The button is found by the object name that Qt gives it inside the calendar widget, hence
    // the check that it exists.
    auto *month = calendar->findChild<QToolButton *>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), "Dicembre");
    Pick(1, 1, 2014);
    EXPECT_EQ(month->text(), "Gennaio");
    QStringList monthNames;
    for (QAction *action : month->menu()->actions()) monthNames << action->text();
    EXPECT_EQ(monthNames.first(), "Gennaio");
    EXPECT_EQ(monthNames.last(), "Dicembre");
    auto *view = calendar->findChild<QTableView *>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    QStringList initials;
    // Row 0 of the calendar's model holds the day names. Columns 0 to 6 are the seven days because
    // no week-number column is shown, and the leading D puts Sunday first.
    for (int column = 0; column < 7; ++column) initials << view->model()->index(0, column).data().toString();
    EXPECT_EQ(initials.join(' '), "D L M M G V S");
}

// The window opens on the calendar; Tab goes from it to the day's page, from the search field to its two
// buttons and then to the page's buttons; Shift+Tab from the page goes back to the calendar.
TEST_F(Agenda, TabGoesFromTheCalendarToThePageAndTheSearch) {
    // No archive is created: the tab order does not depend on one.
    Open();
    // The focus sits on a widget inside the calendar, not on the calendar itself, so ancestry is
    // tested.
    EXPECT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page);
    QTest::keyClick(page, Qt::Key_Backtab);
    EXPECT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));
    search->setFocus(Qt::TabFocusReason);
    QStringList after;
    for (int i = 0; i < 3; ++i) {
        // The focused widget is asked for again at each step, since the previous Tab has moved the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        after << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(after, (QStringList{"XPButton2013", "XPButton2012", "XPButton203"}));
}

TEST_F(Agenda, ATypedPageIsStoredUnderItsDayAndAnEmptiedPageStaysEmpty) {
    CreateAgenda();
    Open();
    Pick(1, 1, 2014);
    TypeOnPage("Riunione");
    Pick(2, 1, 2014);   // leaving the day writes its page; a day without a page: nothing is written for it
    auto stored = Stored("00041640amministratore");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->DayText, "Riunione");
    // Only the word is looked for, because the HTML that Qt produces wraps it in a header and
    // styles.
    EXPECT_NE(QString::fromStdString(stored->DayRtf).indexOf("Riunione"), -1);
    EXPECT_TRUE(page->toPlainText().isEmpty());
    EXPECT_FALSE(Stored("00041641amministratore"));
    Pick(1, 1, 2014);
    EXPECT_EQ(page->toPlainText(), "Riunione");

    ClearPage();
    Pick(2, 1, 2014);
    Pick(1, 1, 2014);
    EXPECT_TRUE(page->toPlainText().isEmpty());
    // The record is still there with an empty text: emptying a page overwrites it and does not
    // delete it.
    EXPECT_EQ(Stored("00041640amministratore")->DayText, "");
    EXPECT_FALSE(Stored("00041641amministratore"));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Agenda, SearchWalksFromDayToDayAndEndsWithFineRicerca) {
    CreateAgenda();
    StorePage("00041649amministratore", "Banca Intesa");   // 10/01/2014
    StorePage("00041650ospite", "banca di un altro");      // another user's page
    StorePage("00041659amministratore", "banca");          // 20/01/2014
    Open();
    Pick(1, 1, 2014);
    search->setText("BANCA");

    // A match moves the calendar, the scroll bar and the page together, and the word found is
    // selected.
    Click("XPButton2012");
    EXPECT_EQ(calendar->selectedDate(), QDate(2014, 1, 10));
    EXPECT_EQ(scroll->value(), 41649);
    EXPECT_EQ(page->toPlainText(), "Banca Intesa");
    EXPECT_EQ(Selection(), qMakePair(0, 5));

    // From 41649 the search passes over the other user's page on 41650 and stops at 41659.
    Click("XPButton2012");
    EXPECT_EQ(calendar->selectedDate(), QDate(2014, 1, 20));
    EXPECT_EQ(page->toPlainText(), "banca");
    EXPECT_EQ(Selection(), qMakePair(0, 5));
    EXPECT_TRUE(messages.messages().empty());

    // The count is compared with the one before the click, so earlier beeps do not matter.
    const int beepsBefore = beeps.count();
    Click("XPButton2012");
    EXPECT_EQ(beeps.count(), beepsBefore + 1);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], (testsupport::Message{"Fine ricerca", 64, "Agenda"}));
    // A search that finds nothing leaves the day as it was.
    EXPECT_EQ(calendar->selectedDate(), QDate(2014, 1, 20));

    messages.clear();
    Click("XPButton2013");   // the day shown is passed over
    EXPECT_EQ(calendar->selectedDate(), QDate(2014, 1, 10));
    EXPECT_EQ(Selection(), qMakePair(0, 5));
    EXPECT_TRUE(messages.messages().empty());

    search->clear();
    Pick(1, 1, 2014);
    Click("XPButton2012");
    // With the text empty the day does not move and no end-of-search message appears. Starting
    // from 01/01, a match would have shown itself by a jump to the 10th.
    EXPECT_EQ(calendar->selectedDate(), QDate(2014, 1, 1));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Agenda, TheScrollBarStepsThirtyDaysAndTodayMovesIt) {
    CreateAgenda();
    StorePage("00041670amministratore", "Scadenza");   // 31/01/2014
    Open();
    scroll->setValue(41640);
    // Moving the bar picks the day: the calendar follows its value.
    EXPECT_EQ(calendar->selectedDate(), QDate(2014, 1, 1));
    scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One step is 30 days: 41640 + 30 = 41670, from 01/01 to 31/01/2014.
    EXPECT_EQ(scroll->value(), 41670);
    EXPECT_EQ(calendar->selectedDate(), QDate(2014, 1, 31));
    EXPECT_EQ(page->toPlainText(), "Scadenza");

    Pick(5, 3, 2014);
    // Picking a day on the calendar does not move the bar: it stays at 41670 although 05/03/2014
    // is day 41703.
    EXPECT_EQ(scroll->value(), 41670);
    TypeOnPage("Oggi no");

    Click("XPButton207");
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 12));
    EXPECT_EQ(scroll->value(), office::DayNumber(2026, 12, 12));
    EXPECT_TRUE(page->toPlainText().isEmpty());
    // The button for today also leaves a day, so the page typed there is written first.
    EXPECT_EQ(Stored("00041703amministratore")->DayText, "Oggi no");
    // Showing a day without typing on it stores no page for it.
    EXPECT_FALSE(Stored(office::PageKey(office::DayNumber(2026, 12, 12))));
}

TEST_F(Agenda, PrintSendsTheBoldDateAndThePageToThePrinter) {
    CreateAgenda();
    StorePage("00041703amministratore", "Dentista ore 9");   // 05/03/2014
    Open();
    Pick(5, 3, 2014);
    Click("XPButton206");
    platform::PrintControl &vs = shell::PrintPreviewControl();
    // The print goes out without a preview, and the document is already closed when the click
    // returns.
    EXPECT_FALSE(vs.PreviewMode());
    EXPECT_FALSE(vs.DocumentOpen());
    EXPECT_FALSE(platform::LastPdfPrinterFile().isEmpty());
    const platform::DocumentText text = vs.Text();
    ASSERT_EQ(text.pageCount(), 1);
    EXPECT_EQ(text.pages[0], (std::vector<std::string>{"", "Data: 05/03/2014", "", "Dentista ore 9"}));
    const platform::PrintedDocument &doc = vs.Document();
    int boldLines = 0;
    // A text operation names its font by index in the document's list, so the weight has to be
    // looked up there.
    for (const platform::PrintOp &op : doc.pages[0].ops)
        if (op.kind == platform::PrintOp::Kind::Text && doc.fonts[op.font].bold) ++boldLines;
    EXPECT_EQ(boldLines, 3);
    EXPECT_TRUE(messages.messages().empty());

    // A day without a page still prints its date, with no line for the text.
    Pick(6, 3, 2014);
    Click("XPButton206");
    EXPECT_EQ(shell::PrintPreviewControl().Text().pages[0],
              (std::vector<std::string>{"", "Data: 06/03/2014", ""}));
}

TEST_F(Agenda, FontAndColourApplyOnlyOnOkAndStayWithThePage) {
    CreateAgenda();
    Open();
    Pick(1, 1, 2014);
    TypeOnPage("Riunione");
    page->selectAll();
    const QString before = page->toHtml();
    // The hook stands in for the dialog. It changes the choice and then answers false, as on
    // cancel, so none of the changes may reach the page.
    shell::SetFontDialogHook([](shell::FontChoice &choice) {
        choice.bold = true;
        choice.pointSize = 30;
        choice.color = QColor(Qt::red);
        return false;
    });
    Click("XPButton203");
    EXPECT_EQ(page->toHtml(), before);

    shell::SetFontDialogHook([](shell::FontChoice &choice) {
        choice.bold = true;
        choice.color = QColor(Qt::red);
        return true;
    });
    page->selectAll();
    Click("XPButton203");
    // Leaving the day and coming back stores and reloads the page, so the format checked below has
    // been through the archive.
    Pick(2, 1, 2014);
    Pick(1, 1, 2014);
    QTextCursor at(page->document());
    // A cursor reports the format of the character before it: position 3 is the third letter, well
    // inside "Riunione".
    at.setPosition(3);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(Qt::red));
}

TEST_F(Agenda, AlignmentIsStoredWithThePage) {
    CreateAgenda();
    Open();
    Pick(1, 1, 2014);
    TypeOnPage("Titolo");
    // Left comes last, after right, so that it too has something to change.
    const std::pair<const char *, Qt::Alignment> cases[] = {
        {"XPButton202", Qt::AlignHCenter}, {"XPButton204", Qt::AlignRight}, {"XPButton201", Qt::AlignLeft}};
    for (const auto &[button, alignment] : cases) {
        SCOPED_TRACE(button);
        Click(button);
        Pick(2, 1, 2014);
        Pick(1, 1, 2014);
        const Qt::Alignment stored = page->document()->firstBlock().blockFormat().alignment();
        // Only the horizontal flags are compared; other alignment flags in the value are masked
        // out.
        EXPECT_EQ(stored & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight), alignment);
    }
}

TEST_F(Agenda, AnAgendaThatCannotBeOpenedIsReportedAndTheWindowStillWorks) {
    Open();   // no gg in the data folder
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back().title, "Errore durante operazione sugli archivi");
    EXPECT_EQ(messages.messages().back().text, "Errore:  13\rOperazione: apertura file\rArchivio: agenda\rPosizione:  1291");
    messages.clear();
    // Text typed without an archive has nowhere to go: it is gone when the day is shown again, and
    // the window neither stops nor keeps it.
    Pick(1, 1, 2014);
    TypeOnPage("Niente");
    Pick(2, 1, 2014);
    EXPECT_TRUE(page->toPlainText().isEmpty());
    Pick(1, 1, 2014);
    EXPECT_TRUE(page->toPlainText().isEmpty());
    search->setText("Niente");
    Click("XPButton2012");
    // Without an archive the search ends as one that has found nothing.
    EXPECT_EQ(messages.messages().back(), (testsupport::Message{"Fine ricerca", 64, "Agenda"}));
    form->closeForm();
    EXPECT_EQ(shell::OpenForm("AGENDA"), nullptr);
}

TEST_F(Agenda, OpensCentredAcrossTheWorkAreaAnEighthOfTheFreeHeightFromItsTop) {
    CreateAgenda();
    QMdiArea area;
    area.resize(1200, 900);
    // The area is shown before the window opens in it, so that its viewport has its real size when
    // the position is worked out.
    area.show();
    shell::SetWorkArea(&area);
    shell::Form *agenda = shell::ShowForm("AGENDA");
    auto *sub = qobject_cast<QMdiSubWindow *>(agenda->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The free space is what the window leaves of the viewport, not of the whole area. With 400
    // pixels of free height the window starts 50 from the top.
    const QSize free = area.viewport()->size() - sub->size();
    EXPECT_EQ(sub->pos(), QPoint(free.width() / 2, free.height() / 8));
    // The form is closed and the shell's pointer cleared before the local area is destroyed.
    shell::CloseAllForms();
    shell::SetWorkArea(nullptr);
}

TEST_F(Agenda, TheKeypadDecimalKeyTypesACommaOnThePage) {
    CreateAgenda();
    Open();
    Pick(1, 1, 2014);
    page->setFocus();
    QTest::keyClicks(page, "1");
    // The keypad modifier is what tells this key from the full stop of the main keyboard.
    QTest::keyClick(page, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(page, "5");
    EXPECT_EQ(page->toPlainText(), "1,5");
    Pick(2, 1, 2014);
    EXPECT_EQ(Stored("00041640amministratore")->DayText, "1,5");
}

TEST_F(Agenda, EscClosesTheWindowAfterWritingThePageAndOneWindowServes) {
    CreateAgenda();
    Open();
    // Asking for the form again returns the one already open, with no second window.
    EXPECT_EQ(shell::ShowForm("AGENDA"), form);
    for (const char *field : {"RichTextBox1", "text1"}) {
        SCOPED_TRACE(field);
        // The first round uses the window opened above. Esc has closed it by the second, so Open
        // shows a new one and renews the control pointers.
        if (!shell::OpenForm("AGENDA")) Open();
        Pick(1, 1, 2014);
        // The second round finds the note of the first stored on this day, so the page is cleared
        // before typing.
        ClearPage();
        TypeOnPage(QString("Nota ") + field);
        QWidget *target = form->findChild<QWidget *>(field);
        target->setFocus();
        // No other day is picked here: closing the window is what writes the page, with the focus
        // on the page or in the search field.
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_EQ(shell::OpenForm("AGENDA"), nullptr);
        // No event loop runs here to destroy the closed form, so its deferred deletion is carried
        // out by hand before the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Stored("00041640amministratore")->DayText, QString("Nota %1").arg(field).toStdString());
    }
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
