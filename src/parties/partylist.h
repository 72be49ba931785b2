// The parametric list of customers or suppliers: one party per line in name order, with the columns
// chosen by the boxes of the print window.
#pragma once

#include "parties/party.h"

#include <vector>

namespace parties {

// The boxes of the print window, by their index: 0 name, 1 second name line, 2 address, 3 postal code,
// 4 city, 5 province, 6 VAT number, 7 tax code, 8 telephone, 9 fax, 10 payment terms, 13 e-mail.
// On the line the columns stand in this order:
inline constexpr int kColumnOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 10};

// The width of a box's column (one more than the longest value of its field); 0 for an index that is
// no box.
int ColumnWidth(int box);

// Prints the parties of the kind with the columns of the ticked boxes (any order) through the print
// control of the print preview; with `preview` the preview shows at the end, else the document goes to
// the printer. A page breaks when its line count, head included, exceeds PrintLinesPerPage.
void PrintPartyList(PartyKind kind, const std::vector<int> &ticked, bool preview);

}  // namespace parties
