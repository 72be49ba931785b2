#include "platform/endsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Which of them the program handles: one that it was started ignoring (nohup, a background job) stays
// ignored.
bool g_handled[std::size(kEndSignals)] = {};

// The two ends of the pair: the handler writes into the first, the event loop reads the second.
int g_ends[2] = {-1, -1};

// What the handler runs itself.
void (*g_asked)() = nullptr;

// Only async-signal-safe calls: the default action back for the next signal, one byte to the loop.
void OnEndSignal(int) {
    const int saved = errno;
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
        if (g_handled[i]) ::sigaction(kEndSignals[i], &byDefault, nullptr);
    if (g_asked) g_asked();
    const char byte = 1;
    (void)!::write(g_ends[0], &byte, 1);
    errno = saved;
}

}  // namespace

void EndOnSignals(std::function<void()> end, void (*asked)()) {
    if (g_ends[0] >= 0) return;
    g_asked = asked;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_ends) != 0) return;
    auto *notifier = new QSocketNotifier(g_ends[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, end = std::move(end)] {
        char byte = 0;
        (void)!::read(g_ends[1], &byte, 1);
        notifier->setEnabled(false);
        end();
    });
    struct sigaction handler {};
    handler.sa_handler = OnEndSignal;
    sigemptyset(&handler.sa_mask);
    for (const int signal : kEndSignals) sigaddset(&handler.sa_mask, signal);
    handler.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        struct sigaction before {};
        ::sigaction(kEndSignals[i], nullptr, &before);
        g_handled[i] = before.sa_handler != SIG_IGN;
    }
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
        if (g_handled[i]) ::sigaction(kEndSignals[i], &handler, nullptr);
}

}  // namespace platform
