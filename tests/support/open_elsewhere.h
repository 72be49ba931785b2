// An archive held open by another process (another workstation) for the object's lifetime, as the
// program holds an archive it works on; or whatever `take` takes in that process (false: it could not).
#pragma once

#include "isam/vmx.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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
    explicit OpenElsewhere(const std::function<bool()> &take) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(done_) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            if (!take()) ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            char c;
            (void)!::read(done_[0], &c, 1);
            ::_exit(0);
        }
        char c;
        EXPECT_EQ(::read(ready[0], &c, 1), 1) << "not taken in the other process";
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OpenElsewhere() { Release(); }
    OpenElsewhere(const OpenElsewhere &) = delete;
    OpenElsewhere &operator=(const OpenElsewhere &) = delete;

    void Release() {
        if (child_ <= 0) return;
        (void)!::write(done_[1], "d", 1);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
        ::close(done_[0]);
        ::close(done_[1]);
    }

private:
    pid_t child_ = -1;
    int done_[2] = {-1, -1};
};

}  // namespace testsupport
