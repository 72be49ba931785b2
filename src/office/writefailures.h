// How a window tells the failures of its page writes: the first failure while the window is open is
// told, a later one only when the window closes or the program ends asks for it, so that a storage that
// keeps refusing does not stop the typing with a message at every pause.
#pragma once

namespace office {

class WriteFailures {
public:
    // The window opens: its next failure is told.
    void Reset() { told_ = false; }
    // A write failed: whether to tell it. `tell`: the close or the program's end asks for it.
    bool Tells(bool tell) {
        const bool now = !told_ || tell;
        told_ = true;
        return now;
    }

private:
    bool told_ = false;
};

}  // namespace office
