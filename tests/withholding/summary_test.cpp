// The yearly summary: the accounts listed, the blocks three to a page and the page of grand totals.
#include "withholding/summary.h"
#include "withholding_fixture.h"

#include "core/state.h"

namespace {

using Page = std::vector<std::string>;

class SummaryTest : public testsupport::WithholdingFixture {
protected:
    // The base set-up runs first, so that the date and the company name put into the shared state
    // here are the ones in force during a test. Header() repeats both values and must change
    // together with them.
    void SetUp() override {
        WithholdingFixture::SetUp();
        core::State().TodayDate = "31/12/2024";
        core::State().CompanyRec.Name = "Alfa Srl";
    }
    // The macron takes two bytes in UTF-8, so the rule is built by appending a string 80 times; a
    // fill with a single char could not produce it. Its size() is therefore larger than 80.
    static std::string Rule() {
        std::string rule;
        for (int i = 0; i < 80; ++i) rule += "\u00AF";
        return rule;
    }
    static Page Header() {
        return {Rule(), "Data: 31/12/2024            RIEPILOGO RITENUTE D'ACCONTO", "Alfa Srl", Rule(), "", ""};
    }
};

// Two accounts must remain out of five: the rows marked below fail on the year, on the withheld
// sum or on the kind of account. Two records for kRossiCode still give one entry.
TEST_F(SummaryTest, ListsSuppliersAndAgentsWhoseWithholdingsDoNotAddUpToZero) {
    AddAccount("00300", "Zeta Zero", "f");
    PutWithholding("00000001", "20240315", kRossiCode, 333.33, 20, 66.67, 0, 266.66, "");
    PutWithholding("00000002", "20240316", kRossiCode, 1000, 20, 200, 0, 800, "");
    PutWithholding("00000003", "20240101", kNeriCode, 100, 20, 20, 0, 80, "");
    PutWithholding("00000004", "20231231", kBianchiCode, 100, 20, 20, 0, 80, "");   // another year
    PutWithholding("00000005", "20240101", "00300", 100, 0, 0, 0, 100, "");         // paid, nothing withheld
    PutWithholding("00000006", "20240101", kVerdiCode, 100, 20, 20, 0, 80, "");     // a customer
    const auto entries = withholding::SummaryAccounts();
    ASSERT_EQ(entries.size(), 2u);
    // An entry is the name, a gap of 30 blanks and the code at the very end. SummaryPages takes
    // these same strings as its input.
    EXPECT_EQ(entries[0], std::string(kNeri) + std::string(30, ' ') + kNeriCode);
    EXPECT_EQ(entries[1], std::string(kRossi) + std::string(30, ' ') + kRossiCode);
}

TEST_F(SummaryTest, FourSuppliersMakeThreePages) {
    AddAccount("00301", "Gialli Luca", "f");
    PutWithholding("00000001", "20240315", kRossiCode, 333.33, 20, 66.67, 0, 266.66, "");
    PutWithholding("00000002", "20240316", kRossiCode, 1000, 20, 200, 50, 850, "");
    PutWithholding("00000003", "20240101", kNeriCode, 100, 20, 20, 0, 80, "");
    PutWithholding("00000004", "20240101", kBianchiCode, 10, 20, 2, 0, 8, "");
    PutWithholding("00000005", "20240101", "00301", 10, 20, 2, 0, 8, "");
    const auto pages = withholding::SummaryPages(withholding::SummaryAccounts());
    // Four accounts at three to a page fill two pages, and the grand totals take a third of their
    // own.
    ASSERT_EQ(pages.size(), 3u);
    // Header, then three blocks of twelve lines and the rule, the second and third after four empty lines.
    EXPECT_EQ(pages[0].size(), 6u + 3 * 13 + 2 * 4);
    EXPECT_EQ(Page(pages[0].begin(), pages[0].begin() + 6), Header());
    EXPECT_EQ(pages[0][7], "Cognome Nome:         Bianchi & C. Srl");
    EXPECT_EQ(pages[1].size(), 6u + 13);
    EXPECT_EQ(Page(pages[1].begin(), pages[1].begin() + 6), Header());
    const Page rossi(pages[1].begin() + 6, pages[1].end());
    // The two records add up: 333,33 + 1.000 = 1.333,33 taxable and 66,67 + 200 = 266,67 withheld.
    // The gross line is the sum paid, 266,66 + 850 = 1.116,66, which equals 1.333,33 + 50 -
    // 266,67.
    EXPECT_EQ(rossi, (Page{
                         "Codice fiscale:       ",
                         "Cognome Nome:         Rossi Mario",
                         "Data nascita:         ",
                         "Comune nascita:       ",
                         "Prov. nascita         ",
                         "Comune domicilio:     ",
                         "Provincia:            ",
                         "Indirizzo domicilio:  ",
                         "Lordo corrisposto:           1.116,66",
                         "Somme non soggette:             50,00",
                         "Imponibile:                  1.333,33",
                         "Ritenute operate:              266,67",
                         Rule(),
                     }));
    // The other three accounts add 100 + 10 + 10 taxable, 20 + 2 + 2 withheld and 80 + 8 + 8 paid
    // to the block above, hence 1.453,33, 290,67 and 1.212,66.
    Page last = Header();
    for (const char *line : {"Totale Lordo corrisposto:           1.212,66", "Totale Somme non soggette:             50,00",
                             "Totale Imponibile:                  1.453,33", "Totale Ritenute operate:              290,67"})
        last.push_back(line);
    EXPECT_EQ(pages[2], last);
}

TEST_F(SummaryTest, WithoutWithholdingsOnlyTheTotalsPageAtZero) {
    const auto pages = withholding::SummaryPages(withholding::SummaryAccounts());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].back(), "Totale Ritenute operate:                0,00");
    // Six header lines and the four totals.
    EXPECT_EQ(pages[0].size(), 10u);
}

}  // namespace
