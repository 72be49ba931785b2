#include "platform/beep.h"

namespace platform {

namespace {
std::function<void()> g_handler;
bool g_muted = false;
}  // namespace

void Beep() {
    if (g_handler && !g_muted) g_handler();
}

void SetBeepsMuted(bool muted) { g_muted = muted; }

void SetBeepHandler(std::function<void()> handler) { g_handler = std::move(handler); }

}  // namespace platform
