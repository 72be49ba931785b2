/*
 * Passes a message to the installed answerer, or settles its answer without showing it, and keeps
 * the two flags of the program's end. Text, style, title and answer are also left in the shared
 * state. The order of the checks matters: the program's end comes before a left operation, and
 * that before a message held back.
 */
#include "core/message.h"

#include "core/counters.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/seams.h"

namespace core {

namespace {
platform::Seam<MessageAnswerer> &Answerer() {
    static platform::Seam<MessageAnswerer> answerer("core::SetMessageAnswerer");
    return answerer;
}
platform::SeamValue<bool> &Ending() {
    static platform::SeamValue<bool> ending("core::BeginProgramEnd", false, platform::ProgramWide::Kind::Kept);
    return ending;
}
}  // namespace

void BeginProgramEnd() { Ending() = true; }

bool ProgramEnding() { return Ending(); }

namespace {
platform::SeamValue<bool> &EndAsked() {
    static platform::SeamValue<bool> asked("core::AskProgramEnd", false, platform::ProgramWide::Kind::Kept);
    return asked;
}
}  // namespace

// Raises a flag only: ShowMessage does not look at it and goes on showing messages until
// BeginProgramEnd.
void AskProgramEnd() { EndAsked() = true; }

bool ProgramEndAsked() { return EndAsked(); }

bool IsYesNoStyle(int style) {
    return style == kStyleYesNo || style == kStyleYesNoQuestion || style == kStyleYesNoDefaultNo ||
           style == kStyleYesNoWarningDefaultNo;
}

void SetMessageAnswerer(MessageAnswerer answerer) { Answerer() = std::move(answerer); }

const MessageAnswerer &CurrentMessageAnswerer() { return Answerer(); }

int ShowMessage(const std::string &text, int style, const std::string &title) {
    auto &s = State();
    // Cleared before any return, so no earlier answer passes for this one; it is also the result
    // when no answerer is set. ReadAtOneMoment relies on this write.
    s.MsgResult = kResultNone;
    s.MsgText = text;
    s.MsgStyle = static_cast<std::int16_t>(style);
    s.MsgTitle = title;
    if (Ending()) return s.MsgResult;
    // An operation whose wait was left shows nothing more: its end tells what was not done.
    if (OperationLeft()) {
        // A question nobody sees is answered No, so a caller that waits for Yes does not go ahead.
        s.MsgResult = IsYesNoStyle(style) ? kResultNo : kResultOk;
        return s.MsgResult;
    }
    if (HoldBackMessage(text, style, title)) {
        // Shown when the counter lock is released; an OK box has only one answer.
        s.MsgResult = kResultOk;
        return s.MsgResult;
    }
    if (const auto &answer = Answerer()) s.MsgResult = answer(s.MsgText, s.MsgStyle, s.MsgTitle);
    return s.MsgResult;
}

}  // namespace core
