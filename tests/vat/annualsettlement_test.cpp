// The annual settlement on the seeded company year: its document line by line, the ventilation, the
// pro-rata with rounding, the previous year's credit or debit, and its archive failures.
#include "vat/annualsettlement.h"
#include "vat_fixture.h"

#include <algorithm>

namespace {

using vat::AnnualSettlementSettings;

// Appends the mark as a string because it takes more than one byte in UTF-8; `n` counts
// characters, not bytes.
std::string Rule(int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += "¯";
    return r;
}

class AnnualSettlementTest : public testsupport::VatFixture {
protected:
    void SetUp() override {
        VatFixture::SetUp();
        SeedLines();
    }

    // A refused settlement fails the test here but still gives an empty list, so the checks that
    // follow have something to read. The tests that expect a refusal call RunAnnualVatSettlement
    // directly.
    std::vector<std::string> Run(const AnnualSettlementSettings &s) {
        auto lines = vat::RunAnnualVatSettlement(s);
        EXPECT_TRUE(lines.has_value());
        return lines ? *lines : std::vector<std::string>{};
    }

    // The lines from the first that is `first`, `count` of them (fewer at the end).
    static std::vector<std::string> From(const std::vector<std::string> &lines, const std::string &first,
                                         std::size_t count) {
        // When `first` is missing, `at` is the end and the result is empty, so the comparison in
        // the test fails without reading outside the list.
        const auto at = std::find(lines.begin(), lines.end(), first);
        const auto end = static_cast<std::size_t>(lines.end() - at) < count ? lines.end() : at + static_cast<long>(count);
        return std::vector<std::string>(at, end);
    }

    // The text of a failed read as the message box gets it, its parts separated by carriage
    // returns. `position` tells apart the reads that can fail on the same archive.
    static std::string ArchiveError(const char *archive, int position) {
        return std::string("Errore:  1\rOperazione: lettura dati\rArchivio: ") + archive + "\rPosizione:  " +
               std::to_string(position);
    }
};

TEST_F(AnnualSettlementTest, EveryLineOfTheYearCountsAndNothingIsStored) {
    // Taken before the run and compared element by element at the end, to show that the settlement
    // leaves the stored balances as they were.
    const core::VatBalanceRecord before = Balances();
    const auto lines = Run({});
    ASSERT_GE(lines.size(), 8u);
    const std::vector<std::string> heading(lines.begin(), lines.begin() + 8);
    EXPECT_EQ(heading, (std::vector<std::string>{Rule(95), std::string(35, ' ') + "LIQUIDAZIONE IVA Anno: 2014",
                                                 "ROSSI SRL", "VIA ROMA 1", "MILANO", "P.IVA 01234567890", Rule(95),
                                                 " "}));

    // The undeductible 22,00 has a section of its own and stays out of the 784,00 (704,00 + 80,00)
    // that the final balance takes as purchase VAT. The last line is already the heading of the
    // sales, which fixes where the purchases end.
    const std::vector<std::string> purchases = {
        "                   IVA ACQUISTI",
        Rule(50),
        "IVA NORMALE",
        "Aliquota              Imponibile        Imposta",
        "22                      3.200,00         704,00",
        "10                        800,00          80,00",
        Rule(50),
        "                        4.000,00         784,00",
        Rule(50),
        "  ",
        "IVA INDETRAIBILE",
        "Aliquota              Imponibile        Imposta",
        "22                        100,00          22,00",
        Rule(50),
        "                          100,00          22,00",
        Rule(50),
        "  ",
        "ESENTE - NON SOGGETTO",
        "Articolo            Imponibile  ",
        "Esente art.10           150,00",
        Rule(50),
        "                        150,00",
        Rule(50),
        " ",
        " ",
        "                   IVA VENDITE ",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.begin() + 8 + 26), purchases);

    // Sales: the I2 row counts as normal VAT; a line of two blanks before the exempt section.
    const std::vector<std::string> sales = {
        "                   IVA VENDITE ",
        Rule(50),
        "IVA NORMALE",
        "Aliquota              Imponibile        Imposta",
        "22                      5.500,00       1.210,00",
        "10                      1.000,00         100,00",
        "22                        100,00          22,00",
        Rule(50),
        "                        6.600,00       1.332,00",
        Rule(50),
        "  ",
        "ESENTE - NON SOGGETTO",
        "Articolo            Imponibile  ",
        "Esente art.10           700,00",
        Rule(50),
        "                        700,00",
        Rule(50),
        " ",
        " ",
        "                  CORRISPETTIVI",
        Rule(50),
        "Aliquota              Imponibile        Imposta",
        "22                        860,65         189,35",
        "10                        454,55          45,45",
        Rule(50),
        "                        1.315,20         234,80",
        Rule(50),
        "  ",
        "Credito precedente:       1.000,00",
        "Iva acquisti:               784,00",
        "Iva vendite:              1.332,00",
        "Iva corrispettivi:          234,80",
        Rule(50),
        "Iva a credito:              217,20",
        Rule(50),
        " ",
    };
    // The count of 100 is more than the lines left, so the comparison runs to the end of the
    // document and an extra line would fail it. The closing figure is 1.000,00 + 784,00 - 1.332,00
    // - 234,80 = 217,20, above zero and so a credit.
    EXPECT_EQ(From(lines, "                   IVA VENDITE ", 100), sales);
    EXPECT_TRUE(messages.messages().empty());
    const core::VatBalanceRecord after = Balances();
    for (int e = 1; e <= 13; ++e) EXPECT_EQ(after.Element(e), before.Element(e)) << e;
}

TEST_F(AnnualSettlementTest, OptionsOfTheDocument) {
    AnnualSettlementSettings s;
    s.companyHeading = false;
    s.codeDescriptions = true;
    const auto lines = Run(s);
    ASSERT_GE(lines.size(), 8u);
    // Without the company heading its four lines are left empty, not removed, so the rule after
    // them keeps its place at index 6.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 6), std::vector<std::string>(4, ""));
    EXPECT_EQ(lines[6], Rule(95));
    EXPECT_TRUE(Has(lines, "22                      3.200,00         704,00  Iva 22%"));
    EXPECT_TRUE(Has(lines, "22                        100,00          22,00  Iva 22% indetr."));
    // The receipts rows take no description; every section rule is 65 long.
    EXPECT_TRUE(Has(lines, "22                        860,65         189,35"));
    // Descriptions widen the section rules from 50 to 65, the closing one included. Has looks for
    // a whole line, so a single rule left at 50 would be found.
    EXPECT_FALSE(Has(lines, Rule(50)));
    EXPECT_EQ(From(lines, "Iva a credito:              217,20", 2),
              (std::vector<std::string>{"Iva a credito:              217,20", Rule(65)}));
}

TEST_F(AnnualSettlementTest, VentilationSpreadsTheReceiptsOverTheYearsPurchaseRates) {
    // The receipts are not read at all: without ic nothing is reported.
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("ic")), 0);
    // The amount is spread by the purchases with their VAT: 3.904 at 22% and 880 at 10%, 4.784
    // together. The 22% share is 20.000 x 3.904 / 4.784 = 16.321,07, which contains 2.943,14 of
    // VAT (x 22 / 122); the 10% share of 3.678,93 contains 334,45. Undeductible and exempt
    // purchases do not enter the base.
    AnnualSettlementSettings s;
    s.ventilation = true;
    s.receiptsAmount = 20000;
    const auto lines = Run(s);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_FALSE(Has(lines, "                  CORRISPETTIVI"));
    EXPECT_EQ(From(lines, "           VENTILAZIONE IVA CORRISPETTIVI", 9),
              (std::vector<std::string>{"           VENTILAZIONE IVA CORRISPETTIVI", Rule(50),
                                        "Aliquota                Imposta", "22                     2.943,14",
                                        "10                       334,45", Rule(50), "                       3.277,59",
                                        " ", " "}));
    EXPECT_TRUE(Has(lines, "Iva corrispettivi:        3.277,59"));
    // The ventilated VAT takes the place of the receipts' VAT in the balance: 1.332,00 + 3.277,59
    // - 1.000,00 - 784,00 = 2.825,59.
    EXPECT_TRUE(Has(lines, "Iva a debito:             2.825,59"));

    // A code left out (exact comparison) takes its purchases out of the base.
    s.excludedCodes[1] = "10";
    // With the 10% purchases gone the whole 20.000 falls to 22%: 20.000 x 22 / 122 = 3.606,56.
    const auto without = Run(s);
    EXPECT_EQ(From(without, "Aliquota                Imposta", 3),
              (std::vector<std::string>{"Aliquota                Imposta", "22                     3.606,56", Rule(50)}));
}

TEST_F(AnnualSettlementTest, VentilationLookupFailureIsReportedAndTheLineLeftOut) {
    // A purchase on a code that the table does not hold, read before every other line: the scan goes on.
    core::PurchaseVatLine line;
    line.Month = "01";
    line.VatCode = "ZZ";
    line.TaxableAmount = 1000;
    line.VatAmount = 220;
    // The key sorts before those of the seeded lines, so the failed lookup comes first and the
    // figures below prove that the scan went on after it.
    Put("ia", "00000000", line);
    AnnualSettlementSettings s;
    s.ventilation = true;
    s.receiptsAmount = 20000;
    const auto lines = Run(s);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{ArchiveError("codici iva", 1026)});
    // The same amounts as without the extra line: its 1.220 with VAT did not enter the base of
    // 4.784, which would have lowered both shares.
    EXPECT_TRUE(Has(lines, "22                     2.943,14"));
    EXPECT_TRUE(Has(lines, "                       3.277,59"));
}

TEST_F(AnnualSettlementTest, RefusedVentilationsPrintNothing) {
    AnnualSettlementSettings s;
    s.ventilation = true;
    // The amount of the receipts is still at its default here, and ventilation has nothing to
    // spread without it.
    EXPECT_FALSE(vat::RunAnnualVatSettlement(s));
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{{"Non è stato inserito l'importo", 48, "Errore"}}));

    // Purchases whose base is not above 0 (a credit note larger than the invoices).
    messages.clear();
    // Brings the 22% purchases from 3.904 to -8.296 with VAT. The 880 at 10% cannot make up for
    // that, so the base is -7.416 and no share can be worked out.
    Purchase("05", "22", -10000, -2200);
    s.receiptsAmount = 20000;
    EXPECT_FALSE(vat::RunAnnualVatSettlement(s));
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{
                                       {"Non risultano acquisti per la ventilazione dei corrispettivi", 48, "Errore"}}));
}

TEST_F(AnnualSettlementTest, ProRataWithRoundingAndThePreviousYearsDebit) {
    AnnualSettlementSettings s;
    s.proRata = true;
    s.proRataPercent = 50;
    s.roundToEuro = true;
    auto lines = Run(s);
    // Half of the purchase VAT is deductible, 392,00. Rounding acts on the total of the receipts'
    // VAT, 234,80 to 235,00; rounding its rates singly would give 189 + 45 = 234. The balance is
    // 1.000 + 392 - 1.332 - 235 = -175, a debit.
    EXPECT_EQ(From(lines, "Credito precedente:       1.000,00", 7),
              (std::vector<std::string>{"Credito precedente:       1.000,00", "Iva acquisti:               784,00",
                                        "Pro-rata  50%               392,00", "Iva vendite:              1.332,00",
                                        "Iva corrispettivi:          235,00", Rule(50),
                                        "Iva a debito:               175,00"}));

    core::VatBalanceRecord balances = Balances();
    // A negative element 13 is a debit carried over, printed without its sign under another label.
    // This run has neither pro-rata nor rounding: 784,00 - 40,00 - 1.332,00 - 234,80 = -822,80.
    balances.Element(13) = -40;
    PutBalances(balances);
    lines = Run({});
    EXPECT_TRUE(Has(lines, "Debito precedente :          40,00"));
    EXPECT_TRUE(Has(lines, "Iva a debito:               822,80"));
}

TEST_F(AnnualSettlementTest, UnreadableBalancesGiveNoPreviousCredit) {
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("si"), h), 0);
    // Removes the balances record itself; the archive still opens, so it is the read that fails.
    ASSERT_EQ(core::ArchiveDelete(h, "1"), 0);
    core::ArchiveClose(h);
    core::State().VatBalanceRec.Element(13) = 500;   // a stale buffer is never taken
    const auto lines = Run({});
    EXPECT_EQ(messages.texts(), std::vector<std::string>{ArchiveError("saldi iva", 1027)});
    EXPECT_TRUE(Has(lines, "Credito precedente:           0,00"));
    // 784,00 - 1.332,00 - 234,80 = -782,80 with a previous credit of zero. Had the 500 left in the
    // buffer been used, the debit would be 282,80.
    EXPECT_TRUE(Has(lines, "Iva a debito:               782,80"));
}

TEST_F(AnnualSettlementTest, UnreadableCodeRowIsReportedAndStaysEmpty) {
    // Deleted through the program's open handle, the one kept in core::State for the table of
    // codes.
    ASSERT_EQ(core::ArchiveDelete(core::State().hVatCodes, "05"), 0);
    const auto lines = Run({});
    EXPECT_EQ(messages.texts(), std::vector<std::string>{ArchiveError("codici iva", 1006)});
    // This text stands both among the undeductible purchases and among the sales in the full
    // document, so the check requires it gone from both.
    EXPECT_FALSE(Has(lines, "22                        100,00          22,00"));
    // The total loses the 22,00 of the missing row, 1.332,00 - 22,00, so the sum agrees with the
    // rows that are printed.
    EXPECT_TRUE(Has(lines, "Iva vendite:              1.310,00"));
}

}  // namespace
