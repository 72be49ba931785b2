// The sums of the VAT registers and of the VAT position at the edges of the amounts: a month of the largest
// invoices the windows take comes out to the cent, and to the same figures as the monthly settlement's; a
// sum past the range of amounts is the mark, never a wrong figure.
#include "register_fixture.h"

#include "vat/lines.h"
#include "vat/purchaseregister.h"
#include "vat/receiptsregister.h"
#include "vat/settlement.h"
#include "vat/vatposition.h"

#include <cstdio>

namespace {

using Lines = std::vector<std::string>;

const std::string &kMark = testsupport::kAmountMark;

class RegisterSums : public testsupport::RegisterFixture {
protected:
    void SetUp() override {
        RegisterFixture::SetUp();
        core::State().PrintLinesPerPage = 65;
        PutBalances(core::VatBalanceRecord{});
    }

    // `count` January invoices numbered from 1, as many purchases and as many days of receipts, each of
    // the same taxable amount and VAT on the 22% code.
    void SeedJanuary(int count, double taxable, double vat) {
        std::vector<core::SalesVatLine> sales;
        std::vector<core::PurchaseVatLine> purchases;
        std::vector<core::ReceiptsVatLine> receipts;
        for (int i = 1; i <= count; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%05d", i);
            sales.push_back(SaleLine(number, "15/01/2014", "22", taxable, vat));
            purchases.push_back(BoughtLine(number, "15/01/2014", "22", taxable, vat));
            receipts.push_back(ReceiptLine("15/01/2014", "22", taxable, vat));
        }
        PutAll("iv", sales);
        PutAll("ia", purchases);
        PutAll("ic", receipts);
    }

    static vat::RegisterSettings January() {
        vat::RegisterSettings settings;
        settings.month = 1;
        return settings;
    }
    static Lines MonthlySettlement() {
        vat::SettlementSettings s;
        s.monthly = true;
        s.month = 1;
        const auto lines = vat::RunVatSettlement(s);
        EXPECT_TRUE(lines.has_value());
        return lines ? *lines : Lines{};
    }
};

// A month of 3,000 invoices of the largest total the sales window takes (999.999.999,99, VAT included),
// as many purchases and receipts; and a month of ten small ones. Every register's totals, the VAT
// position's and the monthly settlement's are the exact sums.
TEST_F(RegisterSums, AMonthOfTheLargestInvoicesSumsToTheCentEverywhere) {
    struct Case {
        int count;
        double taxable, vat;
        const char *taxableSum, *vatSum, *totalSum;
    };
    const Case cases[] = {
        {3000, 819672131.14, 180327868.85, "2.459.016.393.420,00", "540.983.606.550,00", "2.999.999.999.970,00"},
        {10, 8.19, 1.81, "81,90", "18,10", "100,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        EmptyVatLines();
        SeedJanuary(c.count, c.taxable, c.vat);

        const Lines sales = All(vat::BuildSalesVatRegister(January()));
        EXPECT_TRUE(Has(sales, vat::TotalsLine("22", c.taxableSum, c.vatSum)));
        EXPECT_TRUE(Has(sales, vat::TotalsLine("", c.taxableSum, c.vatSum)));

        const Lines purchases = All(vat::BuildPurchaseVatRegister(January()));
        EXPECT_TRUE(Has(purchases, vat::TotalsLine("22", c.taxableSum, c.vatSum)));
        EXPECT_TRUE(Has(purchases, vat::TotalsLine("", c.taxableSum, c.vatSum)));

        const Lines receipts = All(vat::BuildReceiptsVatRegister(January()));
        const std::string total = " " + vat::AmountColumn(c.totalSum, 14);
        EXPECT_TRUE(Has(receipts, vat::TotalsLine("22", c.taxableSum, c.vatSum) + total));
        EXPECT_TRUE(Has(receipts, vat::TotalsLine("", c.taxableSum, c.vatSum) + total));

        // The position of January: each VAT the sum, the balance a debit of one of them; the same
        // figures as the settlement of the month.
        const vat::VatPosition position = vat::ComputeVatPosition({true, 1, 1});
        for (core::Money vat : {position.purchases, position.sales, position.receipts})
            EXPECT_EQ(vat::AmountText(vat), c.vatSum);
        EXPECT_EQ(vat::AmountText(-position.balance), c.vatSum);
        const Lines settlement = MonthlySettlement();
        EXPECT_TRUE(Has(settlement, SummaryRow("Iva acquisti:      ", vat::AmountText(position.purchases))));
        EXPECT_TRUE(Has(settlement, SummaryRow("Iva vendite:       ", vat::AmountText(position.sales))));
        EXPECT_TRUE(Has(settlement, SummaryRow("Iva corrispettivi: ", vat::AmountText(position.receipts))));
        EXPECT_TRUE(Has(settlement, SummaryRow("Iva a debito:      ", vat::AmountText(-position.balance))));
    }
    EXPECT_TRUE(messages.messages().empty());
}

// Two sales, two purchases and two receipts of a VAT of 9e14 each: the registers' sums of that VAT and
// the position are the mark; the figures that fit are printed.
TEST_F(RegisterSums, ASumPastTheRangeIsTheMarkInEveryRegisterAndThePosition) {
    SeedJanuary(2, 100, 9e14);
    const Lines sales = All(vat::BuildSalesVatRegister(January()));
    EXPECT_TRUE(Has(sales, vat::TotalsLine("22", "200,00", kMark)));
    EXPECT_TRUE(Has(sales, vat::TotalsLine("", "200,00", kMark)));
    const Lines purchases = All(vat::BuildPurchaseVatRegister(January()));
    EXPECT_TRUE(Has(purchases, vat::TotalsLine("", "200,00", kMark)));
    const Lines receipts = All(vat::BuildReceiptsVatRegister(January()));
    EXPECT_TRUE(Has(receipts, vat::TotalsLine("", "200,00", kMark) + " " + kMark));
    for (const Lines *lines : {&sales, &purchases, &receipts})
        for (const std::string &line : *lines) EXPECT_EQ(line.find("922.337"), std::string::npos) << line;

    const vat::VatPosition position = vat::ComputeVatPosition({true, 1, 1});
    EXPECT_EQ(vat::AmountText(position.sales), kMark);
    EXPECT_EQ(vat::AmountText(position.balance), kMark);
}

}  // namespace
