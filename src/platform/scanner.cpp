/*
 * Lists scanners and scans one page through SANE, unless a replacement function is held in the
 * matching seam. A call to SANE lives inside one SaneSession, so the library is initialised and
 * released each time. SaneScan opens the device, lets ReadFrame gather one to three frames into
 * planes, closes the device, and then builds the picture by asking Sample for each colour value.
 * Failures come back as a status with no picture.
 */
#include "platform/scanner.h"

#include "platform/seams.h"

#include <sane/sane.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The backend's two functions, each a seam of its own.
struct Backends {
    Seam<decltype(ScannerBackend::devices)> devices{"platform::SetScannerBackend"};
    Seam<decltype(ScannerBackend::scan)> scan{"platform::SetScannerBackend"};
};

// Made at the first call, which is also when the two seams register themselves as program-wide
// pieces.
Backends &Backend() {
    static Backends backend;
    return backend;
}

// The library for the length of one call: initialised on construction, released on destruction.
class SaneSession {
public:
    SaneSession() { status_ = sane_init(nullptr, nullptr); }
    ~SaneSession() {
        // sane_exit pairs with a successful sane_init, so a failed start is not released.
        if (status_ == SANE_STATUS_GOOD) sane_exit();
    }
    SaneSession(const SaneSession &) = delete;
    SaneSession &operator=(const SaneSession &) = delete;
    bool ok() const { return status_ == SANE_STATUS_GOOD; }
    SANE_Status status() const { return status_; }

private:
    SANE_Status status_;
};

std::vector<std::string> SaneDevices() {
    std::vector<std::string> names;
    SaneSession session;
    if (!session.ok()) return names;
    const SANE_Device **list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return names;
    // The list ends with a null pointer and belongs to the library; the names are copied out
    // before the session ends.
    for (const SANE_Device **d = list; *d; ++d)
        if ((*d)->name) names.emplace_back((*d)->name);
    return names;
}

// One sample of a frame as 8 bits (1-bit frames: a set bit is black).
std::uint8_t Sample(const std::vector<std::uint8_t> &data, const SANE_Parameters &p, int line, int index) {
    // Rows are found by bytes_per_line, because a device may pad its lines; the product is made in
    // size_t so that a large page does not overflow int.
    const std::size_t row = static_cast<std::size_t>(line) * p.bytes_per_line;
    if (p.depth == 1) {
        const std::size_t byte = row + index / 8;
        // Samples past the data read come out white, so a page cut short is filled up instead of
        // read out of bounds.
        if (byte >= data.size()) return 255;
        // The leftmost pixel is the highest bit: index 10 is byte 1 of the row, mask 0x20.
        return (data[byte] & (0x80 >> (index % 8))) ? 0 : 255;
    }
    if (p.depth == 16) {
        const std::size_t at = row + static_cast<std::size_t>(index) * 2;
        if (at + 1 >= data.size()) return 255;
        std::uint16_t value;
        std::memcpy(&value, &data[at], 2);  // host byte order
        // Keeps the high byte: 0xABCD becomes 0xAB.
        return static_cast<std::uint8_t>(value >> 8);
    }
    const std::size_t at = row + index;
    return at < data.size() ? data[at] : 255;
}

// Reads one frame to its end. False on a failure, with its status.
bool ReadFrame(SANE_Handle handle, const SANE_Parameters &p, std::vector<std::uint8_t> &data, SANE_Status &status,
               const ScanProgress &progress, int frame, int frames) {
    const long expected = p.lines > 0 ? static_cast<long>(p.lines) * p.bytes_per_line : -1;
    SANE_Byte buffer[32768];
    for (;;) {
        SANE_Int length = 0;
        status = sane_read(handle, buffer, sizeof buffer, &length);
        // The end of a frame is a normal end though status then holds EOF, so the caller goes by
        // the returned bool.
        if (status == SANE_STATUS_EOF) return true;
        if (status != SANE_STATUS_GOOD) return false;
        data.insert(data.end(), buffer, buffer + length);
        if (progress) {
            // Each frame gets an equal share of the 100 percent: half of the second of three
            // frames gives (100 + 50) / 3 = 50. Capping at the expected size keeps extra data from
            // passing 100.
            if (expected <= 0) progress(-1);
            else
                progress(
                    static_cast<int>((frame * 100 + 100 * std::min<long>(data.size(), expected) / expected) / frames));
        }
    }
}

ScanResult SaneScan(const std::string &device, const ScanProgress &progress) {
    ScanResult result{-1, {}};
    // Declared before the handle is opened, so that every return below releases the library after
    // the device is closed.
    SaneSession session;
    if (!session.ok()) {
        result.status = session.status();
        return result;
    }
    SANE_Handle handle = nullptr;
    SANE_Status status = sane_open(device.c_str(), &handle);
    if (status != SANE_STATUS_GOOD || !handle) {
        // A good status without a handle would read as success to the caller, so it becomes -1.
        result.status = status == SANE_STATUS_GOOD ? -1 : status;
        return result;
    }
    // The frames of the page: one grey or colour frame, or one frame per colour (three-pass devices).
    std::vector<std::uint8_t> planes[3];
    SANE_Parameters params{};
    bool colour = false, ok = true;
    int frame = 0;
    do {
        status = sane_start(handle);
        if (status != SANE_STATUS_GOOD) {
            ok = false;
            break;
        }
        SANE_Parameters p{};
        if ((status = sane_get_parameters(handle, &p)) != SANE_STATUS_GOOD) {
            ok = false;
            break;
        }
        const int frames = (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) ? 1 : 3;
        // Red, grey and combined colour frames share plane 0.
        int plane = 0;
        if (p.format == SANE_FRAME_GREEN) plane = 1;
        if (p.format == SANE_FRAME_BLUE) plane = 2;
        colour = colour || p.format != SANE_FRAME_GRAY;
        std::vector<std::uint8_t> data;
        if (!ReadFrame(handle, p, data, status, progress, std::min(frame, frames - 1), frames)) {
            ok = false;
            break;
        }
        planes[plane] = std::move(data);
        // The last frame read describes the whole page when the picture is built.
        params = p;
        // A page of unknown length: its lines are what was read.
        if (params.lines <= 0 && params.bytes_per_line > 0)
            params.lines = static_cast<SANE_Int>(planes[plane].size() / params.bytes_per_line);
        ++frame;
        if (p.last_frame) break;
    } while (frame < 3);
    // SANE wants the scan cancelled after its last frame, and also after a failure, before the
    // handle is closed.
    sane_cancel(handle);
    sane_close(handle);
    if (!ok || params.pixels_per_line <= 0 || params.lines <= 0) {
        result.status = ok ? -1 : status;
        return result;
    }

    QImage image(params.pixels_per_line, params.lines, QImage::Format_RGB888);
    for (int y = 0; y < params.lines; ++y) {
        // QImage pads its lines to 32 bits, so each line is addressed through scanLine and not by
        // width times 3.
        uchar *out = image.scanLine(y);
        for (int x = 0; x < params.pixels_per_line; ++x) {
            std::uint8_t rgb[3];
            if (params.format == SANE_FRAME_RGB) {
                for (int c = 0; c < 3; ++c) rgb[c] = Sample(planes[0], params, y, x * 3 + c);
            } else if (params.format == SANE_FRAME_GRAY) {
                rgb[0] = rgb[1] = rgb[2] = Sample(planes[0], params, y, x);
            } else {
                for (int c = 0; c < 3; ++c) rgb[c] = Sample(planes[c], params, y, x);
            }
            std::memcpy(out + x * 3, rgb, 3);
        }
    }
    result.status = 0;
    result.image = std::move(image);
    return result;
}

}  // namespace

std::vector<std::string> ScannerDevices() {
    if (Backend().devices) return Backend().devices();
    return SaneDevices();
}

ScanResult ScanPage(const std::string &device, const ScanProgress &progress) {
    if (Backend().scan) return Backend().scan(device, progress);
    return SaneScan(device, progress);
}

// The two functions are replaced separately: a backend with just scan set still lists devices
// through SANE.
void SetScannerBackend(ScannerBackend backend) {
    Backend().devices = std::move(backend.devices);
    Backend().scan = std::move(backend.scan);
}

}  // namespace platform
