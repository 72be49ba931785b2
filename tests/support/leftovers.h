// The check after every test that it left nothing behind for the next one: run whole (every test of a
// binary in one process, in any order) each test starts from what the binary started from. Whatever a test
// left (a message answerer or another seam still replaced, an archive handle still open, a posting or a
// counter lock still held, the program state not reset, and in the binaries with windows a window still
// shown, a timer still running) fails that test with a message naming it, and is then put back, so that
// the next test starts clean. What the program registers or remembers by itself (the windows registered,
// the wait under way, the archive library's idle connections) is put back after every test without a word.
//
// The entries of the test binaries install it (test_main.cpp, qt_main.cpp); a binary with an entry of its
// own calls InstallLeftoverCheck() after InitGoogleTest(), and AddQtLeftoverProbes() first when it makes
// windows (qt_leftovers.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// One kind of thing a test may leave behind: `find` names each one left (nothing when none), `reset` puts
// every one back. Both compare with what the binary held when InstallLeftoverCheck ran.
struct LeftoverProbe {
    std::function<std::vector<std::string>()> find;
    std::function<void()> reset;
};

// Adds a probe; the probes are asked in the order added, and reset in that order too.
void AddLeftoverProbe(LeftoverProbe probe);

// Remembers what the binary holds now (the seams, the archive library's settings, the program state) and
// installs the check after every test. Call it once, just before RUN_ALL_TESTS().
void InstallLeftoverCheck();

}  // namespace testsupport
