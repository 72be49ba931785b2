// Another workstation on the same data folder that runs a piece of the program: a child process
// (ChildProcess) that first closes every archive it inherited (the parent's state is a copy it must leave
// alone), answers every message it is shown with OK (No to a question), and at its end hands the texts
// of those messages to the parent.
#pragma once

#include "child_process.h"
#include "core/message.h"
#include "isam/vmx.h"

#include <string>
#include <vector>

namespace testsupport {

class OtherWorkstation {
public:
    // Starts the child, which runs `work`, talking with the parent through `channel`.
    explicit OtherWorkstation(const std::function<void(const Channel &channel)> &work)
        : child_([work](const Channel &channel) {
              isam::VmxCloseAll();
              std::vector<std::string> texts;
              core::SetMessageAnswerer([&texts](const std::string &text, int style, const std::string &) {
                  texts.push_back(text);
                  return (style & 0xF) == 4 ? 7 : 1;
              });
              work(channel);
              channel.Send(kTold);
              for (const std::string &text : texts) {
                  for (const char c : text) channel.Send(c);
                  channel.Send('\0');
              }
          }) {}

    // The parent: sends `byte` to the child.
    void Say(char byte) const { child_.Send(byte); }
    // The parent: whether the next byte from the child is `byte` (false when another came, or none in time).
    bool Heard(char byte) const { return child_.Receive() == static_cast<unsigned char>(byte); }

    // The parent: waits for the child's end; the texts of the messages it was shown, in order. A child
    // that did not come to its end is a failure.
    std::vector<std::string> Told() {
        std::vector<std::string> texts;
        const bool told = child_.Receive() == kTold;
        std::string text;
        for (int c; (c = child_.Receive()) >= 0;) {
            if (c != 0) {
                text += static_cast<char>(c);
                continue;
            }
            texts.push_back(text);
            text.clear();
        }
        EXPECT_TRUE(told && child_.WaitExit() == 0) << "the other workstation did not come to its end";
        return texts;
    }
    // The parent: ends the child at once, as a workstation switched off.
    void Kill() { child_.Kill(); }

private:
    static constexpr int kTold = 0x01;   // what the child sends before the texts of its messages
    ChildProcess child_;
};

}  // namespace testsupport
