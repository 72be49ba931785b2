// The VAT position of a month or a quarter: the period's lines, the balance carried, which purchases
// count, and a failed read of the balances.
#include "vat/vatposition.h"
#include "vat_fixture.h"

namespace {

using core::Money;
using vat::VatPositionPeriod;

Money Cents(std::int64_t cents) { return Money::FromCents(cents); }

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
        std::int64_t previous, purchases, sales, receipts, balance;   // cents
    };
    const Case cases[] = {
        // March: the I2 purchase is left out, the I2 sale counts; the credit note lowers both sides.
        {Month(3), 15000, 42600, 111200, 23480, 15000 + 42600 - 111200 - 23480},
        {Month(1), 100000, 22000, 0, 0, 122000},
        {Month(5), 0, 0, 0, 0, 0},
        // The first quarter starts from the previous year's credit; the month chosen plays no part.
        {{false, 6, 1}, 100000, 22000 + 5000 + 42600, 22000 + 111200, 23480, 100000 + 69600 - 133200 - 23480},
        {Quarter(2), 0, 8800, 0, 0, 8800},
    };
    for (const Case &c : cases) {
        const vat::VatPosition p = vat::ComputeVatPosition(c.period);
        SCOPED_TRACE(testing::Message() << (c.period.monthly ? "month " : "quarter ")
                                        << (c.period.monthly ? c.period.month : c.period.quarter));
        EXPECT_EQ(p.previous, Cents(c.previous));
        EXPECT_EQ(p.purchases, Cents(c.purchases));
        EXPECT_EQ(p.sales, Cents(c.sales));
        EXPECT_EQ(p.receipts, Cents(c.receipts));
        EXPECT_EQ(p.balance, Cents(c.balance));
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(VatPositionTest, PurchaseOnAnUnknownCodeNeverCounts) {
    // Read right after a deductible code and right after a non-deductible one.
    Purchase("03", "22", 10, 2.2);
    Purchase("03", "ZZ", 50, 10);
    Purchase("03", "I2", 10, 2.2);
    Purchase("03", "zz", 50, 10);
    EXPECT_EQ(vat::ComputeVatPosition(Month(3)).purchases, Cents(42820));
}

TEST_F(VatPositionTest, QuarterAfterADebitAndUnreadableBalances) {
    core::VatBalanceRecord balances;
    balances.Element(13) = -40;
    balances.Element(1) = 12.5;
    PutBalances(balances);
    EXPECT_EQ(vat::ComputeVatPosition(Quarter(1)).previous, Cents(-4000));
    EXPECT_EQ(vat::ComputeVatPosition(Quarter(2)).previous, Cents(1250));

    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("si"), h), 0);
    ASSERT_EQ(core::ArchiveDelete(h, "1"), 0);
    core::ArchiveClose(h);
    core::State().VatBalanceRec.Element(13) = 500;   // what another window read last is never taken
    const vat::VatPosition p = vat::ComputeVatPosition(Quarter(1));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{
                                    "Errore:  1\rOperazione: lettura dati\rArchivio: saldi iva\rPosizione:  447"});
    EXPECT_EQ(p.previous, Money());
    EXPECT_EQ(p.purchases, Cents(69600));
}

}  // namespace
