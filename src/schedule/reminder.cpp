/*
 * Gathers a customer's open dues from the schedule archive and turns them, with the customer's
 * address and the user's texts, into the printed lines of a reminder letter. The customer comes
 * from a look-up by name or from a walk through the chart of accounts; the scan of the dues
 * formats each listed one, and the letter builder only joins finished strings. The texts go to and
 * from the parameter record in separate functions. Archive handles, the last key read and the
 * archive status are shared through core::State(), so the order of reads matters.
 */
#include "schedule/reminder.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "core/writeback.h"
#include "masterdata/chart.h"
#include "schedule/schedulelist.h"

#include <cstdlib>

namespace schedule {

namespace {

// The index of the dues by customer and due date.
constexpr int kCustomerDueDateIndex = 7;
// The index of the chart of accounts by name.
constexpr int kNameIndex = 1;
constexpr int kAddressIndent = 50, kTextIndent = 10;
constexpr int kParamRead = 2401, kParamWrite = 2402, kParamReadBack = 2404;

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }


// 3 blanks and 50 macrons.
std::string LetterRule() {
    std::string rule = Blanks(3);
    // In UTF-8 the macron takes two bytes, so it is appended as a string and the rule's size() is
    // larger than its 53 columns.
    for (int i = 0; i < 50; ++i) rule += "\u00AF";
    return rule;
}

// The day the letter date box reads: the number its leading digits form.
bool HasLetterDate(const std::string &date) { return std::atoi(date.c_str()) != 0; }

}  // namespace

std::string ReminderDueLine(const core::CustomerDueDate &due) {
    const std::string &stored = due.DocumentNumber;
    // At most the last five characters count, so the number cannot outgrow its column: "0000123"
    // is cut to "00123" and shown as "123". A result of 0 leaves the column blank.
    const std::string last5 = stored.size() > 5 ? stored.substr(stored.size() - 5) : stored;
    const long long n = std::atoll(last5.c_str());
    const std::string number = n == 0 ? std::string() : core::FormatNumber(static_cast<double>(n), "#####");
    return Blanks(5) + core::RightField(number, 5) + Blanks(3) + core::KeyToDate(due.DocumentDate) + " " +
           AmountColumn(due.Amount) + Blanks(3) + core::KeyToDate(due.DueDate);
}

ReminderDues CollectReminderDues(const std::string &customerCode, const std::string &limitKey) {
    auto &s = core::State();
    ReminderDues dues;
    core::CustomerDueDate due;
    // No key of the index is a bare customer code: the read stands just before the customer's first due.
    core::ArchiveGet(s.hCustomerSchedule, kCustomerDueDateIndex, isam::kReadKey, customerCode, due);
    // That read is expected to miss, so its status is cleared and not left behind as an error.
    s.ArchiveStatus = 0;
    while (core::ArchiveGet(s.hCustomerSchedule, kCustomerDueDateIndex, isam::kReadNext, std::string(), due) == 0) {
        if (due.PartyCode != customerCode) break;
        // A skipped due does not end the scan, since open dues may follow a paid one. Keys in
        // yyyymmdd form compare as text in date order, and a due falling on the limit day itself
        // is taken.
        if (!due.PaymentDate.empty() || due.DueDate > limitKey) continue;
        ++dues.count;
        dues.total += core::Money::FromDouble(due.Amount);
        // The count is raised first, so the 200th due still gets its line and the 201st is only
        // counted and totalled: `count` may exceed lines.size().
        if (dues.count <= kReminderDueLineLimit) dues.lines.push_back(ReminderDueLine(due));
    }
    return dues;
}

bool ReadCustomerByName(const std::string &name) {
    auto &s = core::State();
    const int status = s.ArchiveStatus;
    // An empty name is never looked up. A name borne by an account of another kind returns false
    // after the read, so AccountRec is to be used only on true.
    const bool customer = !name.empty() && masterdata::ReadByDescription(name) && s.AccountRec.Kind == "c";
    s.ArchiveStatus = status;
    return customer;
}

void ForEachCustomer(const std::function<void(const std::string &, const core::AccountRecord &)> &customer) {
    auto &s = core::State();
    core::AccountRecord record;
    core::ArchiveBOF(s.hChartOfAccounts, kNameIndex);
    while (core::ArchiveGet(s.hChartOfAccounts, kNameIndex, isam::kReadNext, std::string(), record) == 0) {
        if (record.Kind != "c") continue;
        // Copied before the call, because a read made inside the callback would replace
        // PrimaryKeyOut.
        const std::string code = s.PrimaryKeyOut;
        customer(code, record);
    }
}

std::vector<std::string> ReminderLetterLines(const ReminderTexts &texts, const core::AccountRecord &customer,
                                             const ReminderDues &dues) {
    // The skip count must be zero or more, as the cast to an unsigned size would make a negative
    // one huge.
    std::vector<std::string> lines(static_cast<std::size_t>(texts.skipLines));
    if (HasLetterDate(texts.letterDate)) lines.push_back(Blanks(kTextIndent) + texts.letterDate);
    const std::string address = Blanks(kAddressIndent);
    lines.push_back(address + "Spett.");
    lines.push_back(address + customer.Description);
    if (!customer.NameLine2.empty()) lines.push_back(address + customer.NameLine2);
    lines.push_back(address + customer.Address);
    lines.push_back(address + customer.PostCode + " " + customer.City + "  " + customer.Province);
    lines.insert(lines.end(), 4, std::string());
    // Empty texts are printed too, so the table keeps its distance from the first text line.
    for (const std::string &text : texts.lines) lines.push_back(Blanks(kTextIndent) + text);
    lines.insert(lines.end(), 3, std::string());
    const std::string indent = Blanks(kTextIndent);
    lines.push_back(indent + LetterRule());
    lines.push_back(indent + "     N.Fatt.  Data             Importo   Scadenza");
    for (const std::string &line : dues.lines) lines.push_back(indent + line);
    lines.push_back(indent + LetterRule());
    // A single due already shows its amount. The test uses `count`, and the total includes dues
    // beyond those listed.
    if (dues.count >= 2) lines.push_back(indent + "   Totale: " + core::FormatNumber(dues.total, "###,##0.00"));
    return lines;
}

namespace {

// The parameter record with the twelve lines and the skip count of `texts`, the rest as `record`.
core::ParamRecord WithTexts(core::ParamRecord record, const ReminderTexts &texts) {
    // The record's text slots are used from 1: lines[0] goes to ReminderText[1] and lines[11] to
    // ReminderText[12].
    for (std::size_t i = 0; i < texts.lines.size(); ++i) record.ReminderText[i + 1] = texts.lines[i];
    record.ReminderSkipLines = static_cast<std::int16_t>(texts.skipLines);
    return record;
}

}  // namespace

bool SaveReminderTexts(const ReminderTexts &shown, const ReminderTexts &typed, std::optional<core::ReadMark> readAt,
                       std::optional<ReminderTexts> *standing) {
    // Both versions are built on copies of the same held record, so they can differ only in the
    // texts and the skip count, and no other parameter looks changed by the user.
    const core::ParamRecord &held = core::State().ParamRec;
    // The letter is one text, judged by the letter's rule (core::detail::LinesMet).
    return core::SaveParamChanges(
        WithTexts(held, shown), WithTexts(held, typed), readAt, {kParamRead, kParamWrite, kParamReadBack}, nullptr,
        "I testi della lettera di sollecito sono stati registrati",
        [&](const core::ParamRecord &now, const std::string &changes, core::MeanwhileBy by) {
            // Filled only on this refusal, so a caller that passed an empty optional can tell it
            // from another failure.
            if (standing) *standing = TextsOf(now);
            core::TellChangedMeanwhile({"Il testo della lettera di sollecito"}, changes, by);
        });
}

ReminderTexts TextsOf(const core::ParamRecord &record) {
    ReminderTexts texts;
    for (std::size_t i = 0; i < texts.lines.size(); ++i) texts.lines[i] = record.ReminderText[i + 1];
    texts.skipLines = record.ReminderSkipLines;
    return texts;
}

}  // namespace schedule
