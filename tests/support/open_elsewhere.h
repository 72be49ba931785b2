// An archive held open by another process (another workstation) for the object's lifetime, as the
// program holds an archive it works on; or whatever `take` takes in that process (false: it could not).
#pragma once

#include "child_process.h"
#include "isam/vmx.h"

#include <functional>
#include <string>

namespace testsupport {

class OpenElsewhere {
public:
    explicit OpenElsewhere(const std::string &base)
        : OpenElsewhere([base] {
              std::int32_t h = 0;
              return isam::VmxOpen(base, 0, 0, h) == 0;
          }) {}
    explicit OpenElsewhere(const std::function<bool()> &take)
        : child_([take](const Channel &ch) {
              if (!take()) return;
              ch.Send('r');
              ch.Receive();
          }) {
        EXPECT_EQ(child_.Receive(), 'r') << "not taken in the other process";
    }
    ~OpenElsewhere() { Release(); }
    OpenElsewhere(const OpenElsewhere &) = delete;
    OpenElsewhere &operator=(const OpenElsewhere &) = delete;

    void Release() {
        if (released_) return;
        released_ = true;
        child_.Send('d');
        child_.WaitExit();
    }

private:
    ChildProcess child_;
    bool released_ = false;
};

}  // namespace testsupport
