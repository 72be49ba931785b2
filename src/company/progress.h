// The progress of a long archive operation (the archives of a new company or a new year being
// created): the rules count its steps, the window system shows them (the busy pointer and the progress
// bar of the main window) through the display it installs.
#pragma once

#include <functional>

namespace company {

struct ProgressDisplay {
    std::function<void(int steps)> begin;              // the operation starts, with `steps` steps to go
    std::function<void(int done, int steps)> advance;  // `done` steps are done
    std::function<void()> end;                         // the operation is over
};
// Installs the display; an empty one (the default) shows nothing.
void SetProgressDisplay(ProgressDisplay display);

// While it lives, the operation is shown from 0 towards `steps`; step() advances it by one.
class BusyProgress {
public:
    explicit BusyProgress(int steps);
    ~BusyProgress();
    BusyProgress(const BusyProgress &) = delete;
    BusyProgress &operator=(const BusyProgress &) = delete;

    void step();

private:
    int steps_;
    int done_ = 0;
};

}  // namespace company
