// The periodic settlement on the seeded company year: its figures, its document line by line, the
// ventilation, the pro-rata, the interest, the balance stored and carried, and its archive failures.
#include "vat/settlement.h"
#include "vat_fixture.h"

#include "core/status.h"

#include <algorithm>

namespace {

using testsupport::Message;
using vat::SettlementSettings;

// In UTF-8 this character takes two bytes, so it is held as a string; std::string(n, c) could not
// repeat it.
const std::string kMacron = "¯";

// The count is in characters, not bytes: in UTF-8 a rule of 95 has a size() of 190. A count of 0
// gives an empty line.
std::string Rule(int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += kMacron;
    return r;
}

// Most figures come from the seeded year. Tests that need one amount alone replace the seed: they
// kill and recreate the line archives, or write a zero balance record to drop the credit carried
// in.
class SettlementTest : public testsupport::VatFixture {
protected:
    void SetUp() override {
        VatFixture::SetUp();
        SeedLines();
    }

    // The monthly flag chooses between month and quarter; this helper and the next set only the
    // field that counts.
    static SettlementSettings March() {
        SettlementSettings s;
        s.monthly = true;
        s.month = 3;
        return s;
    }
    static SettlementSettings Quarter(int q) {
        SettlementSettings s;
        s.monthly = false;
        s.quarter = q;
        return s;
    }

    // For runs that must print. A refusal is recorded as a failure and gives an empty list, so an
    // empty optional is not read; tests of refused runs call RunVatSettlement directly.
    std::vector<std::string> Run(const SettlementSettings &s) {
        auto lines = vat::RunVatSettlement(s);
        EXPECT_TRUE(lines.has_value());
        return lines ? *lines : std::vector<std::string>{};
    }

    // An absent line gives lines.size(), so callers that read past the result first assert that
    // the furthest index is in range.
    static std::size_t IndexOf(const std::vector<std::string> &lines, const std::string &line) {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
};

// The balance is sales plus receipts less purchases and the credit carried in: 1.112,00 + 234,80 -
// 426,00 - 150,00 = 770,80, a debit.
TEST_F(SettlementTest, MonthlyMarchPrintsEverySectionAndTheSummary) {
    const auto lines = Run(March());
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], Rule(95));
    EXPECT_EQ(lines[1], std::string(28, ' ') + "LIQUIDAZIONE IVA  Mese: Marzo  Anno: 2014");
    EXPECT_EQ(lines[2], "ROSSI SRL");
    EXPECT_EQ(lines[5], "P.IVA 01234567890");
    EXPECT_EQ(lines[6], Rule(95));
    EXPECT_EQ(lines[7], " ");

    // The purchases section follows the 8 lines of the head and takes 23. Of its three tables only
    // the normal one reaches the summary: 426,00, without the 22,00 of the non-deductible one.
    const std::vector<std::string> purchases(lines.begin() + 8, lines.begin() + 8 + 23);
    const std::vector<std::string> expected = {
        "                   IVA ACQUISTI",
        Rule(50),
        "IVA NORMALE",
        "Aliquota              Imponibile        Imposta",
        "22                      1.800,00         396,00",
        "10                        300,00          30,00",
        Rule(50),
        "                        2.100,00         426,00",
        Rule(50),
        "IVA INDETRAIBILE",
        "Aliquota              Imponibile        Imposta",
        "22                        100,00          22,00",
        Rule(50),
        "                          100,00          22,00",
        Rule(50),
        "ESENTE - NON SOGGETTO",
        "Articolo            Imponibile  ",
        "Esente art.10           150,00",
        Rule(50),
        "                        150,00",
        Rule(50),
        " ",
        " ",
    };
    EXPECT_EQ(purchases, expected);

    // Sales: the I2 row counts as normal VAT.
    const std::size_t sales = IndexOf(lines, "                   IVA VENDITE ");
    ASSERT_LT(sales + 8, lines.size());
    EXPECT_EQ(lines[sales + 4], "22                      4.500,00         990,00");
    EXPECT_EQ(lines[sales + 5], "10                      1.000,00         100,00");
    EXPECT_EQ(lines[sales + 6], "22                        100,00          22,00");
    // 990,00 + 100,00 + 22,00: the kind of row that purchases put in a table apart adds to the VAT
    // of sales.
    EXPECT_EQ(lines[sales + 8], "                        5.600,00       1.112,00");

    const std::size_t summary = IndexOf(lines, "Credito precedente:         150,00");
    ASSERT_LT(summary + 9, lines.size());
    // Taking the tail to the very end also fixes the closing lines, one holding a single blank and
    // two empty.
    const std::vector<std::string> tail(lines.begin() + static_cast<long>(summary), lines.end());
    const std::vector<std::string> expectedTail = {
        "Credito precedente:         150,00",
        "Iva acquisti:               426,00",
        "Iva vendite:              1.112,00",
        "Iva corrispettivi:          234,80",
        Rule(50),
        "Iva a debito:               770,80",
        Rule(50),
        " ",
        "",
        "",
    };
    EXPECT_EQ(tail, expectedTail);
    EXPECT_TRUE(Has(lines, "                  CORRISPETTIVI"));
    EXPECT_TRUE(Has(lines, "22                        860,65         189,35"));
    EXPECT_TRUE(messages.messages().empty());
}

// The amount includes VAT. It is split over the rates of the purchases and the VAT is then taken
// out of each part: 1.192,74 at 22% holds 215,08, and the other 307,26 at 10% holds 27,93.
TEST_F(SettlementTest, VentilationSplitsTheReceiptsOverThePurchaseRates) {
    SettlementSettings s = March();
    s.ventilation = true;
    s.receiptsAmount = 1500;
    auto lines = Run(s);
    EXPECT_FALSE(Has(lines, "                  CORRISPETTIVI"));
    const std::size_t block = IndexOf(lines, "           VENTILAZIONE IVA CORRISPETTIVI");
    ASSERT_LT(block + 8, lines.size());
    EXPECT_EQ(lines[block + 2], "Aliquota                Imposta");
    EXPECT_EQ(lines[block + 3], "22                       215,08");
    EXPECT_EQ(lines[block + 4], "10                        27,93");
    EXPECT_EQ(lines[block + 6], "                         243,01");
    EXPECT_TRUE(Has(lines, "Iva corrispettivi:          243,01"));
    // 770,80 - 234,80 + 243,01: the ventilated VAT replaces that of the recorded receipts and is
    // not added to it.
    EXPECT_TRUE(Has(lines, "Iva a debito:               779,01"));

    // With 10 excluded the whole amount falls on 22: 1.500 x 22 / 122 = 270,49. The rule follows
    // at once, since an excluded code gets no row.
    s.excludedCodes[0] = "10";
    lines = Run(s);
    const std::size_t again = IndexOf(lines, "           VENTILAZIONE IVA CORRISPETTIVI");
    ASSERT_LT(again + 5, lines.size());
    EXPECT_EQ(lines[again + 3], "22                       270,49");
    EXPECT_EQ(lines[again + 4], Rule(50));
}

TEST_F(SettlementTest, RefusedVentilationsPrintAndStoreNothing) {
    SettlementSettings s = March();
    // Definitive is on so that a refused run that stored a balance all the same would show in
    // element 3, checked at the end.
    s.definitive = true;
    s.ventilation = true;
    s.receiptsAmount = 0;
    EXPECT_FALSE(vat::RunVatSettlement(s));
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Non è stato inserito l'importo", 48, "Errore"}}));

    // A year whose purchases are all exempt gives no base.
    messages.clear();
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ia"), h), 0);
    core::PurchaseVatLine line;
    // Each purchase is rewritten under the key in PrimaryKeyOut, so the records change in place
    // and the scan can go on to the next one.
    while (core::ArchiveGet(h, 0, isam::kReadNext, "", line) == 0) {
        line.VatCode = "E1";
        core::ArchivePut(h, core::State().PrimaryKeyOut, line, isam::kPutRewrite);
    }
    core::ArchiveClose(h);
    // The amount is valid now, so the refusal can only come from the purchases.
    s.receiptsAmount = 1500;
    EXPECT_FALSE(vat::RunVatSettlement(s));
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Non risultano acquisti per la ventilazione dei corrispettivi", 48, "Errore"}}));
    EXPECT_EQ(Balances().Element(3), 0);
}

TEST_F(SettlementTest, ProRataTakesItsShareRoundedToCents) {
    // A fresh year with one March purchase.
    for (const char *name : {"ia", "iv", "ic"}) {
        ASSERT_EQ(core::ArchiveKill(core::ArchivePath(name)), 0);
        CreateArchives({name});
    }
    // With no credit carried in, the final credit is the pro-rata share alone.
    PutBalances(core::VatBalanceRecord{});
    Purchase("03", "22", 9.32, 2.05);
    SettlementSettings s = March();
    s.proRata = true;
    s.proRataPercent = 50;
    const auto lines = Run(s);
    EXPECT_TRUE(Has(lines, "Iva acquisti:                 2,05"));
    // 50% of 2,05 is 1,025 and the half cent goes up. The double nearest to 1.025 lies just below
    // it, so rounding that double as it stands would give 1,02.
    EXPECT_TRUE(Has(lines, "Pro-rata  50%                 1,03"));
    EXPECT_TRUE(Has(lines, "Iva a credito:                1,03"));
}

// Credits are stored positive and debits negative. A debit of up to 25,82 is kept in the balance,
// while one of 25,83 leaves 0.
TEST_F(SettlementTest, DefinitiveRunStoresTheBalanceOfItsPeriod) {
    struct Case {
        double vat;      // the VAT of the one sale (negative: a credit)
        double stored;   // element 3 afterwards
    };
    const Case cases[] = {{-151.20, 151.2}, {0, 0}, {25.81, -25.81}, {25.82, -25.82}, {25.83, 0}};
    for (const Case &c : cases) {
        for (const char *name : {"ia", "iv", "ic"}) {
            ASSERT_EQ(core::ArchiveKill(core::ArchivePath(name)), 0);
            CreateArchives({name});
        }
        core::VatBalanceRecord balances;
        // Values that no case produces: 99 shows whether March was written, and the 7 below
        // whether another period was touched.
        balances.Element(3) = 99;
        balances.Element(5) = 7;
        PutBalances(balances);
        Sale("03", "22", 0, c.vat);
        SettlementSettings s = March();
        Run(s);
        EXPECT_EQ(Balances().Element(3), 99) << "without Definitiva nothing is stored";
        s.definitive = true;
        Run(s);
        const auto after = Balances();
        // March starts from element 2, which is zero, so its balance is the VAT of the sale with
        // the sign turned. The old 99 is overwritten even when the result is 0.
        EXPECT_DOUBLE_EQ(after.Element(3), c.stored) << c.vat;
        EXPECT_EQ(after.Element(5), 7);
        EXPECT_EQ(after.Element(2), 0);
    }
    EXPECT_TRUE(messages.messages().empty());
}

// The sections keep the cents while the summary uses rounded totals: 234,80 becomes 235,00, and
// 1.112 + 235 - 426 - 150 = 771,00.
TEST_F(SettlementTest, RoundingToTheEuroRoundsTheTotalsButNotTheSections) {
    SettlementSettings s = March();
    s.roundToEuro = true;
    const auto lines = Run(s);
    EXPECT_TRUE(Has(lines, "                        1.315,20         234,80"));   // receipts section
    EXPECT_TRUE(Has(lines, "Iva corrispettivi:          235,00"));
    EXPECT_TRUE(Has(lines, "Iva a debito:               771,00"));
}

// The base reaches back before the month settled: the February purchase shifts the split to
// 1.260,70 at 22%, which holds 227,34, and 239,30 at 10%, which holds 21,75. The ZZ line gives no
// rate and stays out.
TEST_F(SettlementTest, VentilationLeavesOutAPurchaseWhoseCodeLookUpFails) {
    Purchase("01", "ZZ", 100, 22);   // a code the table does not hold
    Purchase("02", "22", 1000, 220);  // the scan goes on after it
    SettlementSettings s = March();
    s.ventilation = true;
    s.receiptsAmount = 1500;
    const auto lines = Run(s);
    EXPECT_TRUE(Has(lines, "22                       227,34"));
    EXPECT_TRUE(Has(lines, "10                        21,75"));
    // There is a single message because the January line is outside the sections of March; only
    // the ventilation looks up its code.
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Errore:  1\rOperazione: lettura dati\rArchivio: codici iva\rPosizione:  995"});
}

// A definitive run that met an archive failure stores nothing, says so, and prints nothing.
TEST_F(SettlementTest, MissingSalesArchiveIsReportedAndNothingStoredNorPrinted) {
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("iv")), 0);
    SettlementSettings s = March();
    s.definitive = true;
    EXPECT_FALSE(vat::RunVatSettlement(s));
    // The archive failure is reported first, and the notice about the balance comes last.
    ASSERT_GE(messages.messages().size(), 2u);
    EXPECT_EQ(messages.texts().back(), vat::kBalanceNotStored);
    EXPECT_EQ(Balances().Element(3), 0);
}

// Balances that cannot be read count as no credit. A run that is not definitive still prints with
// that zero; a definitive one prints nothing.
TEST_F(SettlementTest, UnreadableBalancesStartFromZeroAndStoreNothing) {
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("si"), h), 0);
    ASSERT_EQ(core::ArchiveDelete(h, "1"), 0);
    core::ArchiveClose(h);
    // March takes its previous credit from element 2: were the buffer used after the failed read,
    // 500,00 would be printed instead of 0,00.
    core::State().VatBalanceRec.Element(2) = 500;   // a stale buffer is never taken
    const std::string unread = "Errore:  1\rOperazione: lettura dati\rArchivio: saldi iva\rPosizione:  994";
    SettlementSettings s = March();
    const auto lines = Run(s);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{unread});
    EXPECT_TRUE(Has(lines, "Credito precedente:           0,00"));
    // Definitive: not printed, and told that the balance was not stored.
    messages.clear();
    s.definitive = true;
    EXPECT_FALSE(vat::RunVatSettlement(s));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{unread, vat::kBalanceNotStored}));
    core::VatBalanceRecord none;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("si"), h), 0);
    // The refused run must not create the missing record either.
    EXPECT_EQ(core::ArchiveGet(h, 0, isam::kReadKey, "1", none), isam::kNotFound);
    core::ArchiveClose(h);
}

// Before the credit the first quarter owes 870,80, so 1.000,00 - 870,80 = 129,20 is left and
// stored in element 1. The second quarter starts from it and adds 88,00 of its own; it depends on
// the first run being definitive.
TEST_F(SettlementTest, QuartersChainThroughTheStoredCredit) {
    SettlementSettings s = Quarter(1);
    s.definitive = true;
    auto lines = Run(s);
    EXPECT_TRUE(Has(lines, std::string(28, ' ') + "LIQUIDAZIONE IVA  1° Trimestre  Anno: 2014"));
    EXPECT_TRUE(Has(lines, "Credito precedente:       1.000,00"));
    EXPECT_TRUE(Has(lines, "Iva a credito:              129,20"));
    EXPECT_DOUBLE_EQ(Balances().Element(1), 129.2);
    lines = Run(Quarter(2));
    EXPECT_TRUE(Has(lines, "Credito precedente:         129,20"));
    EXPECT_TRUE(Has(lines, "Iva a credito:              217,20"));
}

// Zero balances remove the credit carried in and leave the debit of 870,80. Interest at 1% is
// 8,708, rounded to 8,71, which makes 879,51.
TEST_F(SettlementTest, InterestOnAPayableDebitAndLongRulesWithDescriptions) {
    core::VatBalanceRecord balances;
    PutBalances(balances);
    SettlementSettings s = Quarter(1);
    s.interest = true;
    s.interestRate = 1;
    auto lines = Run(s);
    const std::size_t debit = IndexOf(lines, "Iva a debito:               870,80");
    ASSERT_LT(debit, lines.size());
    // The range starts after the debit row and stops short of the two empty closing lines.
    const std::vector<std::string> tail(lines.begin() + static_cast<long>(debit) + 1, lines.end() - 2);
    EXPECT_EQ(tail, (std::vector<std::string>{"Interessi:                    8,71", Rule(50),
                                              "Totale a debito:            879,51", Rule(50), " "}));

    // Descriptions widen the rules of the sections and of the summary from 50 to 65; those around
    // the head stay at 95.
    s.codeDescriptions = true;
    lines = Run(s);
    EXPECT_EQ(lines[0], Rule(95));
    EXPECT_EQ(lines[6], Rule(95));
    EXPECT_EQ(lines[9], Rule(65));
    EXPECT_EQ(lines[IndexOf(lines, "Iva a debito:               870,80") - 1], Rule(65));
    EXPECT_TRUE(Has(lines, "22                      2.800,00         616,00  Iva 22%"));
    EXPECT_FALSE(Has(lines, Rule(50)));

    // A debit not above the minimum gets no interest.
    s.interestRate = 0;
    lines = Run(s);
    EXPECT_FALSE(Has(lines, "Interessi:                    0,00"));
}

// Without code 05 the row of 100,00 is gone from purchases and sales alike, yet the failure is
// reported once. The VAT of sales drops by 22,00, from 1.112,00 to 1.090,00, and the run still
// prints.
TEST_F(SettlementTest, FailedCodeReadLeavesItsRowEmptyAndIsLogged) {
    std::int32_t h = core::State().hVatCodes;
    ASSERT_EQ(core::ArchiveDelete(h, "05"), 0);
    const auto lines = Run(March());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              "Errore:  1\rOperazione: lettura dati\rArchivio: codici iva\rPosizione:  976");
    // The failure must also reach the log on disk, where it is found by the position number of the
    // message.
    EXPECT_NE(testsupport::ReadFile(core::ErrorLogPath()).find("976"), std::string::npos);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Esente art.10           150,00"), 1);
    EXPECT_FALSE(Has(lines, "22                        100,00          22,00"));
    EXPECT_TRUE(Has(lines, "Iva vendite:              1.090,00"));
}

}  // namespace
