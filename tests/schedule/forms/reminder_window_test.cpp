// Reminder letters, driven as the user drives "Stampa lettera di sollecito pagamenti": the letter of one
// customer and the letters to every customer, read back from their recorded pages, the texts kept in the
// parameter record, and the input the window refuses.
#include "print_settings.h"
#include "schedule/forms/reminderwindow.h"
#include "schedule_window_fixture.h"

#include "core/archives.h"
#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/menu.h"
#include "shell/numberbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

using schedule::ReminderWindow;
using testsupport::Message;
using Lines = std::vector<std::string>;

// A test opens the window with Open, fills and confirms it with Run, then compares Letter, which
// reads the recorded pages, and StoredParameters, which reads the archive. The fixed date and
// Rossi's fixed address make the letter predictable line by line.
class ReminderTest : public testsupport::ScheduleWindowFixture {
protected:
    // The base SetUp has to run first: SetAddress works through hChartOfAccounts, which is not
    // opened here. TodayDate is set after it, so that the base cannot overwrite the date the
    // letters are expected to carry.
    void SetUp() override {
        ScheduleWindowFixture::SetUp();
        core::State().TodayDate = "20/03/2024";
        testsupport::UseTestPrintSettings();
        SetAddress(kRossiCode, "", "Via Roma 1", "20100", "Milano", "MI");
        // The parameter record with a few settings the letters must leave as they are.
        auto &s = core::State();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("param"), *core::FindArchive("param")), 0);
        core::ParamRecord r;
        // These three values are markers for the test of "OK": saving the texts must leave them as
        // they are. Slot 13 lies just past the twelve text boxes, so a save that cleared the rest
        // of the array would show.
        r.PrinterFont = "Courier New";
        r.AutoComplete = 1;
        r.ReminderText[13] = "non usata";
        // The put needs hParam, so it sits between opening and closing the archive. Closing it
        // leaves no handle of the fixture's own open while the window under test does its work.
        core::OpenParamArchive();
        ASSERT_EQ(core::ArchivePut(s.hParam, "1", r, isam::kPutWrite), 0);
        core::CloseParamArchive();
    }
    void TearDown() override {
        // The windows go first and their pending events are handled before the preview is
        // unloaded, so that no open form is left when the preview goes. The base fixture is taken
        // down last, because it was set up first.
        shell::CloseAllForms();
        QApplication::processEvents();
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        ScheduleWindowFixture::TearDown();
    }

    void SetAddress(const char *code, const char *line2, const char *street, const char *postcode, const char *city,
                    const char *province) {
        // The account is read whole and rewritten, so fields other than the address, such as the
        // name, keep their values. The code must already exist, or the read fails the test.
        auto &s = core::State();
        core::AccountRecord record;
        ASSERT_EQ(core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, code, record), 0);
        record.NameLine2 = line2;
        record.Address = street;
        record.PostCode = postcode;
        record.City = city;
        record.Province = province;
        ASSERT_EQ(core::ArchivePut(s.hChartOfAccounts, code, record, isam::kPutRewrite), 0);
    }

    ReminderWindow *Open() {
        // Activated fails the test and returns null when the form is not a ReminderWindow, which
        // is why callers check the pointer before using it. It also waits for the window to be
        // active, as the focus checks below need.
        shell::DispatchMenuKey("g5");
        return Activated<ReminderWindow>(shell::OpenForm("SOLL"));
    }
    static std::string Key(int n) {
        // Zero padding to eight digits makes the text order of the keys follow their numbers: 2
        // gives "00000002" and 10 gives "00000010".
        char key[16];
        std::snprintf(key, sizeof key, "%08d", n);
        return key;
    }
    // Types over a date box.
    static void TypeDate(shell::DateBox *box, const QString &date) {
        // Selecting the whole text first makes the typed digits replace the old date instead of
        // mixing with it. Only digits are typed, as "15032024"; the box puts them between its
        // slashes.
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, date);
    }
    // The single letter to `customer` with the limit date, "OK" clicked; the lines of its one document.
    static void Run(ReminderWindow *form, const QString &customer, const QString &limit) {
        // The name is set directly, while the date is typed, so "OK" is clicked with the date box
        // still focused and the click also passes through the check made on leaving that box.
        form->text1->setText(customer);
        TypeDate(form->text2, limit);
        QTest::mouseClick(form->command1, Qt::LeftButton);
    }
    static Lines Letter() {
        // Pages are joined in order, so a long letter reads as one list and page breaks do not
        // show. With nothing recorded the result is empty.
        Lines all;
        for (const auto &page : shell::PrintPreviewControl().Text().pages) all.insert(all.end(), page.begin(), page.end());
        return all;
    }
    static std::string Rule() {
        // The rule is thirteen blanks and fifty macrons. In UTF-8 a macron takes two bytes, so the
        // string is 113 bytes long though it shows 63 characters.
        std::string rule = std::string(13, ' ');
        for (int i = 0; i < 50; ++i) rule += "\u00AF";
        return rule;
    }
    // The reminder lines and skip count as stored in param.
    static core::ParamRecord StoredParameters() {
        // Read from the archive and not from State().ParamRec, so a test sees what was really
        // saved and not just what the program holds in memory.
        auto &s = core::State();
        core::ParamRecord stored;
        core::OpenParamArchive();
        core::ArchiveGet(s.hParam, 0, isam::kReadKey, "1", stored);
        core::CloseParamArchive();
        return stored;
    }
};

TEST_F(ReminderTest, TheSingleLetterListsTheOpenDuesUpToTheDateWithTheirTotal) {
    // The arguments are invoice number, invoice date, account, amount, due date and, for a paid
    // due, the payment date. With the limit at 15/03/2024 only the first two dues pass, and 1000 +
    // 234.5 gives the total of 1.234,50.
    PutCustomerDue(Key(1), CustomerDueOf("00012", "20240110", kRossiCode, 1000, "20240210"));
    PutCustomerDue(Key(2), CustomerDueOf("00015", "20240115", kRossiCode, 234.5, "20240215"));
    PutCustomerDue(Key(3), CustomerDueOf("00016", "20240115", kRossiCode, 99, "20240215", "20240301"));  // paid
    PutCustomerDue(Key(4), CustomerDueOf("00017", "20240115", kRossiCode, 77, "20240316"));  // after the limit
    PutCustomerDue(Key(5), CustomerDueOf("00018", "20240115", kVerdiCode, 55, "20240215"));  // another customer
    auto *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Stampa lettera di sollecito pagamenti");
    // The letter date is proposed from TodayDate, which SetUp fixed before the window was opened.
    EXPECT_EQ(form->text3->dateText(), "20/03/2024");
    form->Testo[0]->setText("Gentile cliente,");
    // One line to skip accounts for the single empty line at the head of the expected letter.
    form->text4->setText("1");
    Run(form, "Rossi Mario", "15032024");

    const std::string address(50, ' ');
    // Rossi's second name line is empty and prints no line at all: the street follows the name
    // directly.
    Lines expected{"", "          20/03/2024", address + "Spett.", address + "Rossi Mario", address + "Via Roma 1",
                   address + "20100 Milano  MI", "", "", "", "", "          Gentile cliente,"};
    // The eleven text boxes left empty still print a line each, made of the ten blanks of the
    // indent. They are not dropped, so the dues start at the same height however many texts are
    // filled in.
    expected.insert(expected.end(), 11, std::string(10, ' '));
    expected.insert(expected.end(), 3, "");
    expected.push_back(Rule());
    expected.push_back("               N.Fatt.  Data             Importo   Scadenza");
    expected.push_back("                  12   10/01/2024       1.000,00   10/02/2024");
    expected.push_back("                  15   15/01/2024         234,50   15/02/2024");
    expected.push_back(Rule());
    expected.push_back("             Totale: 1.234,50");
    EXPECT_EQ(Letter(), expected);
    // The count adds up as 11 lines down to the first text, 11 blank texts, 3 empty lines and 6
    // lines from rule to total.
    EXPECT_EQ(Letter().size(), 31u);
    EXPECT_TRUE(messages.messages().empty());
}

// The due on the limit date is taken; a credit note lowers the total; one due prints no total; an
// amount too wide for its column is printed whole; an empty letter date prints no date line.
TEST_F(ReminderTest, TheDuesTakenAndTheLinesOfTheLetterFollowTheDuesAndTheDate) {
    // The amounts and dueLines of a case run in parallel, one line for one due. The last line
    // tells whether a total was printed: with a single due the letter ends on the rule.
    struct Case {
        const char *customer;
        std::vector<double> amounts;
        std::vector<std::string> dueLines;
        std::string lastLine;
    };
    const std::string rule = Rule();
    const std::vector<Case> cases{
        {"Cliente Uno", {100}, {"                   1   10/01/2024         100,00   15/03/2024"}, rule},
        {"Cliente Due", {100, -30},
         {"                   1   10/01/2024         100,00   15/03/2024",
          "                   2   10/01/2024         -30,00   15/03/2024"},
         "             Totale: 70,00"},
        {"Cliente Tre", {123456789}, {"                   1   10/01/2024 123.456.789,00   15/03/2024"}, rule},
    };
    // Codes run from 00090 to 00092, and the key is not reset between cases. Dues of earlier
    // customers therefore stay in the archive, and each letter must pick out its own.
    int code = 90, key = 0;
    for (const Case &c : cases) {
        const std::string customerCode = "000" + std::to_string(code++);
        AddAccount(customerCode, c.customer, "c");
        for (std::size_t i = 0; i < c.amounts.size(); ++i) {
            const std::string number = "0000" + std::to_string(i + 1);
            PutCustomerDue(Key(++key), CustomerDueOf(number.c_str(), "20240110", customerCode.c_str(), c.amounts[i],
                                                     "20240315"));
        }
        auto *form = Open();
        ASSERT_TRUE(form);
        // The bare mask stands for no date. It replaces the date of today that the window
        // proposes.
        form->text3->setDateText("__/__/____");
        Run(form, c.customer, "15032024");
        const Lines letter = Letter();
        ASSERT_GT(letter.size(), 3u);
        EXPECT_EQ(letter[0], std::string(50, ' ') + "Spett.");  // no skip lines, no date line
        // The heading is searched for, so the check does not depend on how many lines the address
        // and texts take. The assertion must come before the iterator is moved past it.
        const auto heading = std::find(letter.begin(), letter.end(),
                                       "               N.Fatt.  Data             Importo   Scadenza");
        ASSERT_NE(heading, letter.end());
        EXPECT_EQ(Lines(heading + 1, heading + 1 + static_cast<long>(c.dueLines.size())), c.dueLines);
        EXPECT_EQ(letter.back(), c.lastLine);
        // The window is closed and its events handled so that the next case opens a fresh one,
        // with today's date proposed again.
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

TEST_F(ReminderTest, ALetterListsTwoHundredDuesAndTotalsThemAll) {
    for (int i = 1; i <= 205; ++i) {
        // The due dates cycle through sixty days, from 1 January to 29 February 2024, so all 205
        // fall before the limit of 15 March.
        const std::string day = QDate(2024, 1, 1).addDays(i % 60).toString("yyyyMMdd").toStdString();
        PutCustomerDue(Key(i), CustomerDueOf("00001", "20240101", kRossiCode, 10, day.c_str()));
    }
    auto *form = Open();
    ASSERT_TRUE(form);
    Run(form, "Rossi Mario", "15032024");
    const Lines letter = Letter();
    // The total covers all the dues, 205 × 10 = 2.050,00, although just 200 of them are listed.
    // The number and invoice date are the same throughout, so the lines can be counted by their
    // common beginning.
    EXPECT_EQ(letter.back(), "             Totale: 2.050,00");
    EXPECT_EQ(std::count_if(letter.begin(), letter.end(),
                            [](const std::string &l) { return l.rfind("                   1   01/01/2024", 0) == 0; }),
              200);
}

TEST_F(ReminderTest, ACustomerWithoutDuesStillGetsTheLetterWithTheHeading) {
    auto *form = Open();
    ASSERT_TRUE(form);
    Run(form, "Verdi Anna", "15032024");
    const Lines letter = Letter();
    // Checked first because size() is unsigned: taking 2 from a shorter letter would wrap round to
    // a huge index.
    ASSERT_GE(letter.size(), 2u);
    // The heading directly followed by the closing rule proves that neither a due nor a total was
    // printed.
    EXPECT_EQ(letter[letter.size() - 2], "               N.Fatt.  Data             Importo   Scadenza");
    EXPECT_EQ(letter.back(), Rule());
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ReminderTest, TheGeneralModeTellsWhenNoOneOwes) {
    PutCustomerDue(Key(1), CustomerDueOf("00012", "20240110", kRossiCode, 1000, "20240410"));  // not yet due
    auto *form = Open();
    ASSERT_TRUE(form);
    // The click lands six pixels from the left edge, on the round mark. The middle of a wide
    // option can lie past its text, where Qt does not count the click.
    QTest::mouseClick(form->Option2, Qt::LeftButton, {}, QPoint(6, form->Option2->height() / 2));
    EXPECT_FALSE(form->text1->isEnabled());
    TypeDate(form->text2, "15032024");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Non ci sono scadenze.", 64, "Pivra"}}));
    // The message takes the place of the letter: no page may be recorded. The single letter
    // differs here, as it is printed even without dues.
    EXPECT_EQ(shell::PrintPreviewControl().PageCount(), 0);
}

TEST_F(ReminderTest, TheGeneralModePreviewsOneLetterPerCustomerInNameOrder) {
    core::State().ParamRec.AutoComplete = 0;
    AddAccount("00090", "Alfa Spa", "c");
    AddAccount("00091", "Zeta Srl", "c");
    // The dues are stored as Zeta, Rossi, Alfa, and by account code they would run Rossi, Alfa,
    // Zeta. Neither order matches the expected one, so only sorting by name can pass.
    PutCustomerDue(Key(1), CustomerDueOf("00001", "20240110", "00091", 10, "20240201"));
    PutCustomerDue(Key(2), CustomerDueOf("00002", "20240110", kRossiCode, 20, "20240201"));
    PutCustomerDue(Key(3), CustomerDueOf("00003", "20240110", "00090", 30, "20240201"));
    auto *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->Option2, Qt::LeftButton, {}, QPoint(6, form->Option2->height() / 2));
    form->Check1->setChecked(true);
    TypeDate(form->text2, "15032024");
    std::vector<std::string> previewed;
    QTimer closer;
    // The previews are modal, so the click on "OK" does not return until they are closed. The
    // timer fires inside their event loop and does the user's part; a tick that finds no preview
    // just waits for the next.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        auto *preview = dialog ? dialog->findChild<shell::ANTEP *>() : nullptr;
        if (!preview) return;
        previewed.push_back(preview->VSPrinter()->Text().pages.at(0).at(2).substr(50));
        QTest::mouseClick(preview->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    });
    // Started before the click on "OK", since nothing after that click runs while a preview is
    // open.
    closer.start(0);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    closer.stop();
    EXPECT_EQ(previewed, (std::vector<std::string>{"Alfa Spa", "Rossi Mario", "Zeta Srl"}));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ReminderTest, OkKeepsTheTextsInTheParametersAndAnnullaDoesNot) {
    auto &s = core::State();
    const core::ParamRecord before = StoredParameters();
    auto *form = Open();
    ASSERT_TRUE(form);
    // The boxes count from 0 and the stored texts from 1: Testo[0] goes to ReminderText[1] and
    // Testo[11] to ReminderText[12].
    for (int i = 0; i < 12; ++i) form->Testo[i]->setText(QStringLiteral("Riga %1").arg(i + 1));
    form->text4->setText("7");
    Run(form, "Rossi Mario", "15032024");
    core::ParamRecord stored = StoredParameters();
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(stored.ReminderText[i], "Riga " + std::to_string(i));
    // Slots 13 to 20 have no box in the window and must come through the save unchanged, among
    // them the "non usata" of SetUp.
    for (int i = 13; i <= 20; ++i) EXPECT_EQ(stored.ReminderText[i], before.ReminderText[i]);
    EXPECT_EQ(stored.ReminderSkipLines, 7);
    EXPECT_EQ(stored.PrinterFont, before.PrinterFont);
    EXPECT_EQ(stored.AutoComplete, before.AutoComplete);
    // "OK" must bring the record in memory up to date as well as the one in the archive.
    EXPECT_EQ(s.ParamRec.ReminderText[1], "Riga 1");
    shell::CloseAllForms();
    QApplication::processEvents();

    // Opened again, the window shows them; "&Annulla" keeps them.
    form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Testo[11]->text(), "Riga 12");
    EXPECT_EQ(form->text4->text(), "7");
    form->Testo[0]->setText("Cambiata");
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(StoredParameters().ReminderText[1], "Riga 1");
}

TEST_F(ReminderTest, BadInputIsRefused) {
    PutCustomerDue(Key(1), CustomerDueOf("00012", "20240110", kRossiCode, 1000, "20240210"));
    const core::ParamRecord before = StoredParameters();
    auto *form = Open();
    ASSERT_TRUE(form);
    form->Testo[0]->setText("Non salvata");
    // An empty name and a supplier's name are both refused with one beep. The counter is made anew
    // in each round, so each name is counted from zero.
    for (const QString &name : {QString(), QString::fromUtf8(kBianchi)}) {
        testsupport::BeepCounter beeps;
        Run(form, name, "15032024");
        EXPECT_EQ(beeps.count(), 1) << name.toStdString();
        EXPECT_EQ(shell::PrintPreviewControl().PageCount(), 0);
        // A refused "OK" must not save the texts either, so the check of the name has to come
        // before the parameters are written.
        EXPECT_EQ(StoredParameters().ReminderText[1], before.ReminderText[1]);
    }

    // A supplier's name is refused when the field is left.
    {
        testsupport::BeepCounter beeps;
        form->text1->setFocus(Qt::TabFocusReason);
        form->text1->setText(kBianchi);
        QTest::keyClick(form->text1, Qt::Key_Tab);
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_EQ(QApplication::focusWidget(), form->text1);
        // The name is emptied so that focus can move on. With the supplier's name still there,
        // leaving the field would beep and bring the focus back, upsetting the checks on the
        // dates.
        form->text1->clear();
    }

    // A bad date is told when either date box is left; an emptied letter date is no date.
    for (shell::DateBox *box : {form->text2, form->text3}) {
        // Messages pile up through the test, so each check counts from the number told so far.
        const std::size_t told = messages.messages().size();
        TypeDate(box, "31022024");
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_EQ(messages.messages().size(), told + 1);
        EXPECT_EQ(messages.messages().back().text, "La data inserita non è valida");
        EXPECT_EQ(QApplication::focusWidget(), box);
        // A good date is put back before the box is left again; otherwise the next change of focus
        // would tell the bad one a second time and spoil the count.
        box->setDateText("20/03/2024");
    }
    form->text3->setDateText("__/__/____");
    form->text3->setFocus(Qt::TabFocusReason);
    const std::size_t told = messages.messages().size();
    QTest::keyClick(form->text3, Qt::Key_Tab);
    EXPECT_EQ(messages.messages().size(), told);
    EXPECT_NE(QApplication::focusWidget(), form->text3);

    // Lines to skip past two digits are kept as typed and refused when the box is left, the box keeping
    // them as typed, for correction; two digits are taken.
    form->text4->setFocus(Qt::TabFocusReason);
    // Kept to show, further down, that "123" really came from the typing and was not already in
    // the box.
    const QString held = form->text4->text();
    form->text4->selectAll();
    QTest::keyClicks(form->text4, "123");
    EXPECT_EQ(form->text4->text(), "123");
    const std::size_t toldBefore = messages.messages().size();
    QTest::keyClick(form->text4, Qt::Key_Tab);
    ASSERT_EQ(messages.messages().size(), toldBefore + 1);
    EXPECT_EQ(messages.messages().back().text, "Il valore deve essere compreso tra 0 e 99");
    EXPECT_EQ(QApplication::focusWidget(), form->text4);
    EXPECT_EQ(form->text4->text(), "123");
    EXPECT_NE(held, "123");
    form->text4->selectAll();
    QTest::keyClicks(form->text4, "12");
    QTest::keyClick(form->text4, Qt::Key_Tab);
    EXPECT_EQ(messages.messages().size(), toldBefore + 1);
    EXPECT_NE(QApplication::focusWidget(), form->text4);
    EXPECT_EQ(form->text4->text(), "12");
}

// "OK" clicked straight from a date refused when its box was left: told once, nothing printed or kept.
TEST_F(ReminderTest, OkStraightFromARefusedDatePrintsAndKeepsNothing) {
    PutCustomerDue(Key(1), CustomerDueOf("00012", "20240110", kRossiCode, 1000, "20240210"));
    const core::ParamRecord before = StoredParameters();
    auto *form = Open();
    ASSERT_TRUE(form);
    form->Testo[0]->setText("Non salvata");
    // With no lines to skip the date is the first line of the letter, which the last check relies
    // on.
    form->text4->setText("0");
    form->text1->setText("Rossi Mario");
    for (shell::DateBox *box : {form->text3, form->text2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Cleared in each round, so the comparison below proves that the date is told exactly
        // once: by leaving the box, and not again by "OK".
        messages.clear();
        TypeDate(box, "45132024");
        QTest::mouseClick(form->command1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(shell::PrintPreviewControl().PageCount(), 0);
        EXPECT_EQ(StoredParameters().ReminderText[1], before.ReminderText[1]);
        // Each box gets a valid date before the next round. For text2 this is also the limit of
        // the final letter, 20/03/2024, late enough to take the due of 10/02/2024.
        TypeDate(box, "20032024");
    }
    // Once the date is mended the letter prints.
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(Letter().at(0), "          20/03/2024");
    EXPECT_EQ(StoredParameters().ReminderText[1], "Non salvata");
}

}  // namespace
