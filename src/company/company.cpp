/*
 * Routes the program's end through one replaceable hook and takes the calendar year from the
 * program's date.
 */
#include "company/company.h"

#include "core/state.h"
#include "platform/seams.h"

#include <QCoreApplication>
#include <QDate>

namespace company {

namespace {
platform::Seam<std::function<void()>> &EndHook() {
    static platform::Seam<std::function<void()>> hook("company::SetProgramEndHook");
    return hook;
}
}  // namespace

void SetProgramEndHook(std::function<void()> hook) { EndHook() = std::move(hook); }

void EndProgram() {
    if (EndHook()) EndHook()();
    else QCoreApplication::exit(0);
}

std::string CurrentCalendarYear() {
    const std::string &today = core::State().TodayDate;
    // With "31/12/2026", offset 6 gives "2026"; a date under ten characters, empty included, falls
    // back to the system clock.
    if (today.size() >= 10) return today.substr(6, 4);
    return std::to_string(QDate::currentDate().year());
}

}  // namespace company
