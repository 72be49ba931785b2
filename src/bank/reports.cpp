/*
 * Walks the cash movements archive and hands its rows to a caller's sink one at a time, or formats
 * such rows as fixed-width print lines and grid cells. The walks share core::State(): the open
 * handle, ArchiveStatus, and PrimaryKeyOut, which holds the key of the last record read and so
 * must be used before another read. A movement raises the balance by its dare and lowers it by its
 * avere. The accounts overview is built separately, from the bank accounts archive.
 */
#include "bank/bank.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/text.h"
#include "isam/vmx.h"

namespace bank {

namespace {


// The number is passed in because callers take it from PrimaryKeyOut, not from the record. The
// account field stays empty here; AllMovements fills it.
MovementRow Row(const std::string &number, const core::CashMovementRecord &m, core::Money balance) {
    MovementRow row;
    row.number = number;
    row.date = core::KeyToDate(m.DateKey);
    row.description = m.Description;
    row.dare = m.Dare;
    row.avere = m.Avere;
    row.balance = balance;
    return row;
}

// Both sides become Money before the subtraction, so running balances add up in Money and not in
// doubles: dare 100 and avere 30 give 70.
core::Money Effect(const core::CashMovementRecord &m) {
    return core::Money::FromDouble(m.Dare) - core::Money::FromDouble(m.Avere);
}

// An amount of a print right-aligned in `width`, or `width` blanks when it is zero.
std::string PrintAmount(double value, std::size_t width) {
    // Zero is judged on the Money value, so an amount that converts to zero prints blank too.
    if (core::Money::FromDouble(value) == core::Money()) return std::string(width, ' ');
    return core::RightField(core::FormatNumber(value, "#,###,##0.00"), width);
}

}  // namespace



void AccountMovements(const std::string &accountKey, const std::string &fromKey, const std::string &toKey,
                      const RowSink &sink) {
    auto &s = core::State();
    core::OpenCashMovementsArchive();
    if (s.ArchiveStatus != 0) return;
    core::CashMovementRecord m;
    core::Money balance;
    int status = core::ArchiveGet(s.hCashMovements, 3, isam::kReadKey, accountKey, m);
    if (status == isam::kNotFound)  // the walk begins at the first key above the account's code
        status = core::ArchiveGet(s.hCashMovements, 3, isam::kReadNext, std::string(), m);
    while (status == 0 && !accountKey.empty() && m.Account == accountKey) {
        // Stopping here relies on index 3 giving an account's movements in date order. An empty
        // toKey sets no upper limit.
        if (!toKey.empty() && m.DateKey > toKey) break;
        balance += Effect(m);
        // Earlier movements are added to the balance but not sent: with 100 dare before fromKey
        // and 30 avere inside the range, the first row shows 70.
        if (m.DateKey >= fromKey) sink(Row(s.PrimaryKeyOut, m, balance));
        status = core::ArchiveGet(s.hCashMovements, 3, isam::kReadNext, std::string(), m);
    }
    core::CloseCashMovementsArchive();
}

void AllMovements(const std::string &fromKey, const std::string &toKey, const RowSink &sink) {
    auto &s = core::State();
    core::OpenCashMovementsArchive();
    if (s.ArchiveStatus != 0) return;
    core::OpenBankAccountsArchive();
    // Must be read right after the open, as the status is shared. Without the accounts archive the
    // rows still go out, with no account description.
    const bool accounts = s.ArchiveStatus == 0;
    core::CashMovementRecord m;
    core::BankAccountRecord account;
    core::Money balance;
    core::ArchiveBOF(s.hCashMovements, 2);
    while (core::ArchiveGet(s.hCashMovements, 2, isam::kReadNext, std::string(), m) == 0) {
        // Unlike in AccountMovements, an empty toKey is no open end: the first movement with a
        // date key ends the walk.
        if (m.DateKey > toKey) break;
        balance += Effect(m);
        if (m.DateKey < fromKey) continue;
        // The row is built before the account is looked up, since that read also sets
        // PrimaryKeyOut and would replace the movement's number.
        MovementRow row = Row(s.PrimaryKeyOut, m, balance);
        if (accounts && core::ArchiveGet(s.hBankAccounts, 0, isam::kReadKey, m.Account, account) == 0)
            row.account = account.Description;
        sink(row);
    }
    if (accounts) core::CloseBankAccountsArchive();
    core::CloseCashMovementsArchive();
}

void MovementsFrom(const std::string &fromKey, const RowSink &sink) {
    auto &s = core::State();
    core::OpenCashMovementsArchive();
    if (s.ArchiveStatus != 0) return;
    core::CashMovementRecord m;
    int status = core::ArchiveGet(s.hCashMovements, 2, isam::kReadKey, fromKey, m);
    // When no movement has exactly this date key, the walk starts at the next one above it.
    if (status == isam::kNotFound) status = core::ArchiveGet(s.hCashMovements, 2, isam::kReadNext, std::string(), m);
    while (status == 0) {
        // No balance is computed for this list; the zero passed here prints as blanks in
        // JournalPrintLine.
        if (m.DateKey >= fromKey) sink(Row(s.PrimaryKeyOut, m, core::Money()));
        status = core::ArchiveGet(s.hCashMovements, 2, isam::kReadNext, std::string(), m);
    }
    core::CloseCashMovementsArchive();
}

std::string GridAmount(double value) {
    if (core::Money::FromDouble(value) == core::Money()) return std::string();
    return core::FormatNumber(value, "###,##0.00");
}

// A zero balance is shown as a number, whereas GridAmount leaves a zero amount empty.
std::string GridBalance(core::Money balance) { return core::FormatNumber(balance, "###,##0.00"); }

std::string AccountPrintTitle(const std::string &today, const std::string &accountDescription) {
    return "Data: " + today + std::string(20, ' ') + isam::CutToLength(accountDescription, 30);
}

// The gaps match AccountPrintLine: with a 10-character date, Dare ends at column 66 (10+1+41+14),
// Avere at 81 and Saldo at 96. Change both together.
std::string AccountPrintColumns() {
    return "Data       Descrizione" + std::string(40, ' ') + "Dare" + std::string(10, ' ') + "Avere" +
           std::string(10, ' ') + "Saldo";
}

std::string AccountPrintLine(const MovementRow &row) {
    std::string line = row.date + " " + core::LeftField(row.description, 41) + PrintAmount(row.dare, 14) + " " +
                       PrintAmount(row.avere, 14);
    // Saldo is the last column, so a zero balance is simply left off without padding.
    if (row.balance != core::Money())
        line += " " + core::RightField(core::FormatNumber(row.balance, "#,###,##0.00"), 14);
    return line;
}

std::string JournalPrintTitle() { return std::string(46, ' ') + "MOVIMENTI CASSA"; }

std::string JournalPrintColumns(bool withAccount) {
    // Narrower than the account print: amounts are 12 wide, so the headings end at columns 64, 78
    // and 91, as in JournalPrintLine.
    std::string columns = "Data       Descrizione" + std::string(38, ' ') + "Dare" + std::string(9, ' ') + "Avere" +
                          std::string(8, ' ') + "Saldo";
    if (withAccount) columns += "  Riferimento";
    return columns;
}

std::string JournalPrintLine(const MovementRow &row, bool withAccount) {
    std::string line = row.date + " " + core::LeftField(row.description, 41) + PrintAmount(row.dare, 12) + "  " +
                       PrintAmount(row.avere, 12) + " ";
    // A zero balance needs its 12 blanks here, or the account that may follow would shift left.
    line += row.balance == core::Money() ? std::string(12, ' ')
                                         : core::RightField(core::FormatNumber(row.balance, "#,###,##0.00"), 12);
    if (withAccount) line += "  " + isam::CutToLength(row.account, 30);
    return line;
}

std::string CancellationLine(const MovementRow &row) {
    const auto amount = [](double value) {
        return core::Money::FromDouble(value) == core::Money()
                   ? std::string(12, ' ')
                   : core::RightField(core::FormatNumber(value, "###,##0.00"), 12);
    };
    return row.date + " " + core::LeftField(row.description, 41) + amount(row.dare) + " " + amount(row.avere) +
           std::string(8, ' ') + row.number;
}

std::vector<std::string> BalancesOverview() {
    auto &s = core::State();
    std::vector<std::string> lines;
    const auto line = [](const std::string &description, core::Money amount) {
        return core::LeftField(description, 31) + core::RightField(core::FormatNumber(amount, "###,###,##0.00"), 14);
    };
    const auto balance = [](const core::BankAccountRecord &r) {
        return core::Money::FromDouble(r.OpeningBalance) + core::Money::FromDouble(r.Balance);
    };
    core::OpenBankAccountsArchive();
    if (s.ArchiveStatus != 0) return lines;
    core::Money total;
    core::BankAccountRecord record;
    core::ArchiveBOF(s.hBankAccounts, 1);
    while (core::ArchiveGet(s.hBankAccounts, 1, isam::kReadNext, std::string(), record) == 0) {
        // Cash is kept out of the first total and added after it. Accounts of 100 and 50 with cash
        // of 20 give totals of 150 and then 170.
        if (s.PrimaryKeyOut == kCashAccount) continue;
        lines.push_back(line(record.Description, balance(record)));
        total += balance(record);
    }
    // Blank under the 31-character description, dashes under the 14-character amount, matching the
    // widths in `line`.
    const std::string separator = std::string(31, ' ') + std::string(14, '-');
    lines.push_back(separator);
    lines.push_back(line("", total));
    lines.push_back("");
    // If the cash account cannot be read its line is missing, and the second total equals the
    // first.
    if (core::ArchiveGet(s.hBankAccounts, 0, isam::kReadKey, kCashAccount, record) == 0) {
        lines.push_back(line(record.Description, balance(record)));
        total += balance(record);
    }
    lines.push_back(separator);
    lines.push_back(line("", total));
    lines.push_back("");
    core::CloseBankAccountsArchive();
    return lines;
}

}  // namespace bank
