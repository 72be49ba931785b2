// STASCHE driven as the user drives it: the account box, the range check, the printed pages.
#include "paper_fit.h"
#include "report_forms_fixture.h"
#include "reports/forms/cardform.h"
#include "core/text.h"
#include "reports/reports.h"

#include <QCheckBox>
#include <algorithm>
#include <QPushButton>

namespace {

class CardForm : public reportstest::ReportForms {
protected:
    void SetUp() override {
        ReportForms::SetUp();
        form = Open<reports::STASCHE>("STASCHE");
        ASSERT_NE(form, nullptr);
    }
    static std::string Rule() { return ReportForms::Rule(reports::kCardRuleWidth); }
    static reportstest::Lines Head() {
        return {Rule(), reports::CardTitle("12/12/2024", "Cassa"), "Azienda di prova", Rule(), reports::CardColumns()};
    }

    reports::STASCHE *form = nullptr;
};

TEST_F(CardForm, OpensOnTheYearUpToToday) {
    EXPECT_EQ(form->text1->text(), "");
    EXPECT_EQ(form->text2->dateText(), "01/01/2024");
    EXPECT_EQ(form->text3->dateText(), "12/12/2024");
    EXPECT_FALSE(form->Check1->isChecked());
}

TEST_F(CardForm, PrintsTheCardWithItsTotal) {
    Purchase("00000001", "15/03/2024", "00012", "FT 123", "10/03/2024", "00010", "00003", 1234.5);
    Sale("00000002", "15/03/2024", "00007", "00011", "00003", 300);
    Type(form->text1, "Cassa");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    reportstest::Lines expected = Head();
    expected.push_back("15/03/2024     12 10/03/2024 FT 123           Rossi srl                           1.234,50");
    expected.push_back("15/03/2024        15/03/2024 00007            Bianchi spa                           300,00");
    expected.push_back("");
    expected.push_back("Totale: 1.534,50");
    EXPECT_EQ(pages[0], expected);
    EXPECT_TRUE(form->text1->hasFocus());
}

TEST_F(CardForm, AFullPageIsClosedByTheRuleAndTheHeadingBeginsTheNext) {
    core::State().PrintLinesPerPage = 60;
    for (int i = 1; i <= 57; ++i) {
        char number[9];
        std::snprintf(number, sizeof number, "%08d", i);
        Receipt(number, "15/03/2024", "Giorno " + std::to_string(i), "00003", 1);
    }
    Type(form->text1, "Cassa");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 5u + 56u + 1u);
    EXPECT_EQ(pages[0].back(), Rule());
    EXPECT_NE(pages[0][60].find("Giorno 56 "), std::string::npos);
    reportstest::Lines head = Head();
    ASSERT_GE(pages[1].size(), 8u);
    EXPECT_EQ(reportstest::Lines(pages[1].begin(), pages[1].begin() + 5), head);
    EXPECT_NE(pages[1][5].find("Giorno 57 "), std::string::npos);
    EXPECT_EQ(pages[1][7], "Totale: 57,00");
}

TEST_F(CardForm, ALastDateBeforeTheFirstIsRefused) {
    Type(form->text1, "Cassa");
    TypeDate(form->text3, "31122023");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "La data finale è minore della data iniziale");
    EXPECT_EQ(messages.messages()[0].title, "Errore");
    EXPECT_EQ(messages.messages()[0].style, 48);
    EXPECT_GE(beeps.count(), 1);
    EXPECT_TRUE(form->text3->hasFocus());
    EXPECT_TRUE(Pages().empty());
}

TEST_F(CardForm, ACustomerIsRefusedOnLeavingAndOnOk) {
    Type(form->text1, "Bianchi spa");
    form->text2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(form->text1->hasFocus());
    // OK clicked straight from the refused name: the beep of leaving the box only.
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(form->text1->hasFocus());
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(Pages().empty());
}

TEST_F(CardForm, TypingCompletesAnOrdinaryAccount) {
    core::State().ParamRec.AutoComplete = 1;
    form->text1->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(form->text1, "Cas");
    EXPECT_EQ(form->text1->text(), "Cassa");
    EXPECT_EQ(form->text1->selectedText(), "sa");
}

// The card printed with the installed left margin of 15 mm, its lines filled to their widest and its
// amounts up to the largest a sales row takes: every page whole on the paper, the rule and the amounts
// at the ends of the lines included, and every amount and the total printed whole and apart.
TEST_F(CardForm, TheCardLiesWholeOnThePaper) {
    core::State().PrintMarginLeft = "15mm";
    Purchase("00000001", "15/03/2024", "99999", std::string(16, '9'), "10/03/2024", "00010", "00003", 99999999.99);
    Sale("00000002", "16/03/2024", std::string(16, '8'), "00011", "00003", -99999999.99);
    Receipt("00000003", "17/03/2024", std::string(40, 'G'), "00003", 12345678.9);
    Sale("00000004", "18/03/2024", "00012", "00011", "00003", 99999999999.99);
    Sale("00000005", "19/03/2024", "00013", "00011", "00003", 123456789.12);
    Type(form->text1, "Cassa");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    const QString pdf = QString::fromStdString(dir.file("scheda.pdf"));
    testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(), pdf);
    testsupport::ExpectFiguresApart(pdf, {"99.999.999,99", "-99.999.999,99", "12.345.678,90", "99.999.999.999,99",
                                          "123.456.789,12", "100.135.802.468,01"});
}

// A year of the largest amounts the windows take (up to today, the card's last date) adds up to the cent; a line whose taxable amount and
// amount outside VAT (hand made, 9e14 each) pass the range together is the mark, and so is the total it
// enters: never a wrapped or clamped figure.
TEST_F(CardForm, TheLargestAmountsSumToTheCentAndASumPastTheRangeIsTheMark) {
    const auto print = [this] {
        Type(form->text1, "Cassa");
        QTest::mouseClick(form->command1, Qt::LeftButton);
        reportstest::Lines lines;
        for (const auto &page : Pages()) lines.insert(lines.end(), page.begin(), page.end());
        return lines;
    };
    // The end of a line of the supplier, its figure in the 13 characters of the amount column.
    const auto rossiLine = [](const std::string &figure) {
        return core::LeftField("Rossi srl", 30) + " " + core::RightField(figure, 13);
    };
    int n = 0;
    const auto number = [&n] {
        char text[9];
        std::snprintf(text, sizeof text, "%08d", ++n);
        return std::string(text);
    };
    for (int month = 1; month <= 12; ++month) {
        const std::string date = std::string("10/") + (month < 10 ? "0" : "") + std::to_string(month) + "/2024";
        for (int i = 0; i < 2; ++i) Sale(number(), date, number(), "00011", "00003", 99999999999.99);
    }
    Purchase(number(), "11/12/2024", "00099", "FT 1", "11/12/2024", "00010", "00003", 9999999.99, 9999999.99);
    reportstest::Lines lines = print();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Totale: 2.400.019.999.999,74");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &l) { return l.ends_with("  99.999.999.999,99"); }),
              24);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string &l) { return l.ends_with(rossiLine("19.999.999,98")); }),
              1);

    Purchase(number(), "12/12/2024", "00100", "FT 2", "12/12/2024", "00010", "00003", 9e14, 9e14);
    lines = print();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Totale: " + std::string(14, '*'));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string &l) { return l.ends_with(rossiLine(std::string(13, '*'))); }),
              1);
    for (const std::string &line : lines)
        for (const char *wrong : {"922.337", "1.800.", "1.799.", "-"}) EXPECT_EQ(line.find(wrong), std::string::npos) << line;
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
