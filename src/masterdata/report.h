// The print of the chart of accounts: masters and accounts with the amounts registered on each account
// in the year's VAT archives.
#pragma once

namespace masterdata {

enum class ChartOrder {
    Alphabetical,   // every master and account in description order, masters marked with "*"
    ByMaster,       // revenue masters with their accounts, then cost masters with theirs
};

// Prints the chart through the print control of the print preview; with `preview` the preview shows
// at the end (the call returns when it is closed), else the document goes to the printer. The pages
// break by the line counter of shell::ReportPages against PrintLinesPerPage.
void PrintChartOfAccounts(ChartOrder order, bool preview);

}  // namespace masterdata
