// The agenda's rules: one page per calendar day and user in the installation archive `gg`, its key, the
// reading and writing of a day's page and the search through the stored pages.
#pragma once

#include "core/records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace office {

// Day numbers: days since 30 December 1899 (1 January 1995 is 34700, 31 December 2050 is 55153).
inline constexpr std::int32_t kFirstAgendaDay = 34700;
inline constexpr std::int32_t kLastAgendaDay = 55153;

std::int32_t DayNumber(int year, int month, int day);
struct CalendarDate {
    int year = 0, month = 0, day = 0;
};
CalendarDate DateOfDay(std::int32_t dayNumber);

// "dd/mm/yyyy" of a day number.
std::string DayText(std::int32_t dayNumber);

// The key of a day's page: the day number as eight digits, then UserName ("00041640amministratore").
std::string PageKey(std::int32_t dayNumber);

// Creates `gg` empty, without opening it (the installation supplies it; no command of the window shows it).
void CreateAgendaArchive();

// Opens and closes `gg` into the program-wide handle; a failed open is reported and leaves the agenda
// closed, so that its reads find nothing and its writes go nowhere.
void OpenAgendaArchive();
void CloseAgendaArchive();
bool AgendaArchiveOpen();

// The stored page of the day into the program-wide read buffer; false when the day has none (or the
// agenda is closed).
bool ReadDayPage(std::int32_t dayNumber);

// Writes the page shown for a day: `text` its plain text, `rich` the page as rich text. A page with text
// is written (added or replaced); an empty page is written only over a page stored before, so that text
// deleted entirely stays deleted and a day never written keeps no record. The page is in the archive when
// the call returns, for every workstation, and the archive is left free for their writes. A failed write
// is reported (4, 21, 1289): the first one since the archive was opened, and a later one when `tell`
// asks for it (the window's close). True when the page is in the archive or there was nothing to write;
// false when the write failed, and while the archive is not open (its open was reported; nothing more is
// told). Once the program's end has begun (core::ProgramEnding) a page that cannot be written on the open
// archive is kept for the next start (office/keptpages.h) with what the day held as this process last
// read or wrote it, told by nothing, and the call answers true.
bool WriteDayPage(std::int32_t dayNumber, const std::string &text, const std::string &rich, bool tell = false);

// A page found by the search: its day, its rich text, and the first occurrence of the text searched in
// its plain text (position and length in UTF-16 characters, as the page editor counts them).
struct SearchHit {
    std::int32_t day = 0;
    std::string rich;
    int start = 0;
    int length = 0;
};

// Searches the user's stored pages after (forward) or before (backward) `fromDay`, the day shown, which
// is passed over, for `text` ignoring case. The scan ends at the first page that holds it, at the end of
// the pages, or at the first read that fails. Pages of days outside the agenda's days are passed over.
std::optional<SearchHit> SearchPages(std::int32_t fromDay, const std::string &text, bool forward);

}  // namespace office
