// The due line of a reminder letter: its columns for the document numbers and amounts that matter.
#include "schedule/reminder.h"

#include <gtest/gtest.h>

namespace {

TEST(ReminderDueLineTest, NumberAndAmountStandInTheirColumns) {
    struct Case {
        const char *number;
        double amount;
        const char *line;
    };
    const Case cases[] = {
        {"00123", 1234.5, "       123   10/01/2024       1.234,50   15/02/2024"},
        {"00000", 0.5, "             10/01/2024           0,50   15/02/2024"},
        {"1200012", -99999999.99, "        12   10/01/2024 -99.999.999,99   15/02/2024"},
        {"00007", 123456789, "         7   10/01/2024 123.456.789,00   15/02/2024"},
    };
    for (const Case &c : cases) {
        core::CustomerDueDate due;
        due.DocumentNumber = c.number;
        due.DocumentDate = "20240110";
        due.Amount = c.amount;
        due.DueDate = "20240215";
        EXPECT_EQ(schedule::ReminderDueLine(due), c.line) << c.number;
    }
}

}  // namespace
