// The VAT position of a month or a quarter: the period's lines, the balance carried, which purchases
// count, and a failed read of the balances.
#include "vat/vatposition.h"
#include "vat_fixture.h"

namespace {

using vat::VatPositionPeriod;

class VatPositionTest : public testsupport::VatFixture {
protected:
    void SetUp() override {
        VatFixture::SetUp();
        SeedLines();
    }
    static VatPositionPeriod Month(int m) { return {true, m, 1}; }
    static VatPositionPeriod Quarter(int q) { return {false, 1, q}; }
};

TEST_F(VatPositionTest, PeriodsTakeTheirLinesAndTheBalanceBefore) {
    struct Case {
        VatPositionPeriod period;
        double previous, purchases, sales, receipts, balance;
    };
    const Case cases[] = {
        // March: the I2 purchase is left out, the I2 sale counts; the credit note lowers both sides.
        {Month(3), 150, 426, 1112, 234.80, 150 + 426 - 1112 - 234.80},
        {Month(1), 1000, 220, 0, 0, 1220},
        {Month(5), 0, 0, 0, 0, 0},
        // The first quarter starts from the previous year's credit; the month chosen plays no part.
        {{false, 6, 1}, 1000, 220 + 50 + 426, 220 + 1112, 234.80, 1000 + 696 - 1332 - 234.80},
        {Quarter(2), 0, 88, 0, 0, 88},
    };
    for (const Case &c : cases) {
        const vat::VatPosition p = vat::ComputeVatPosition(c.period);
        SCOPED_TRACE(testing::Message() << (c.period.monthly ? "month " : "quarter ")
                                        << (c.period.monthly ? c.period.month : c.period.quarter));
        EXPECT_DOUBLE_EQ(p.previous, c.previous);
        EXPECT_DOUBLE_EQ(p.purchases, c.purchases);
        EXPECT_DOUBLE_EQ(p.sales, c.sales);
        EXPECT_DOUBLE_EQ(p.receipts, c.receipts);
        EXPECT_NEAR(p.balance, c.balance, 1e-9);
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(VatPositionTest, PurchaseOnAnUnknownCodeNeverCounts) {
    // Read right after a deductible code and right after a non-deductible one.
    Purchase("03", "22", 10, 2.2);
    Purchase("03", "ZZ", 50, 10);
    Purchase("03", "I2", 10, 2.2);
    Purchase("03", "zz", 50, 10);
    EXPECT_DOUBLE_EQ(vat::ComputeVatPosition(Month(3)).purchases, 428.2);
}

TEST_F(VatPositionTest, QuarterAfterADebitAndUnreadableBalances) {
    core::VatBalanceRecord balances;
    balances.Element(13) = -40;
    balances.Element(1) = 12.5;
    PutBalances(balances);
    EXPECT_DOUBLE_EQ(vat::ComputeVatPosition(Quarter(1)).previous, -40);
    EXPECT_DOUBLE_EQ(vat::ComputeVatPosition(Quarter(2)).previous, 12.5);

    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("si"), h), 0);
    ASSERT_EQ(core::ArchiveDelete(h, "1"), 0);
    core::ArchiveClose(h);
    core::State().VatBalanceRec.Element(13) = 500;   // what another window read last is never taken
    const vat::VatPosition p = vat::ComputeVatPosition(Quarter(1));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{
                                    "Errore:  1\rOperazione: lettura dati\rArchivio: saldi iva\rPosizione:  447"});
    EXPECT_EQ(p.previous, 0);
    EXPECT_DOUBLE_EQ(p.purchases, 696);
}

}  // namespace
