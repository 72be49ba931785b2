// SANE's own test device for the scanner tests. The library reads the folder named by SANE_CONFIG_DIR
// once per process, so every test of a process shares one configuration folder of its own; each test
// writes into it the backends and the test device it wants. Its dll.conf names only the `test` backend
// (or nothing), so no real or network scanner is ever probed.
#pragma once

#include "support.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace testsupport {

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
