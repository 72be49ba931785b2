// The scanner through SANE, on SANE's own test device: a configuration folder of the test's own names
// only the `test` backend, so no real or network scanner is probed.
#include "platform/scanner.h"
#include "sane_test_device.h"

#include <gtest/gtest.h>

namespace {

// The configuration is reached through a shared object, so each test first sets the devices it
// needs and does not rely on what an earlier one left.
class SaneTestDevice : public ::testing::Test {
protected:
    testsupport::SaneTestConfig &sane = testsupport::SaneTestConfig::Get();
};

TEST_F(SaneTestDevice, FindsTheTestDeviceAndScansAColourPage) {
    testsupport::SaneScanWatchdog watchdog;
    sane.ColourDevices(1);
    EXPECT_EQ(platform::ScannerDevices(), std::vector<std::string>{"test:0"});
    int calls = 0, last = -2;
    const platform::ScanResult page = platform::ScanPage("test:0", [&](int percent) {
        ++calls;
        last = percent;
    });
    ASSERT_EQ(page.status, 0);
    // 40 mm and 30 mm at 50 dots to the inch.
    EXPECT_NEAR(page.image.width(), 40 / 25.4 * 50, 1.5);
    // 30 mm make 59.1 pixels at this resolution and 40 mm make 78.7; the tolerance leaves room for
    // rounding to whole pixels.
    EXPECT_NEAR(page.image.height(), 30 / 25.4 * 50, 1.5);
    EXPECT_EQ(page.image.format(), QImage::Format_RGB888);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(last, 100);
    // The colour pattern is not one grey.
    bool coloured = false;
    // Walks along the middle row until a pixel has unequal red, green and blue.
    for (int x = 0; x < page.image.width() && !coloured; ++x) {
        const QColor c = page.image.pixelColor(x, page.image.height() / 2);
        coloured = c.red() != c.green() || c.green() != c.blue();
    }
    EXPECT_TRUE(coloured);
}

TEST_F(SaneTestDevice, GreyPagesComeBackAsColourPictures) {
    testsupport::SaneScanWatchdog watchdog;
    sane.GreyDevices(2);
    EXPECT_EQ(platform::ScannerDevices(), (std::vector<std::string>{"test:0", "test:1"}));
    const platform::ScanResult page = platform::ScanPage("test:1");
    ASSERT_EQ(page.status, 0);
    // A grey scan arrives in the same three-channel format as a colour one, so callers need to
    // handle only one.
    EXPECT_EQ(page.image.format(), QImage::Format_RGB888);
    EXPECT_EQ(page.image.pixelColor(3, 3), QColor(0, 0, 0));
}

TEST_F(SaneTestDevice, NoDeviceAndAnUnknownDevice) {
    sane.NoDevices();
    EXPECT_TRUE(platform::ScannerDevices().empty());
    const platform::ScanResult page = platform::ScanPage("nessuno:0");
    EXPECT_NE(page.status, 0);
    // A failed scan is told by its status and carries no picture.
    EXPECT_TRUE(page.image.isNull());
}

TEST_F(SaneTestDevice, ABackendOfTheTestsStandsInAndAnEmptyOneRestoresSane) {
    // With no SANE device configured, the "fake" entry below can come only from the backend set
    // here.
    sane.NoDevices();
    platform::SetScannerBackend({[] { return std::vector<std::string>{"fake"}; },
                                 [](const std::string &, const platform::ScanProgress &) {
                                     return platform::ScanResult{0, QImage(2, 3, QImage::Format_RGB888)};
                                 }});
    EXPECT_EQ(platform::ScannerDevices(), std::vector<std::string>{"fake"});
    EXPECT_EQ(platform::ScanPage("fake").image.size(), QSize(2, 3));
    // The backend stays set until it is replaced, so it is emptied here before other tests look
    // for SANE's devices.
    platform::SetScannerBackend({});
    EXPECT_TRUE(platform::ScannerDevices().empty());
    EXPECT_NE(platform::ScanPage("fake").status, 0);
}

}  // namespace
