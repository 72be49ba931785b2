// The content of the print of the chart of accounts: masters and accounts with the amounts registered
// on each account in the year's VAT archives, line by line, and the head of its pages. The window
// prints the lines through the page layout of the program's lists.
#pragma once

#include <functional>
#include <string>

namespace masterdata {

enum class ChartOrder {
    Alphabetical,  // every master and account in description order, masters marked with "*"
    ByMaster,      // revenue masters with their accounts, then cost masters with theirs
};

// The width of the rules that frame each page, and the line of the column headings.
constexpr int kChartRuleWidth = 95;
inline constexpr const char *kChartColumns = "Descrizione                         Totale importi registrati";

// The last line of a print of the chart's records that could not be read to their end.
inline constexpr const char *kIncompletePrint = "STAMPA INCOMPLETA: errore di lettura dell'archivio piano conti";

// The second line of a page's head: today's date, the title and the page number.
std::string ChartPageHeading(int page);

// How a line of the print counts towards the page's lines.
enum class ChartLine {
    Tested,     // counts, and the page is tested after it (most lines)
    Untested,   // counts, the page tested only after the next line (a master group's blank line)
    Uncounted,  // the blank line between the two classes
};

// Reads the chart in the order and hands each line of the print to `print`. A chart that cannot be
// read to its end is reported (223 alphabetical, 224 by master) and the last line says that the print
// is incomplete.
void ChartOfAccountsLines(ChartOrder order, const std::function<void(const std::string &, ChartLine)> &print);

}  // namespace masterdata
