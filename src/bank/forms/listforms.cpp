/*
 * Shows the balances overview, fills the movement grids and prints the movements of one account or
 * of the cash journal. The grid and print windows take a scope when they are built; it decides
 * which controls are placed and later which walk over the movements runs. Each hands that walk a
 * callback: the grid collects the rows and rebuilds itself only after a complete read, while the
 * print writes each row as it comes.
 */
#include "bank/forms/listforms.h"

#include "core/dates.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/hourglass.h"
#include "shell/listcontrol.h"
#include "shell/reportpages.h"
#include "shell/twips.h"
#include "shell/wholefigures.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace bank {

using shell::TwipsRect;

// ---- SITCC ----

SITCC::SITCC() : shell::Form("SITCC") {
    resize(shell::TwipsToPixels(7200), shell::TwipsToPixels(5400));
    // The heading is placed by counting characters: "Saldo" starts at the 41st. This fits the list
    // below only while both use the same fixed-pitch font.
    Label1 = Place<QLabel>(this, "Label1", TwipsRect(240, 120, 6700, 240), QString(40, ' ') + "Saldo");
    Label1->setFont(ListFont());
    List1 = Place<QListWidget>(this, "List1", TwipsRect(240, 420, 6700, 4700));
    List1->setFont(ListFont());
    shell::ShowReadLines(List1, [] { return shell::ReadLinesOf(BalancesOverview()); });
}

// ---- The movement grids ----

MovementGridWindow::MovementGridWindow(const QString &name, Scope scope) : shell::Form(name), scope_(scope) {
    const bool journal = scope == Scope::Journal;
    resize(shell::TwipsToPixels(journal ? 15000 : 11000), shell::TwipsToPixels(7200));
    if (journal) {
        Place<QLabel>(this, "Label1", TwipsRect(240, 240, 1200, 300), QString::fromUtf8("Dalla data:"));
        text1 = Place<shell::DateBox>(this, "text1", TwipsRect(1500, 240, 1400, 300));
        Place<QLabel>(this, "Label2", TwipsRect(3240, 240, 1200, 300), QString::fromUtf8("Alla data:"));
        text2 = Place<shell::DateBox>(this, "text2", TwipsRect(4500, 240, 1400, 300));
        // No callback here: leaving the from-date reads nothing, since the period is complete only
        // with the to-date.
        new DateBehaviour(text1, true);
        // Leaving the to-date fills the grid; left with only the mask, it is the from-date's single day.
        auto *behaviour = new DateBehaviour(text2, true, [this](shell::DateBox *) {
            // True is returned even when a date is not valid: the grid then stays as it was and
            // the focus is not sent back to the box.
            fillJournal();
            return true;
        });
        // Example: with 05/03/2024 in the from-date and the to-date left untouched, the to-date
        // becomes 05/03/2024 before the fill runs, and the journal shows that one day.
        behaviour->setMaskDefault([this] { return text1->dateText(); });
    } else {
        Place<QLabel>(this, "Label1", TwipsRect(240, 240, 3000, 300), QString::fromUtf8("Conto corrente/cassa contante"));
        Combo1 = Place<AccountBox>(this, "Combo1", TwipsRect(3300, 240, 4500, 315));
        ShowReadAccounts(Combo1, true);
        connect(Combo1, &QComboBox::activated, this, &MovementGridWindow::fillAccount);
    }
    Grid1 = Place<QTableWidget>(this, "Grid1", TwipsRect(240, 720, journal ? 14500 : 10500, 6240));
    Grid1->setFont(ListFont());
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->verticalHeader()->hide();
    setUpGrid();
    // A figure wider than its column widens it; the grid scrolls sideways where it is narrower.
    shell::KeepFiguresWhole(Grid1);
}

// Brings the grid back to its empty state, both when the window is built and before each fill.
void MovementGridWindow::setUpGrid() {
    const bool journal = scope_ == Scope::Journal;
    Grid1->clear();
    // clear() removes the cells and headings but not the merged cells or the rows, so these are
    // reset on their own. A span left over would merge dates of the next fill that do not belong
    // together.
    Grid1->clearSpans();
    Grid1->setRowCount(0);
    // The runs hold row numbers of the old content and must go with it; the last date goes too, so
    // nothing is carried over into the next fill.
    dateRuns_.clear();
    lastDate_.clear();
    Grid1->setColumnCount(journal ? 6 : 5);
    // With five columns the sixth heading is ignored, and the loop below stops at the column count
    // in the same way.
    Grid1->setHorizontalHeaderLabels({"Data", "Descrizione", "Dare", "Avere", "Saldo", "Riferimento"});
    const int widths[] = {1350, 4900, 1400, 1400, 1400, 4000};
    for (int c = 0; c < Grid1->columnCount(); ++c) Grid1->setColumnWidth(c, shell::TwipsToPixels(widths[c]));
}

void MovementGridWindow::addRow(const MovementRow &row) {
    const int r = Grid1->rowCount();
    Grid1->insertRow(r);
    const auto cell = [&](int c, const std::string &text, bool right) {
        auto *item = new QTableWidgetItem(Q(text));
        item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        Grid1->setItem(r, c, item);
    };
    // Consecutive movements of one day show their date once (the cells are merged when the fill ends).
    if (r == 0 || Q(row.date) != lastDate_) {
        cell(0, row.date, false);
        lastDate_ = Q(row.date);
        // A run is its first row and its length. Dates 03/01, 03/01 and 04/01 in rows 0 to 2 give
        // {0, 2} and {2, 1}. Only neighbouring rows are compared, so one day makes one run because
        // the walks deliver in date order.
        dateRuns_.push_back({r, 1});
    } else {
        // A last run always exists here, because row 0 takes the branch above.
        ++dateRuns_.back().second;
    }
    cell(1, row.description, false);
    cell(2, GridAmount(row.dare), true);
    cell(3, GridAmount(row.avere), true);
    cell(4, GridBalance(row.balance), true);
    // The sixth column exists only in the journal.
    if (scope_ == Scope::Journal) cell(5, row.account, false);
}

// Runs `walk` to its end before the grid is touched. The callback copies each row into a vector,
// since only after the walk can `shown` tell whether the read was left incomplete.
void MovementGridWindow::fill(const std::function<void(const RowSink &)> &walk) {
    shell::Hourglass busy;
    core::Operation shown(core::kShowLeftText);
    std::vector<MovementRow> rows;
    walk([&rows](const MovementRow &row) { rows.push_back(row); });
    // Movements not read are not shown: the grid keeps what it showed.
    if (shown.Left()) return;
    setUpGrid();
    // Repainting is held back while the rows go in. A return added before it is switched on again
    // would leave the grid frozen.
    Grid1->setUpdatesEnabled(false);
    for (const MovementRow &row : rows) addRow(row);
    // The run {0, 2} merges rows 0 and 1 of the date column. A run of one row needs no span, and
    // Qt warns about spans of a single cell.
    for (const auto &[start, length] : dateRuns_)
        if (length > 1) Grid1->setSpan(start, 0, length, 1);
    Grid1->setUpdatesEnabled(true);
    // After a walk without rows there is no such cell, and no cell becomes current.
    Grid1->setCurrentCell(0, 0);
    Grid1->setFocus();
}

// The two empty dates ask for all movements of the account. A text that names no entry is not
// refused here but passed on as an empty key.
void MovementGridWindow::fillAccount() {
    if (Combo1->currentText().isEmpty()) return;
    const AccountEntry *entry = Combo1->entry();
    const std::string key = entry ? entry->key : std::string();
    // `key` can be captured by reference because fill() runs the walk before it returns.
    fill([&key](const RowSink &sink) { AccountMovements(key, "", "", sink); });
}

// Runs when the focus leaves the to-date, but checks both dates, as the from-date was not checked
// when it was left. The keys, such as 20240305 for 05/03/2024, sort as text in date order.
void MovementGridWindow::fillJournal() {
    if (!DateBehaviour::Valid(text1) || !DateBehaviour::Valid(text2)) return;
    const std::string from = core::DateToKey(S(text1->dateText()));
    const std::string to = core::DateToKey(S(text2->dateText()));
    fill([&](const RowSink &sink) { AllMovements(from, to, sink); });
}

// ---- The movement prints ----

MovementPrintWindow::MovementPrintWindow(const QString &name, Scope scope) : shell::Form(name), scope_(scope) {
    const bool account = scope == Scope::Account;
    // The account print needs room for its list, so the controls below start at 840 twips and the
    // window is 3240 high, against 240 and 2640 for the journal.
    const int top = account ? 840 : 240;
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(top + 2400));
    if (account) {
        Place<QLabel>(this, "Label3", TwipsRect(240, 120, 3000, 240), QString::fromUtf8("Conto corrente/cassa contante"));
        Combo1 = Place<AccountBox>(this, "Combo1", TwipsRect(240, 360, 4500, 315));
        ShowReadAccounts(Combo1, true);
    }
    Place<QLabel>(this, "Label1", TwipsRect(240, top, 1200, 300), QString::fromUtf8("Dalla data:"));
    text1 = Place<shell::DateBox>(this, "text1", TwipsRect(1500, top, 1400, 300));
    Place<QLabel>(this, "Label2", TwipsRect(3240, top, 1200, 300), QString::fromUtf8("Alla data:"));
    text2 = Place<shell::DateBox>(this, "text2", TwipsRect(4500, top, 1400, 300));
    Check1 = Place<QCheckBox>(this, "Check1", TwipsRect(240, top + 480, 3000, 300), QString::fromUtf8("Anteprima di stampa"));
    if (!account)
        Check2 = Place<QCheckBox>(this, "Check2", TwipsRect(240, top + 840, 3600, 300),
                                  QString::fromUtf8("Stampa anche riferimento"));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, top + 1440, 1335, 375), QString::fromUtf8("OK"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4920, top + 1440, 1335, 375), QString::fromUtf8("&Annulla"));
    // Neither date has a callback, so leaving a box does not check it; print() does that when OK
    // is clicked.
    new DateBehaviour(text1, true);
    new DateBehaviour(text2, true);
    connect(command1, &QPushButton::clicked, this, &MovementPrintWindow::print);
    shell::CloseButton(this, Command2);
}

// Whatever can stop the print is checked before BeginReport(), so a refused date leaves no report
// begun. The first date that is not valid gets the focus.
void MovementPrintWindow::print() {
    const auto &s = core::State();
    const bool account = scope_ == Scope::Account;
    if (account && Combo1->currentText().isEmpty()) return;
    if (!DateBehaviour::Valid(text1)) return text1->setFocus();
    if (!DateBehaviour::Valid(text2)) return text2->setFocus();
    // Check2 is placed for the journal only, hence the test of the pointer; for an account print
    // the result is false.
    const bool withAccount = Check2 && Check2->isChecked();
    const std::string from = core::DateToKey(S(text1->dateText()));
    const std::string to = core::DateToKey(S(text2->dateText()));
    // Declared outside the inner block so that it still stands when EndReport() runs.
    core::Operation printed(core::kPrintLeftText);
    {
        shell::Hourglass busy;
        platform::PrintControl &vs = withAccount ? shell::BeginReport(Check1->isChecked(), 1)
                                                 : shell::BeginReport(Check1->isChecked());
        if (account) {
            const AccountEntry *entry = Combo1->entry();
            const std::string description = entry ? entry->description : std::string();
            const QString title = Q(AccountPrintTitle(s.TodayDate, description));
            // The title function ignores its argument and holds its own copy of the text, so it
            // gives the same title at each call.
            shell::ReportPages pages(vs, kAccountPrintWidth, [title](int) { return title; }, Q(AccountPrintColumns()));
            AccountMovements(entry ? entry->key : std::string(), from, to,
                             [&pages](const MovementRow &row) { pages.line(Q(AccountPrintLine(row))); });
        } else {
            const QString title = Q(JournalPrintTitle());
            // Width, column heading and lines must all follow the same `withAccount`: 123
            // characters with the account column, 94 without. A mismatch would set lines of one
            // layout under the heading of the other.
            shell::ReportPages pages(vs, withAccount ? kJournalPrintWidthWithAccount : kJournalPrintWidth,
                                     [title](int) { return title; }, Q(JournalPrintColumns(withAccount)));
            AllMovements(from, to, [&](const MovementRow &row) { pages.line(Q(JournalPrintLine(row, withAccount))); });
        }
    }
    // Called after the inner block, so the page writer and the hourglass are already destroyed
    // when the report is ended.
    shell::EndReport();
}

}  // namespace bank
