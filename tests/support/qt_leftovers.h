// What a test of the windows may leave behind, for the check after every test (leftovers.h): a window
// still shown, a timer still running or a QTimer::singleShot not yet fired, an override cursor still set.
// The registered forms, the work area and what the windows remember are put back by the check's seams.
// Qt's own worker threads are ended after every test too, so that a child process forked by the next test
// starts without threads it cannot have (Qt would wait for them forever when it paints).
//
// A modal window left waiting for longer than kModalLimitMs (a test whose closer never came) is closed
// and fails the test, so that the binary goes on and ends.
#pragma once

namespace testsupport {

inline constexpr int kModalLimitMs = 120000;

// Adds the probes of the windows; call it once the QApplication stands, before InstallLeftoverCheck().
void AddQtLeftoverProbes();

}  // namespace testsupport
