// The print of the payment schedule, driven as the user drives it: the choices of "Stampa scadenzario",
// the checks of its range, and the lists and party cards it prints, read back from their recorded pages.
#include "../../shell/lookup_driver.h"
#include "paper_fit.h"
#include "print_settings.h"
#include "schedule/forms/scheduleprintwindow.h"
#include "schedule/payment.h"
#include "schedule_window_fixture.h"

#include "core/archives.h"
#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/menu.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>

namespace {

using schedule::SchedulePrintWindow;
using testsupport::Message;
using Lines = std::vector<std::string>;

// Shared ground for the tests below. A test stores dues through the base fixture, opens the dialog
// with Open(), sets its options, and Print() types the range and clicks "OK". Pages() then reads
// back the text recorded by the print preview, one vector of lines per page. The preview is
// reached through shell functions and not through the form, so its pages outlive the dialog.
// TearDown must drop them, or a test that expects no pages would see those of the test before.
class SchedulePrintTest : public testsupport::ScheduleWindowFixture {
protected:
    // The base fixture comes first and the values are set on the shared state after it. The
    // expected texts below rest on them: the date and the company name stand in the page headings,
    // and a first date left empty becomes 15/03/2024.
    void SetUp() override {
        ScheduleWindowFixture::SetUp();
        auto &s = core::State();
        s.TodayDate = "15/03/2024";
        s.CompanyRec.Name = "Ditta Prova Srl";
        testsupport::UseTestPrintSettings();
    }
    // The forms are closed and their pending events run while the base fixture is still up. The
    // preview and the printer switch are process-wide, so they are put back whatever the test did
    // with them, and the base is torn down last.
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        ScheduleWindowFixture::TearDown();
    }

    // Goes through the menu key, so the test also covers the way from the menu to the form
    // registered as "STSCAD". The result may be null, which is why each caller asserts it before
    // touching a control.
    SchedulePrintWindow *Open() {
        shell::DispatchMenuKey("f4");
        return Activated<SchedulePrintWindow>(shell::OpenForm("STSCAD"));
    }
    // Types day and month (or the whole date) over the year mask of a date box.
    static void TypeDate(QWidget *box, const QString &typed) {
        Enter(box);
        Type(typed);
    }
    // The range typed into both boxes, then "OK".
    static void Print(SchedulePrintWindow *form, const QString &from, const QString &to) {
        // The order matters: entering the second box leaves the first, and the first date is
        // checked when it is left. The click on "OK" then comes from the second box, as it would
        // for a user who fills in the dialog from top to bottom.
        TypeDate(form->text1, from);
        TypeDate(form->text2, to);
        QTest::mouseClick(form->command1, Qt::LeftButton);
    }
    static std::vector<Lines> Pages() { return shell::PrintPreviewControl().Text().pages; }
    // Builds the line that frames the head and closes the dues. The macron takes more than one
    // byte in UTF-8, so `width` counts characters and the string's size() is larger; compare whole
    // strings, or convert to QString before measuring.
    static std::string Rule(int width) {
        std::string rule;
        for (int i = 0; i < width; ++i) rule += "\u00AF";
        return rule;
    }
    // The five lines that open a page. The first due is therefore at index 5 of a page, and the
    // column titles are at index 4; several tests index the pages by these positions.
    static Lines Head(int width, const std::string &heading, const std::string &columns) {
        return {Rule(width), heading, "Ditta Prova Srl", Rule(width), columns};
    }
    // Pads with zeros to eight digits, so that keys sort as text in the order of their numbers:
    // 00000009 comes before 00000010. Sixteen bytes hold any 32-bit int with its sign and the
    // terminator.
    static std::string Key(int n) {
        char key[16];
        std::snprintf(key, sizeof key, "%08d", n);
        return key;
    }
    // Open dues `first` to `last` of Rossi, the n-th due on the n-th day after 01/01/2024, 10,00 each.
    void PutDailyDues(int last, int first = 1) {
        // Due 1 falls on 02/01/2024 and due 61 on 02/03/2024. Up to 365 the dues stay inside the
        // range 0101 to 3112 that the tests print, so a total is simply 10,00 times the number of
        // dues.
        for (int i = first; i <= last; ++i) {
            const std::string day = QDate(2024, 1, 1).addDays(i).toString("yyyyMMdd").toStdString();
            PutCustomerDue(Key(i), CustomerDueOf("00001", "20240101", kRossiCode, 10, day.c_str()));
        }
    }

    // Holds for the first page only, since the page number is part of the text. Tests that look at
    // later pages spell out their own heading.
    static inline const std::string kCustomerHeading =
        "Data: 15/03/2024               SCADENZARIO CLIENTI                          Pag.  1";
    static inline const std::string kCustomerColumns =
        " N. e data fatt.   Cliente                               Importo  Scadenza   Data pag.  Tipo";
    // The titles of a customer's card, which has a debit and a credit column in place of the name
    // and the single amount of the list. The supplier's card has wider number columns and its own
    // titles.
    static inline const std::string kCardColumns =
        "N. e data fatt.             Dare         Avere  Scadenza    Data pag.    Tipo";
};

TEST_F(SchedulePrintTest, TheCustomerListPrintsEveryDueOfTheRangeWithItsHeadAndTotal) {
    // Rossi's due is stored first but expected second: Verdi's has the earlier dates, so the list
    // does not follow the keys. The numbers lose their leading zeros in print, 00012 becoming 12.
    PutCustomerDue(Key(1), CustomerDueOf("00012", "20240110", kRossiCode, 1220, "20240305", "", "rb"));
    PutCustomerDue(Key(2), CustomerDueOf("00013", "20240105", kVerdiCode, 500, "20240205", "20240210", "rd"));
    PutCustomerDue(Key(3), CustomerDueOf("00014", "20240105", kVerdiCode, 80, "20250105"));  // after the range
    auto *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Stampa scadenzario");
    Print(form, "0101", "3112");

    // The third due, of 2025, must be missing from both the lines and the total: 500,00 + 1.220,00
    // = 1.720,00.
    Lines expected = Head(92, kCustomerHeading, kCustomerColumns);
    expected.push_back("13     05/01/2024  Verdi Anna                             500,00  05/02/2024 10/02/2024   rd");
    expected.push_back("12     10/01/2024  Rossi Mario                          1.220,00  05/03/2024              rb");
    expected.push_back(Rule(92));
    expected.push_back("Totale importo: 1.720,00");
    EXPECT_EQ(Pages(), std::vector<Lines>{expected});
    // Checks the expectation itself: index 5 is the first due after the head, and its payment date
    // starts at offset 77, counted from zero.
    EXPECT_EQ(expected[5].substr(77, 10), "10/02/2024");  // columns 78 to 87
    EXPECT_TRUE(messages.messages().empty());

    // The dialog stays open with its choices, ready for the next print.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->text1->dateText(), "01/01/2024");
}

TEST_F(SchedulePrintTest, TheSupplierListCutsALongNumberAndNeverAnAmount) {
    // Forty digits are far more than the number column holds. Only the first 16 are expected in
    // print, while the amount beside them keeps each of its digits and separators.
    const std::string number(40, '7');
    PutSupplierDue(Key(1), SupplierDueOf(number.c_str(), "20240301", kBianchiCode, 1234567890.12, "20240430"));
    auto *form = Open();
    ASSERT_TRUE(form);
    Click(form->Option3);
    Print(form, "0101", "3112");

    const std::string rule = Rule(101);
    Lines expected{
        rule,
        "Data: 15/03/2024          SCADENZARIO FORNITORI                                        Pag.  1",
        "Ditta Prova Srl",
        rule,
        "N. fatt.         Data fatt.  Fornitore                             Importo  Scadenza   Data pag.  Tipo",
        std::string(16, '7') + " 01/03/2024  Bianchi Srl                     1.234.567.890,12  30/04/2024" +
            std::string(13, ' ') + "rd",
        rule,
        "Totale importo: 1.234.567.890,12"};
    EXPECT_EQ(Pages(), std::vector<Lines>{expected});
}

TEST_F(SchedulePrintTest, TheListBreaksItsPagesByTheLinesPerPage) {
    struct Case {
        int dues;
        std::vector<std::size_t> pageSizes;
    };
    // With 8 lines a page holds its head, 4 dues and the closing rule; the total follows the last due,
    // under a fresh head when that due filled its page.
    core::State().PrintLinesPerPage = 8;
    int put = 0;
    // Eight dues fill two pages exactly, so the third has only the head, the rule and the total: 5
    // + 1 + 1 = 7 lines. The ninth due goes on that third page and makes it 8.
    for (const Case &c : {Case{8, {10, 10, 7}}, Case{9, {10, 10, 8}}}) {
        SCOPED_TRACE(c.dues);
        // The second pass adds only due 9, because the eight of the first pass are still in the
        // archive; `put` remembers the last number stored.
        PutDailyDues(c.dues, put + 1);
        put = c.dues;
        auto *form = Open();
        ASSERT_TRUE(form);
        Print(form, "0101", "3112");
        const auto pages = Pages();
        std::vector<std::size_t> sizes;
        for (const Lines &page : pages) sizes.push_back(page.size());
        EXPECT_EQ(sizes, c.pageSizes);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[1][1], "Data: 15/03/2024               SCADENZARIO CLIENTI                          Pag.  2");
        EXPECT_EQ(pages[2][1], "Data: 15/03/2024               SCADENZARIO CLIENTI                          Pag.  3");
        EXPECT_EQ(pages[0][9], Rule(92));
        EXPECT_EQ(pages[2].back(), c.dues == 9 ? "Totale importo: 90,00" : "Totale importo: 80,00");
        // Closing the dialog and running its events lets the next pass start from a newly opened
        // form with its initial choices.
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

TEST_F(SchedulePrintTest, AFullPageOfSixtySevenLinesFitsAPrintedPageAtTheDefaults) {
    // 61 dues with the five head lines and the rule are the 67 lines of one full page. As the last
    // due fills it, the total moves to a second page.
    PutDailyDues(61);
    auto *form = Open();
    ASSERT_TRUE(form);
    Print(form, "0101", "3112");
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 67u);
    EXPECT_EQ(pages[1].size(), 7u);  // the fresh head, the rule and the total
    EXPECT_EQ(shell::PrintPreviewControl().Document().pageCount(), 2);
    // The 67 lines fit between the margins: only the widest line, wider than the 190 mm between the
    // margins, paints the list smaller.
    qsizetype widest = 0;
    // Measured as QString, because the rule's macrons would count more than once in bytes. Blanks
    // at the ends are left out, as they need no paper.
    for (const auto &line : pages[0]) widest = std::max(widest, QString::fromStdString(line).trimmed().size());
    // A character is taken as 6 points wide, and 25.4 / 72 turns points into millimetres. The
    // widest line has 92 characters: 92 * 6 = 552 points, or 194.73 mm, so the expected scale is
    // 190 / 194.73, about 0.976.
    EXPECT_NEAR(shell::PrintPreviewControl().Document().scale, 190 / (widest * 6 * 25.4 / 72), 1e-3);
}

TEST_F(SchedulePrintTest, TheStatusOptionsFilterByThePaymentDate) {
    PutCustomerDue(Key(1), CustomerDueOf("00001", "20240101", kRossiCode, 100, "20240201"));
    PutCustomerDue(Key(2), CustomerDueOf("00002", "20240101", kRossiCode, 200, "20240202", "20240210"));
    auto *form = Open();
    ASSERT_TRUE(form);
    struct Case {
        QRadioButton *option;
        const char *total;
    };
    // Option4 keeps the due without a payment date, Option5 the one that has it, and Option2 takes
    // both. The amounts differ, so the total alone tells which dues were printed.
    for (const Case &c : {Case{form->Option4, "Totale importo: 100,00"}, Case{form->Option5, "Totale importo: 200,00"},
                          Case{form->Option2, "Totale importo: 300,00"}}) {
        Click(c.option);
        Print(form, "0101", "3112");
        const auto pages = Pages();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].back(), c.total);
    }
}

TEST_F(SchedulePrintTest, TheRangeIncludesBothEndsAndAnEmptyRangePrintsAZeroTotal) {
    // The amounts double from due to due, so each total can come from one set of dues only: 700,00
    // is 100 + 200 + 400, and 1.500,00 is all four.
    PutCustomerDue(Key(1), CustomerDueOf("00001", "20240101", kRossiCode, 100, "20240301"));
    PutCustomerDue(Key(2), CustomerDueOf("00002", "20240101", kRossiCode, 200, "20240302"));
    PutCustomerDue(Key(3), CustomerDueOf("00003", "20240101", kRossiCode, 400, "20240303"));
    PutCustomerDue(Key(4), CustomerDueOf("00004", "20230101", kRossiCode, 800, "20230601"));
    auto *form = Open();
    ASSERT_TRUE(form);
    struct Case {
        const char *from, *to, *total;
    };
    for (const Case &c : {Case{"0203", "0203", "Totale importo: 200,00"},
                          Case{"0103", "0303", "Totale importo: 700,00"}, Case{"0403", "3112", "Totale importo: 0,00"},
                          // A range from 1985 reads 1985, and takes the due of 2023.
                          Case{"01011985", "3112", "Totale importo: 1.500,00"}}) {
        SCOPED_TRACE(c.from);
        Print(form, c.from, c.to);
        const auto pages = Pages();
        // One page after each round also shows that a new print replaces the recorded pages of the
        // one before and does not add to them.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].back(), c.total);
    }
    // Printed again to compare the whole page: a range without dues still gives the head, the rule
    // and a zero total, with no message.
    Print(form, "0403", "3112");
    Lines expected = Head(92, kCustomerHeading, kCustomerColumns);
    expected.push_back(Rule(92));
    expected.push_back("Totale importo: 0,00");
    EXPECT_EQ(Pages(), std::vector<Lines>{expected});
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SchedulePrintTest, ABadRangeIsToldAndPrintsNothing) {
    auto *form = Open();
    ASSERT_TRUE(form);
    // The last date before the first.
    Print(form, "0203", "0103");
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"La data finale è minore della data iniziale", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text2);
    EXPECT_TRUE(Pages().empty());

    // The last date left as its mask.
    messages.clear();
    TypeDate(form->text1, "0103");
    Enter(form->text2);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    EXPECT_EQ(Focused(), form->text2);
    EXPECT_TRUE(Pages().empty());

    // "OK" clicked straight from a first date that is no date: told once, when it is left; no document.
    messages.clear();
    // 32 is no day of any month, so the click that takes the focus away already triggers the
    // check. The focus returns to the first date, and "OK" must not add a second message of its
    // own.
    TypeDate(form->text1, "3202");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_TRUE(Pages().empty());

    // The first date left untouched takes today's.
    Enter(form->text1);
    Tab();
    EXPECT_EQ(form->text1->dateText(), "15/03/2024");
}

TEST_F(SchedulePrintTest, TheOptionsKeepTheChoicesConsistent) {
    auto *form = Open();
    ASSERT_TRUE(form);
    // The initial choices are customers, the whole list and dues of either status, with the cursor
    // in the first date.
    EXPECT_TRUE(form->Option1->isChecked() && form->Option6->isChecked() && form->Option2->isChecked());
    EXPECT_EQ(Focused(), form->text1);

    // A party's card shows paid and open dues together, so choosing it puts the status back to
    // Option2 and disables the other two. The name already typed is kept, since the side has not
    // changed.
    Click(form->Option5);
    form->text10->setText("Rossi Mario");
    Click(form->Option7);
    EXPECT_TRUE(form->Option2->isChecked());
    EXPECT_FALSE(form->Option4->isEnabled());
    EXPECT_FALSE(form->Option5->isEnabled());
    EXPECT_EQ(form->text10->text(), "Rossi Mario");

    // Changing side renames the single-party option and empties the name, because a customer's
    // name means nothing among the suppliers. The way back to Option1 does the same.
    Click(form->Option3);
    EXPECT_EQ(form->Option7->text(), "Singolo fornitore");
    EXPECT_TRUE(form->text10->text().isEmpty());
    form->text10->setText("Bianchi Srl");
    Click(form->Option1);
    EXPECT_EQ(form->Option7->text(), "Singolo cliente");
    EXPECT_TRUE(form->text10->text().isEmpty());

    form->text10->setText("Rossi Mario");
    // Returning to the whole list enables the status options again and empties the party, which
    // the list does not use.
    Click(form->Option6);
    EXPECT_TRUE(form->Option4->isEnabled());
    EXPECT_TRUE(form->Option5->isEnabled());
    EXPECT_TRUE(form->text10->text().isEmpty());
}

TEST_F(SchedulePrintTest, ThePartyFieldCompletesAndLooksUpTheNamesOfTheChosenSide) {
    // Completion depends on this parameter, so the test switches it on before the form is opened.
    core::State().ParamRec.AutoComplete = 1;
    auto *form = Open();
    ASSERT_TRUE(form);
    Click(form->Option7);
    Enter(form->text10);
    Type("ros");
    EXPECT_EQ(form->text10->text(), "Rossi Mario");

    // The same three letters must now find a supplier. The change of side has emptied the field,
    // so typing starts from nothing, and the match ignores case: "ros" gives "ROSSINI SPA".
    Click(form->Option3);
    Enter(form->text10);
    Type("ros");
    EXPECT_EQ(form->text10->text(), "ROSSINI SPA");
    // The text already in the field passes to the search window as its starting text, and the
    // field is empty while that window is open. The answer then fills in the full name.
    form->text10->setText("B");
    const auto seen = lookuptest::PressF5(form->text10, lookuptest::Answer::Enter, 0);
    EXPECT_EQ(seen.window, "ricerca3");
    EXPECT_EQ(seen.lookupText1, "B");
    EXPECT_EQ(seen.fieldWhileOpen, "");
    EXPECT_EQ(form->text10->text(), "Bianchi Srl");
}

TEST_F(SchedulePrintTest, ThePartyCardPrintsAPaidDueTwiceAndTheOpenBalance) {
    // The paid due is printed once under debit and once under credit, so it cancels out: 1.000 -
    // 1.000 + 500 leaves the 500,00 still open.
    PutCustomerDue(Key(1), CustomerDueOf("00012", "20240110", kRossiCode, 1000, "20240210", "20240215", "rd"));
    PutCustomerDue(Key(2), CustomerDueOf("00013", "20240110", kRossiCode, 500, "20240310", "", "rb"));
    PutCustomerDue(Key(3), CustomerDueOf("00014", "20240110", kVerdiCode, 700, "20240310"));  // another party
    PutCustomerDue(Key(4), CustomerDueOf("00015", "20240110", kRossiCode, 900, "20250310"));  // after the range
    auto *form = Open();
    ASSERT_TRUE(form);
    Click(form->Option7);
    form->text10->setText("Rossi Mario");
    Print(form, "0101", "3112");

    const std::string rule = Rule(87);
    Lines expected{rule,
                   "Data: 15/03/2024          CLIENTE: Rossi Mario",
                   "Ditta Prova Srl",
                   rule,
                   kCardColumns,
                   "12     10/01/2024       1.000,00                10/02/2024  15/02/2024   rd",
                   "12     10/01/2024                     1.000,00  10/02/2024  15/02/2024   rd",
                   "13     10/01/2024         500,00                10/03/2024               rb",
                   rule,
                   "Totale a debito: 500,00"};
    EXPECT_EQ(Pages(), std::vector<Lines>{expected});
}

TEST_F(SchedulePrintTest, ThePartyCardTotalsAndItsBadNames) {
    // A negative due tips the balance the other way. The total shows this by its wording, "a
    // credito", and prints 100,00 without a sign.
    PutSupplierDue(Key(1), SupplierDueOf("NC/1", "20240110", kBianchiCode, -100, "20240210"));
    auto *form = Open();
    ASSERT_TRUE(form);
    Click(form->Option3);
    Click(form->Option7);
    struct Case {
        const char *party;
        const char *total;  // nullptr: nothing is printed
    };
    // An unknown name still prints a card with a zero balance, while an empty name prints nothing
    // and gives no message.
    for (const Case &c : {Case{"Bianchi Srl", "Totale a credito: 100,00"}, Case{"Nessuno", "Totale a debito: 0,00"},
                          Case{"", nullptr}}) {
        SCOPED_TRACE(c.party);
        // Without this the empty name would find the pages of the previous case and seem to have
        // printed something.
        shell::UnloadPrintPreview();
        form->text10->setText(QString::fromUtf8(c.party));
        Print(form, "0101", "3112");
        const auto pages = Pages();
        if (!c.total) {
            EXPECT_TRUE(pages.empty());
            continue;
        }
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0][1], std::string("Data: 15/03/2024          Fornitore: ") + c.party);
        EXPECT_EQ(pages[0][4],
                  "N. fatt.         Data fatt.           Dare         Avere  Scadenza    Data pag.    Tipo");
        EXPECT_EQ(pages[0].back(), c.total);
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SchedulePrintTest, ALongCardBreaksItsPagesWithTheTitleInPlaceOfTheParty) {
    core::State().PrintLinesPerPage = 8;
    PutDailyDues(5);
    auto *form = Open();
    ASSERT_TRUE(form);
    Click(form->Option7);
    form->text10->setText("Rossi Mario");
    Print(form, "0101", "3112");
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 10u);  // head, 4 dues, the rule
    EXPECT_EQ(pages[0].back(), Rule(87));
    // Only the first page names the party; from the second on the heading is the list's title with
    // the page number.
    EXPECT_EQ(pages[1][1], "Data: 15/03/2024               SCADENZARIO CLIENTI                          Pag.  2");
    EXPECT_EQ(pages[1].size(), 8u);  // head, the fifth due, the rule, the total
    // The balance runs over the page break: five dues of 10,00, of which only the last is on this
    // page.
    EXPECT_EQ(pages[1].back(), "Totale a debito: 50,00");
}

// A month of 3,000 dues at the largest amount a due takes and a month of ten small ones: the list's total
// and the party card's balance are the exact sums to the cent.
TEST_F(SchedulePrintTest, TheTotalsAreTheExactSumsOfTheDuesToTheCent) {
    // The dues are written straight into the archive through a single handle, which avoids a
    // separate store for each of the 3,000.
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), handle), 0);
    for (int i = 0; i < 3000; ++i) {
        // i % 31 + 1 runs through the days 1 to 31, and the zero is added while i % 31 is below 9,
        // that is for days 1 to 9: i = 8 gives 20240109 and i = 9 gives 20240110.
        const std::string day = "202401" + std::string(i % 31 < 9 ? "0" : "") + std::to_string(i % 31 + 1);
        const auto due = CustomerDueOf("00001", "20240101", kRossiCode, 999999999.99, day.c_str());
        ASSERT_EQ(core::ArchivePut(handle, Key(i + 1), due, isam::kPutAddOnly), 0);
    }
    // Most of these have no exact binary form, so adding them as plain doubles can drift from the
    // 35,22 they make. They fall in February so that the huge January amounts cannot hide such a
    // difference.
    const double small[] = {0.1, 0.2, 0.3, 0.7, 1.1, 2.2, 3.3, 4.4, 5.5, 17.42};
    for (int i = 0; i < 10; ++i) {
        const auto due = CustomerDueOf("00002", "20240201", kVerdiCode, small[i], "20240215");
        // The keys start at 4001, clear of the 1 to 3000 already used, because an add-only put
        // needs a key that is not there yet.
        ASSERT_EQ(core::ArchivePut(handle, Key(4001 + i), due, isam::kPutAddOnly), 0);
    }
    core::ArchiveClose(handle);

    auto *form = Open();
    ASSERT_TRUE(form);
    struct Case {
        const char *party;  // "": the list
        const char *from, *to;
        const char *total;
    };
    // 3.000 times 999.999.999,99 is 3.000.000.000.000 less 30, hence 2.999.999.999.970,00. Each
    // month belongs to one customer, so the card must reach the same figure as the list. 2902 is a
    // valid date because 2024 is a leap year.
    for (const Case &c : {Case{"", "0101", "3101", "Totale importo: 2.999.999.999.970,00"},
                          Case{"", "0102", "2902", "Totale importo: 35,22"},
                          Case{kRossi, "0101", "3101", "Totale a debito: 2.999.999.999.970,00"},
                          Case{kVerdi, "0102", "2902", "Totale a debito: 35,22"}}) {
        SCOPED_TRACE(std::string(c.party) + c.from);
        shell::UnloadPrintPreview();
        Click(*c.party ? form->Option7 : form->Option6);
        // Set after the click, since choosing Option6 empties the field.
        form->text10->setText(QString::fromUtf8(c.party));
        Print(form, c.from, c.to);
        const auto pages = Pages();
        ASSERT_FALSE(pages.empty());
        // The January prints run over many pages, so the total is looked for on the last line of
        // the last page.
        EXPECT_EQ(pages.back().back(), c.total);
    }
    EXPECT_TRUE(messages.messages().empty());
}

// The lists and the party cards of either side printed with the installed left margin of 15 mm, their
// numbers and amounts of the widest: every page whole on the paper.
TEST_F(SchedulePrintTest, ListsAndCardsLieWholeOnThePaper) {
    core::State().PrintMarginLeft = "15mm";
    const std::string number(40, '7');
    PutCustomerDue(Key(1),
                   CustomerDueOf(number.c_str(), "20240110", kRossiCode, 1234567890.12, "20240210", "20240215", "rd"));
    // A large negative amount is added because its sign takes one more character in the amount
    // column.
    PutCustomerDue(Key(2), CustomerDueOf("00013", "20240110", kRossiCode, -987654321.98, "20240310", "", "rb"));
    PutSupplierDue(Key(3),
                   SupplierDueOf(number.c_str(), "20240301", kBianchiCode, 1234567890.12, "20240430", "20240501"));
    PutSupplierDue(Key(4), SupplierDueOf("NC/1", "20240110", kBianchiCode, -987654321.98, "20240210"));
    auto *form = Open();
    ASSERT_TRUE(form);
    struct Case {
        QRadioButton *side, *scope;
        const char *party;  // for a party's card
    };
    for (const Case &c : {Case{form->Option1, form->Option6, ""}, Case{form->Option3, form->Option6, ""},
                          Case{form->Option1, form->Option7, "Rossi Mario"},
                          Case{form->Option3, form->Option7, "Bianchi Srl"}}) {
        // The two option names joined give each case its own PDF file and mark the case in a
        // failure.
        const std::string name = c.side->objectName().toStdString() + c.scope->objectName().toStdString();
        SCOPED_TRACE(name);
        // The side comes first, then the scope, and the name last: a change of side or a return to
        // the whole list would empty a name set earlier.
        Click(c.side);
        Click(c.scope);
        form->text10->setText(QString::fromUtf8(c.party));
        Print(form, "0101", "3112");
        EXPECT_TRUE(messages.messages().empty());
        const QString pdf = QString::fromStdString(dir.file(name + ".pdf"));
        testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(), pdf);
        testsupport::ExpectFiguresApart(pdf, {"1.234.567.890,12", "-987.654.321,98"});
    }
}

}  // namespace

namespace {

// A due paid through the payment registration beside an open one, on the customer's card and on the
// supplier's: every line of the card, paid or open, has its due date, payment date and type at the
// columns of the heading's words.
TEST_F(SchedulePrintTest, ThePartyCardOfARegisteredPaymentKeepsEveryColumnInPlace) {
    // Prepares the cash archives, the counter and the account for RegisterPayment, whose result is
    // asserted below as Stored.
    core::CreateCashArchivesIfMissing();
    SetCounter("mcc", 0);
    PutBankAccount("99999", "Cassa contante");
    const struct {
        bool customers;
        const char *party;
        std::vector<std::string> lines;   // the card's lines between its heading and its rule
    } sides[] = {
        {true, kRossi,
         {"12     10/01/2024       1.000,00                10/02/2024  15/02/2024   rd",
          "12     10/01/2024                     1.000,00  10/02/2024  15/02/2024   rd",
          "13     10/01/2024         500,00                10/03/2024               rb"}},
        {false, "Bianchi Srl",
         {"A/12             10/01/2024       1.000,00                10/02/2024  15/02/2024   rd",
          "A/12             10/01/2024                     1.000,00  10/02/2024  15/02/2024   rd",
          "A/13             10/01/2024         500,00                10/03/2024               rb"}},
    };
    for (const auto &side : sides) {
        SCOPED_TRACE(side.party);
        if (side.customers) {
            // Key(1) is the due to be paid and Key(2) the one that stays open. The supplier pass
            // can use the same keys because its dues are stored apart from the customers'.
            PutCustomerDue(Key(1), CustomerDueOf("00012", "20240110", kRossiCode, 1000, "20240210"));
            PutCustomerDue(Key(2), CustomerDueOf("00013", "20240110", kRossiCode, 500, "20240310", "", "rb"));
        } else {
            PutSupplierDue(Key(1), SupplierDueOf("A/12", "20240110", kBianchiCode, 1000, "20240210"));
            PutSupplierDue(Key(2), SupplierDueOf("A/13", "20240110", kBianchiCode, 500, "20240310", "", "rb"));
        }
        schedule::Payment payment;
        payment.customers = side.customers;
        // The ticked line is taken from the loaded open dues, as the registration expects it, and
        // not built by hand. Its amount of 1000 is the whole due, so nothing of it stays open.
        for (const schedule::OpenDueLine &line :
             schedule::LoadOpenDues(side.customers, side.customers ? kRossiCode : kBianchiCode).lines)
            if (line.key == Key(1)) payment.ticked.push_back(line);
        payment.date = "15/02/2024";
        payment.amount = 1000;
        payment.description = "Pagamento";
        ASSERT_EQ(schedule::RegisterPayment(payment), schedule::PaymentOutcome::Stored);

        auto *form = Open();
        ASSERT_TRUE(form);
        Click(side.customers ? form->Option1 : form->Option3);
        Click(form->Option7);
        form->text10->setText(QString::fromUtf8(side.party));
        Print(form, "0101", "3112");
        const auto pages = Pages();
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].size(), 10u);
        // Of the ten lines the first five are the head and the last two the rule and the total,
        // leaving indexes 5 to 7. The size asserted just before keeps these iterators inside the
        // page.
        const Lines card(pages[0].begin() + 5, pages[0].begin() + 8);
        EXPECT_EQ(card, side.lines);
        const std::string &heading = pages[0][4];
        for (std::size_t i = 0; i < card.size(); ++i) {
            // Compares offsets: the due date must start where its title starts. The invoice date,
            // 10/01/2024, differs from both due dates, so find() cannot stop at it.
            EXPECT_EQ(card[i].find(i < 2 ? "10/02/2024" : "10/03/2024"), heading.find("Scadenza")) << card[i];
            // The type is the last word of the line, so it starts right after the last blank. This
            // holds only while the lines end without trailing blanks.
            EXPECT_EQ(card[i].find_last_of(' ') + 1, heading.find("Tipo")) << card[i];
        }
        // Only the two lines of the paid due carry a payment date; the third, still open, is left
        // blank there.
        EXPECT_EQ(card[0].find("15/02/2024"), heading.find("Data pag."));
        EXPECT_EQ(card[1].find("15/02/2024"), heading.find("Data pag."));
        EXPECT_TRUE(messages.messages().empty());
        // The supplier pass needs a newly opened dialog and an empty preview, so nothing of the
        // customer's card can be read as its result.
        shell::CloseAllForms();
        shell::UnloadPrintPreview();
    }
}

}  // namespace
