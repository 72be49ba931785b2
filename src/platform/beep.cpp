#include "platform/beep.h"

#include <QApplication>

namespace platform {

namespace {
std::function<void()> g_handler;
}

void Beep() {
    if (g_handler) g_handler();
    else if (qApp) QApplication::beep();
}

void SetBeepHandler(std::function<void()> handler) { g_handler = std::move(handler); }

}  // namespace platform
