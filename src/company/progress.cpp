/*
 * Passes the steps of a long operation to whatever display is installed, through three functions
 * shared by the whole program. BusyProgress calls begin when built, advance at each step and end
 * when destroyed, so an early return also ends the display.
 */
#include "company/progress.h"

#include "platform/seams.h"

namespace company {

namespace {
// The display's three functions; the main window installs them as it starts.
struct Displays {
    platform::Seam<decltype(ProgressDisplay::begin)> begin{"company::SetProgressDisplay",
                                                           platform::ProgramWide::Kind::Kept};
    platform::Seam<decltype(ProgressDisplay::advance)> advance{"company::SetProgressDisplay",
                                                               platform::ProgramWide::Kind::Kept};
    platform::Seam<decltype(ProgressDisplay::end)> end{"company::SetProgressDisplay",
                                                       platform::ProgramWide::Kind::Kept};
};

// Built at the first call, so it is ready however early a display is installed.
Displays &Display() {
    static Displays display;
    return display;
}
}  // namespace

void SetProgressDisplay(ProgressDisplay display) {
    Display().begin = std::move(display.begin);
    Display().advance = std::move(display.advance);
    Display().end = std::move(display.end);
}

BusyProgress::BusyProgress(int steps) : steps_(steps) {
    if (Display().begin) Display().begin(steps_);
}

BusyProgress::~BusyProgress() {
    if (Display().end) Display().end();
}

void BusyProgress::step() {
    // The count stops at the total: with 3 steps, a fourth call reports 3 of 3 again.
    if (done_ < steps_) ++done_;
    if (Display().advance) Display().advance(done_, steps_);
}

}  // namespace company
