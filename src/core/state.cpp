/*
 * Holds the one program state, built on first use, and passes hint texts to the window's sink when
 * one is set.
 */
#include "core/state.h"

namespace core {

namespace {
ProgramState &Instance() {
    static ProgramState state;
    return state;
}
}  // namespace

ProgramState &State() { return Instance(); }

void ResetState() {
    // Moved aside because the assignment below would drop the callback.
    auto sink = std::move(Instance().StatusHintSink);
    Instance() = ProgramState{};
    Instance().StatusHintSink = std::move(sink);
}

void ClearStatusHint() {
    if (const auto &sink = State().StatusHintSink) sink("");
}

void ShowSearchHint() {
    if (const auto &sink = State().StatusHintSink) sink("F5 ricerca facilitata");
}

}  // namespace core
