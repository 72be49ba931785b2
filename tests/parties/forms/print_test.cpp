// The parametric print of customers and suppliers, read back line by line from the print control: the
// width of the ticked columns, the page head, the party lines of the window's kind in name order and
// the page breaks.
#include "platform/print.h"
#include "print_settings.h"
#include "core/counters.h"
#include "party_fixture.h"
#include "shell/antep.h"

#include <QCheckBox>
#include <QLabel>

namespace {

using Lines = std::vector<std::string>;
using parties::PrintWindow;
using partytest::Message;

// Builds the overline rule one character at a time. U+00AF takes two bytes in UTF-8, so Rule(88)
// holds 176 bytes and its size() cannot be compared with a page width.
std::string Rule(std::size_t width) {
    std::string rule;
    for (std::size_t i = 0; i < width; ++i) rule += "\u00AF";
    return rule;
}

// The text followed by blanks up to `width` characters.
std::string Pad(const std::string &text, int width) {
    // Going through QString counts characters instead of bytes: "Città" is five characters but six
    // bytes in UTF-8, so padding the std::string itself to 26 would leave it one blank short.
    // leftJustified does not cut by default, so a text longer than `width` keeps its full length.
    return QString::fromStdString(text).leftJustified(width).toStdString();
}

// Fixture for tests that fill the chart, open the print window under one of its two names, tick
// column boxes and compare the pages read from the preview control. Most comparisons take whole
// lines, trailing blanks included, so a change to any column width shows up at once.
class PartyPrint : public partytest::PartyFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, so that the company name and the print settings below are
        // put on top of the state it prepares.
        PartyFixture::SetUp();
        auto &s = core::State();
        s.CompanyRec.Name = "Azienda di prova";
        testsupport::UseTestPrintSettings();
        const std::string folder = dir.path();
        // The lambda holds its own copy of the folder's path, so it does not depend on the fixture
        // when it is called. The setting outlives the test until TearDown clears it.
        platform::SetPdfPrinterFolder([folder] { return QString::fromStdString(folder); });
    }
    void TearDown() override {
        // The preview is unloaded before the printer settings are put back, and the base fixture
        // is taken down last, the reverse of SetUp.
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        platform::SetPdfPrinterFolder(nullptr);
        PartyFixture::TearDown();
    }

    // Fills the chart with two customers, one supplier and three records of other kinds, so a list
    // that fails to filter by kind shows extra lines. Rossi has the lower code but the later name,
    // which tells name order from code order. Bianchi has neither city nor payment terms and so
    // covers blank cells.
    void Parties() {
        core::AccountRecord rossi = Party("Rossi Mario", "c");
        rossi.City = "Città di Castello";
        rossi.Province = "PG";
        rossi.PaymentTerms = "Rimessa diretta 30 gg d.f.";
        Put("00060", rossi);
        core::AccountRecord bianchi = Party("Bianchi Srl", "c");
        bianchi.Province = "MI";
        Put("00061", bianchi);
        core::AccountRecord supplier = Party("Forniture Srl", "f");
        supplier.Province = "LO";
        supplier.PaymentTerms = "Rimessa diretta a vista";
        Put("00062", supplier);
        Add("00063", "Altre spese", "m");
        Add("00064", "Affitti", "cc");
        Add("00065", "Agente Uno", "ag");
    }

    PrintWindow *OpenPrint(const char *name = "sps") { return Open<PrintWindow>(name); }

    // Ticks the boxes, prints without the preview and returns the pages as printed.
    std::vector<Lines> Print(PrintWindow *form, std::initializer_list<int> boxes) {
        // Tick toggles a box, so the boxes listed here must be unticked beforehand.
        for (int box : boxes) Tick(form, QString("Check2_%1").arg(box));
        Click(form, "command1");
        return shell::PrintPreviewControl().Text().pages;
    }

    // Builds the second line of a page. It is 16 characters of date, 20 blanks, the title,
    // `blanks` and 6 characters of page number, as long as the page has one digit. For "STAMPA
    // CLIENTI" 32 blanks give 16 + 20 + 14 + 32 + 6 = 88.
    static std::string Header(const char *title, std::size_t blanks, int page) {
        return "Data: 12/12/2026" + std::string(20, ' ') + title + std::string(blanks, ' ') + "Pag. " +
               std::to_string(page);
    }

    // The sum of the ticked columns' widths as the window shows it. The label is empty until a box
    // is first changed and reads "0" once all are unticked again.
    static QString Width(QWidget *form) { return Child<QLabel>(form, "Label13")->text(); }
};

// Covers both ways to have nothing ticked: a window just opened, and a box ticked and then
// unticked. Each attempt gives one message and one beep, and no page reaches the preview.
TEST_F(PartyPrint, WithNoBoxTickedNothingIsPrinted) {
    auto *form = OpenPrint();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Width(form), "");
    const Message none{"Non è stato selezionato nessun dato da stampare", 48, "Pivra"};
    Click(form, "command1");
    EXPECT_EQ(Messages(), std::vector<Message>{none});
    Tick(form, "Check2_5");
    EXPECT_EQ(Width(form), "3");
    Tick(form, "Check2_5");
    EXPECT_EQ(Width(form), "0");
    Click(form, "command1");
    EXPECT_EQ(Messages(), (std::vector<Message>{none, none}));
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(shell::PrintPreviewControl().Document().pageCount(), 0);
}

TEST_F(PartyPrint, TheCustomersAreListedInNameOrderWithTheTickedColumns) {
    Parties();
    auto *form = OpenPrint();
    ASSERT_NE(form, nullptr);
    const auto pages = Print(form, {10, 0, 4});  // ticked in any order, printed in column order
    EXPECT_EQ(Width(form), "88");
    ASSERT_EQ(pages.size(), 1u);
    const std::string rule = Rule(88);
    // The three columns are 31, 26 and 31 characters wide, 88 in all. "Città di Castello" has 17
    // characters, hence the 9 blanks after it, and Bianchi's missing city and terms still fill
    // their columns.
    EXPECT_EQ(pages[0], (Lines{
                            rule,
                            Header("STAMPA CLIENTI", 32, 1),
                            "Azienda di prova",
                            rule,
                            Pad("Ragione sociale", 31) + Pad("Città", 26) + Pad("Pagamento", 31),
                            Pad("Bianchi Srl", 31) + std::string(26, ' ') + std::string(31, ' '),
                            Pad("Rossi Mario", 31) + "Città di Castello" + std::string(9, ' ') +
                                Pad("Rimessa diretta 30 gg d.f.", 31),
                            rule,
                        }));
    // Measured through QString to count characters, the unit in which the window states its width.
    EXPECT_EQ(QString::fromStdString(pages[0][1]).size(), 88);
    EXPECT_TRUE(Messages().empty());
}

// A list that cannot be read to its end is reported and says so on its last line, as the chart print does.
TEST_F(PartyPrint, AChartThatCannotBeReadIsReportedAndTheListMarkedIncomplete) {
    Parties();
    auto *form = OpenPrint();
    ASSERT_NE(form, nullptr);
    // The window is already open, so closing the chart here makes the reading for the list fail
    // and not the opening of the form.
    core::ArchiveClose(core::State().hChartOfAccounts);
    const auto pages = Print(form, {5});
    ASSERT_EQ(pages.size(), 1u);
    // The page is still finished: head, column heading and closing rule are there, with the notice
    // in place of the party lines.
    EXPECT_EQ(pages[0], (Lines{Rule(70), Header("STAMPA CLIENTI", 14, 1), "Azienda di prova", Rule(70), "   ",
                               "STAMPA INCOMPLETA: errore di lettura dell'archivio piano conti", Rule(70)}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "Errore durante operazione sugli archivi");
    EXPECT_NE(Messages()[0].text.find("Operazione: lettura dati\rArchivio: piano conti\rPosizione:  1164"),
              std::string::npos)
        << Messages()[0].text;
    // Opens the chart again, so that the state does not end the test with a closed handle.
    OpenChartOfAccounts();
}

TEST_F(PartyPrint, TheSuppliersHeaderIsTwoCharactersLonger) {
    Parties();
    auto *form = OpenPrint("spsforn");
    ASSERT_NE(form, nullptr);
    // Only the province: the page is 70 characters wide, the heading three blanks.
    const auto pages = Print(form, {5});
    ASSERT_EQ(pages.size(), 1u);
    // The one supplier is listed and both customers are left out. The province column is two
    // letters and a blank, and its heading is blank.
    EXPECT_EQ(pages[0], (Lines{Rule(70), Header("STAMPA FORNITORI", 14, 1), "Azienda di prova", Rule(70), "   ", "LO ",
                               Rule(70)}));
    // The blanks stay at 14 while the title grows from 14 to 16 characters, so the line has 16 +
    // 20 + 16 + 14 + 6 = 72 against rules of 70. The line is plain ASCII, so size() counts
    // characters.
    EXPECT_EQ(pages[0][1].size(), 72u);
}

TEST_F(PartyPrint, AllTwelveColumnsMakeALineOf279Characters) {
    core::AccountRecord full = Party("Rossi Mario", "c");
    full.NameLine2 = "di Rossi Luigi";
    full.Address = "Via Roma 1";
    full.PostCode = "20100";
    full.City = "Milano";
    full.Province = "MI";
    full.VatNumber = "01234567890";
    full.TaxCode = "RSSMRA70B01F205X";
    full.Phone = "02 123456";
    full.Fax = "02 654321";
    full.Email = "mario.rossi@example.com";
    full.PaymentTerms = "Rimessa diretta a vista";
    Put("00060", full);
    auto *form = OpenPrint();
    ASSERT_NE(form, nullptr);
    const auto pages = Print(form, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13});
    // The widths add up to 31 + 31 + 31 + 6 + 26 + 3 + 12 + 17 + 25 + 25 + 41 + 31 = 279.
    EXPECT_EQ(Width(form), "279");
    ASSERT_EQ(pages.size(), 1u);
    // Five lines of head, one party and the closing rule.
    ASSERT_EQ(pages[0].size(), 7u);
    EXPECT_EQ(pages[0][1], Header("STAMPA CLIENTI", 223, 1));
    // The second name line and the province have no heading text, only blanks as wide as their
    // columns.
    EXPECT_EQ(pages[0][4], Pad("Ragione sociale", 31) + std::string(31, ' ') + Pad("Indirizzo", 31) + Pad("CAP", 6) +
                               Pad("Città", 26) + "   " + Pad("P. iva", 12) + Pad("Codice fiscale", 17) +
                               Pad("Telefono", 25) + Pad("Fax", 25) + Pad("Email", 41) + Pad("Pagamento", 31));
    EXPECT_EQ(pages[0][5], Pad("Rossi Mario", 31) + Pad("di Rossi Luigi", 31) + Pad("Via Roma 1", 31) + "20100 " +
                               Pad("Milano", 26) + "MI " + "01234567890 " + "RSSMRA70B01F205X " + Pad("02 123456", 25) +
                               Pad("02 654321", 25) + Pad("mario.rossi@example.com", 41) +
                               Pad("Rimessa diretta a vista", 31));
    EXPECT_EQ(pages[0][5].size(), 279u);
}

TEST_F(PartyPrint, PagesBreakAfterPrintLinesPerPageLinesWithoutAnEmptyLastPage) {
    // One print run: the setting, the total number of customers in the chart by then, and the
    // customers expected on each page. A list of {0} still means one page, with head and closing
    // rule only.
    struct Case {
        std::int16_t perPage;
        int parties;
        std::vector<std::size_t> perPageParties;
        double fontSize = 10;
        std::int16_t orientation = 0;
    };
    // Parties are added from one case to the next. The last case's pages hold far more lines than the
    // paper does at its font size.
    const Case cases[] = {{65, 0, {0}},      {7, 3, {3}},       {7, 6, {3, 3}},
                          {7, 7, {3, 3, 1}}, {65, 62, {61, 1}}, {65, 62, {61, 1}, 16, 1}};
    int added = 0;
    for (const Case &c : cases) {
        core::State().PrintLinesPerPage = c.perPage;
        core::State().PrinterFontSize = c.fontSize;
        core::State().ParamRec.PrintOrientation = c.orientation;
        // `added` carries over between the cases, so the totals in the table must not decrease.
        // The three-digit numbers make the name order the same as the order of adding.
        for (; added < c.parties; ++added) {
            char name[32];
            std::snprintf(name, sizeof name, "Cliente %03d", added);
            Add(core::FiveDigitKey(100 + added), name, "c");
        }
        // Each case needs a new window: in one left open, box 0 would still be ticked and Tick
        // would untick it.
        shell::CloseAllForms();
        QApplication::processEvents();
        auto *form = OpenPrint();
        ASSERT_NE(form, nullptr);
        const auto pages = Print(form, {0});
        ASSERT_EQ(pages.size(), c.perPageParties.size()) << c.perPage << " " << c.parties;
        int first = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const Lines &page = pages[p];
            ASSERT_EQ(page.size(), 5 + c.perPageParties[p] + 1) << c.perPage << " page " << p + 1;
            EXPECT_EQ(page[1], Header("STAMPA CLIENTI", 14, static_cast<int>(p) + 1));
            EXPECT_EQ(page.back(), Rule(70));
            // An empty list has no line at index 5 but the closing rule, so there is no name to
            // compare.
            if (c.perPageParties[p] > 0) {
                char name[32];
                std::snprintf(name, sizeof name, "Cliente %03d", first);
                EXPECT_EQ(page[5], Pad(name, 31)) << c.perPage << " page " << p + 1;
            }
            // Moves on to the first customer of the next page: with 3 per page the second page
            // must start with "Cliente 003", so none is lost or repeated at a break.
            first += static_cast<int>(c.perPageParties[p]);
        }
    }
}

}  // namespace
