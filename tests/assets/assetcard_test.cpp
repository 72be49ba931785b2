// The depreciation card of an asset line by line: the centred title, the sheet number at the end of the
// company line, the widths of a plan row, the totals with the residual's sub-cent rule, the optional
// lines and the disposal line.
#include "asset_fixture.h"

#include "assets/assetcard.h"
#include "core/text.h"

namespace {

using assets::AssetCardLines;
using assets::CardOptions;
using assets::CardSheet;
using Lines = std::vector<std::string>;

// Checks the printed card as text, from records built in memory rather than stored. AssetCardLines
// joins the record, the options and the sheet number with the current company, which SetUp
// installs after the fixture's own set-up. The title, the company line and the totals are also
// tested through their own functions. The expected strings carry the padding blanks, so a changed
// column width shows up here.
class AssetCardTest : public testsupport::AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        UseCardCompany();
    }
    // "Tornio CNC": 1000 at 20 % with the first-year reduction, bought in 2024, row 2024 registered.
    static core::FixedAssetRecord Lathe() {
        core::FixedAssetRecord r;
        r.Description = "Tornio CNC";
        r.Category = "Macchinari";
        r.Class = "Impianti";
        r.PurchaseDate = "15/03/2024";
        r.Document = "Fatt. 12";
        r.Amount = 1000;
        r.ToDepreciate = 1000;
        r.Notes = "reparto B";
        // The reduction halves the first quota and moves the other half to an extra year: 100,
        // four times 200, then 100. That makes six rows and a LastRow of 5.
        const auto plan = assets::ComputeDepreciationPlan(1000, 20, true, 2024);
        assets::StorePlanRows(r, plan);
        r.LastRow = static_cast<std::int16_t>(plan.PlanLastRow());
        // Set after StorePlanRows, so that storing the plan's rows cannot overwrite the flag.
        r.RowRegistered[0] = 1;
        return r;
    }
    static std::string Rule() {
        std::string rule;
        // The sign takes two bytes in UTF-8, so it is appended 96 times as a string; repeating a
        // single char could not build the line.
        for (int i = 0; i < 96; ++i) rule += "\u00AF";
        return rule;
    }
};

TEST_F(AssetCardTest, TheWholeCardOfAPlanWithARegisteredRow) {
    // The registered row is the one marked "ammort.", and its 100,00 is the amount written off:
    // 1000 - 100 leaves 900.
    const Lines lines = AssetCardLines(Lathe(), CardOptions{}, CardSheet{});
    const Lines expected{
        Rule(),
        std::string(29, ' ') + "SCHEDA BENE AMMORTIZZABILE: Tornio CNC",
        "Officine Rossi srl",
        "Via Roma 1",
        "Modena",
        "P.IVA 01234567890",
        Rule(),
        "Categoria: Macchinari                      Classe: Impianti",
        "Data: 15/03/2024  Rif. doc.: Fatt. 12",
        "Importo: 1.000,00      Importo già amm.: 0,00          Importo da amm.: 1.000,00      ",
        "reparto B",
        "",
        "anno          costo  %ord. -ri+an  %tot.   quota ordin.  %ant.   quota antic.   quota totale",
        "2024       1.000,00  10,00   0,00  10,00         100,00   0,00           0,00         100,00 ammort.",
        "2025       1.000,00  20,00   0,00  20,00         200,00   0,00           0,00         200,00",
        "2026       1.000,00  20,00   0,00  20,00         200,00   0,00           0,00         200,00",
        "2027       1.000,00  20,00   0,00  20,00         200,00   0,00           0,00         200,00",
        "2028       1.000,00  20,00   0,00  20,00         200,00   0,00           0,00         200,00",
        "2029       1.000,00  10,00   0,00  10,00         100,00   0,00           0,00         100,00",
        "",
        "Importo da ammortizzare:       1.000,00",
        "Importo ammortizzato:            100,00",
        "Residuo da ammortizzare:         900,00",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(AssetCardTest, TheTitleIsCentredWithHalvesToTheEvenCount) {
    struct Case {
        std::size_t descriptionLength;
        std::size_t blanks;
    };
    // The width is 96 and the fixed text takes 28. With 25 letters 43 columns are left, and 21.5
    // goes up to 22; with 27 letters 41 are left, and 20.5 goes down to 20.
    for (const Case c : {Case{10, 29}, Case{25, 22}, Case{27, 20}, Case{30, 19}}) {
        const std::string description(c.descriptionLength, 'x');
        EXPECT_EQ(assets::AssetCardTitle(description),
                  std::string(c.blanks, ' ') + "SCHEDA BENE AMMORTIZZABILE: " + description)
            << c.descriptionLength;
    }
    // Characters count, not bytes.
    EXPECT_EQ(assets::AssetCardTitle("Società à"), std::string(30, ' ') + "SCHEDA BENE AMMORTIZZABILE: Società à");
}

TEST_F(AssetCardTest, TheSheetNumberEndsTheCompanyLine) {
    const std::string name = "Officine Rossi srl";
    EXPECT_EQ(assets::AssetCardCompanyLine(name, {false, true, 7}, "2017"), name);
    const std::string plain = assets::AssetCardCompanyLine(name, {true, false, 7}, "2017");
    // The 7 stands in column 94 both ways: here after a blank in column 93, below after the slash
    // that follows the year.
    EXPECT_EQ(plain, name + std::string(92 - name.size(), ' ') + " 7");
    const std::string withYear = assets::AssetCardCompanyLine(name, {true, true, 7}, "2017");
    EXPECT_EQ(withYear, name + std::string(88 - name.size(), ' ') + "2017/7");
    EXPECT_EQ(withYear.substr(88, 4), "2017");   // columns 89 to 92
    EXPECT_EQ(assets::AssetCardCompanyLine(name, {true, true, 123}, "2017").substr(88), "2017/123");
}

TEST_F(AssetCardTest, TheResidualDropsItsPartBelowTheCentOnlyAbove0006) {
    struct Case {
        double total;
        double registered;
        const char *residual;
    };
    // What counts is the residual after the registered part is taken off. A rest below the cent of
    // more than 0.006 is dropped, so 100.0070 and 100.0061 print 100,00; up to 0.006 it rounds as
    // usual, so 100.0055 and 100.0060 print 100,01.
    for (const Case c : {Case{100.0070, 0, "100,00"}, Case{100.0055, 0, "100,01"}, Case{100.0061, 0, "100,00"},
                         Case{100.0060, 0, "100,01"}, Case{300.0070, 200, "100,00"}, Case{250, 250, "0,00"}}) {
        core::FixedAssetRecord r;
        r.LastRow = 1;
        r.RowTotalQuota[0] = c.registered;
        r.RowRegistered[0] = 1;
        r.RowTotalQuota[1] = c.total - c.registered;
        r.RowTotalQuota[2] = 999;   // beyond the last row: not counted
        const Lines lines = AssetCardLines(r, CardOptions{}, CardSheet{});
        ASSERT_GE(lines.size(), 3u);
        // The card of an asset not disposed of ends with an empty line, so the residual is the
        // last but one.
        EXPECT_EQ(lines[lines.size() - 2], "Residuo da ammortizzare: " + core::RightField(c.residual, 14))
            << c.total << " " << c.registered;
        const assets::CardTotals totals = assets::CardTotalsOf(r);
        // The total is the plain sum of rows 0 and 1; the cut applies to the residual alone.
        EXPECT_EQ(totals.total, core::Money::FromDouble(c.total)) << c.total;
    }
}

TEST_F(AssetCardTest, RowNotesTheShortHeadingAndTheDisposalLine) {
    core::FixedAssetRecord r = Lathe();
    r.LastRow = 0;
    r.RowNote[0] = "primo anno";
    r.Category = std::string(31, 'C');
    r.Disposed = 1;
    r.DisposalDate = "10/05/2025";
    r.DisposalNote = "venduto";
    const Lines lines = AssetCardLines(r, CardOptions{false, true}, CardSheet{true, false, 3});
    // The short heading leaves out the address, town and tax number. One plan row, its note and
    // the disposal line then bring the card to 18 lines.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[2], "Officine Rossi srl" + std::string(74, ' ') + " 3");
    EXPECT_EQ(lines[3], Rule());
    EXPECT_EQ(lines[4], "Categoria: " + std::string(30, 'C') + "  Classe: Impianti");
    EXPECT_EQ(lines[10].rfind("2024 ", 0), 0u);
    EXPECT_EQ(lines[11], "     primo anno");
    EXPECT_EQ(lines[12], "");
    // The figure is summed from the plan's rows, not taken from ToDepreciate, which is still 1000.
    EXPECT_EQ(lines[13], "Importo da ammortizzare:         100,00");   // row 0 alone
    EXPECT_EQ(lines[17], "Bene dismesso: 10/05/2025 venduto");

    r.RowNote[0] = "   ";   // only blanks: no note line
    EXPECT_EQ(AssetCardLines(r, CardOptions{false, true}, CardSheet{}).size(), 17u);
    r.RowNote[0] = "primo anno";   // notes not asked for
    EXPECT_EQ(AssetCardLines(r, CardOptions{false, false}, CardSheet{}).size(), 17u);
}

}  // namespace
