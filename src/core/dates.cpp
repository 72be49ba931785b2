#include "core/dates.h"

#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"

#include <charconv>
#include <cstddef>
#include <vector>

namespace core {

namespace {

// Byte offsets of the characters of a UTF-8 text, plus the offset of its end.
std::vector<std::size_t> CharStarts(std::string_view s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

std::size_t CharCount(std::string_view s) { return CharStarts(s).size() - 1; }

// Characters from position `start` (counted from 1), at most `count` of them; what exists.
std::string Mid(std::string_view s, std::size_t start, std::size_t count) {
    const auto starts = CharStarts(s);
    const std::size_t n = starts.size() - 1;
    if (start < 1 || start > n) return {};
    const std::size_t first = start - 1;
    const std::size_t last = count >= n - first ? n : first + count;
    return std::string(s.substr(starts[first], starts[last] - starts[first]));
}

std::string Left(std::string_view s, std::size_t count) { return Mid(s, 1, count); }

std::string Right(std::string_view s, std::size_t count) {
    const std::size_t n = CharCount(s);
    return count >= n ? std::string(s) : Mid(s, n - count + 1, count);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number formed by the leading digits (0 when there is none). Used on parts of a few characters.
long LeadingNumber(std::string_view s) {
    long value = 0;
    for (std::size_t i = 0; i < s.size() && IsDigit(s[i]) && value < 100000000; ++i) value = value * 10 + (s[i] - '0');
    return value;
}

// True when the leading digits of the text form the number 0, whatever their count.
bool LeadingNumberIsZero(std::string_view s) {
    for (const char c : s) {
        if (!IsDigit(c)) return true;
        if (c != '0') return false;
    }
    return true;
}

// A part that reads as a number: all digits, at least one.
bool ReadNumber(std::string_view s, long &value) {
    if (s.empty()) return false;
    for (const char c : s)
        if (!IsDigit(c)) return false;
    value = LeadingNumber(s);
    return true;
}

bool Refuse() {
    platform::Beep();
    ShowMessage(kInvalidDateText, kStyleExclamation, kInvalidDateTitle);
    return false;
}

// The steps every validator begins with: empties the blank masks and a text whose leading number is 0,
// then wants 10 characters without "_". On success gives the day, month and year parts.
bool OpenDate(std::string &date, std::string &day, std::string &month, std::string &year) {
    if (date == "__/__/__" || date == "__/__/____" || LeadingNumberIsZero(date)) date.clear();
    if (CharCount(date) != 10 || date.find('_') != std::string::npos) return false;
    day = Mid(date, 1, 2);
    month = Mid(date, 4, 2);
    year = Mid(date, 7, 4);
    return true;
}

// The day and month tests shared by ValidateDate and ValidateDateLoose; the year is read only when the
// 29th, 30th or 31st of February must be told apart. `yearRead` says whether the year is a number.
bool DayAndMonthHold(long day, long month, bool yearRead, long year) {
    if (day < 1 || day > 31) return false;
    if (month < 1 || month > 12) return false;
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) return false;
    if (month == 2 && day > 28 && !(yearRead && day <= DaysInMonth(static_cast<int>(year), 2))) return false;
    return true;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    switch (month) {
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
    }
}

bool ValidateDate(std::string &date) {
    std::string d, m, y;
    long day = 0, month = 0, year = 0;
    if (!OpenDate(date, d, m, y)) return Refuse();
    if (!ReadNumber(d, day) || !ReadNumber(m, month) || !ReadNumber(y, year)) return Refuse();
    if (!DayAndMonthHold(day, month, true, year)) return Refuse();
    if (year < 1900 || year > 2099) return Refuse();
    return true;
}

bool ValidateDateLoose(std::string &date) {
    std::string d, m, y;
    long day = 0, month = 0, year = 0;
    if (!OpenDate(date, d, m, y)) return Refuse();
    if (!ReadNumber(d, day) || !ReadNumber(m, month)) return Refuse();
    const bool yearRead = ReadNumber(y, year);
    if (!DayAndMonthHold(day, month, yearRead, year)) return Refuse();
    return true;
}

bool ValidateDateInYear(std::string &date) {
    std::string d, m, y;
    if (!OpenDate(date, d, m, y)) return Refuse();
    const long day = LeadingNumber(d);
    const long month = LeadingNumber(m);
    const long year = LeadingNumber(y);
    if (!DayAndMonthHold(day, month, true, year)) return Refuse();
    if (year != LeadingNumber(State().AccountingYear)) return Refuse();
    return true;
}

std::string DateToKey(std::string_view date) { return Right(date, 4) + Mid(date, 4, 2) + Left(date, 2); }

std::string ShortDateToKey(std::string_view date) {
    const std::string yy = Right(date, 2);
    const char *century = LeadingNumber(yy) >= 90 ? "19" : "20";
    return century + yy + Mid(date, 4, 2) + Left(date, 2);
}

std::string KeyToMaskDigits(std::string_view key) { return Right(key, 2) + Mid(key, 5, 2) + Left(key, 4); }

std::string DigitsToDate(std::string_view digits) {
    return Left(digits, 2) + "/" + Mid(digits, 3, 2) + "/" + Right(digits, 4);
}

std::string KeyToDate(std::string_view key) { return DigitsToDate(KeyToMaskDigits(key)); }

std::string YearFrom(std::string_view year, int offset) {
    int value = 0;
    std::from_chars(year.data(), year.data() + year.size(), value);
    std::string text = std::to_string(value + offset);
    return text.size() < 4 ? std::string(4 - text.size(), '0') + text : text;
}

}  // namespace core
