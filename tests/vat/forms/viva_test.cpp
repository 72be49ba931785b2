// The VAT position window: its period at opening, "OK" showing the position of the period chosen, and a
// click on a period option emptying the values.
#include "vat/forms/viva.h"
#include "settlementwindow_fixture.h"
#include "vat/settlement.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>


namespace {

using vat::VIVA;

class VivaTest : public testsupport::SettlementWindowFixture {
protected:
    void SetUp() override {
        SettlementWindowFixture::SetUp();
        core::State().TodayDate = "15/08/2015";
        SeedLines();
    }
    VIVA *Open() { return OpenWindow<VIVA>("VIVA"); }

    static std::vector<std::string> Values(VIVA *form) {
        std::vector<std::string> values;
        for (QLabel *label : std::initializer_list<QLabel *>{form->Label5, form->Label6, form->Label7, form->Label8,
                                                             form->Label9, form->Label10, form->Label11})
            values.push_back(label->text().toStdString());
        return values;
    }
};

TEST_F(VivaTest, OpensOnTodaysMonthWithNothingComputed) {
    VIVA *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Situazione Iva");
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_TRUE(form->mese[7]->isChecked());
    EXPECT_EQ(form->mese[7]->objectName(), "mese8");
    EXPECT_TRUE(form->trim[2]->isChecked());
    EXPECT_EQ(form->Label1->text(), "Saldo prec.:");
    EXPECT_EQ(Values(form), (std::vector<std::string>{"Iva a credito:", "", "", "", "", "", ""}));
}

TEST_F(VivaTest, OkShowsThePositionAndAPeriodClickEmptiesIt) {
    VIVA *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->mese[2], Qt::LeftButton);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(Values(form),
              (std::vector<std::string>{"Iva a debito:", "150,00", "426,00", "1.112,00", "234,80", "770,80", ""}));
    EXPECT_TRUE(messages.messages().empty());

    // Any option, even the one already on, empties the values; the caption stays.
    QTest::mouseClick(form->mese[2], Qt::LeftButton);
    EXPECT_EQ(Values(form), (std::vector<std::string>{"Iva a debito:", "", "", "", "", "", ""}));
    QTest::mouseClick(form->command1, Qt::LeftButton);
    QTest::mouseClick(form->trim[3], Qt::LeftButton);
    EXPECT_EQ(Values(form), (std::vector<std::string>{"Iva a debito:", "", "", "", "", "", ""}));
}

TEST_F(VivaTest, QuarterAfterAPreviousDebit) {
    core::VatBalanceRecord balances = Balances();
    balances.Element(13) = -40;
    PutBalances(balances);
    VIVA *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->Option2, Qt::LeftButton);
    QTest::mouseClick(form->trim[0], Qt::LeftButton);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(Values(form),
              (std::vector<std::string>{"Iva a debito:", "-40,00", "696,00", "1.332,00", "234,80", "910,80", ""}));

    // A purchase on a code that the VAT code table does not hold never counts.
    Purchase("03", "22", 10, 2.2);
    Purchase("03", "XX", 50, 10);
    QTest::mouseClick(form->Option1, Qt::LeftButton);
    QTest::mouseClick(form->mese[2], Qt::LeftButton);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(form->Label7->text(), "428,20");
}

// A January of 3,000 invoices of the largest total the sales window takes (999.999.999,99, VAT included):
// the position to the cent, the same figures as the settlement of the month prints.
TEST_F(VivaTest, AMonthOfTheLargestInvoicesShowsTheSettlementsExactSums) {
    std::vector<core::SalesVatLine> sales(3000);
    for (core::SalesVatLine &line : sales) {
        line.Month = "01";
        line.VatCode = "22";
        line.TaxableAmount = 819672131.14;
        line.VatAmount = 180327868.85;
    }
    PutAll("iv", sales);
    VIVA *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->mese[0], Qt::LeftButton);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(Values(form), (std::vector<std::string>{"Iva a debito:", "1.000,00", "220,00", "540.983.606.550,00",
                                                      "0,00", "540.983.605.330,00", ""}));

    vat::SettlementSettings january;
    january.month = 1;
    const auto lines = vat::RunVatSettlement(january);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(Has(*lines, SummaryRow("Iva vendite:       ", form->Label8->text().toStdString())));
    EXPECT_TRUE(Has(*lines, SummaryRow("Iva a debito:      ", form->Label10->text().toStdString())));
}

}  // namespace
