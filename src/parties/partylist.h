// The parametric list of customers or suppliers: one party per line in name order, with the columns
// chosen by the boxes of the print window.
#pragma once

#include "parties/party.h"

#include <string>
#include <vector>

namespace parties {

// The boxes of the print window, by their index: 0 name, 1 second name line, 2 address, 3 postal code,
// 4 city, 5 province, 6 VAT number, 7 tax code, 8 telephone, 9 fax, 10 payment terms, 13 e-mail.
// The indexes of the boxes in the order in which their columns stand on the line.
std::vector<int> ColumnBoxes();

// The width of a box's column (one more than the longest value of its field); 0 for an index that is
// no box.
int ColumnWidth(int box);

// The list of the parties of a kind with the columns of the ticked boxes (any order).
struct PartyList {
    int width = 0;                   // the line's width: the sum of the ticked columns' widths
    std::string columnHeading;       // the headings of the ticked columns, each as wide as its column
    std::vector<std::string> lines;  // one line a party, in name order
    bool complete = true;            // false: the chart could not be read to its end
};

// Reads the parties of the kind from pc by name (index 1); the first read that fails ends the list,
// which holds the parties read so far, and is reported (1164).
PartyList ListParties(PartyKind kind, const std::vector<int> &ticked);

// The width of the pages of a list of lines `width` characters wide: never less than 70.
int ListPageWidth(int width);

// The second line of each page's head: today's date, the title "STAMPA CLIENTI" or "STAMPA FORNITORI"
// and the page number at the right end of a page `pageWidth` characters wide.
std::string ListPageHeading(PartyKind kind, int pageWidth, int page);

}  // namespace parties
