// The content of the movement lists and prints: the running balance, the date range, the columns of
// each line, and the account of each journal line.
#include "bank/bank.h"
#include "core/text.h"
#include "bank_fixture.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Each test asks for movements through a callback, gathers them as rows or as printed lines, and
// compares these with literal text and character positions. The same few movements serve the
// account list, the journal and the cancellation list, so changing a date or amount in the set-up
// shifts the expected results of several tests.
class Reports : public banktest::BankFixture {
protected:
    // Movement 00000004 is numbered after 00000003 but dated before the others, so a list that
    // starts on 20240105 must leave it out while its 500 still counts in the journal's balance.
    void SetUp() override {
        BankFixture::SetUp();
        PutAccount("00008", "Banca A");
        PutMovement("00000001", "00008", "20240105", 100, 0);
        PutMovement("00000002", "00008", "20240105", 0, 30);
        PutMovement("00000003", "00008", "20240210", 50, 0, 0, "Bonifico & co");
        PutMovement("00000004", "99999", "20240104", 500, 0);
        PutMovement("00000005", "00066", "20240106", 0, 20);  // an account no longer in cc
    }
    // Empty dates leave the range open, so a call with the key alone gets every movement of the
    // account.
    static std::vector<bank::MovementRow> Account(const std::string &key, const std::string &from = "",
                                                  const std::string &to = "") {
        std::vector<bank::MovementRow> rows;
        bank::AccountMovements(key, from, to, [&](const bank::MovementRow &r) { rows.push_back(r); });
        return rows;
    }
    static std::vector<bank::MovementRow> All(const std::string &from, const std::string &to) {
        std::vector<bank::MovementRow> rows;
        bank::AllMovements(from, to, [&](const bank::MovementRow &r) { rows.push_back(r); });
        return rows;
    }
};

// Joins date and balance of each row into one string, so a single comparison checks the count, the
// order and the running balance together.
std::string Balances(const std::vector<bank::MovementRow> &rows) {
    std::string text;
    for (const auto &r : rows) text += r.date + " " + bank::GridBalance(r.balance) + ";";
    return text;
}

TEST_F(Reports, OneAccountsMovementsCarryTheRunningBalance) {
    EXPECT_EQ(Balances(Account("00008")), "05/01/2024 100,00;05/01/2024 70,00;10/02/2024 120,00;");
    // The start date hides the January rows but not their effect: 100 - 30 is carried in, and 50
    // more gives 120.
    EXPECT_EQ(Balances(Account("00008", "20240106", "20240228")), "10/02/2024 120,00;");
    // A range whose start is after its end gives no rows.
    EXPECT_EQ(Balances(Account("00008", "20240301", "20240101")), "");
    EXPECT_EQ(Balances(Account("99999")), "04/01/2024 500,00;");
    EXPECT_EQ(Balances(Account("")), "");
    // A zero amount shows as blank, whereas a zero balance shows as 0,00.
    EXPECT_EQ(bank::GridAmount(0), "");
    EXPECT_EQ(bank::GridAmount(1234.5), "1.234,50");
    EXPECT_EQ(bank::GridBalance(core::Money()), "0,00");
}

// 3,000 movements at the largest amount a movement takes: the running balance the list and the print
// show is the exact sum to the cent.
TEST_F(Reports, TheRunningBalanceOfThousandsOfTheLargestAmountsIsExact) {
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cx"), h), 0);
    core::CashMovementRecord m;
    m.Account = "00009";
    m.DateKey = "20240115";
    m.AccountDate = m.Account + m.DateKey;
    m.Description = "Mov";
    m.Dare = 999999999.99;
    // Numbers run from 00000101 to 00003100, clear of the fixture's own, because an add-only put
    // is expected to succeed for each.
    for (int i = 1; i <= 3000; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%08d", 100 + i);
        ASSERT_EQ(core::ArchivePut(h, number, m, isam::kPutAddOnly), 0);
    }
    core::ArchiveClose(h);
    const auto rows = Account("00009");
    ASSERT_EQ(rows.size(), 3000u);
    // 3,000 times 999.999.999,99 is 3.000.000.000.000 less 3,000 cents, that is 30,00.
    EXPECT_EQ(bank::GridBalance(rows.back().balance), "2.999.999.999.970,00");
    const std::string line = bank::AccountPrintLine(rows.back());
    // Cutting at the last space shows that the balance ends the line whole and is still separated
    // from what precedes it.
    EXPECT_EQ(line.substr(line.rfind(' ')), " 2.999.999.999.970,00");
}

// Amounts wider than their columns, in every line that prints movements: each figure whole and apart
// from its neighbours (the line grows).
TEST(MovementLines, KeepWideAmountsWholeAndApart) {
    bank::MovementRow row;
    row.number = "00000007";
    row.date = "05/01/2024";
    // Four characters longer than the 41 of the description column, so the text is too wide as
    // well.
    row.description = std::string(45, 'D');
    row.dare = 27702770.00;
    row.avere = 99999999999.99;
    row.balance = core::Money::FromDouble(-99972297229.99);
    // Splits on white space, so a figure that touched its neighbour would form one longer word and
    // not be found.
    const auto words = [](const std::string &line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        for (std::string word; in >> word;) out.push_back(word);
        return out;
    };
    const auto holds = [](const std::vector<std::string> &all, const std::string &word) {
        return std::find(all.begin(), all.end(), word) != all.end();
    };
    for (const std::string &line : {bank::AccountPrintLine(row), bank::JournalPrintLine(row, true)}) {
        const auto all = words(line);
        for (const char *figure : {"27.702.770,00", "99.999.999.999,99", "-99.972.297.229,99"})
            EXPECT_TRUE(holds(all, figure)) << figure << " in " << line;
    }
    const auto cancellation = words(bank::CancellationLine(row));
    EXPECT_TRUE(holds(cancellation, "27.702.770,00"));
    EXPECT_TRUE(holds(cancellation, "99.999.999.999,99"));
    EXPECT_TRUE(holds(cancellation, "00000007"));
}

TEST_F(Reports, TheAccountPrintLineHasItsColumns) {
    const auto rows = Account("00008");
    const std::string line = bank::AccountPrintLine(rows[2]);
    // Widths add up to 96: date and space 11, description 41, dare 14, blank avere with its gap
    // 16, balance 14.
    EXPECT_EQ(line, "10/02/2024 " + core::LeftField("Bonifico & co", 41) + std::string(9, ' ') + "50,00" +
                        std::string(16, ' ') + std::string(8, ' ') + "120,00");
    EXPECT_EQ(line.size(), 96u);
    EXPECT_EQ(line.substr(52, 14), std::string(9, ' ') + "50,00");
    EXPECT_EQ(line.substr(82, 14), std::string(8, ' ') + "120,00");
    bank::MovementRow zero = rows[1];
    zero.balance = core::Money();
    EXPECT_EQ(bank::AccountPrintLine(zero).size(), 81u);  // no balance when it is exactly zero
    EXPECT_EQ(bank::AccountPrintColumns().size(), 96u);
    // The headings end where their figures end: Dare at 66, Saldo at 96.
    EXPECT_EQ(bank::AccountPrintColumns().substr(62, 4), "Dare");
    EXPECT_EQ(bank::AccountPrintColumns().substr(91, 5), "Saldo");
    // The 35-character name is cut to 30.
    EXPECT_EQ(bank::AccountPrintTitle("12/12/2024", std::string(35, 'x')),
              "Data: 12/12/2024" + std::string(20, ' ') + std::string(30, 'x'));
}

TEST_F(Reports, TheJournalCountsEveryAccountAndNamesEach) {
    const auto rows = All("20240105", "20240131");
    ASSERT_EQ(rows.size(), 3u);
    // The balance runs over all accounts and starts from the 500 dated the day before: 500 + 100 =
    // 600, then 570, then 550.
    EXPECT_EQ(Balances(rows), "05/01/2024 600,00;05/01/2024 570,00;06/01/2024 550,00;");
    EXPECT_EQ(rows[0].account, "Banca A");
    EXPECT_EQ(rows[2].account, "");  // a missing account: an empty reference
    EXPECT_TRUE(All("20240201", "20240131").empty());

    const std::string dare = bank::JournalPrintLine(rows[0], true);
    EXPECT_EQ(dare.substr(52, 12), std::string(6, ' ') + "100,00");
    EXPECT_EQ(dare.substr(64, 14), std::string(14, ' '));
    EXPECT_EQ(dare.substr(79, 12), std::string(6, ' ') + "600,00");
    EXPECT_EQ(dare.substr(91), "  Banca A");
    const std::string avere = bank::JournalPrintLine(rows[1], false);
    EXPECT_EQ(avere.substr(52, 14), std::string(14, ' '));
    EXPECT_EQ(avere.substr(66, 12), std::string(7, ' ') + "30,00");
    // This row has an account name too, but the false flag leaves it out, so the line ends with
    // the balance at 91.
    EXPECT_EQ(avere.size(), 91u);
    bank::MovementRow zero = rows[0];
    zero.balance = core::Money();
    // A zero balance prints as blanks but keeps its width, so the name still starts at 93.
    EXPECT_EQ(bank::JournalPrintLine(zero, true).substr(79, 15), std::string(14, ' ') + "B");
    EXPECT_EQ(bank::JournalPrintColumns(true).size(), 104u);
    EXPECT_EQ(bank::JournalPrintColumns(true).substr(93), "Riferimento");
    EXPECT_EQ(bank::JournalPrintColumns(false).substr(86), "Saldo");
}

TEST_F(Reports, TheCancellationListStartsAtItsDate) {
    std::vector<std::string> lines;
    bank::MovementsFrom("20240105", [&](const bank::MovementRow &r) { lines.push_back(bank::CancellationLine(r)); });
    // Four of the five movements: the one dated 20240104 is left out, and the one whose account is
    // missing stays in.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "05/01/2024 " + core::LeftField("Mov", 41) + std::string(6, ' ') + "100,00" +
                            std::string(13, ' ') + std::string(8, ' ') + "00000001");
    EXPECT_EQ(lines[0].size(), 93u);
    // Number 00000003 comes last because of its February date, so the order is by date, not by
    // number.
    EXPECT_EQ(lines[3].substr(85), "00000003");
}

}  // namespace
