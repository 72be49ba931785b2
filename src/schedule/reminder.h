// Reminder letters to customers: the open dues of a customer up to a date, the lines of the letter that
// lists them, and the letter texts kept in the parameter record.
#pragma once

#include "core/archives.h"
#include "core/money.h"
#include "core/records.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace schedule {

// The due lines a letter lists at most; the dues after them still count in the total.
constexpr int kReminderDueLineLimit = 200;

// The open dues of one customer up to the limit date, in due-date order.
struct ReminderDues {
    int count = 0;                   // every due taken
    core::Money total;               // of every due taken, credit notes lowering it
    std::vector<std::string> lines;  // the first 200 due lines
};

// A due line of 51 columns: number (columns 6-10, without leading zeros), document date (14-23), a
// blank, amount right-aligned in columns 25-38 (never cut), due date (42-51).
std::string ReminderDueLine(const core::CustomerDueDate &due);

// The open dues of the customer `customerCode` whose due date is on or before `limitKey` (yyyymmdd),
// read through the customer-and-date index of sd, which must be open. The scan ends at the first due
// of another customer and at the first read that fails.
ReminderDues CollectReminderDues(const std::string &customerCode, const std::string &limitKey);

// Reads the record named exactly `name` into AccountRec (its code into PrimaryKeyOut); true when it is a
// customer's. The archive status stays as it was: the look-up is neither kept nor reported.
bool ReadCustomerByName(const std::string &name);

// Calls `customer` with the code and record of every customer of the chart of accounts, in name order.
// The scan ends at the first read that fails.
void ForEachCustomer(const std::function<void(const std::string &code, const core::AccountRecord &record)> &customer);

// What the user typed for the letters.
struct ReminderTexts {
    int skipLines = 0;                // empty lines at the top
    std::string letterDate;           // as the box shows it: no date line when its day reads 0
    std::array<std::string, 12> lines;
};

// The printed lines of one letter to `customer`.
std::vector<std::string> ReminderLetterLines(const ReminderTexts &texts, const core::AccountRecord &customer,
                                             const ReminderDues &dues);

// Keeps the twelve lines and the skip count in the parameter record: `typed` as the window holds them,
// `shown` as it showed them when it opened (or as it last kept them), at `readAt` (core::LandingMark).
// What the user changed is laid over the record as it stands (core::SaveParamChanges): the skip count
// and every other parameter another workstation stored meanwhile stay. The lines are one text, judged
// by the letter's rule (core::detail::LinesMet): refused, nothing is stored and the words name the lines
// met ("Il testo della lettera di sollecito è stato modificato nel frattempo da un'altra postazione
// (righe 3, 4, 5): non è stato registrato nulla"); `*standing` gets the texts as they stand then. True
// when stored.
bool SaveReminderTexts(const ReminderTexts &shown, const ReminderTexts &typed,
                       std::optional<core::ReadMark> readAt = std::nullopt,
                       std::optional<ReminderTexts> *standing = nullptr);
// The twelve lines and the skip count as `record` holds them (the letter date left empty).
ReminderTexts TextsOf(const core::ParamRecord &record);

}  // namespace schedule
