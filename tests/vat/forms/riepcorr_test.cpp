// RIEPCORR: the date fields and their focus rules, the refusal of a date outside the year, the rows per
// rate text as stored with the grand total, and rows past the seventh under an intact heading.
#include "register_fixture.h"
#include "settlementwindow_fixture.h"

#include "shell/datebox.h"
#include "vat/forms/riepcorr.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

using testsupport::Message;
using vat::RIEPCORR;

class RiepcorrTest : public testsupport::VatWindowFixture<testsupport::RegisterFixture> {
protected:
    void SetUp() override {
        VatWindowFixture::SetUp();
        core::State().TodayDate = "20/03/2014";
        core::State().YearDateMask = "__/__/2014";
    }

    // A receipts line of the day with its rate text as the registration stored it.
    void Sold(const std::string &date, const std::string &rate, double taxable, double vat) {
        core::ReceiptsVatLine line;
        line.Month = date.substr(3, 2);
        line.RegistrationDateKey = date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2);
        line.Description = "Incasso giornaliero";
        line.VatRateText = rate;
        line.TaxableAmount = taxable;
        line.VatAmount = vat;
        Put("ic", NextKey(), line);
    }

    // Types a date into a field as the user does: the field takes the focus, then the keys.
    static void TypeDate(shell::DateBox *box, const QString &date) {
        box->setFocus(Qt::TabFocusReason);
        box->setCursorPosition(0);
        QTest::keyClicks(box, date);
    }
    static void Press(QPushButton *button) {
        button->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static std::vector<QString> Row(const RIEPCORR::Row &r) {
        return {r.Aliquota->text(), r.imponibile->text(), r.Iva->text(), r.Totale->text()};
    }
};

TEST_F(RiepcorrTest, MarchAddsUpEachRateText) {
    Sold("03/03/2014", " 22", 819.67, 180.33);
    Sold("15/03/2014", " 10", 454.55, 45.45);
    Sold("28/03/2014", " 22", 40.98, 9.02);
    Sold("02/04/2014", " 22", 100, 22);
    Receipt("10/03/2014", "", 0, 0, 16, "BOLLI");   // outside VAT: left out

    RIEPCORR *form = OpenWindow<RIEPCORR>("RIEPCORR");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Riepilogo iva corrispettivi");
    EXPECT_EQ(form->text1->dateText(), "20/03/2014");
    EXPECT_EQ(form->text2->dateText(), shell::DateBox::kEmptyDate);
    EXPECT_EQ(form->text1->font().family(), "Courier New");
    EXPECT_EQ(Row(form->heading), (std::vector<QString>{"Aliquota", "Imponibile", "Iva", "Totale"}));
    EXPECT_EQ(form->heading.Aliquota->objectName(), "Aliquota_8");

    TypeDate(form->text1, "01032014");
    TypeDate(form->text2, "3103");   // the year is already there
    EXPECT_EQ(form->text2->dateText(), "31/03/2014");
    Press(form->command1);
    EXPECT_TRUE(messages.messages().empty());
    ASSERT_GE(form->rows.size(), 2u);
    EXPECT_EQ(form->rows[0].Aliquota->objectName(), "Aliquota_1");
    EXPECT_EQ(Row(form->rows[0]), (std::vector<QString>{" 22", "860,65", "189,35", "1.050,00"}));
    EXPECT_EQ(Row(form->rows[1]), (std::vector<QString>{" 10", "454,55", "45,45", "500,00"}));
    EXPECT_EQ(Row(form->rows[2]), (std::vector<QString>{"", "", "", ""}));
    EXPECT_EQ(form->Label3->text(), "1.550,00");

    // Entering a date field empties the rows of the last run.
    form->text1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Row(form->rows[0]), (std::vector<QString>{"", "", "", ""}));
    EXPECT_EQ(form->Label3->text(), "");
}

TEST_F(RiepcorrTest, ToDateOutsideTheYearIsRefusedAndNothingIsComputed) {
    Sold("03/03/2014", " 22", 819.67, 180.33);
    RIEPCORR *form = OpenWindow<RIEPCORR>("RIEPCORR");
    ASSERT_TRUE(form);
    TypeDate(form->text1, "01032014");
    TypeDate(form->text2, "31032015");
    EXPECT_EQ(form->text2->dateText(), "31/03/2015");
    Press(form->command1);
    // Leaving the field shows the message, and the summary checks the date again.
    ASSERT_FALSE(messages.messages().empty());
    for (const Message &m : messages.messages()) EXPECT_EQ(m, (Message{"La data inserita non è valida", 48, "Errore"}));
    EXPECT_EQ(Row(form->rows[0]), (std::vector<QString>{"", "", "", ""}));
    EXPECT_EQ(form->Label3->text(), "");
}

TEST_F(RiepcorrTest, EmptyFieldsCoverTodayAndAFirstDateOutsideTheYearKeepsTheFocus) {
    Sold("20/03/2014", "22", 100, 22);
    Sold("21/03/2014", "22", 1, 1);
    RIEPCORR *form = OpenWindow<RIEPCORR>("RIEPCORR");
    ASSERT_TRUE(form);
    Press(form->command1);   // text2 takes the date of text1: today only
    EXPECT_EQ(form->text2->dateText(), "20/03/2014");
    EXPECT_EQ(Row(form->rows[0]), (std::vector<QString>{"22", "100,00", "22,00", "122,00"}));

    TypeDate(form->text1, "01012013");
    form->text2->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"La data inserita non è valida"}));
    EXPECT_TRUE(form->text1->hasFocus());
}

TEST_F(RiepcorrTest, RowsPastTheSeventhScrollUnderTheHeading) {
    for (int i = 1; i <= 9; ++i) Sold("10/03/2014", std::to_string(i), i, 0);
    RIEPCORR *form = OpenWindow<RIEPCORR>("RIEPCORR");
    ASSERT_TRUE(form);
    TypeDate(form->text1, "01032014");
    TypeDate(form->text2, "3103");
    Press(form->command1);
    ASSERT_EQ(form->rows.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(form->rows[static_cast<std::size_t>(i)].Aliquota->text(), QString::number(i + 1));
    EXPECT_EQ(form->rows[7].Aliquota->objectName(), "Aliquota_9");
    EXPECT_EQ(form->rows[8].imponibile->text(), "9,00");
    EXPECT_EQ(Row(form->heading), (std::vector<QString>{"Aliquota", "Imponibile", "Iva", "Totale"}));
    EXPECT_EQ(form->Label3->text(), "45,00");
    auto *scroll = form->findChild<QScrollArea *>("rowsScroll");
    ASSERT_TRUE(scroll);
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());   // the last rows are reached by scrolling
}

// The summary clicked straight from a first date refused as it is left: told once, nothing computed.
TEST_F(RiepcorrTest, SummaryClickedFromARefusedFirstDateTellsItOnceAndComputesNothing) {
    Sold("03/03/2013", " 22", 819.67, 180.33);
    RIEPCORR *form = OpenWindow<RIEPCORR>("RIEPCORR");
    ASSERT_TRUE(form);
    TypeDate(form->text1, "01012013");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"La data inserita non è valida"}));
    EXPECT_TRUE(form->text1->hasFocus());
    EXPECT_EQ(Row(form->rows[0]), (std::vector<QString>{"", "", "", ""}));
    EXPECT_EQ(form->Label3->text(), "");
}

}  // namespace
