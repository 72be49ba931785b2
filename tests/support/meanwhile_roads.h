// A window of this desk that read a record, another workstation that changes the record, and another
// window of this desk that lands a work of its own on it: the two meet the window's save in either order,
// the other workstation's work landed whole before, or, when it comes last, held in its commit until the
// window's save waits for it (MeetOtherSave), so that the words of the window's refusal are judged at
// every moment that matters. (The other window of this desk reads what it shows before its posting, as
// windows do: the other workstation's work comes before it landed whole.)
#pragma once

#include "saves_meeting.h"

#include "core/archives.h"
#include "core/state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct Moment {
    bool otherDeskFirst = true;   // the other workstation's work before this desk's other window's
    OtherSave when = OtherSave::LandsBefore;
};

inline std::vector<Moment> EveryMoment() {
    return {{true, OtherSave::LandsBefore}, {false, OtherSave::LandsBefore}, {false, OtherSave::HeldInItsCommit}};
}

inline std::string Named(const Moment &moment) {
    return std::string(moment.otherDeskFirst ? "the other workstation first, " : "this desk's other window first, ") +
           Named(moment.when);
}

// `work` as the other workstation does it, its counters (and, with `chart`, its chart of accounts) opened
// by itself: it inherits none of this desk's archives.
inline std::function<void()> AtTheOtherDesk(std::function<void()> work, bool chart = false) {
    return [work = std::move(work), chart] {
        auto &s = core::State();
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi), 0);
        if (chart) {
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts), 0);
        }
        work();
    };
}

// With the window's record read: `otherDesk` at the other workstation and `otherWindow` here (none: nothing
// here) in the moment's order, then `save` in the window.
inline Meeting MeetAtMoment(const Moment &moment, const std::function<void()> &otherDesk,
                            const std::function<void()> &otherWindow, const std::function<void()> &save) {
    const std::function<void()> here = otherWindow ? otherWindow : [] {};
    if (!moment.otherDeskFirst) {
        here();
        return MeetOtherSave(moment.when, otherDesk, save);
    }
    const Meeting meeting = MeetOtherSave(moment.when, otherDesk, here);
    save();
    return meeting;
}

}  // namespace testsupport
