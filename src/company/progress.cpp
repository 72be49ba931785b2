#include "company/progress.h"

namespace company {

namespace {
ProgressDisplay &Display() {
    static ProgressDisplay display;
    return display;
}
}  // namespace

void SetProgressDisplay(ProgressDisplay display) { Display() = std::move(display); }

BusyProgress::BusyProgress(int steps) : steps_(steps) {
    if (Display().begin) Display().begin(steps_);
}

BusyProgress::~BusyProgress() {
    if (Display().end) Display().end();
}

void BusyProgress::step() {
    if (done_ < steps_) ++done_;
    if (Display().advance) Display().advance(done_, steps_);
}

}  // namespace company
