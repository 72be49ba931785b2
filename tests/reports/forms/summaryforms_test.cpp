// RIEP1 and riep2 opened as the user opens them: the lists and labels, the printed summary.
#include "report_forms_fixture.h"
#include "reports/forms/summaryforms.h"
#include "reports/reports.h"
#include "shell/listcontrol.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

using reportstest::Lines;

// Seeds a year of movements around March 2024 and checks the same figures twice: as lists and
// totals on the RIEP1 window, and as pages printed by riep2 for a range of dates. The dates sit on
// both ends of March and just outside it, so a bound wrongly included or left out changes a total.
// Printing closes the window, while a refused date leaves it open with no page. The riep3 tests
// further down use a fixture and bookings of their own.
class SummaryForms : public reportstest::ReportForms {
protected:
    void SetUp() override {
        ReportForms::SetUp();
        AddSummaryChart();
        // Has no movements and an ampersand in its name: it must be listed all the same, with
        // 0,00.
        AddMaster("00023", "Vitto & alloggio", "c");
        // On the first day of March, as the receipt below is on the last: both count in the March
        // summary, 1000 + 500 = 1.500,00.
        Sale("00000001", "01/03/2024", "00001", "00011", "00030", 1000);
        Receipt("00000002", "31/03/2024", "Incassi", "00031", 500);
        // The day before March in a leap year is the 29th; the 28th lies outside the range in any
        // case, so these 7 count in the whole year only.
        Sale("00000003", "28/02/2024", "00002", "00011", "00030", 7);
        // One day after the range: the 2000 count in the yearly costs and not in those of March.
        Purchase("00000004", "01/04/2024", "00001", "A", "01/04/2024", "00010", "00032", 2000);
        Purchase("00000005", "15/03/2024", "00002", "B", "15/03/2024", "00010", "00032", 300);
        // Booked to another account than the two purchases above; the 99 appear in neither
        // expected cost total.
        Purchase("00000006", "15/03/2024", "00003", "C", "15/03/2024", "00010", "00033", 99);
    }
    static Lines ListLines(QListWidget *list) {
        Lines lines;
        // Takes the text as shown, with single ampersands; lineText would give the held form.
        for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
};

TEST_F(SummaryForms, RIEP1ListsRevenuesAndCostsOfTheWholeYear) {
    auto *form = Open<reports::RIEP1>("RIEP1");
    ASSERT_NE(form, nullptr);
    // 1000 + 500 + 7, the whole year with no range asked for.
    EXPECT_EQ(ListLines(form->List1), (Lines{"Ricavi vendite                       1.507,00",
                                             "Ricavi servizi                           0,00"}));
    // A description with "&" is held doubled and shown as typed.
    EXPECT_EQ(ListLines(form->List2), (Lines{"Spese generali                       2.300,00",
                                             "Vitto & alloggio                         0,00"}));
    EXPECT_EQ(form->List2->lineText(1).toStdString(), "Vitto && alloggio                         0,00");
    EXPECT_EQ(form->Label3->text(), "1.507,00");
    // 2000 + 300; the difference below is 1.507,00 - 2.300,00 = -793,00.
    EXPECT_EQ(form->Label4->text(), "2.300,00");
    EXPECT_EQ(form->Label5->text(), "-793,00");
    // Every line shows its amount whole, also when a scroll bar stands beside it.
    for (QListWidget *list : {static_cast<QListWidget *>(form->List1), static_cast<QListWidget *>(form->List2)}) {
        // The width left for text: the list without its frame on both sides, without a vertical
        // scroll bar even if none is shown, and without the margin that the style puts on each
        // side of an item's text.
        const int room = list->width() - 2 * list->frameWidth() -
                         list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) -
                         2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (int row = 0; row < list->count(); ++row)
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(row)->text()), room) << list->item(row)->text().toStdString();
    }
}

TEST_F(SummaryForms, riep2PrintsTheRangeAndCloses) {
    auto *form = Open<reports::riep2>("riep2");
    ASSERT_NE(form, nullptr);
    // Four digits give day and month; the year stays the one the box opened with.
    TypeDate(form->text1, "0103");
    TypeDate(form->text2, "3103");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    // Lets the events left by the click run before the pages are read and the window is looked
    // for.
    QApplication::processEvents();
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    const std::string rule = Rule(reports::kSummaryRuleWidth);
    // The full page in order: five heading lines, the revenues with their total, the costs with
    // theirs, then the difference, 1.500,00 - 300,00 = 1.200,00.
    const Lines expected = {
        rule, reports::SummaryTitle("12/12/2024"), "Azienda di prova", rule, reports::SummaryColumns(),
        "Ricavi vendite                       1.500,00",
        "Ricavi servizi                           0,00",
        std::string(46, '-'),
        "Totale ricavi:                       1.500,00", "", "",
        "Spese generali                         300,00",
        "Vitto & alloggio                         0,00",
        std::string(46, '-'),
        "Totale costi:                          300,00", "", "",
        "Ricavi - Costi:                      1.200,00",
    };
    EXPECT_EQ(pages[0], expected);
    // A null result shows that the window closed itself once the summary was printed.
    EXPECT_EQ(shell::OpenForm("riep2"), nullptr);
}

TEST_F(SummaryForms, riep2BreaksThePageWithinTheMasters) {
    core::State().PrintLinesPerPage = 20;
    // Codes 01000 to 01029, thirty more revenue masters, so that the revenue block alone is longer
    // than a page.
    for (int i = 0; i < 30; ++i) AddMaster("0" + std::to_string(1000 + i), "Ricavo " + std::to_string(i + 1), "r");
    auto *form = Open<reports::riep2>("riep2");
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    QApplication::processEvents();
    const auto pages = Pages();
    ASSERT_GE(pages.size(), 2u);
    // Five heading lines, sixteen masters and the closing rule make 22 entries with
    // PrintLinesPerPage at 20. The size is checked fatally because back() and the second page are
    // read next.
    ASSERT_EQ(pages[0].size(), 5u + 16u + 1u);
    EXPECT_EQ(pages[0].back(), Rule(reports::kSummaryRuleWidth));
    // The heading is repeated on the new page: index 1 is the title, after the rule.
    EXPECT_EQ(pages[1][1], reports::SummaryTitle("12/12/2024"));
}

TEST_F(SummaryForms, riep2RefusesALastDateBeforeTheFirst) {
    auto *form = Open<reports::riep2>("riep2");
    ASSERT_NE(form, nullptr);
    // The two literals join into "31122023": all eight digits are typed, to change the year as
    // well and fall before the first date the window proposes.
    TypeDate(form->text2, "3112" "2023");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0],
              (testsupport::Message{"La data finale è minore della data iniziale", 48, "Errore"}));
    // The focus goes back to the wrong date; nothing is printed and the window stays open for
    // another try.
    EXPECT_TRUE(form->text2->hasFocus());
    EXPECT_TRUE(Pages().empty());
    EXPECT_NE(shell::OpenForm("riep2"), nullptr);
}

}  // namespace

namespace {

// Sets a budget beside real movements for the riep3 tests. Account 00030 has 1000 planned in one
// month and 1000 + 500 booked in March, plus 7 on the first of April that a cut-off at 31/03 must
// leave out. The purchase of 300 has no budget against it.
class BudgetReport : public reportstest::ReportForms {
protected:
    void SetUp() override {
        ReportForms::SetUp();
        AddSummaryChart();
        reports::BudgetMonths months{};
        // Index 2 is the month that the test picks with index 2 of Combo1, so the planned 1000
        // must appear in the print.
        months[2] = 1000;
        // A fatal failure in SetUp keeps the test body from running, so no report is printed
        // without its budget.
        ASSERT_TRUE(reports::SaveBudget("00030", reports::LoadBudget("00030"), months));
        Sale("00000001", "10/03/2024", "00001", "00011", "00030", 1000);
        Receipt("00000002", "31/03/2024", "Incassi", "00030", 500);
        Sale("00000003", "01/04/2024", "00002", "00011", "00030", 7);
        Purchase("00000004", "15/03/2024", "00001", "A", "15/03/2024", "00010", "00032", 300);
    }
};

TEST_F(BudgetReport, riep3ByAccountsPrintsTheChosenMonthUpToTheCutOff) {
    auto *form = Open<reports::riep3>("riep3");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_EQ(form->Combo1->currentText(), "12");
    // A radio button reacts only on its circle and label; the middle of a wide widget, where a
    // click goes by default, may lie beyond them.
    QTest::mouseClick(form->Option2, Qt::LeftButton, {}, QPoint(8, form->Option2->height() / 2));   // on its circle
    // By index, not by text: the list counts from zero, as the months of the budget do.
    form->Combo1->setCurrentIndex(2);
    TypeDate(form->text2, "3103");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    const std::string rule = Rule(reports::kBudgetRuleWidth);
    // The columns are booked, planned and their difference: 1.500,00 - 1.000,00 = 500,00 for the
    // revenues and 300,00 - 0,00 for the costs. The last line sets booked revenues against booked
    // costs alone.
    const Lines expected = {
        rule, reports::BudgetTitle("12/12/2024"), "Azienda di prova", rule, reports::BudgetColumns(),
        "Vendite merci                        1.500,00       1.000,00         500,00",
        "Vendite prodotti                         0,00           0,00           0,00",
        std::string(76, '-'),
        "Totale ricavi:                       1.500,00       1.000,00         500,00", "", "",
        "Cancelleria                            300,00           0,00         300,00",
        std::string(76, '-'),
        "Totale costi:                          300,00           0,00         300,00", "", "",
        "Ricavi - Costi:                      1.200,00",
    };
    EXPECT_EQ(pages[0], expected);
}

TEST_F(BudgetReport, riep3RefusesAnInvalidCutOffDate) {
    auto *form = Open<reports::riep3>("riep3");
    ASSERT_NE(form, nullptr);
    // The 31st of February, which no year has, so the refusal does not depend on the year in the
    // box.
    TypeDate(form->text2, "3102");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], (testsupport::Message{"La data inserita non è valida", 48, "Errore"}));
    // The refusal leaves the cursor where the date must be retyped, and no page has been printed.
    EXPECT_TRUE(form->text2->hasFocus());
    EXPECT_TRUE(Pages().empty());
}

}  // namespace
