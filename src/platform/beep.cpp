#include "platform/beep.h"

namespace platform {

namespace {
std::function<void()> g_handler;
}

void Beep() {
    if (g_handler) g_handler();
}

void SetBeepHandler(std::function<void()> handler) { g_handler = std::move(handler); }

}  // namespace platform
