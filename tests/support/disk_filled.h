// A disk that lets no file grow, as a full one does: for the tests that meet a full disk at a write the
// faults seam does not count (a file's creation, a zip, every write after the first).
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

// From Fill() on every write that would grow a file is refused as the file's size limit refuses it
// (EFBIG, its signal ignored), until Empty() or the object's end.
class DiskFilled {
public:
    DiskFilled() : ignored_(::signal(SIGXFSZ, SIG_IGN)) { ::getrlimit(RLIMIT_FSIZE, &unlimited_); }
    ~DiskFilled() {
        Empty();
        ::signal(SIGXFSZ, ignored_);
    }
    DiskFilled(const DiskFilled &) = delete;
    DiskFilled &operator=(const DiskFilled &) = delete;
    void Fill() const {
        rlimit none{0, unlimited_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    void Empty() const { ::setrlimit(RLIMIT_FSIZE, &unlimited_); }

private:
    rlimit unlimited_{};
    void (*ignored_)(int);
};

}  // namespace testsupport
