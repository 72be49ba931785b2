#include "office/agenda.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/status.h"
#include "office/keptpages.h"
#include "office/writefailures.h"
#include "platform/seams.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace office {

namespace {

constexpr const char *kArchive = "gg";
constexpr int kCreatePosition = 1290;
constexpr int kOpenPosition = 1291;
constexpr int kWritePosition = 1289;
constexpr int kClosePosition = 1293;
// 30 December 1899 counted from 1 January 1970.
constexpr std::int32_t kEpochOffset = 25569;

bool g_open = false;
WriteFailures g_failures;   // of the agenda window's writes
SeenPages g_seen;           // the pages as last read or written: what a page kept at the end was over
// Forgotten with the program state, whose handle of the archive goes with it.
platform::Remembered g_forgotten("office::OpenAgendaArchive", [] {
    g_open = false;
    g_failures.Reset();
    g_seen.Clear();
});

// Days from 1 January 1970 (proleptic Gregorian calendar).
std::int32_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

std::int32_t DayNumber(int year, int month, int day) { return DaysFromCivil(year, month, day) + kEpochOffset; }

CalendarDate DateOfDay(std::int32_t dayNumber) {
    const std::int32_t z = dayNumber - kEpochOffset + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    CalendarDate date;
    date.day = doy - (153 * mp + 2) / 5 + 1;
    date.month = mp < 10 ? mp + 3 : mp - 9;
    date.year = yoe + era * 400 + (date.month <= 2);
    return date;
}

std::string DayText(std::int32_t dayNumber) {
    const CalendarDate d = DateOfDay(dayNumber);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day, d.month, d.year);
    return text;
}

std::string PageKey(std::int32_t dayNumber) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", static_cast<int>(dayNumber));
    return digits + core::State().UserName;
}

void CreateAgendaArchive() {
    core::ArchiveCreate(core::ArchivePath(kArchive), *core::FindArchive(kArchive));
    core::CheckArchiveStatus(core::kOpCreate, kArchive, kCreatePosition);
}

void OpenAgendaArchive() {
    auto &s = core::State();
    g_open = core::ArchiveOpen(core::ArchivePath(kArchive), s.hAgenda) == 0;
    core::CheckArchiveStatus(core::kOpOpen, kArchive, kOpenPosition);
    g_failures.Reset();
    g_seen.Clear();
}

void CloseAgendaArchive() {
    // An archive that never opened has no handle to close.
    if (!g_open) return;
    g_open = false;
    core::ArchiveClose(core::State().hAgenda);
    core::CheckArchiveStatus(core::kOpClose, kArchive, kClosePosition);
}

bool AgendaArchiveOpen() { return g_open; }

bool ReadDayPage(std::int32_t dayNumber) {
    if (!g_open) return false;
    auto &s = core::State();
    const std::string key = PageKey(dayNumber);
    const int status = core::ArchiveGet(s.hAgenda, 0, isam::kReadKey, key, s.AgendaRec);
    g_seen.Saw(key, PageRead(status, StoredPage{true, s.AgendaRec.DayText, s.AgendaRec.DayRtf}));
    return status == 0;
}

bool WriteDayPage(std::int32_t dayNumber, const std::string &text, const std::string &rich, bool tell) {
    auto &s = core::State();
    s.AgendaRecW.DayText = text;
    s.AgendaRecW.DayRtf = rich;
    // Nothing can be stored while the archive is not open (its open was reported).
    if (!g_open) {
        s.ArchiveStatus = isam::kBadHandle;
        return false;
    }
    const std::string key = PageKey(dayNumber);
    if (text.empty()) {
        // An empty page replaces a stored one; a day without a page gets none.
        core::AgendaRecord stored;
        const int status = core::ArchiveGet(s.hAgenda, 0, isam::kReadKey, key, stored);
        if (status == 1) {
            g_seen.Saw(key, StoredPage{});
            return true;
        }
    }
    if (core::ArchivePutAtOnce(s.hAgenda, key, s.AgendaRecW, isam::kPutWrite) == 0) {
        g_seen.Saw(key, StoredPage{true, text, rich});
        return true;
    }
    // The program's end does not wait for the archive: the page is kept for the next start.
    if (core::ProgramEnding() && KeepPage({kArchive, key, text, rich, g_seen.Held(key)})) return true;
    if (g_failures.Tells(tell)) core::CheckArchiveStatus(core::kOpWrite, kArchive, kWritePosition);
    return false;
}

std::optional<SearchHit> SearchPages(std::int32_t fromDay, const std::string &text, bool forward) {
    if (text.empty() || !g_open) return std::nullopt;
    auto &s = core::State();
    const QString wanted = QString::fromStdString(text);
    // Positions the scan at the day shown; whether that day has a page does not matter.
    core::AgendaRecord page;
    core::ArchiveGet(s.hAgenda, 0, isam::kReadKey, PageKey(fromDay), page);
    const int mode = forward ? isam::kReadNext : isam::kReadPrevious;
    s.ArchiveStatus = 0;
    while (core::ArchiveGet(s.hAgenda, 0, mode, std::string(), page) == 0) {
        const std::string key = s.PrimaryKeyOut;
        if (key.size() < 8 || key.substr(8, 22) != s.UserName) continue;
        const std::int32_t day = static_cast<std::int32_t>(std::strtol(key.substr(0, 8).c_str(), nullptr, 10));
        if (day < kFirstAgendaDay || day > kLastAgendaDay) continue;
        const int at = QString::fromStdString(page.DayText).indexOf(wanted, 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        s.AgendaRec = page;
        return SearchHit{day, page.DayRtf, at, static_cast<int>(wanted.size())};
    }
    return std::nullopt;
}

}  // namespace office
