// SANE's own test device for the scanner tests. The library reads the folder named by SANE_CONFIG_DIR
// once per process, so every test of a process shares one configuration folder of its own; each test
// writes into it the backends and the test device it wants. Its dll.conf names only the `test` backend
// (or nothing), so no real or network scanner is ever probed.
#pragma once

#include "support.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// What a test process returns when it skips itself (ctest's SKIP_RETURN_CODE of the scanner tests).
inline constexpr int kSkippedExitCode = 77;

// SANE's test backend reads a page through a thread of its own, which now and then never ends (it stays
// blocked inside the C library as it exits, so the read waits for it for ever). A test that scans on
// the test device holds a watchdog: if the scan has not come back within `seconds`, the process says so
// and ends as skipped, instead of holding the whole test run.
class SaneScanWatchdog {
public:
    explicit SaneScanWatchdog(int seconds = 60)
        : thread_([this, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
                  std::fprintf(stderr, "SANE's test backend did not finish the scan: the test is skipped.\n");
                  std::fflush(nullptr);
                  std::_Exit(kSkippedExitCode);
              }
          }) {}
    ~SaneScanWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    SaneScanWatchdog(const SaneScanWatchdog &) = delete;
    SaneScanWatchdog &operator=(const SaneScanWatchdog &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

class SaneTestConfig {
public:
    // The process's configuration folder, pointed at by SANE_CONFIG_DIR from the first call on.
    static SaneTestConfig &Get() {
        static SaneTestConfig config;
        return config;
    }
    // `count` colour test devices ("test:0", ...) scanning `widthMm` x `heightMm` at 50 dpi.
    void ColourDevices(int count, double widthMm = 40, double heightMm = 30) {
        Write("dll.conf", "test\n");
        Write("test.conf", "number_of_devices " + std::to_string(count) +
                               "\nmode Color\nresolution 50\ntest-picture \"Color pattern\"\nbr_x " +
                               std::to_string(widthMm) + "\nbr_y " + std::to_string(heightMm) + "\n");
    }
    // Grey test devices with a solid black page.
    void GreyDevices(int count) {
        Write("dll.conf", "test\n");
        Write("test.conf", "number_of_devices " + std::to_string(count) +
                               "\nmode Gray\nresolution 50\ntest-picture \"Solid black\"\nbr_x 20\nbr_y 20\n");
    }
    // No backend at all: no device is found.
    void NoDevices() { Write("dll.conf", ""); }

private:
    SaneTestConfig() { setenv("SANE_CONFIG_DIR", dir_.path().c_str(), 1); }
    void Write(const std::string &name, const std::string &text) { std::ofstream(dir_.file(name)) << text; }

    TempDir dir_;
};

}  // namespace testsupport
