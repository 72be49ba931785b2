// The system beep. The window system installs the desktop's beep at start (shell::InstallProgramServices);
// tests install a counter. Without a handler a beep makes no sound.
#pragma once

#include <functional>

namespace platform {

void Beep();

// Replaces what Beep does; an empty function silences it.
void SetBeepHandler(std::function<void()> handler);

// While muted a beep makes no sound, whatever its handler: an operation that tells nothing more (its
// wait for another workstation left: core/operation.h) does not tell by a beep either.
void SetBeepsMuted(bool muted);

}  // namespace platform
