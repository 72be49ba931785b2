// The account card's lines: what is collected, in which order, and how each line is printed.
#include "reports/reports.h"
#include "reports_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Posts purchases, sales and receipts to an account and checks the card built from them.
// CollectCardLines picks the account's lines within a date range and puts them in order,
// CardPrintLine turns each into fixed columns, and CardTotal with CardTotalLine gives the closing
// sum. Postings take dates as dd/mm/yyyy, while the range is given as yyyymmdd.
class Card : public reportstest::ReportsFixture {};

// Renders the lines in the order collected, so one comparison covers both order and columns.
std::vector<std::string> Printed(const std::vector<reports::CardLine> &lines) {
    std::vector<std::string> printed;
    for (const auto &line : lines) printed.push_back(reports::CardPrintLine(line));
    return printed;
}

TEST_F(Card, OnlyOrdinaryAccountsAreFoundByDescription) {
    // The list names the account types accepted. The descriptions refused below include ones that
    // are in the chart under another type, besides an unknown name and an empty one.
    const auto cassa = reports::FindChartAccount("Cassa", {"cc"});
    ASSERT_TRUE(cassa);
    EXPECT_EQ(cassa->code, "00003");
    EXPECT_EQ(cassa->description, "Cassa");
    for (const char *other : {"Ricavi vendite", "Rossi srl", "Bianchi spa", "Nessuno", ""})
        EXPECT_FALSE(reports::FindChartAccount(other, {"cc"})) << other;
}

TEST_F(Card, ADayPrintsPurchasesThenSalesThenReceipts) {
    // Posted in the reverse of the printed order, so the expected lines cannot come from the order
    // of writing. The two amounts, 80 and 20, print as one figure of 100,00.
    Receipt("00000003", "15/03/2024", "Corrispettivi marzo", "00003", 80, 20);
    Sale("00000002", "15/03/2024", "00007", "00011", "00003", 300);
    Purchase("00000001", "15/03/2024", "00012", "FT 123", "10/03/2024", "00010", "00003", 1234.5);
    // Has the highest registration number but the earliest date, so it prints first: the date goes
    // before the kind of document. With no supplier code, the line shows the posting's own
    // description.
    Purchase("00000004", "14/03/2024", "00007", "A1", "01/03/2024", "", "00003", 0, 50, "Spese postali");
    const auto lines = reports::CollectCardLines("00003", "20240101", "20241231");
    const std::vector<std::string> expected = {
        "14/03/2024      7 01/03/2024 A1               Spese postali                          50,00",
        "15/03/2024     12 10/03/2024 FT 123           Rossi srl                           1.234,50",
        "15/03/2024        15/03/2024 00007            Bianchi spa                           300,00",
        "15/03/2024                                    Corrispettivi marzo                   100,00",
    };
    EXPECT_EQ(Printed(lines), expected);
    EXPECT_EQ(expected[1].size(), 90u);
    EXPECT_EQ(reports::CardTotalLine(reports::CardTotal(lines)), "Totale: 1.684,50");
}

TEST_F(Card, TheRangeIncludesBothEndsAndOnlyTheAccount) {
    // Each amount is a different power of two, so the total tells which sales were taken: 2 + 4 -
    // 32 = -26. The 1 and the 8 lie a day outside the range, and the 16 is on another account.
    Sale("00000001", "28/02/2024", "00001", "00011", "00003", 1);
    Sale("00000002", "01/03/2024", "00002", "00011", "00003", 2);
    Sale("00000003", "31/03/2024", "00003", "00011", "00003", 4);
    Sale("00000004", "01/04/2024", "00004", "00011", "00003", 8);
    Sale("00000005", "15/03/2024", "00005", "00011", "00009", 16);
    Sale("00000006", "15/03/2024", "00006", "00099", "00003", -32);   // a credit note of a vanished customer
    const auto lines = reports::CollectCardLines("00003", "20240301", "20240331");
    ASSERT_EQ(lines.size(), 3u);
    // The customer code is not found, which leaves the description empty but keeps the line and
    // its amount.
    EXPECT_EQ(lines[1].description, "");
    EXPECT_EQ(reports::CardTotalLine(reports::CardTotal(lines)), "Totale: -26,00");
    EXPECT_EQ(reports::CollectCardLines("00003", "20240331", "20240331").size(), 1u);
}

// 3,000 sales at the largest amount a line takes: the card's total is the exact sum to the cent.
TEST_F(Card, TheTotalOfThousandsOfTheLargestAmountsIsExact) {
    core::SalesVatLine r;
    r.Month = "03";
    r.DocumentNumber = "00001";
    r.DocumentDate = r.RegistrationDate = "15/03/2024";
    r.CustomerCode = "00011";
    // 3000 times this is 2.999.999.999.970,00. Near that size doubles lie about 0.0005 apart, so a
    // running sum in double would round at each step and could drift by cents.
    r.TaxableAmount = 999999999.99;
    r.RevenueAccount = "00003";
    r.DateDocumentKey = "2024031500001";
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("iv"), h), 0);
    for (int i = 1; i <= 3000; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%08d", i);
        // The document number is the same on all rows, so the registration number alone keeps
        // their keys apart.
        r.RegistrationNumber = number;
        ASSERT_EQ(core::ArchivePut(h, r.RegistrationNumber + r.DocumentNumber, r, isam::kPutAddOnly), 0);
    }
    core::ArchiveClose(h);
    const auto lines = reports::CollectCardLines("00003", "20240101", "20241231");
    ASSERT_EQ(lines.size(), 3000u);
    EXPECT_EQ(reports::CardTotalLine(reports::CardTotal(lines)), "Totale: 2.999.999.999.970,00");
}

TEST_F(Card, NoLinesGiveAZeroTotal) {
    const auto lines = reports::CollectCardLines("00003", "20240101", "20241231");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(reports::CardTotalLine(reports::CardTotal(lines)), "Totale: 0,00");
}

TEST_F(Card, TheHeadingNamesTheAccount) {
    // The date part is 16 characters, so with 26 spaces the title begins after column 42.
    EXPECT_EQ(reports::CardTitle("12/12/2024", "Cassa"),
              "Data: 12/12/2024" + std::string(26, ' ') + "SCHEDA CONTABILE: Cassa");
    // The column heading must be as wide as a printed line, which is also 90 characters.
    EXPECT_EQ(reports::CardColumns().size(), 90u);
}

}  // namespace
