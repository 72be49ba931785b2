// Rows entered by hand in the communication's lists: what the entry dialogs of issued and received
// invoices and notes, and the rental-type command, write into the list rows.
#pragma once

#include "vatcomm/operationlist.h"

#include <cstdint>
#include <string>

namespace vatcomm {

// The entries of the rental choice, the empty one first.
inline constexpr const char *kRentalTypes[] = {"",
                                               "A - Autovetture",
                                               "B - Caravan",
                                               "C - Altri veicoli",
                                               "D - Unità da diporto",
                                               "E - Aereomobili"};

// One document typed in an entry dialog, with the party values its name check accepted.
struct ManualDocument {
  std::string name;         // as typed
  std::string accountCode;  // the accepted party's account code (the row's tag)
  std::string vatNumber;
  std::string taxCode;
  std::string date;         // dd/mm/yyyy
  std::string number;       // invoice or note number as typed (issued side)
  std::int64_t taxable = 0;  // whole euros, never negative as typed
  std::int64_t vat = 0;
  bool vatNotShown = false;
  bool selfInvoice = false;
  bool reverseCharge = false;
  bool summary = false;     // "Riepilogativo": a summary of received invoices, without a supplier
  bool creditNote = true;   // notes only: the amounts are written with a leading "-"
  std::string rental;       // the rental choice's text
};

// The amount text of a list row: plain digits; "-" in front for a credit note (so 0 gives "-0").
std::string ManualAmountText(std::int64_t amount, bool negative);

// Appends the row of a document typed by hand to the list of its quadro (FE, FR, NE or NR), cells by
// the headers of the list; cells the document does not give stay empty.
void AppendManualDocument(OperationList &list, const ManualDocument &document);

// Sets the "Noleggio" cell of every selected FE row to `rental`; the other rows are not touched.
void SetRentalOfSelectedRows(OperationList &list, const std::string &rental);

}  // namespace vatcomm
