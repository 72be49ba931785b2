/*
 * Checks the lists of operations, one per Quadro, through their columns, rows, cells, selection
 * and change notices. Rows and cells are numbered from 1, while columns() is indexed from 0 with
 * the item text's column first, so cell k stands under columns()[k] and one further cell has no
 * column above it. Columns are set up before rows are appended, because a new row gets its cells
 * from them. The last test covers the two functions that turn a name into an item text and back.
 */
#include "vatcomm/operationlist.h"

#include <gtest/gtest.h>

namespace {

using vatcomm::OperationList;
using vatcomm::OperationLists;
using vatcomm::Quadro;

TEST(OperationList, EachListHasItsColumnsWithRegistroHiddenAndAClosingColumn) {
    struct Case {
        Quadro quadro;
        int columns;  // item text's column included
        int registro;
        const char *lastAmount;
        int lastAmountPosition;
    };
    // For FE the 12 columns are the item text at index 0, Registro at 10 and the closing column at
    // 11, which leaves cell 12 under no column. A registro of 0 stands for a list without that
    // header, since CellOf gives 0 for a header it does not find.
    const Case cases[] = {
        {Quadro::FE, 12, 10, "Imposta", 6}, {Quadro::FR, 12, 10, "Imposta", 4}, {Quadro::NE, 9, 7, "Imposta", 6},
        {Quadro::NR, 9, 7, "Imposta", 4},   {Quadro::DF, 6, 0, "Importo", 3},   {Quadro::FN, 16, 0, "Imposta", 13},
        {Quadro::SE, 16, 0, "Imposta", 14},
    };
    OperationLists lists;
    lists.SetUpAllColumns();
    for (const Case &c : cases) {
        const OperationList &list = lists[c.quadro];
        SCOPED_TRACE(list.traits().code);
        ASSERT_EQ(static_cast<int>(list.columns().size()), c.columns);
        EXPECT_EQ(list.CellCount(), c.columns);  // the columns after the item text and the cell under none
        EXPECT_EQ(list.columns().back().header, "");
        EXPECT_EQ(list.columns().back().width, 30);
        EXPECT_EQ(list.CellOf("Registro"), c.registro);
        if (c.registro) {
            EXPECT_EQ(list.columns()[static_cast<std::size_t>(c.registro)].width, 0);
            EXPECT_EQ(list.columns()[static_cast<std::size_t>(c.registro)].minimumWidth, 0);
        }
        EXPECT_EQ(list.CellOf(c.lastAmount), c.lastAmountPosition);
        EXPECT_EQ(list.columns()[static_cast<std::size_t>(c.lastAmountPosition)].headerAlignment,
                  vatcomm::kAlignCentred);
    }
    EXPECT_EQ(lists[Quadro::DF].columns()[4].header, "Noleggio/Leasing");
    EXPECT_EQ(lists[Quadro::DF].columns()[4].headerAlignment, vatcomm::kAlignCentred);
    EXPECT_EQ(lists[Quadro::SE].columns()[10].header, "Codice identificativo iva");
}

TEST(OperationList, RowsKeepTheirOrderAndEveryCellIncludingTheOneUnderNoColumn) {
    OperationList list(Quadro::NE);
    list.SetUpListColumns();
    list.AppendRow("A&&B").SetCell(5, "-100", vatcomm::kAlignRight);
    vatcomm::ListRow &second = list.AppendRow("C");
    second.tag = "00012";
    second.SetCell(9, "spare");
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.Row(1).Cell(5), "-100");
    EXPECT_EQ(list.Row(1).cells.size(), 9u);
    EXPECT_EQ(list.Row(1).Cell(4), "");
    EXPECT_EQ(list.Row(2).Cell(9), "spare");
    EXPECT_EQ(list.Row(2).Cell(42), "");
    // The rows after the removed one move up by one, so the old row 2 is now row 1 and keeps its
    // tag.
    list.RemoveRow(1);
    EXPECT_EQ(list.Row(1).tag, "00012");
    list.SetUpListColumns();  // the columns again, without duplicates
    EXPECT_EQ(list.columns().size(), 9u);
}

TEST(OperationList, SelectionIsSingleOutsideFeFrAndNe) {
    for (Quadro quadro : {Quadro::FE, Quadro::NR}) {
        OperationList list(quadro);
        list.SetUpListColumns();
        list.AppendRow("a");
        list.AppendRow("b");
        list.SetSelected(1, true);
        list.SetSelected(2, true);
        // In NR selecting row 2 takes the selection away from row 1; in FE both stay selected.
        EXPECT_EQ(list.Row(1).selected, quadro == Quadro::FE) << list.traits().code;
        EXPECT_TRUE(list.Row(2).selected);
    }
}

TEST(OperationList, ASuspendedListTellsItsViewOnceAtTheEnd) {
    OperationList list(Quadro::FE);
    list.SetUpListColumns();
    int told = 0;
    list.SetListener([&] { ++told; });
    list.SuspendRedraw();
    list.Clear();
    // With the Clear before it, this makes 101 changes that must reach the listener as one call on
    // ResumeRedraw.
    for (int i = 0; i < 100; ++i) list.AppendRow("row");
    EXPECT_EQ(told, 0);
    list.ResumeRedraw();
    EXPECT_EQ(told, 1);
    list.AppendRow("one more");
    EXPECT_EQ(told, 2);
}

TEST(OperationList, ItemTextsDoubleEveryAmpersand) {
    EXPECT_EQ(vatcomm::ItemTextOfName("A&B & C"), "A&&B && C");
    EXPECT_EQ(vatcomm::NameOfItemText("A&&B && C"), "A&B & C");
    // Pairs are taken from the left: the first two signs become one and the third, without a
    // partner, stays, which gives two.
    EXPECT_EQ(vatcomm::NameOfItemText("B&&&"), "B&&");
}

}  // namespace
