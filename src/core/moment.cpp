#include "core/moment.h"

#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "isam/moment.h"
#include "isam/vmx.h"

namespace core {

void ReadAtOneMoment(const std::function<void()> &read) {
    auto &s = State();
    // ShowMessage sets MsgResult before it asks: a value no answer has tells whether `read` told anything.
    constexpr int kNotAsked = -1;
    for (;;) {
        const bool begun = !OperationLeft() && isam::VmxBeginMoment() == isam::kOk;
        const int kept = s.MsgResult;
        s.MsgResult = kNotAsked;
        read();
        const bool told = s.MsgResult != kNotAsked;
        if (!told) s.MsgResult = kept;
        const bool stood = begun && isam::VmxMomentStood();
        if (begun) isam::VmxEndMoment();
        if (!begun || stood || told || OperationLeft()) return;
    }
}

}  // namespace core
