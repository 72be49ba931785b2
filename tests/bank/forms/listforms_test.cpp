// The movement grids and prints read back: the running balance, the merged dates, the date range, the
// page breaks, and the journal's account column.
#include "bank_forms_fixture.h"
#include "core/text.h"
#include "paper_fit.h"

#include <QCheckBox>
#include <QTableWidget>

namespace {

using banktest::Lines;

// Checks the movement grids and the printed lists against a small set of movements whose balances
// can be worked out by hand. Each test opens a window, picks an account or types a date range, and
// compares the grid's cells or the preview's pages with literal amounts and columns. The bank
// lists follow one account, while the cash journal mixes the movements of the bank and cash
// accounts and names the account beside them.
class ListForms : public banktest::BankForms {
protected:
    void SetUp() override {
        BankForms::SetUp();
        // The three movements give running balances of 100, 100 - 30 = 70 and 70 + 50 = 120. Two
        // share a date, for the merged cells, and the third falls in another month, for the
        // ranges.
        PutAccount("00008", "Banca A");
        PutMovement("00000001", "00008", "20240105", 100, 0, 0, "Versamento");
        PutMovement("00000002", "00008", "20240105", 0, 30, 0, "Prelievo");
        PutMovement("00000003", "00008", "20240210", 50, 0, 0, "Bonifico");
    }
    static std::string Cell(QTableWidget *grid, int row, int column) {
        const auto *item = grid->item(row, column);
        // A cell without an item reads as empty, so tests can't tell it from one holding an empty
        // text.
        return item ? item->text().toStdString() : std::string();
    }
    // Types a date into a masked box over the year's mask.
    static void TypeDate(shell::DateBox *box, const char *digits) {
        box->setFocus();
        QApplication::processEvents();
        // Typing starts at the day, and four digits fill day and month: "0601" gives 06/01/2024,
        // the year coming from the mask.
        box->setCursorPosition(0);
        QTest::keyClicks(box, digits);
    }
    static Lines Head(const std::string &title, const std::string &columns, int width) {
        return {Rule(width), title, "Azienda di prova", Rule(width), columns};
    }
};

TEST_F(ListForms, VISMOVCCShowsTheRunningBalanceAndEachDateOnce) {
    auto *form = Open<bank::MovementGridWindow>("VISMOVCC");
    ASSERT_NE(form, nullptr);
    Choose(form->Combo1, "banc");   // completed from the entries
    EXPECT_EQ(form->Combo1->currentText().toUpper(), "BANCA A");
    QTableWidget *grid = form->Grid1;
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "Saldo");
    EXPECT_EQ(Cell(grid, 0, 0), "05/01/2024");
    EXPECT_EQ(Cell(grid, 1, 0), "");
    // The two movements of 5 January share one date cell two rows high; the description beside it
    // stays unmerged.
    EXPECT_EQ(grid->rowSpan(0, 0), 2);
    EXPECT_EQ(grid->rowSpan(0, 1), 1);
    EXPECT_EQ(Cell(grid, 2, 0), "10/02/2024");
    EXPECT_EQ(Cell(grid, 1, 2), "");
    EXPECT_EQ(Cell(grid, 1, 3), "30,00");
    EXPECT_EQ(Cell(grid, 0, 4), "100,00");
    EXPECT_EQ(Cell(grid, 1, 4), "70,00");
    EXPECT_EQ(Cell(grid, 2, 4), "120,00");
    // Another account: its own movements only.
    Choose(form->Combo1, "Cassa contante");
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(ListForms, STAMOVCCPrintsTheRangeWithTheBalanceFromTheFirstMovement) {
    auto *form = Open<bank::MovementPrintWindow>("STAMOVCC");
    ASSERT_NE(form, nullptr);
    Choose(form->Combo1, "Banca A");
    // The range starts the day after the first two movements, so only the February one is printed,
    // yet its balance is 120 because the 70 before it is carried in.
    TypeDate(form->text1, "0601");
    TypeDate(form->text2, "2802");
    Click(form->command1);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    // Date and space take 11 characters and the description 41, so the amount starts at 52. It
    // takes 14, the 16 blanks leave the avere column empty, and the balance runs from 82 to 96,
    // the width of the rule.
    const std::string line = "10/02/2024 " + core::LeftField("Bonifico", 41) + "         50,00" +
                             std::string(16, ' ') + "        120,00";
    Lines expected = Head("Data: 12/12/2024" + std::string(20, ' ') + "Banca A", bank::AccountPrintColumns(), 96);
    expected.push_back(line);
    EXPECT_EQ(pages[0], expected);
    EXPECT_EQ(line.substr(52, 14), "         50,00");
    EXPECT_EQ(line.substr(82, 14), "        120,00");
}

TEST_F(ListForms, AtSixtyFiveLinesAPageHoldsSixtyOneMovements) {
    // Numbers 4 to 70 add 67 movements to the three of SetUp, 70 in all.
    for (int i = 4; i <= 70; ++i) {
        char number[9];
        std::snprintf(number, sizeof number, "%08d", i);
        PutMovement(number, "00008", "20240301", 1, 0);
    }
    auto *form = Open<bank::MovementPrintWindow>("STAMOVCC");
    ASSERT_NE(form, nullptr);
    Choose(form->Combo1, "Banca A");
    TypeDate(form->text1, "0101");
    TypeDate(form->text2, "3112");
    Click(form->command1);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    // Five heading lines, 61 movements and the closing rule make 67 lines; the other 70 - 61 = 9
    // movements go to the second page under a heading of their own.
    ASSERT_EQ(pages[0].size(), 5u + 61u + 1u);
    EXPECT_EQ(pages[0].back(), Rule(96));
    EXPECT_EQ(pages[1].size(), 5u + 9u);   // 70 movements in all, no closing rule
    EXPECT_EQ(pages[1][0], Rule(96));
}

TEST_F(ListForms, STAMOVCAWithTheReferencePrintsLandscapeWithTheAccountAtColumn94) {
    // The journal runs 100, 70 and then 70 - 70 = 0 over the two accounts. The range ends on 31
    // January, which leaves the February movement out.
    PutMovement("00000004", "99999", "20240105", 0, 70, 0, "Spese");   // the balance comes back to 0
    auto *form = Open<bank::MovementPrintWindow>("STAMOVCA");
    ASSERT_NE(form, nullptr);
    TypeDate(form->text1, "0101");
    TypeDate(form->text2, "3101");
    // The tick asks for the account column, which widens the page from 96 to 123 columns and turns
    // it to landscape.
    Tick(form->Check2);
    Click(form->command1);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(shell::PrintPreviewControl().Document().pages[0].landscape);
    const Lines head = Head(std::string(46, ' ') + "MOVIMENTI CASSA", bank::JournalPrintColumns(true), 123);
    // Five heading lines and three movements; the last page has no closing rule.
    ASSERT_EQ(pages[0].size(), 8u);
    EXPECT_EQ(Lines(pages[0].begin(), pages[0].begin() + 5), head);
    const std::string zero = pages[0][7];
    EXPECT_EQ(zero.substr(0, 11), "05/01/2024 ");
    // A balance of zero is printed as 14 blanks, not as 0,00. The account follows at offset 93,
    // which is column 94 counted from 1.
    EXPECT_EQ(zero.substr(79, 14), std::string(14, ' '));
    EXPECT_EQ(zero.substr(93), "Cassa contante");
    EXPECT_EQ(pages[0][5].substr(93), "Banca A");
}

TEST_F(ListForms, VISMOVCAFillsWhenTheToDateIsLeftAndAnEmptyOneIsTheSingleDay) {
    PutMovement("00000004", "99999", "20240104", 500, 0, 0, "Cassa");
    auto *form = Open<bank::MovementGridWindow>("VISMOVCA");
    ASSERT_NE(form, nullptr);
    TypeDate(form->text1, "0501");
    // The second box must really be entered before it is left, because leaving it empty is what
    // copies the first date into it and fills the grid.
    form->text2->setFocus();
    QApplication::processEvents();
    Leave(form->text1);
    EXPECT_EQ(form->text2->dateText(), "05/01/2024");
    QTableWidget *grid = form->Grid1;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(Cell(grid, 0, 4), "600,00");   // the cash movement before the range counts
    // 500 + 100 = 600, then 600 - 30 = 570.
    EXPECT_EQ(Cell(grid, 1, 4), "570,00");
    EXPECT_EQ(Cell(grid, 0, 5), "Banca A");
}

// The movement lists printed with the installed left margin of 15 mm: every page whole on the paper, the
// balance column of the bank list and the account column of the cash journal included.
TEST_F(ListForms, TheMovementListsLieWholeOnThePaper) {
    core::State().PrintMarginLeft = "15mm";
    // Gives the journal a cash line too, so that both account names are in the printed column.
    PutMovement("00000004", "99999", "20240105", 0, 70, 0, "Spese");
    const struct {
        const char *window;
        bool reference;
    } rows[] = {{"STAMOVCC", false}, {"STAMOVCA", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.window);
        auto *form = Open<bank::MovementPrintWindow>(row.window);
        ASSERT_NE(form, nullptr);
        // Only the bank list needs an account chosen; the journal is given its widest form
        // instead, with the account column.
        if (!row.reference) Choose(form->Combo1, "Banca A");
        TypeDate(form->text1, "0101");
        TypeDate(form->text2, "2802");
        if (row.reference) Tick(form->Check2);
        Click(form->command1);
        // The PDF is named after the window, so the second list doesn't overwrite the first.
        testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(),
                                        QString::fromStdString(dir.file(row.window + std::string(".pdf"))));
        shell::CloseAllForms();
    }
}

}  // namespace
