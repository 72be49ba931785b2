// The receipts VAT register laid out from the archives: one line per receipts line of the month, the
// total outside VAT, the totals per VAT code, and the page breaks of the listing and of the totals.
#include "register_fixture.h"

#include "core/archives.h"
#include "vat/receiptsregister.h"
#include "vat/receiptssummary.h"

namespace {

using vat::BuildReceiptsVatRegister;

// Checks the receipts VAT register, whose listing and totals per code can share a page, and the
// summary by rate that reads the same archive. Each test stores receipts lines through the base
// fixture, builds the register for one month and compares the returned pages by position. Two
// separate limits decide the breaks: the lines per page, held in shared program state and set anew
// before each test, govern the listing, and a fixed count governs the move of the totals. The
// summary takes a range of dates instead of a month and returns amounts, not text.
class ReceiptsRegisterTest : public testsupport::RegisterFixture {
protected:
    void SetUp() override {
        RegisterFixture::SetUp();
        core::State().PrintLinesPerPage = 65;
    }

    // Three March lines at two rates, and one in April that must stay out of March. The two at 22
    // add up to 819,67 + 40,98 = 860,65 and 180,33 + 9,02 = 189,35.
    void SeedMarch() {
        Receipt("03/03/2014", "22", 819.67, 180.33);
        Receipt("15/03/2014", "10", 454.55, 45.45);
        Receipt("28/03/2014", "22", 40.98, 9.02);
        Receipt("02/04/2014", "22", 100, 22);
    }
};

// The BOLLI line has no VAT code, yet raises no message. Its 16,00 goes into the last column and
// the total below the listing, and adds no row to the totals per code.
TEST_F(ReceiptsRegisterTest, MarchListsEachLineAndTotalsEachCode) {
    SeedMarch();
    Receipt("31/03/2014", "", 0, 0, 16, "BOLLI");
    const auto r = BuildReceiptsVatRegister(March(1));
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_TRUE(messages.messages().empty());
    const std::vector<std::string> expected = {
        Macrons(102),
        "                 REGISTRO IVA CORRISPETTIVI   Mese: Marzo  Anno: 2014",
        "ROSSI SRL",
        "VIA ROMA 1",
        "MILANO",
        "P.IVA 01234567890",
        Macrons(102),
        "Data   Descrizione                   Imponibile Aliq.   Imposta     Totale  Note             Fuori Iva",
        Padded("03/03  Incasso giornaliero               819,67  22      180,33    1000,00  Iva 22%", 102),
        Padded("15/03  Incasso giornaliero               454,55  10       45,45     500,00  Iva 10%", 102),
        Padded("28/03  Incasso giornaliero                40,98  22        9,02      50,00  Iva 22%", 102),
        "31/03  " + Padded("BOLLI", 30) + std::string(55, ' ') + "     16,00",
        Macrons(102),
        std::string(84, ' ') + "Totale:      16,00",
        std::string(85, ' ') + Macrons(17),
        "T O T A L I",
        "Aliquota              Imponibile        Imposta         Totale",
        "22                        860,65         189,35       1.050,00",
        "10                        454,55          45,45         500,00",
        Macrons(65),
        "                        1.315,20         234,80       1.550,00",
        Macrons(65),
    };
    EXPECT_EQ(r.pages[0], expected);
}

// May has no lines, so the page is 8 head lines, 3 for the total outside VAT and 5 for the totals
// without rows.
TEST_F(ReceiptsRegisterTest, EmptyMonthPrintsZeroTotalsAndNoRows) {
    SeedMarch();
    auto settings = March(1);
    settings.month = 5;
    const auto r = BuildReceiptsVatRegister(settings);
    ASSERT_EQ(r.pages.size(), 1u);
    const auto &page = r.pages[0];
    ASSERT_EQ(page.size(), 16u);
    EXPECT_EQ(page[9], std::string(84, ' ') + "Totale:       0,00");
    EXPECT_EQ(page[12], "Aliquota              Imponibile        Imposta         Totale");
    EXPECT_EQ(page[13], Macrons(65));
    // Only the grand total prints its zero; the taxable and VAT columns before it are left blank.
    EXPECT_EQ(page[14], std::string(48, ' ') + "          0,00");
    EXPECT_EQ(page[15], Macrons(65));
}

// A page breaks once its count passes 65: 8 head lines and 57 rows make 65 and go on, and the 58th
// row makes 66. The fifty-ninth opens the second page.
TEST_F(ReceiptsRegisterTest, FiftyNineLinesBreakAfterTheFiftyEighth) {
    for (int i = 0; i < 59; ++i) Receipt("10/04/2014", "22", 10, 2.2);
    auto settings = March(1);
    settings.month = 4;
    const auto r = BuildReceiptsVatRegister(settings);
    ASSERT_EQ(r.pages.size(), 2u);
    ASSERT_EQ(r.pages[0].size(), 8u + 58u + 1u);
    EXPECT_EQ(r.pages[0].back(), Macrons(102));
    const auto &second = r.pages[1];
    ASSERT_GE(second.size(), 13u);
    // The column heading is repeated, because rows still follow on this page.
    EXPECT_EQ(second[7], "Data   Descrizione                   Imponibile Aliq.   Imposta     Totale  Note             Fuori Iva");
    EXPECT_EQ(second[8].substr(0, 5), "10/04");
    EXPECT_EQ(second[9], Macrons(102));
    EXPECT_EQ(second[10], std::string(84, ' ') + "Totale:       0,00");
    EXPECT_EQ(second[11], std::string(85, ' ') + Macrons(17));
    EXPECT_EQ(second[12], "T O T A L I");
}

// The totals move to a page of their own once the count passes 50, whatever the lines per page.
TEST_F(ReceiptsRegisterTest, TotalsMoveToANewPagePastFifty) {
    // Far more than the rows need, so the listing itself cannot break and the limit of 50 is
    // tested alone.
    core::State().PrintLinesPerPage = 200;
    // Head and rows make 8 + 43 = 51 here, one past the limit, and 8 + 42 = 50 in the next month.
    // The three lines that close the listing are not in that count.
    for (int i = 0; i < 43; ++i) Receipt("10/04/2014", "22", 10, 2.2);
    for (int i = 0; i < 42; ++i) Receipt("10/05/2014", "22", 10, 2.2);
    auto settings = March(1);
    settings.month = 4;
    settings.pageNumbers = true;
    settings.firstPage = 5;
    const auto r = BuildReceiptsVatRegister(settings);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[0][2], Padded("ROSSI SRL", 88) + " 5");
    const auto &second = r.pages[1];
    // Seven head lines and six of totals: the column heading of the listing is not repeated, and
    // the total outside VAT stays behind on the first page.
    ASSERT_EQ(second.size(), 7u + 6u);
    EXPECT_EQ(second[2], Padded("ROSSI SRL", 88) + " 6");
    EXPECT_EQ(second[6], Macrons(102));
    EXPECT_EQ(second[7], "T O T A L I");

    settings.month = 5;   // 42 lines leave the count at 50: the totals stay on the listing's page
    EXPECT_EQ(BuildReceiptsVatRegister(settings).pages.size(), 1u);
}

// The page has the shape of an empty month, with the rule directly after the 8 head lines; the
// flag and the message make the difference.
TEST_F(ReceiptsRegisterTest, AnUnopenableArchiveIsReportedAndPrintsNoLines) {
    SeedMarch();
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("ic")), 0);
    const auto r = BuildReceiptsVatRegister(March(1));
    EXPECT_FALSE(r.sound);
    EXPECT_FALSE(messages.messages().empty());
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.pages[0][8], Macrons(102));
}

// The summary groups by the rate text as stored, in the order of first occurrence in primary-key
// order, over the dates of the range only, and leaves out amounts outside VAT.
TEST_F(ReceiptsRegisterTest, SummaryAddsUpEachRateTextOfTheRange) {
    Receipt("03/03/2014", "22", 819.67, 180.33);
    Receipt("15/03/2014", "10", 454.55, 45.45);
    Receipt("28/03/2014", "22", 40.98, 9.02);
    Receipt("28/03/2014", "", 0, 0, 16, "BOLLI");
    Receipt("01/04/2014", "22", 100, 22);
    // Before the range, and stored with the rate text "22" although its code is I2. Were it let
    // in, it would raise the first entry to 865,65 instead of adding one of its own.
    Receipt("28/02/2014", "I2", 5, 1.1);
    const auto totals = vat::SumReceiptsVatByRate("20140301", "20140331");
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].rate, "22");
    // In cents, 81967 + 4098 = 86065, so the comparison is exact.
    EXPECT_EQ(totals[0].taxable, core::Money::FromCents(86065));
    EXPECT_EQ(totals[0].vat, core::Money::FromCents(18935));
    EXPECT_EQ(totals[1].rate, "10");
    EXPECT_EQ(totals[1].taxable, core::Money::FromCents(45455));
    EXPECT_EQ(totals[1].vat, core::Money::FromCents(4545));

    // Nine rate texts give nine entries, with no limit of seven rows.
    for (int i = 1; i <= 9; ++i) {
        // Filled in by hand, since ReceiptLine leaves the rate text empty for codes other than 22,
        // I2 and 10. The VAT code stays unset, so nine entries can come only from the nine texts.
        core::ReceiptsVatLine line;
        line.Month = "06";
        line.RegistrationDateKey = "20140610";
        line.VatRateText = std::to_string(i);
        line.TaxableAmount = i;
        Put("ic", NextKey(), line);
    }
    // The June range also keeps out the lines stored earlier in this test.
    EXPECT_EQ(vat::SumReceiptsVatByRate("20140601", "20140630").size(), 9u);
}

}  // namespace
