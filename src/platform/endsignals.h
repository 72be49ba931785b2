// The signals by which the system asks the program to end: SIGTERM (a logout, a shutdown), SIGHUP (the
// terminal or the session gone) and SIGINT (Ctrl+C in a terminal).
#pragma once

#include <functional>

namespace platform {

// From now on the first of these signals runs `end` on the thread of the application's event loop, as
// soon as that loop runs again (never inside the signal handler), whatever loop it is: the caller decides
// when to end the process. `asked`, when given, runs at once in the signal handler itself, and may only do
// what a signal handler may (set a flag). From that first signal on the three have their default action
// again, so that a second one ends the process at once, whatever `end` is doing. Called once, after the
// application exists.
void EndOnSignals(std::function<void()> end, void (*asked)() = nullptr);

}  // namespace platform
