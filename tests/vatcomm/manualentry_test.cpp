/*
 * Turns documents entered by hand into list rows and compares the cells, then changes the rental
 * text of selected rows. A list has its columns set up before documents are appended, and its
 * quadro decides which cells a row gets and in what order. Rows and Cell() count from 1, the
 * `cells` vector from 0, so cells[4] is Cell(5).
 */
#include "vatcomm/manualentry.h"

#include <gtest/gtest.h>

namespace {

using vatcomm::ManualDocument;
using vatcomm::OperationList;
using vatcomm::Quadro;

OperationList ListOf(Quadro quadro) {
  OperationList list(quadro);
  list.SetUpListColumns();
  return list;
}

// Leaves out alignment and keeps the texts, empty ones included, so a comparison also checks how
// many cells the row has.
std::vector<std::string> Cells(const vatcomm::ListRow &row) {
  std::vector<std::string> cells;
  for (const auto &cell : row.cells) cells.push_back(cell.text);
  return cells;
}

TEST(ManualEntry, EachListGetsItsCells) {
  ManualDocument d;
  d.name = "A&B";
  d.accountCode = "00012";
  d.vatNumber = "";
  d.taxCode = "RSSMRA80A01H501U";
  d.date = "15/03/2013";
  // The blanks around the number are trimmed before it reaches the cell.
  d.number = " 42 ";
  d.taxable = 1500;
  d.vat = 330;
  d.selfInvoice = true;
  d.rental = "B - Caravan";

  OperationList fe = ListOf(Quadro::FE);
  vatcomm::AppendManualDocument(fe, d);
  // The ampersand is doubled in the item text, as Windows-style captions need to show one.
  EXPECT_EQ(fe.Row(1).itemText, "A&&B");
  EXPECT_EQ(fe.Row(1).tag, "00012");
  EXPECT_EQ(Cells(fe.Row(1)), (std::vector<std::string>{"", "RSSMRA80A01H501U", "15/03/2013", "42", "1500", "330", "",
                                                        "X", "B - Caravan", "1", "", ""}));
  EXPECT_EQ(fe.Row(1).cells[4].alignment, vatcomm::kAlignRight);
  EXPECT_EQ(fe.Row(1).cells[7].alignment, vatcomm::kAlignCentred);

  d.vatNumber = "01234567897";
  OperationList ne = ListOf(Quadro::NE);
  vatcomm::AppendManualDocument(ne, d);
  EXPECT_EQ(Cells(ne.Row(1)),
            (std::vector<std::string>{"01234567897", "", "15/03/2013", "42", "-1500", "-330", "1", "", ""}));
  d.creditNote = false;
  d.taxable = 0;
  vatcomm::AppendManualDocument(ne, d);
  // A zero that is not a credit note is plain "0"; the credit note in NR below puts its minus
  // before the zero as well and gives "-0".
  EXPECT_EQ(ne.Row(2).Cell(5), "0");
  d.creditNote = true;
  OperationList nr = ListOf(Quadro::NR);
  vatcomm::AppendManualDocument(nr, d);
  EXPECT_EQ(Cells(nr.Row(1)), (std::vector<std::string>{"01234567897", "15/03/2013", "-0", "-330", "", "", "", "", ""}));

  ManualDocument summary;
  summary.summary = true;
  summary.taxable = 100;
  summary.reverseCharge = true;
  OperationList fr = ListOf(Quadro::FR);
  vatcomm::AppendManualDocument(fr, summary);
  // A summary without a name gets one blank as item text, not an empty string.
  EXPECT_EQ(fr.Row(1).itemText, " ");
  EXPECT_EQ(Cells(fr.Row(1)),
            (std::vector<std::string>{"RIEPILOGATIVO", "", "100", "0", "", "X", "", "", "", "", "", ""}));
}

TEST(ManualEntry, RentalGoesToSelectedRowsOnly) {
  OperationList fe = ListOf(Quadro::FE);
  for (int i = 0; i < 4; ++i) vatcomm::AppendManualDocument(fe, ManualDocument{});
  // Row 1 already has a rental text, so the test shows that a selected row is overwritten and not
  // just filled in.
  fe.Row(1).SetCell(9, "A - Autovetture");
  fe.SetSelected(1, true);
  fe.SetSelected(3, true);
  vatcomm::SetRentalOfSelectedRows(fe, "B - Caravan");
  EXPECT_EQ(fe.Row(1).Cell(9), "B - Caravan");
  EXPECT_EQ(fe.Row(2).Cell(9), "");
  EXPECT_EQ(fe.Row(3).Cell(9), "B - Caravan");
  // An empty text clears the selected rows; the selection survives the first call.
  vatcomm::SetRentalOfSelectedRows(fe, "");
  EXPECT_EQ(fe.Row(1).Cell(9), "");
}

}  // namespace
