// The system beep. Tests replace it to count beeps.
#pragma once

#include <functional>

namespace platform {

void Beep();

// Replaces what Beep does; an empty function restores the desktop's beep.
void SetBeepHandler(std::function<void()> handler);

}  // namespace platform
