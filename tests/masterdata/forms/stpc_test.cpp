// The print of the chart of accounts, read back line by line from the print control: the page head,
// both orders, the registered totals, the page breaks and a chart that cannot be read to its end.
#include "chart_forms_fixture.h"
#include "damage.h"
#include "print_settings.h"
#include "core/counters.h"
#include "masterdata/forms/chartforms.h"
#include "platform/print.h"
#include "shell/antep.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

using Lines = std::vector<std::string>;

// The rule is 95 characters wide but 190 bytes long, since U+00AF takes two bytes in UTF-8. Its
// width has to be compared in characters, not with size() on the std::string.
std::string Rule() {
    std::string rule;
    for (int i = 0; i < 95; ++i) rule += "\u00AF";
    return rule;
}

// The gaps are fixed and do not shrink as the page number grows: 16 + 26 + 15 + 31 + 6 characters
// make 94, so a one-digit page number ends at 95, level with the rule, and page 10 ends at 96.
std::string Header(int page) {
    return "Data: 12/12/2026" + std::string(26, ' ') + "PIANO DEI CONTI" + std::string(31, ' ') + "Pag.  " +
           std::to_string(page);
}

// These five lines count towards the page as well: with PrintLinesPerPage at 7 the counter already
// stands at 5 before the first body line. The first body line of a page is at index 5.
Lines Head(int page) {
    return {Rule(), Header(page), "Azienda di prova", Rule(),
            "Descrizione                         Totale importi registrati"};
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The width is counted in bytes, so a name with accents in UTF-8 would be padded too little. A
// text that already fills the width comes back uncut.
std::string Pad(const std::string &text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
std::string Right(const std::string &text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
// The account lines of the two orders (names of plain ASCII here).
std::string Alphabetical(const std::string &name, const std::string &amount) {
    return " " + Pad(name, 30) + Right(amount, 20);
}
// One column wider than the alphabetical line: 1 + 31 + 20 = 52 against 1 + 30 + 20 = 51. With the
// helpers swapped the amount would sit one character off and the comparison would fail.
std::string ByMaster(const std::string &name, const std::string &amount) {
    return " " + Pad(name, 31) + Right(amount, 20);
}

// The tests put their records and settings in place first and then call Print(), which works the
// real window and hands back what the print control holds, page by page.
class ChartPrint : public charttest::ChartFixture {
protected:
    // The base set-up runs first, because the company name and the print settings are laid over
    // the state it leaves. The name must stay equal to the third line of Head().
    void SetUp() override {
        ChartFixture::SetUp();
        auto &s = core::State();
        s.CompanyRec.Name = "Azienda di prova";
        testsupport::UseTestPrintSettings();
    }
    // The clean-up of the print comes before that of the base fixture, the reverse of SetUp().
    void TearDown() override {
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        platform::SetPdfPrinterFolder(nullptr);
        ChartFixture::TearDown();
    }

    // The customer and the supplier must stay out of both prints. "Senza classe" and "Orfano" have
    // no class and appear in the alphabetical order only. Telefono has a lower code than Affitti,
    // so that the order of the codes can be told from that of the names.
    void Chart() {
        Add("00051", "Ricavi vendite", "m", "r");
        Add("00052", "Vendite merci", "cc", "r", "00051");
        Add("00053", "Spese", "m", "c");
        Add("00054", "Telefono", "cc", "c", "00053");
        Add("00055", "Affitti", "cc", "c", "00053");
        Add("00056", "Bancomat Spa", "c");
        Add("00057", "Fornitore Uno", "f");
        Add("00058", "Senza classe", "m", "");
        Add("00059", "Orfano", "cc", "", "00058");
        Add("00060", "Resi", "cc", "c", "00051");  // an account of the other class than its master
        // 1.000,00 + 234,50 on sales, 10,00 on receipts; a credit note cancels an invoice of 500,00.
        core::SalesVatLine sale;
        sale.RevenueAccount = "00052";
        sale.TaxableAmount = 1000;
        sale.OutsideVatAmount = 234.5;
        // The VAT stays at 220 in the three sales lines and must not reach the total: Vendite
        // merci comes to 1000 + 234,50 + 500 - 500 + 10 = 1.244,50.
        sale.VatAmount = 220;
        Put("iv", " 1", sale);
        sale.TaxableAmount = 500;
        // The same object is written three times and keeps what is not assigned again, such as the
        // account. Without this zero the 234,50 would be counted again with the next lines.
        sale.OutsideVatAmount = 0;
        Put("iv", " 2", sale);
        sale.TaxableAmount = -500;
        Put("iv", " 3", sale);
        core::ReceiptsVatLine receipt;
        receipt.RevenueAccount = "00052";
        receipt.TaxableAmount = 10;
        Put("ic", " 4", receipt);
        core::PurchaseVatLine purchase;
        purchase.CostAccount = "00054";
        // The total needs both parts: 99,99 taxable and 0,01 outside VAT give the 100,00 expected
        // for Telefono.
        purchase.TaxableAmount = 99.99;
        purchase.OutsideVatAmount = 0.01;
        Put("ia", " 5", purchase);
    }

    // Chooses the order and prints without the preview; the pages as printed.
    std::vector<Lines> Print(const char *order) {
        // A window that is already open is used again, so a second call in the same test changes
        // the order and prints from the same window.
        auto *form = shell::OpenForm("STPC") ? qobject_cast<masterdata::STPC *>(shell::OpenForm("STPC"))
                                             : Open<masterdata::STPC>("STPC");
        if (!form) return {};
        auto *option = Child<QRadioButton>(form, order);
        // The click goes to the indicator at the left edge, not to the middle of the widget; the
        // check that follows proves that it chose the option.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
        EXPECT_TRUE(option->isChecked());
        Click(form, "command1");
        return shell::PrintPreviewControl().Text().pages;
    }
};

// Masters are sorted in among the accounts by name, marked with a star and without an amount. An
// account without registrations still gets its line, with 0,00.
TEST_F(ChartPrint, AlphabeticalOrderListsMastersAndAccountsWithTheirTotals) {
    Chart();
    const auto pages = Print("Option1");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], Join({Head(1),
                              {
                                  Alphabetical("Affitti", "0,00"),
                                  Alphabetical("Orfano", "0,00"),
                                  Alphabetical("Resi", "0,00"),
                                  "*Ricavi vendite",
                                  "*Senza classe",
                                  "*Spese",
                                  Alphabetical("Telefono", "100,00"),
                                  Alphabetical("Vendite merci", "1.244,50"),
                                  Rule(),
                              }}));
    EXPECT_EQ(Header(1).size(), 95u);
    EXPECT_EQ(Alphabetical("Affitti", "0,00").size(), 51u);
    EXPECT_TRUE(Messages().empty());
}

// Within a group the accounts follow their codes, not their names: Telefono (00054) comes before
// Affitti (00055). The second blank in a row is the one that opens the group of "Resi"; the first
// separates revenues from costs.
TEST_F(ChartPrint, ByMasterOrderGroupsRevenuesThenCosts) {
    Chart();
    const auto pages = Print("Option2");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], Join({Head(1),
                              {
                                  " ",
                                  "Ricavi vendite",
                                  ByMaster("Vendite merci", "1.244,50"),
                                  " ",
                                  // The cost account under a revenue master: a group of its own, without
                                  // the master.
                                  " ",
                                  ByMaster("Resi", "0,00"),
                                  " ",
                                  "Spese",
                                  ByMaster("Telefono", "100,00"),
                                  ByMaster("Affitti", "0,00"),
                                  Rule(),
                              }}));
    EXPECT_EQ(ByMaster("Affitti", "0,00").size(), 52u);
    // Printing again gives a whole document from page 1.
    EXPECT_EQ(Print("Option2"), pages);
}

TEST_F(ChartPrint, AnEmptyChartPrintsTheHeadAndTheRule) {
    for (const char *order : {"Option1", "Option2"}) {
        const auto pages = Print(order);
        ASSERT_EQ(pages.size(), 1u) << order;
        // By master the blank line between the two classes is printed even when both are empty;
        // the alphabetical order has nothing between head and rule. The std::string makes this a
        // comparison of texts, not of pointers.
        const Lines expected = Join({Head(1), order == std::string("Option2") ? Lines{" "} : Lines{}, {Rule()}});
        EXPECT_EQ(pages[0], expected) << order;
    }
}

// The head takes the counter to 5 and three body lines take it to 8, the first value past 7, so
// the rule closes the page there. The fourth line goes to page 2 under a head of its own.
TEST_F(ChartPrint, APageBreaksAfterTheLineThatTakesItsCounterPastPrintLinesPerPage) {
    // Two masters and two accounts.
    Add("00051", "Ricavi", "m", "r");
    Add("00052", "Vendite", "cc", "r", "00051");
    Add("00053", "Spese", "m", "c");
    Add("00054", "Affitti", "cc", "c", "00053");
    core::State().PrintLinesPerPage = 7;
    const auto pages = Print("Option1");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], Join({Head(1), {Alphabetical("Affitti", "0,00"), "*Ricavi", "*Spese", Rule()}}));
    EXPECT_EQ(pages[1], Join({Head(2), {Alphabetical("Vendite", "0,00"), Rule()}}));
}

// Page 1 ends at 5 + 3 = 8. On page 2 the group's blank makes 6 and "Resi" 7, which is not yet
// past the limit; the next blank makes 8, but the test waits for "Spese" at 9. Page 3 stops at 7
// because the chart ends.
TEST_F(ChartPrint, ByMasterTheGroupsBlankLineCountsButThePageIsTestedAfterTheNextLine) {
    Chart();
    core::State().PrintLinesPerPage = 7;
    const auto pages = Print("Option2");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], Join({Head(1), {" ", "Ricavi vendite", ByMaster("Vendite merci", "1.244,50"), Rule()}}));
    // The blank line between the classes does not count; the page ends a line further down after the
    // group change, with the group's master.
    EXPECT_EQ(pages[1], Join({Head(2), {" ", " ", ByMaster("Resi", "0,00"), " ", "Spese", Rule()}}));
    EXPECT_EQ(pages[2], Join({Head(3), {ByMaster("Telefono", "100,00"), ByMaster("Affitti", "0,00"), Rule()}}));
}

TEST_F(ChartPrint, PagesHoldTheLinesTheCounterAllowsWhateverTheFontMarginsAndOrientation) {
    // One master and 61 accounts: 62 body lines in alphabetical order.
    Add("00051", "Spese", "m", "c");
    Lines body;
    for (int i = 0; i < 61; ++i) {
        // The leading zero keeps the order of the names equal to that of creation: without it
        // "Conto 10" would sort before "Conto 2" and the body would not match the print.
        const std::string name = "Conto " + std::string(i < 10 ? "0" : "") + std::to_string(i);
        Add(core::FiveDigitKey(52 + i), name, "cc", "c", "00051");
        body.push_back(Alphabetical(name, "0,00"));
    }
    body.push_back("*Spese");
    struct Case {
        std::int16_t perPage;
        double fontSize;
        const char *topMargin;
        std::int16_t orientation;
        // The body lines expected on each page, adding up to 62. A page takes perPage - 4 of them,
        // as the five head lines count and the break comes one past the limit: 65 gives 61, 10
        // gives 6, and 5 gives a single line.
        std::vector<std::size_t> bodyLines;
    };
    const Case cases[] = {
        {65, 10, "10mm", 0, {61, 1}},
        {66, 10, "10mm", 0, {62}},     // full after the last line: no page of a head alone
        {65, 16, "40mm", 1, {61, 1}},  // far more lines than the paper holds at this size
        {10, 10, "10mm", 0, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 2}},
        {5, 10, "10mm", 0, std::vector<std::size_t>(62, 1)},
    };
    // The settings change between prints of the same test, so each print has to take them anew
    // from core::State().
    for (const Case &c : cases) {
        auto &s = core::State();
        s.PrintLinesPerPage = c.perPage;
        s.PrinterFontSize = c.fontSize;
        s.PrintMarginTop = c.topMargin;
        s.ParamRec.PrintOrientation = c.orientation;
        const auto pages = Print("Option1");
        ASSERT_EQ(pages.size(), c.bodyLines.size()) << c.perPage << " at " << c.fontSize;
        // Index in body of the first line of the current page; it moves on by the lines that page
        // should hold.
        std::size_t first = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const Lines expected = Join({Head(static_cast<int>(p) + 1),
                                         Lines(body.begin() + static_cast<std::ptrdiff_t>(first),
                                               body.begin() + static_cast<std::ptrdiff_t>(first + c.bodyLines[p])),
                                         {Rule()}});
            EXPECT_EQ(pages[p], expected) << c.perPage << " at " << c.fontSize << ", page " << p + 1;
            first += c.bodyLines[p];
        }
    }
    // From page 10 on the header is one character longer than the rule.
    const auto pages = shell::PrintPreviewControl().Text().pages;
    ASSERT_EQ(pages.size(), 62u);
    EXPECT_EQ(pages[9][1], Header(10));
    EXPECT_EQ(QString::fromStdString(pages[9][1]).size(), 96);
}

TEST_F(ChartPrint, AChartThatCannotBeReadIsReportedAndThePrintMarkedIncomplete) {
    Chart();
    // The records are stored before the handle is closed, so the failure falls on the reading of
    // the print and not on the preparation of the test.
    core::ArchiveClose(core::State().hChartOfAccounts);
    const auto pages = Print("Option1");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], Join({Head(1), {"STAMPA INCOMPLETA: errore di lettura dell'archivio piano conti", Rule()}}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "Errore durante operazione sugli archivi");
    // The part before "Operazione", where the error number stands, is left out of the comparison.
    EXPECT_NE(Messages()[0].text.find("Operazione: lettura dati\rArchivio: piano conti\rPosizione:  223"),
              std::string::npos);
}

// A VAT line that cannot be read would leave its account's total short: the failure is reported.
TEST_F(ChartPrint, AVatLineThatCannotBeReadIsReported) {
    Chart();
    // Record " 2" is the invoice of 500,00. Dropped in silence, it would leave the credit note
    // uncovered and Vendite merci at 744,50 instead of 1.244,50.
    testsupport::DamageNumberField(core::ArchivePath("iv"), " 2", 5);
    Print("Option1");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Errore:  105\rOperazione: lettura dati\rArchivio: iva vendite\rPosizione:  1167");
}

TEST_F(ChartPrint, WithThePreviewTheDocumentShowsInANTEP) {
    Chart();
    auto *form = Open<masterdata::STPC>("STPC");
    ASSERT_NE(form, nullptr);
    Child<QCheckBox>(form, "Check3")->setChecked(true);
    Lines firstPage;
    const QString shown = WithModal(
        [&](QWidget *modal) {
            auto *preview = modal->findChild<shell::ANTEP *>();
            ASSERT_NE(preview, nullptr);
            // The page is copied out while the preview is open, since the checks run after the
            // window has been closed.
            firstPage = preview->VSPrinter()->Text().pages.at(0);
            modal->close();
        },
        [&] { Click(form, "command1"); });
    EXPECT_FALSE(shown.isEmpty());
    ASSERT_GE(firstPage.size(), 7u);
    // No order is chosen here, so this also pins the one the window starts with: by master, where
    // the blank line at index 5 is followed by the first master.
    EXPECT_EQ(firstPage[6], "Ricavi vendite");
    EXPECT_NE(shell::OpenForm("STPC"), nullptr);  // the window stays for another print
}

}  // namespace
