// The purchase VAT register laid out from the archives: registrations grouped by protocol, the protocol
// gaps, the amounts outside VAT, the totals page with its three sections, page breaks and numbers, and
// the read failures.
#include "register_fixture.h"

#include "core/archives.h"
#include "vat/purchaseregister.h"

namespace {

using testsupport::Message;
using vat::BuildPurchaseVatRegister;
using vat::RegisterSettings;

// Checks the purchase VAT register line by line, as the report builder returns it, without opening
// a window. The tests put purchase lines into the archive through the base fixture, build the
// register for a month, then compare pages, closing progressive, soundness flag and the messages
// raised on the way. Expected rows are put together by two helpers that nest: one lays out the
// amounts, the other sets a name before them. The lines per page live in shared program state, so
// they are set anew before each test and a test that needs short pages changes them before it
// builds.
class PurchaseRegisterTest : public testsupport::RegisterFixture {
protected:
    void SetUp() override {
        RegisterFixture::SetUp();
        core::State().PrintLinesPerPage = 65;
    }

    // The amounts of a line from the taxable column on: taxable, rate, VAT, total, note, outside VAT.
    static std::string Amounts(const std::string &taxable, const std::string &rate, const std::string &vat,
                               const std::string &total, const std::string &note, const std::string &outside = "") {
        // The widths add up to 65 columns, blanks for missing values included. With the 37 columns
        // before the taxable amount a row is 102 wide, the width of the rules, so a changed width
        // here shifts each expected row built from it.
        return Right(taxable, 10) + "  " + Padded(rate, 4) + " " + Right(vat, 10) + " " + Right(total, 10) + " " +
               Padded(note, 15) + " " + Right(outside, 10);
    }
    // Six blanks, thirty for the name and one blank make 37 columns, which is where the amounts
    // start.
    static std::string Second(const std::string &name, const std::string &amounts) {
        return "      " + Padded(name, 30) + " " + amounts;
    }
};

// Follows the seeded March down the listing: a separator stands before each group, the group's
// first line carries number, dates and document, and the lines below it carry the amounts.
TEST_F(PurchaseRegisterTest, MarchGroupsEachProtocolAndWarnsOfTheGap) {
    SeedPurchases();
    const auto r = BuildPurchaseVatRegister(March(1));
    // Comparing the whole list proves that this is the one message. The step from 13 to 14 is
    // silent, and so is the amount outside VAT, which has no protocol number.
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Salto protocollo dal numero: 11- 13", 64, "Pivra"}}));
    EXPECT_TRUE(r.sound);
    // Numbers go to groups, not to lines: protocol 10 with its two rates takes one, 11, 13 and 14
    // take one each, and the amount outside VAT takes the fifth. Protocol 15 belongs to April.
    EXPECT_EQ(r.lastProgressive, 5);
    ASSERT_EQ(r.pages.size(), 2u);
    const auto &page = r.pages[0];
    const std::string separator(102, '-');
    // Nine head lines; 17 body lines, which are five separators, five first lines, six amount
    // lines and the closing separator; then the three lines of the total. The assertion ends the
    // test before a shorter page is indexed past its end.
    ASSERT_EQ(page.size(), 9u + 17u + 3u);
    EXPECT_EQ(page[0], Macrons(102));
    EXPECT_EQ(page[1], std::string(23, ' ') + "REGISTRO IVA ACQUISTI    Mese: Marzo  Anno: 2014");
    EXPECT_EQ(page[7], "N.    Data Reg.   N.Prot. Data doc.   N.doc.                                                   Importi");
    EXPECT_EQ(page[9], separator);
    EXPECT_EQ(page[10], "00001 03/03/2014    10    01/03/2014  F-101");
    EXPECT_EQ(page[11], Padded("      VERDI SRL                         2000,00  22       440,00    2440,00 Iva 22%", 102));
    // The second rate of a protocol leaves the 37 columns of the name blank.
    EXPECT_EQ(page[12], std::string(37, ' ') + Amounts("300,00", "10", "30,00", "330,00", "Iva 10%"));
    EXPECT_EQ(page[13], separator);
    EXPECT_EQ(page[14], "00002 05/03/2014    11    04/03/2014  F-102");
    EXPECT_EQ(page[15], Second("VERDI SRL", Amounts("150,00", "", "", "150,00", "Esente art.10")));
    EXPECT_EQ(page[17], "00003 12/03/2014    13    10/03/2014  F-103");
    EXPECT_EQ(page[20], "00004 15/03/2014    14    14/03/2014  NC-1");
    EXPECT_EQ(page[21], Second("VERDI SRL", Amounts("-200,00", "22", "-44,00", "-244,00", "Iva 22%")));
    EXPECT_EQ(page[22], separator);
    // The amount outside VAT: a number of its own, the reason as name, closed by a separator.
    EXPECT_EQ(page[23], Padded("00005 31/03/2014", 38));
    EXPECT_EQ(page[24], Second("BOLLI", Amounts("", "", "", "", "", "80,00")));
    EXPECT_EQ(page[25], separator);
    EXPECT_EQ(page[26], Macrons(102));
    EXPECT_EQ(page[27], std::string(84, ' ') + "Totale: " + "     80,00");
    // Sums the last column alone: 80,00 is the BOLLI line, and no taxable amount or VAT enters it.
    EXPECT_EQ(page[28], std::string(85, ' ') + Macrons(17));
}

// Compares the page whole, so a moved blank line fails too. Rate 22 nets the credit note: 2000 -
// 200 = 1.800,00 and 440 - 44 = 396,00. The 100,00 at the same rate under the non-deductible code
// stays out of the 2.100,00 and has its own section.
TEST_F(PurchaseRegisterTest, TotalsPageHasItsThreeSections) {
    SeedPurchases();
    const auto r = BuildPurchaseVatRegister(March(1));
    ASSERT_EQ(r.pages.size(), 2u);
    const std::vector<std::string> expected{
        Macrons(102),
        std::string(23, ' ') + "REGISTRO IVA ACQUISTI    Mese: Marzo  Anno: 2014",
        "ROSSI SRL",
        "VIA ROMA 1",
        "MILANO",
        "P.IVA 01234567890",
        Macrons(102),
        "  ",
        "IVA NORMALE",
        "Aliquota              Imponibile        Imposta",
        "22                      1.800,00         396,00",
        "10                        300,00          30,00",
        Macrons(50),
        "                        2.100,00         426,00",
        Macrons(50),
        "  ",
        "  ",
        "IVA INDETRAIBILE",
        "Aliquota              Imponibile        Imposta",
        "22                        100,00          22,00",
        Macrons(50),
        "                          100,00          22,00",
        Macrons(50),
        "  ",
        "  ",
        "ESENTE - NON SOGGETTO",
        "Articolo            Imponibile  ",
        "Esente art.10           150,00",
        Macrons(50),
        std::string(16, ' ') + "        150,00",
        Macrons(50)};
    EXPECT_EQ(r.pages[1], expected);
}

// June has no lines. The listing goes from the head straight to its total, without the separator
// that otherwise precedes a group.
TEST_F(PurchaseRegisterTest, EmptyMonthPrintsZeroOrdinarySumsAndBlankOthers) {
    SeedPurchases();
    RegisterSettings s = March(10);
    s.month = 6;
    const auto r = BuildPurchaseVatRegister(s);
    EXPECT_TRUE(messages.messages().empty());
    // With nothing numbered, the closing progressive is the first one less one: 10 - 1 = 9.
    EXPECT_EQ(r.lastProgressive, 9);
    ASSERT_EQ(r.pages.size(), 2u);
    ASSERT_EQ(r.pages[0].size(), 9u + 3u);
    EXPECT_EQ(r.pages[0][10], std::string(84, ' ') + "Totale: " + "      0,00");
    const auto &totals = r.pages[1];
    // Eight lines of head and blank, five for each section without rows (title, column heading,
    // rule, sum, rule), and two blank lines between one section and the next, twice.
    ASSERT_EQ(totals.size(), 8u + 3u * 5u + 4u);
    EXPECT_EQ(totals[8], "IVA NORMALE");
    EXPECT_EQ(totals[11], std::string(18, ' ') + "          0,00           0,00");
    EXPECT_EQ(totals[15], "IVA INDETRAIBILE");
    // The sum line is still there at its full width of 47, but blank, unlike the zeros of the
    // ordinary section.
    EXPECT_EQ(totals[18], std::string(47, ' '));
    EXPECT_EQ(totals[22], "ESENTE - NON SOGGETTO");
    EXPECT_EQ(totals[25], std::string(30, ' '));
}

// The protocols arrive as 5, 6, 8, 7. Starting at 5 raises nothing, 6 to 8 is a gap, and the step
// back from 8 to 7 is reported the same way.
TEST_F(PurchaseRegisterTest, GapsBackwardStepsCaseAndUnknownCodes) {
    Bought("00005", "02/03/2014", "22", 100, 22);
    Bought("00006", "03/03/2014", "i2", 100, 22);   // lower case: still the non-deductible code
    Bought("00008", "04/03/2014", "ZZ", 50, 0);     // no such code: reported, no note, no total
    Bought("00007", "05/03/2014", "22", 100, 22);
    const auto r = BuildPurchaseVatRegister(March(1));
    const auto texts = messages.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(Reported({texts[0]}, "Posizione:  833"));   // the line's note, before its gap
    EXPECT_EQ(texts[1], "Salto protocollo dal numero: 6- 8");
    EXPECT_EQ(texts[2], "Salto protocollo dal numero: 8- 7");
    EXPECT_EQ(r.lastProgressive, 4);
    const auto lines = All(r);
    // IndexOf gives the size of the list when a line is missing, so "less than" means found. The
    // pages are joined because the listing and the totals are on different ones.
    EXPECT_LT(IndexOf(lines, Second("VERDI SRL", Amounts("50,00", "", "", "50,00", ""))), lines.size());
    // Protocols 5 and 7 make 200,00; the 50,00 of the unknown code is not added.
    EXPECT_LT(IndexOf(lines, "22                        200,00          44,00"), lines.size());
    // This is protocol 6 alone. BoughtLine gives "i2" no rate text, so the 22 of this row cannot
    // come from the line itself.
    EXPECT_LT(IndexOf(lines, "22                        100,00          22,00"), lines.size());
}

// With one blank line on top, six groups end at 10 + 18 = 28 lines, which still fits 30; the
// seventh brings 31 and the page closes. Groups 8 to 10 go to the second page and the totals to
// the third, numbered 12, 13 and 14.
TEST_F(PurchaseRegisterTest, FullPageBreaksAfterTheGroupAndTheTotalsTakeTheNextNumber) {
    core::State().PrintLinesPerPage = 30;
    for (int n = 1; n <= 10; ++n) {
        char protocol[8];
        std::snprintf(protocol, sizeof protocol, "%05d", n);
        Bought(protocol, "02/03/2014", "22", 100, 22);
    }
    RegisterSettings s = March(1);
    s.pageNumbers = s.yearPageNumbers = true;
    s.firstPage = 12;
    s.blankLines = 1;
    const auto r = BuildPurchaseVatRegister(s);
    ASSERT_EQ(r.pages.size(), 3u);
    // 1 + 9 head lines, then groups of three until the count passes 30, then the rule.
    EXPECT_EQ(r.pages[0].size(), 10u + 7u * 3u + 1u);
    EXPECT_EQ(r.pages[0][0], "");
    EXPECT_EQ(r.pages[0][3], Padded("ROSSI SRL", 84) + "2014/12");
    EXPECT_EQ(r.pages[0].back(), Macrons(102));
    EXPECT_EQ(r.pages[1][3], Padded("ROSSI SRL", 84) + "2014/13");
    EXPECT_EQ(r.pages[1][11], "00008 02/03/2014     8    02/03/2014  F-1");
    EXPECT_EQ(r.pages[2][3], Padded("ROSSI SRL", 84) + "2014/14");
    EXPECT_EQ(r.lastProgressive, 10);
    EXPECT_TRUE(messages.messages().empty());

    s.yearPageNumbers = false;
    s.companyHeading = false;
    s.pageNumbers = false;
    const auto plain = BuildPurchaseVatRegister(s);
    EXPECT_EQ(plain.pages[0][3], "");
    EXPECT_EQ(plain.pages[0][6], "");   // the heading box clear: the company lines stay, empty
}

// A missing archive does not stop the build: the listing and totals pages still come out and the
// progressive stays at 10 - 1 = 9, so the flag and the message are what tell this from an empty
// month.
TEST_F(PurchaseRegisterTest, UnopenableLinesArchiveIsReportedAndTheRegisterIsUnsound) {
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("ia")), 0);
    const auto r = BuildPurchaseVatRegister(March(10));
    EXPECT_FALSE(r.sound);
    EXPECT_TRUE(Reported(messages.texts(), "Posizione:  23"));
    EXPECT_EQ(r.lastProgressive, 9);
    ASSERT_EQ(r.pages.size(), 2u);
}

}  // namespace
