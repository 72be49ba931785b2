// Dates: validation of a typed date and conversion between its four text forms.
//
//   display date        "dd/mm/yyyy"  the text of a masked date box; an empty box reads "__/__/____"
//   short display date  "dd/mm/yy"    the text of a short masked date box; empty "__/__/__"
//   date key            "yyyymmdd"    every date stored in an archive; text order is date order
//   mask digits         "ddmmyyyy"    what is assigned to a masked date box, whose mask adds the slashes
//
// Texts are UTF-8; lengths and positions count characters, not bytes.
#pragma once

#include <string>
#include <string_view>

namespace core {

// The message every validator shows (style 48, title "Errore") after a beep when it refuses a date.
inline constexpr const char *kInvalidDateText = "La data inserita non è valida";
inline constexpr const char *kInvalidDateTitle = "Errore";

// The three validators take the caller's date text, as read from the box with the mask's blanks, and
// change it in one way only: "__/__/__", "__/__/____" and a text whose leading digits form the number 0
// (no leading digit at all, as in "__/__/2014", or only zeros, as in "00/05/2014") are emptied. A
// good date returns true silently. Anything else, an emptied text included, beeps, shows
// "La data inserita non è valida" (style 48, title "Errore") once and returns false; the caller only
// puts the focus back on the box. Every validator wants exactly 10 characters without "_"; the day is
// characters 1-2, the month 4-5, the year 7-10; characters 3 and 6 are not examined.

// A calendar date with a year from 1900 to 2099. Day, month and year must be all digits.
bool ValidateDate(std::string &date);

// A calendar date of the accounting year (State().AccountingYear, compared by value). Day, month and
// year are read by their leading digits ("1x" reads 1, "x1" reads 0).
bool ValidateDateInYear(std::string &date);

// A calendar date of any year: day and month must be all digits; the year is looked at only to tell
// whether the 29th of February exists (so "15/06/0000" passes).
bool ValidateDateLoose(std::string &date);

// The calendar: whether a year is a leap year, and the days of a month (1 to 12; any other month counts 31).
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The converters only slice and join characters; they check nothing, and a text shorter than its form
// gives whatever the slices give.

// "dd/mm/yyyy" -> "yyyymmdd" ("" -> "").
std::string DateToKey(std::string_view date);

// "dd/mm/yy" -> "yyyymmdd": the century is "19" when the leading digits of the last two characters read
// 90 or more, otherwise "20" ("31/12/95" -> "19951231", "01/02/89" -> "20890201").
std::string ShortDateToKey(std::string_view date);

// "yyyymmdd" -> "ddmmyyyy" ("" -> "").
std::string KeyToMaskDigits(std::string_view key);

// "ddmmyyyy" -> "dd/mm/yyyy" ("" -> "//").
std::string DigitsToDate(std::string_view digits);

// A stored date shown: "yyyymmdd" -> "dd/mm/yyyy" ("" -> "//").
std::string KeyToDate(std::string_view key);

// The year `offset` years from the four-digit `year` ("2025", 1 gives "2026"; -1 gives "2024").
std::string YearFrom(std::string_view year, int offset);

}  // namespace core
