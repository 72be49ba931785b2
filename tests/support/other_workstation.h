// Another workstation on the same data folder: a child process that runs a piece of the program and
// talks with this one through pipes, a byte at a time, so that each side stops at the moment the test
// chooses. The child answers every message it is shown with OK (No to a question) and hands the texts
// to the parent at its end. It uses only archives it opens itself (the parent's state is a copy it must
// leave alone: it closes what it inherited first) and ends with _exit. One still running when the
// object goes is killed.
#pragma once

#include "core/message.h"
#include "isam/vmx.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class OtherWorkstation {
public:
    // Starts the child, which runs `work` after closing every archive it inherited; it ends with status
    // 0, or with the status `work` gives to _exit.
    explicit OtherWorkstation(const std::function<void(OtherWorkstation &)> &work) {
        ::signal(SIGPIPE, SIG_IGN);
        int down[2], up[2], told[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0 || ::pipe(told) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            ::close(told[0]);
            from_ = down[0];
            to_ = up[1];
            isam::VmxCloseAll();
            std::vector<std::string> texts;
            core::SetMessageAnswerer([&texts](const std::string &text, int style, const std::string &) {
                texts.push_back(text);
                return (style & 0xF) == 4 ? 7 : 1;
            });
            work(*this);
            std::string all;
            for (const std::string &text : texts) all += text + '\0';
            for (std::size_t done = 0; done < all.size();) {
                const ssize_t n = ::write(told[1], all.data() + done, all.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        ::close(told[1]);
        to_ = down[1];
        from_ = up[0];
        told_ = told[0];
        if (pid_ < 0) ADD_FAILURE() << "fork failed";
    }
    ~OtherWorkstation() {
        Kill();
        for (int fd : {to_, from_, told_})
            if (fd >= 0) ::close(fd);
    }
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    // Either side: sends `byte` to the other.
    void Say(char byte) const { (void)!::write(to_, &byte, 1); }
    // Either side: waits for `byte` from the other (20 s at most); false when another came, or none.
    bool Heard(char byte) const {
        pollfd p{from_, POLLIN, 0};
        char c = 0;
        return ::poll(&p, 1, 20000) == 1 && ::read(from_, &c, 1) == 1 && c == byte;
    }

    // The parent: waits for the child's end; the texts of the messages it was shown, in order. A child
    // that did not end with status 0 is a failure.
    std::vector<std::string> Told() {
        std::string all;
        char buffer[512];
        for (ssize_t n; (n = ::read(told_, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
        int status = -1;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
        pid_ = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other workstation ended with " << status;
        std::vector<std::string> texts;
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find('\0', at);
            texts.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return texts;
    }
    // The parent: ends the child at once, as a workstation switched off.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1, told_ = -1;
};

}  // namespace testsupport
