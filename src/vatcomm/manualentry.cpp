/*
 * Turns a document typed by hand into a row of a communication list, and changes the rental text
 * of rows already there. Cells are found by their header through CellOf, so one routine serves
 * four lists with different columns. Both operations keep the same order: suspend redrawing, write
 * the cells, report the change, resume redrawing.
 */
#include "vatcomm/manualentry.h"

#include "core/text.h"

namespace vatcomm {

std::string ManualAmountText(std::int64_t amount, bool negative) {
  return (negative ? "-" : "") + std::to_string(amount);
}

void AppendManualDocument(OperationList &list, const ManualDocument &d) {
  // The list's own quadro decides which cells are written; the document does not say which list it
  // belongs to.
  const Quadro quadro = list.quadro();
  const bool issued = quadro == Quadro::FE || quadro == Quadro::NE;
  const bool note = quadro == Quadro::NE || quadro == Quadro::NR;
  std::string item = ItemTextOfName(d.name);
  if (item.empty()) item = " ";
  auto set = [&](ListRow &row, const char *header, const std::string &text, int alignment = kAlignLeft) {
    // Cell numbers count from 1 and 0 means that the list has no such column, so the text is then
    // dropped.
    if (const int k = list.CellOf(header)) row.SetCell(k, text, alignment);
  };

  list.SuspendRedraw();
  ListRow &row = list.AppendRow(item);
  row.itemAlignment = kAlignLeft;
  row.tag = d.accountCode;
  set(row, "P.IVA", quadro == Quadro::FR && d.summary ? std::string("RIEPILOGATIVO") : d.vatNumber);
  // The tax code only stands in for a missing VAT number, and only on the issued side.
  if (issued && d.vatNumber.empty()) set(row, "C.F.", d.taxCode);
  set(row, "Data reg.", d.date);
  if (quadro == Quadro::FE) set(row, "N. fattura", core::TrimBlanks(d.number));
  if (quadro == Quadro::NE) set(row, "N. nota", core::TrimBlanks(d.number));
  // creditNote is true by default, so without the test on note every invoice would get negative
  // amounts.
  const bool negative = note && d.creditNote;
  set(row, "Imponibile", ManualAmountText(d.taxable, negative), kAlignRight);
  set(row, "Imposta", ManualAmountText(d.vat, negative), kAlignRight);
  if (quadro == Quadro::FE) {
    if (d.vatNotShown) set(row, "IVA non esposta", "X", kAlignCentred);
    if (d.selfInvoice) set(row, "Autofattura", "X", kAlignCentred);
    set(row, "Noleggio", core::TrimBlanks(d.rental));
  }
  if (quadro == Quadro::FR) {
    set(row, "IVA non esposta", d.vatNotShown ? "X" : "", kAlignCentred);
    set(row, "Reverse charge", d.reverseCharge ? "X" : "", kAlignCentred);
    set(row, "Autofattura", d.selfInvoice ? "X" : "", kAlignCentred);
  }
  if (issued) set(row, "Registro", "1");
  list.Changed();
  list.ResumeRedraw();
}

void SetRentalOfSelectedRows(OperationList &list, const std::string &rental) {
  const int k = list.CellOf("Noleggio");
  if (!k) return;
  list.SuspendRedraw();
  for (int i = 1; i <= list.RowCount(); ++i) {
    ListRow &row = list.Row(i);
    if (!row.selected) continue;
    // SetCell takes an alignment with the text, so the cell's present one is passed back. A row
    // may hold fewer cells than the list has columns, hence the size test before reading it.
    const int alignment = k <= static_cast<int>(row.cells.size()) ? row.cells[static_cast<std::size_t>(k - 1)].alignment
                                                                    : kAlignLeft;
    row.SetCell(k, rental, alignment);
  }
  list.Changed();
  list.ResumeRedraw();
}

}  // namespace vatcomm
