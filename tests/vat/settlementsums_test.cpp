// The sums of the periodic and the annual settlement at the edges of the amounts: the largest figures
// the entry windows take, summed over a year, come out to the cent; sums that pass the range of amounts
// are printed as the mark, under the label of their true sign, and a definitive run stores none.
#include "vat/annualsettlement.h"
#include "vat/lines.h"
#include "vat/settlement.h"
#include "vat_fixture.h"

#include "core/text.h"

#include <algorithm>
#include <cctype>

namespace {

using testsupport::Message;
using Lines = std::vector<std::string>;

const std::string &kMark = testsupport::kAmountMark;

class SettlementSums : public testsupport::VatFixture {
protected:
    // An empty year: no VAT lines and every balance 0.
    void SetUp() override {
        VatFixture::SetUp();
        PutBalances(core::VatBalanceRecord{});
    }

    static vat::SettlementSettings Month(int month) {
        vat::SettlementSettings s;
        s.monthly = true;
        s.month = month;
        return s;
    }
    Lines RunMonth(const vat::SettlementSettings &s) {
        const auto lines = vat::RunVatSettlement(s);
        EXPECT_TRUE(lines.has_value());
        return lines ? *lines : Lines{};
    }
    Lines RunYear() {
        const auto lines = vat::RunAnnualVatSettlement(vat::AnnualSettlementSettings{});
        EXPECT_TRUE(lines.has_value());
        return lines ? *lines : Lines{};
    }

    static std::string Summary(const std::string &label, const std::string &figure) { return SummaryRow(label, figure); }
    // No line shows a figure of a wrapped or clamped sum, nor a negative figure.
    static void ExpectNoWrongFigure(const Lines &lines) {
        for (const std::string &line : lines) {
            for (const char *wrong : {"922.337", "1.799.", "1.800.", "44.674"})
                EXPECT_EQ(line.find(wrong), std::string::npos) << line;
            for (std::size_t minus = line.find('-'); minus != std::string::npos; minus = line.find('-', minus + 1))
                EXPECT_FALSE(minus + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[minus + 1])))
                    << line;
        }
    }
};

// Ten sales of the largest total the sales window takes (999.999.999,99, VAT included) and ten purchases
// of the largest figures the purchase window takes in every month: the month and the year to the cent.
TEST_F(SettlementSums, TheLargestFiguresOfTheWindowsSumToTheCentOverAYear) {
    for (int month = 1; month <= 12; ++month) {
        const std::string m = (month < 10 ? "0" : "") + std::to_string(month);
        for (int i = 0; i < 10; ++i) {
            Sale(m, "22", 819672131.14, 180327868.85);
            Purchase(m, "22", 9999999.99, 2199999.99);
        }
    }
    const Lines december = RunMonth(Month(12));
    EXPECT_TRUE(Has(december, vat::TotalsLine("22", "8.196.721.311,40", "1.803.278.688,50")));
    EXPECT_TRUE(Has(december, vat::TotalsLine("22", "99.999.999,90", "21.999.999,90")));
    EXPECT_TRUE(Has(december, Summary("Iva acquisti:      ", "21.999.999,90")));
    EXPECT_TRUE(Has(december, Summary("Iva vendite:       ", "1.803.278.688,50")));
    EXPECT_TRUE(Has(december, Summary("Iva a debito:      ", "1.781.278.688,60")));

    const Lines year = RunYear();
    EXPECT_TRUE(Has(year, vat::TotalsLine("22", "98.360.655.736,80", "21.639.344.262,00")));
    EXPECT_TRUE(Has(year, vat::TotalsLine("", "98.360.655.736,80", "21.639.344.262,00")));
    EXPECT_TRUE(Has(year, vat::TotalsLine("22", "1.199.999.998,80", "263.999.998,80")));
    EXPECT_TRUE(Has(year, Summary("Iva acquisti:      ", "263.999.998,80")));
    EXPECT_TRUE(Has(year, Summary("Iva vendite:       ", "21.639.344.262,00")));
    EXPECT_TRUE(Has(year, Summary("Iva a debito:      ", "21.375.344.263,20")));
}

// Hand-made lines whose VAT sums pass the range: every figure of the sum is the mark, the balance stands
// under the label of its true sign, and no figure is wrapped, clamped or turned.
TEST_F(SettlementSums, ASumPastTheRangeIsTheMarkUnderItsTrueSign) {
    struct Case {
        const char *what;
        bool sales;                  // the two VAT amounts of 9e14 are sales (else purchases)
        const char *balanceLabel;
        const char *totalLabel;      // the summary row of the sum
    };
    const Case cases[] = {
        {"sales", true, "Iva a debito:      ", "Iva vendite:       "},
        {"purchases", false, "Iva a credito:     ", "Iva acquisti:      "},
    };
    for (const Case &c : cases) {
        EmptyVatLines();
        for (int i = 0; i < 2; ++i) {
            if (c.sales) Sale("03", "22", 0, 9e14);
            else Purchase("03", "22", 0, 9e14);
        }
        Sale("03", "10", 100, 10);
        for (const Lines &lines : {RunMonth(Month(3)), RunYear()}) {
            EXPECT_TRUE(Has(lines, vat::TotalsLine("22", "", kMark))) << c.what;
            EXPECT_TRUE(Has(lines, Summary(c.totalLabel, kMark))) << c.what;
            EXPECT_TRUE(Has(lines, Summary(c.balanceLabel, kMark))) << c.what;
            EXPECT_TRUE(Has(lines, vat::TotalsLine("10", "100,00", "10,00"))) << c.what;
            ExpectNoWrongFigure(lines);
        }
    }
}

// Sums that each fit but whose balance does not: a credit carried from February and a March purchase
// VAT, each of 9e14. The figures that fit are printed; the balance is the mark under "Iva a credito:", and
// a definitive run says that it stored nothing.
TEST_F(SettlementSums, ABalancePastTheRangeIsTheMarkAndIsNotStored) {
    core::VatBalanceRecord balances;
    balances.Element(2) = 9e14;
    PutBalances(balances);
    Purchase("03", "22", 0, 9e14);
    vat::SettlementSettings s = Month(3);
    const Lines lines = RunMonth(s);
    EXPECT_TRUE(Has(lines, Summary("Credito precedente:", "900.000.000.000.000,00")));
    EXPECT_TRUE(Has(lines, Summary("Iva acquisti:      ", "900.000.000.000.000,00")));
    EXPECT_TRUE(Has(lines, Summary("Iva a credito:     ", kMark)));
    EXPECT_TRUE(messages.messages().empty());

    s.definitive = true;
    EXPECT_TRUE(Has(RunMonth(s), Summary("Iva a credito:     ", kMark)));
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{
                  {"Il saldo supera l'importo massimo: la liquidazione non è stata memorizzata", 48, "Errore"}}));
    EXPECT_EQ(Balances().Element(3), 0);
    EXPECT_EQ(Balances().Element(2), 9e14);

    // A debit carried and a sale VAT, each of 9e14: the mark under "Iva a debito:", its interest too.
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("ia")), 0);
    CreateArchives({"ia"});
    balances.Element(2) = -9e14;
    PutBalances(balances);
    Sale("03", "22", 0, 9e14);
    messages.clear();
    s.definitive = false;
    s.interest = true;
    s.interestRate = 1;
    const Lines debit = RunMonth(s);
    EXPECT_TRUE(Has(debit, Summary("Debito precedente :", "900.000.000.000.000,00")));
    EXPECT_TRUE(Has(debit, Summary("Iva vendite:       ", "900.000.000.000.000,00")));
    EXPECT_TRUE(Has(debit, Summary("Iva a debito:      ", kMark)));
    EXPECT_TRUE(Has(debit, Summary("Interessi:         ", kMark)));
    EXPECT_TRUE(Has(debit, Summary("Totale a debito:   ", kMark)));
}

// Purchases whose VAT passes the range give the ventilation no share to figure: its rows and total are
// the mark, and so are the receipts' VAT and the balance.
TEST_F(SettlementSums, AVentilationOverPurchasesPastTheRangeIsTheMark) {
    Purchase("03", "22", 100, 9e14);
    Purchase("03", "22", 100, 9e14);
    vat::SettlementSettings s = Month(3);
    s.ventilation = true;
    s.receiptsAmount = 1220;
    const Lines lines = RunMonth(s);
    EXPECT_TRUE(Has(lines, "22  " + vat::Blanks(13) + kMark));
    EXPECT_TRUE(Has(lines, vat::Blanks(17) + kMark));
    EXPECT_TRUE(Has(lines, Summary("Iva corrispettivi: ", kMark)));
    ExpectNoWrongFigure(lines);
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
