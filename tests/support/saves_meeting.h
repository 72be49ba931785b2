// Two saves of one record at two workstations on one data folder. The other workstation's save runs in a
// child process (OtherWorkstation). Either it lands whole between this workstation's read (a window
// opened) and its save, or it is held at its commit's first write (isam::faults::CallAt) until this
// workstation's save has to wait for it, so that this save lands after it: the moments at which a save
// that writes back what it read earlier loses the other's work.
#pragma once

#include "core/counters.h"
#include "isam/faults.h"
#include "isam/vmx.h"
#include "other_workstation.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

enum class OtherSave {
    LandsBefore,       // the other's save lands whole before this one begins
    HeldInItsCommit,   // the other's save is under way when this one begins, which waits for it
};

inline const char *Named(OtherSave when) {
    return when == OtherSave::LandsBefore ? "the other workstation's save landed first"
                                          : "the other workstation's save held in its commit";
}

struct Meeting {
    std::vector<std::string> otherTold;   // the messages the other workstation was shown
    int waits = 0;                        // the turns this workstation waited for the other
};

// `other` runs at the other workstation (its archives opened by itself: it inherits none), `mine` here.
inline Meeting MeetOtherSave(OtherSave when, const std::function<void()> &other, const std::function<void()> &mine) {
    Meeting meeting;
    const bool held = when == OtherSave::HeldInItsCommit;
    OtherWorkstation workstation([&](const Channel &channel) {
        if (held) {
            isam::faults::Install();
            isam::faults::CallAt(1, [&] {
                channel.Send('h');
                channel.Receive();
            });
        }
        other();
    });
    if (!held) {
        meeting.otherTold = workstation.Told();
        mine();
        return meeting;
    }
    EXPECT_TRUE(workstation.Heard('h')) << "the other workstation's save did not reach its commit";
    bool letGo = false;
    const auto wait = [&] {
        ++meeting.waits;
        if (!letGo) workstation.Say('g');
        letGo = true;
        return true;
    };
    isam::VmxSetWaitCallback(wait);
    core::SetLockWaitHook([&](std::string_view) { return wait(); });
    mine();
    isam::VmxSetWaitCallback(nullptr);
    core::SetLockWaitHook(nullptr);
    if (!letGo) workstation.Say('g');
    meeting.otherTold = workstation.Told();
    return meeting;
}

}  // namespace testsupport
