// Another workstation in a test: a forked child process that runs a body of the test's and is driven
// through two pipes, so that a test can hold it at any moment (between a read and a write, in the middle
// of a commit) while this process does its own work.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>

namespace testsupport {

// How long the test waits for the child to answer or end, so that a broken program fails instead of
// hanging.
constexpr int kChildWaitMs = 10000;

// The child's side of the pipes.
struct Channel {
    int in = -1;
    int out = -1;
    void Send(int byte) const {
        const char c = static_cast<char>(byte);
        (void)!::write(out, &c, 1);
    }
    // The next byte from the test, or -1 when the test closed the pipe.
    int Receive() const {
        unsigned char c = 0;
        for (;;) {
            const ssize_t n = ::read(in, &c, 1);
            if (n == 1) return c;
            if (n < 0 && errno == EINTR) continue;
            return -1;
        }
    }
};

// A forked child running `body`, driven through two pipes. The child uses only archives it opens
// itself and ends with _exit; a child still running when the object goes away is killed.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<void(const Channel &)> &body) {
        ::signal(SIGPIPE, SIG_IGN);
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            int code = 0;
            try {
                body(Channel{down[0], up[1]});
            } catch (...) {
                code = 2;
            }
            ::_exit(code);
        }
        ::close(down[0]);
        ::close(up[1]);
        toChild_ = down[1];
        fromChild_ = up[0];
        if (pid_ < 0) ADD_FAILURE() << "fork failed";
    }

    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    ~ChildProcess() {
        if (pid_ > 0) Kill();
        if (toChild_ >= 0) ::close(toChild_);
        if (fromChild_ >= 0) ::close(fromChild_);
    }

    void Send(int byte) const {
        const char c = static_cast<char>(byte);
        EXPECT_EQ(::write(toChild_, &c, 1), 1);
    }

    // The next byte from the child; -1 when the child ended or sent nothing in time.
    int Receive(int timeoutMs = kChildWaitMs) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return -1;
            pollfd p{fromChild_, POLLIN, 0};
            const int n = ::poll(&p, 1, static_cast<int>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return -1;
            unsigned char c = 0;
            const ssize_t r = ::read(fromChild_, &c, 1);
            if (r == 1) return c;
            if (r < 0 && errno == EINTR) continue;
            return -1;
        }
    }

    // Waits for the child to end; its exit code, or -1 when it did not end in time or was killed.
    int WaitExit(int timeoutMs = kChildWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Receive(timeoutMs) >= 0) {   // until the child's end of the pipe closes
        }
        for (;;) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            ::poll(nullptr, 0, 10);
        }
    }

    // Sends the child a signal, as the system does (SIGTERM at a logout).
    void Signal(int signal) const {
        if (pid_ > 0) ::kill(pid_, signal);
    }

    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

}  // namespace testsupport
