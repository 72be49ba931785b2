// The sales VAT register laid out from the archives: documents, continuation lines, gaps, notes, the
// closing totals, the page heads and breaks, the read failures and the printed-up-to marker.
#include "register_fixture.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/status.h"

#include <algorithm>

namespace {

using testsupport::Message;
using vat::BuildSalesVatRegister;
using vat::RegisterSettings;

// The layout tests compare finished lines as text, so a shift of one blank in a column fails them.
class SalesRegisterTest : public testsupport::RegisterFixture {
protected:
    void SetUp() override {
        RegisterFixture::SetUp();
        // Pages of 65 lines hold the seeded March on a single page; the two tests of page breaks
        // lower this to 30 before building.
        core::State().PrintLinesPerPage = 65;
    }

    // A second line of a document: name, taxable, rate, VAT, total, note and amount outside VAT.
    static std::string Second(const std::string &name, const std::string &taxable, const std::string &rate,
                              const std::string &vat, const std::string &total, const std::string &note,
                              const std::string &outside = "") {
        // The widths add up to the 101 characters of the separators: 6 blanks, the name in 30,
        // then 10, 4, 10, 10, 15 and 10, each after one blank. An empty argument still fills its
        // column, so the ones after it keep their places.
        return "      " + Padded(name, 30) + " " + Right(taxable, 10) + " " + Right(rate, 4) + " " + Right(vat, 10) +
               " " + Right(total, 10) + " " + Padded(note, 15) + " " + Right(outside, 10);
    }
};

// Numbering starts from the progressive given to March(), 38 here, and goes up by one for each
// document, not for each line: invoices 4, 5, 7 and 8 take 38 to 41, though the first has two
// rates.
TEST_F(SalesRegisterTest, MarchPrintsEachDocumentWithItsProgressiveNumber) {
    SeedDocuments();
    const auto r = BuildSalesVatRegister(March(38));
    // The hole is reported by the numbers on either side of it. It is a warning: the register
    // stays sound and the progressive numbers run on without a gap.
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Salto fattura dal numero: 5- 7", 64, "Pivra"}}));
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_TRUE(r.sound);
    EXPECT_EQ(r.lastProgressive, 41);
    const auto lines = All(r);
    const std::string separator(101, '-');
    const std::size_t at = IndexOf(lines, "00038 05/03/2014      4 05/03/2014");
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(at, 9u + 1u);   // the head, then the separator that opens the first document
    EXPECT_EQ(lines[at - 1], separator);
    EXPECT_EQ(lines[at + 1], Padded("      BIANCHI SPA                       5000,00   22    1100,00    6100,00 Iva 22%", 101));
    // A further rate of the same document repeats neither the heading nor the name: 37 blanks
    // stand for the indent, the name column and the blank after it, and the other 64 make up the
    // 101.
    EXPECT_EQ(lines[at + 2], std::string(37, ' ') + Padded("   1000,00   10     100,00    1100,00 Iva 10%", 64));
    EXPECT_EQ(lines[at + 3], separator);
    EXPECT_EQ(lines[at + 4], "00039 10/03/2014      5 10/03/2014");
    EXPECT_EQ(lines[at + 5], Padded("      BIANCHI SPA                       -500,00   22    -110,00    -610,00 Iva 22%", 101));
    EXPECT_EQ(lines[at + 7], "00040 20/03/2014      7 20/03/2014");
    EXPECT_EQ(lines[at + 8], Second("BIANCHI SPA", "700,00", "", "", "700,00", "Esente art.10"));
    EXPECT_EQ(lines[at + 10], "00041 25/03/2014      8 25/03/2014");
    EXPECT_EQ(lines[at + 11], Second("BIANCHI SPA", "100,00", "22", "22,00", "122,00", "Iva 22% indetr."));
    // IndexOf gives the size of the list when the line is absent.
    EXPECT_EQ(IndexOf(lines, "00037 10/02/2014      3 10/02/2014"), lines.size());   // February is not listed
}

// Totals are kept by VAT code and not by rate, so 22 has two rows. The first nets the negative
// document: 5.000 - 500 = 4.500 taxable and 1.100 - 110 = 990 of VAT. The exempt row has blanks
// for its VAT, and its 700 still enters the sum of 6.300,00.
TEST_F(SalesRegisterTest, ClosingLinesTotalEachCode) {
    SeedDocuments();
    const auto lines = All(BuildSalesVatRegister(March(38)));
    const std::vector<std::string> closing{
        Macrons(101),
        std::string(83, ' ') + "Totale: " + "      0,00",
        std::string(84, ' ') + Macrons(17),
        "T O T A L I",
        "Aliquota              Imponibile        Imposta",
        "22                      4.500,00         990,00",
        "10                      1.000,00         100,00",
        "Esente art.10             700,00" + std::string(15, ' '),
        "22                        100,00          22,00",
        Macrons(50),
        "                        6.300,00       1.112,00",
        Macrons(50)};
    ASSERT_GE(lines.size(), closing.size());
    // Counting back from the end is valid only with at least as many lines as expected ones; the
    // assertion above stops the test otherwise.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(closing.size()), lines.end()), closing);
}

TEST_F(SalesRegisterTest, HeadCarriesCompanyAndPageNumber) {
    SeedDocuments();
    RegisterSettings s = March(1);
    s.pageNumbers = true;
    s.firstPage = 12;
    // The blank lines go before the head and push it down: the company name moves from index 2 to
    // 4.
    s.blankLines = 2;
    auto r = BuildSalesVatRegister(s);
    const auto &page = r.pages.front();
    ASSERT_GE(page.size(), 11u);
    EXPECT_EQ(page[0], "");
    EXPECT_EQ(page[1], "");
    EXPECT_EQ(page[2], Macrons(101));
    EXPECT_EQ(page[3], std::string(23, ' ') + "REGISTRO IVA VENDITE    Mese: Marzo  Anno: 2014");
    EXPECT_EQ(page[4], Padded("ROSSI SRL", 88) + " 12");
    EXPECT_EQ(page[5], "VIA ROMA 1");
    EXPECT_EQ(page[6], "MILANO");
    EXPECT_EQ(page[7], "P.IVA 01234567890");
    EXPECT_EQ(page[9], "N.    Data reg.   Fatt. Data                                                                  Importi");
    EXPECT_EQ(page[10], "      Ragione sociale/Descrizione    Imponibile Aliq.   Imposta     Totale Note             fuori iva");

    // With pageNumbers off, yearPageNumbers alone prints no number. The company lines are emptied
    // rather than removed, so the column headings stay at index 9.
    s.yearPageNumbers = true;
    s.numberWithYear = true;
    s.companyHeading = false;
    s.pageNumbers = false;
    messages.clear();
    r = BuildSalesVatRegister(s);
    const auto &plain = r.pages.front();
    EXPECT_EQ(plain[4], "");
    EXPECT_EQ(plain[7], "");   // the heading box clear: the company lines are empty
    EXPECT_EQ(plain[9], "N.    Data reg.   Fatt.      Data                                                             Importi");
    EXPECT_LT(IndexOf(All(r), "00001 05/03/2014      4/2014 05/03/2014"), All(r).size());
}

// The head takes 9 lines and each document 3. Seven documents make exactly 30 lines and the eighth
// still goes on the page, which ends at 33 plus the closing rule: the page length is a threshold,
// not a hard limit.
TEST_F(SalesRegisterTest, FullPageBreaksAfterTheLineGroupAndNumbersTheNext) {
    core::State().PrintLinesPerPage = 30;
    for (int n = 1; n <= 10; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%05d", n);
        Sale(number, "02/03/2014", "22", 100, 22);
    }
    RegisterSettings s = March(1);
    s.pageNumbers = s.yearPageNumbers = true;
    s.firstPage = 12;
    const auto r = BuildSalesVatRegister(s);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[0].size(), 9u + 8u * 3u + 1u);
    // 84 characters plus the seven of 2014/12 end at column 91, as does the form without the year,
    // padded to 88 plus three.
    EXPECT_EQ(r.pages[0][2], Padded("ROSSI SRL", 84) + "2014/12");
    EXPECT_EQ(r.pages[0].back(), Macrons(101));
    EXPECT_EQ(r.pages[1][2], Padded("ROSSI SRL", 84) + "2014/13");
    EXPECT_EQ(r.pages[1][10], "00009 02/03/2014      9 02/03/2014");
    // The second page holds 9 + 2 x 3 = 15 lines, which is not more than 30 - 15, so the totals
    // stay on it.
    EXPECT_EQ(r.pages[1].back(), Macrons(50));
    EXPECT_EQ(r.lastProgressive, 10);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SalesRegisterTest, TotalsMoveToANewPageWhenFewerThanFifteenLinesAreLeft) {
    core::State().PrintLinesPerPage = 30;
    for (int n = 1; n <= 3; ++n) Sale("0000" + std::to_string(n), "02/03/2014", "22", 100, 22);
    RegisterSettings s = March(1);
    const auto r = BuildSalesVatRegister(s);   // 9 + 9 = 18 lines: more than 30 - 15
    ASSERT_EQ(r.pages.size(), 2u);
    // The three closing lines of the document list stay on the old page; only the table of totals
    // moves.
    EXPECT_EQ(r.pages[0].back(), std::string(84, ' ') + Macrons(17));
    ASSERT_EQ(r.pages[1].size(), 8u + 2u + 1u + 3u);   // the head without column headings, then the table
    EXPECT_EQ(r.pages[1][6], Macrons(101));
    EXPECT_EQ(r.pages[1][7], "");
    EXPECT_EQ(r.pages[1][8], "T O T A L I");
}

// Each invoice number is compared with the one before: 9 to 8 is reported as a jump, 8 to 8 and 8
// to 9 are not. The last 9 is a new document, as other lines came between it and the first 9.
TEST_F(SalesRegisterTest, GroupingFollowsTheDocumentNumberAndTheAmountsOutsideVat) {
    Sale("00009", "02/03/2014", "22", 100, 22);
    Sale("00008", "03/03/2014", "", 0, 0, 15.5);   // outside VAT: a document of its own, closed by a separator
    Sale("00008", "03/03/2014", "", 0, 0, 4.5, "GONE");   // a customer no longer in the chart: no name
    Sale("00008", "03/03/2014", "22", 50, 11);              // a continuation line of the same document
    Sale("00009", "04/03/2014", "22", 20000000, 4400000);
    const auto r = BuildSalesVatRegister(March(1));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Salto fattura dal numero: 9- 8"}));
    const auto lines = All(r);
    const std::string separator(101, '-');
    const std::size_t first = IndexOf(lines, "00002 03/03/2014      8 03/03/2014");
    ASSERT_LT(first + 8, lines.size());
    EXPECT_EQ(lines[first + 1], Second("BIANCHI SPA", "", "", "", "", "", "15,50"));
    EXPECT_EQ(lines[first + 2], separator);
    EXPECT_EQ(lines[first + 3], "00003 03/03/2014      8 03/03/2014");
    EXPECT_EQ(lines[first + 4], Second("", "", "", "", "", "", "4,50"));
    EXPECT_EQ(lines[first + 5], separator);
    // The line with VAT still belongs to document 00003, although a separator has already closed
    // the amount outside VAT. It takes no progressive number, so the next document is 00004.
    EXPECT_EQ(lines[first + 6], std::string(37, ' ') + Padded("     50,00   22      11,00      61,00 Iva 22%", 64));
    EXPECT_EQ(lines[first + 7], separator);
    EXPECT_EQ(lines[first + 8], "00004 04/03/2014      9 04/03/2014");
    // A total past ten million is printed whole and apart from the rate and the VAT: the line grows
    // rather than lose its first digit or run into the next column.
    EXPECT_EQ(lines[first + 9], "      " + Padded("BIANCHI SPA", 30) + "  20000000,00" + " " + "  22" + " 4400000,00" +
                                    "  24400000,00" + " " + Padded("Iva 22%", 15) + std::string(11, ' '));
    EXPECT_EQ(r.lastProgressive, 4);
    // Amounts outside VAT have a total of their own, 15,50 + 4,50 = 20,00, which includes the one
    // whose customer is gone.
    EXPECT_LT(IndexOf(lines, std::string(83, ' ') + "Totale: " + "     20,00"), lines.size());
}

// A failed look-up of a code is less grave than a missing archive: it is reported, the document
// still takes its progressive number, and the register counts as sound.
TEST_F(SalesRegisterTest, AnUnknownCodeIsReportedAndTheScanGoesOn) {
    Sale("00001", "02/03/2014", "ZZ", 100, 0);
    Sale("00002", "02/03/2014", "22", 100, 22);
    const auto r = BuildSalesVatRegister(March(1));
    EXPECT_TRUE(Reported(messages.texts(), "Posizione:  803"));
    EXPECT_EQ(r.lastProgressive, 2);
    EXPECT_TRUE(r.sound);
}

TEST_F(SalesRegisterTest, EmptyMonthPrintsTheHeadAndEmptyTotals) {
    SeedDocuments();
    RegisterSettings s = March(10);
    s.month = 6;
    const auto r = BuildSalesVatRegister(s);
    ASSERT_EQ(r.pages.size(), 1u);
    const auto &page = r.pages.front();
    ASSERT_EQ(page.size(), 9u + 3u + 2u + 3u);
    EXPECT_EQ(page[9], Macrons(101));
    EXPECT_EQ(page[10], std::string(83, ' ') + "Totale: " + "      0,00");
    EXPECT_EQ(page[13], "Aliquota              Imponibile        Imposta");
    // A sum without rows prints as blanks across the table's width, while the total of the amounts
    // outside VAT prints 0,00.
    EXPECT_EQ(page[15], std::string(47, ' '));
    // With nothing listed the last progressive is the first one less 1, so the next number to give
    // is still 10.
    EXPECT_EQ(r.lastProgressive, 9);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SalesRegisterTest, MissingLinesArchiveIsReportedAndTheRegisterIsUnsound) {
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("iv")), 0);
    const auto r = BuildSalesVatRegister(March(10));
    // The flag tells the caller that the archive failed, which an empty month does not do.
    EXPECT_FALSE(r.sound);
    EXPECT_TRUE(Reported(messages.texts(), "Posizione:  25"));
}

// A first page of zero is refused only when page numbers are to be printed: the same settings pass
// with the option off, then fail with one message and one beep.
TEST_F(SalesRegisterTest, RefusesPageNumbersFromZero) {
    RegisterSettings s = March(1);
    EXPECT_TRUE(vat::AcceptRegisterSettings(s));
    s.pageNumbers = true;
    EXPECT_FALSE(vat::AcceptRegisterSettings(s));
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{vat::kFirstPageZero, 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);
    s.firstPage = 3;
    EXPECT_TRUE(vat::AcceptRegisterSettings(s));
}

// The marker is replaced without regard to the old one: 77 gives way to the lower 41, and month 11
// to 03.
TEST_F(SalesRegisterTest, MarkerIsWrittenWhateverItHeldAndReadBack) {
    SetCounter("regiv1", 77, "11");
    EXPECT_TRUE(vat::WriteRegisterMarker(vat::kSalesRegisterMarker, {41, "03"}, 804));
    EXPECT_EQ(Counter("regiv1"), 41);
    const auto marker = vat::ReadRegisterMarker(vat::kSalesRegisterMarker, 805);
    EXPECT_EQ(marker.progressive, 41);
    EXPECT_EQ(marker.month, "03");
    EXPECT_TRUE(messages.messages().empty());

    // A number drawn next in the same run writes its counter as it stands, not with the marker's month
    // left in the counters' write buffer.
    SetCounter("dati", 9, "x");
    ASSERT_EQ(core::AdvanceCounter("dati", 1, 2), 10);
    core::CounterRecord drawn;
    // Reads the stored record into a fresh variable, so the check sees what reached the archive
    // and not a shared buffer.
    ASSERT_EQ(core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, "dati", drawn), 0);
    EXPECT_EQ(drawn.Text, "x");
}

// A missing record is reported once and yields 0 and an empty month; the position in the message
// is the one the caller passed in.
TEST_F(SalesRegisterTest, MissingMarkerIsReportedAndReadsAsNew) {
    std::int32_t h = core::State().hProgressivi;
    ASSERT_EQ(core::ArchiveDelete(h, "regiv1"), 0);
    const auto marker = vat::ReadRegisterMarker(vat::kSalesRegisterMarker, 805);
    EXPECT_EQ(marker.progressive, 0);
    EXPECT_EQ(marker.month, "");
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_TRUE(Reported(messages.texts(), "Posizione:  805"));
}

}  // namespace
