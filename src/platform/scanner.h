// The scanner: the devices that SANE finds, and one page scanned from one of them with the device's
// default options. The pages come back as 24-bit colour pictures whatever the device's mode.
//
// Tests replace the SANE calls with a backend of their own (SetScannerBackend), or point SANE_CONFIG_DIR
// at a folder whose dll.conf names only SANE's `test` backend, so that no real device is probed.
#pragma once

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ScanResult {
    int status = 0;  // 0: `image` holds the page; else the SANE status of the failure (or -1)
    QImage image;
};

// Called while a page is read, with the part read so far (0 to 100; -1 when the device does not say
// how long the page is), so that the caller keeps its window painted.
using ScanProgress = std::function<void(int percent)>;

// The names of the scanners found, in the order the library lists them; empty without any.
std::vector<std::string> ScannerDevices();

// Scans one page from the device of that name.
ScanResult ScanPage(const std::string &device, const ScanProgress &progress = {});

// What the two calls above do: SANE by default. A backend with empty functions restores SANE.
struct ScannerBackend {
    std::function<std::vector<std::string>()> devices;
    std::function<ScanResult(const std::string &device, const ScanProgress &progress)> scan;
};
void SetScannerBackend(ScannerBackend backend);

}  // namespace platform
