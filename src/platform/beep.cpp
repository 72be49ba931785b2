#include "platform/beep.h"

#include "platform/seams.h"

namespace platform {

namespace {
Seam<std::function<void()>> g_handler("platform::SetBeepHandler");
bool g_muted = false;
// An operation left muted ends with its beeps back on (core/operation.h).
Remembered g_mutedForgotten("platform::SetBeepsMuted", [] { g_muted = false; });
}  // namespace

void Beep() {
    if (g_handler && !g_muted) g_handler();
}

void SetBeepsMuted(bool muted) { g_muted = muted; }

void SetBeepHandler(std::function<void()> handler) { g_handler = std::move(handler); }

}  // namespace platform
