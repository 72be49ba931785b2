#include "core/operation.h"

#include "core/posting.h"
#include "platform/beep.h"

#include <string>

namespace core {

const char *const kPrintLeftText = "Stampa non eseguita: la lettura degli archivi è stata interrotta";
const char *const kShowLeftText = "Visualizzazione non eseguita: la lettura degli archivi è stata interrotta";
const char *const kLoadLeftText = "Lettura non eseguita: la lettura degli archivi è stata interrotta";
const char *const kLoadDataLeftText = "Caricamento non eseguito: la lettura degli archivi è stata interrotta";
const char *const kReadInterruptedText = "la lettura degli archivi che seguiva è stata interrotta";
const char *const kPostingInterruptedText = "quanto seguiva non è stato eseguito";

namespace {
Operation::State g_op;

// The operation's state becomes `state`; an operation whose wait was left beeps not, as it shows no
// message, until it ends.
void Become(const Operation::State &state) {
    g_op = state;
    platform::SetBeepsMuted(g_op.left);
}

// `landed` learns that `work` stands: a kind of registration once with all its numbers, a save's words
// once.
void AddLanded(std::vector<PostingWork> &landed, const PostingWork &work) {
    for (PostingWork &kind : landed) {
        if (kind.landed != work.landed) continue;
        if (work.landed == Landed::Saved) {
            if (kind.saved == work.saved) return;
            continue;
        }
        kind.numbers.insert(kind.numbers.end(), work.numbers.begin(), work.numbers.end());
        return;
    }
    landed.push_back(work);
}
}  // namespace

std::string WaitLeftWords(const char *words, const char *interrupted) {
    if (!SaysNothingChanged(words)) return words;
    if (!g_op.landed.empty()) return LandedText(g_op.landed) + ", ma " + interrupted;
    if (g_op.mayHaveLanded) return std::string("Operazione non completata: ") + interrupted;
    return words;
}

Operation::Operation(const char *leftText, bool own)
    : saved_(g_op), outermost_(!g_op.underWay || own) {
    if (outermost_) {
        State fresh;
        fresh.underWay = true;
        Become(fresh);
    }
    if (leftText) g_op.words = leftText;
}

Operation::~Operation() {
    if (!outermost_) {
        g_op.words = saved_.words;
        return;
    }
    const bool left = g_op.left && !g_op.told;
    const std::string words =
        left ? WaitLeftWords(g_op.leftWords ? g_op.leftWords : kWaitLeftText, kReadInterruptedText) : std::string();
    // What landed in the operations of an event loop run inside another (a modal window) stands for
    // the operation that opened it too.
    State outer = saved_;
    if (outer.underWay) {
        for (const PostingWork &work : g_op.landed) AddLanded(outer.landed, work);
        outer.mayHaveLanded = outer.mayHaveLanded || g_op.mayHaveLanded;
    }
    Become(outer);
    if (left) TellWaitLeft(words.c_str());
}

bool Operation::Left() const { return g_op.left; }

bool OperationUnderWay() { return g_op.underWay; }

bool OperationLeft() { return g_op.left; }

void LeaveOperation() {
    if (!g_op.underWay) {
        TellWaitLeft();
        return;
    }
    if (g_op.left) return;
    Operation::State state = g_op;
    state.left = true;
    state.leftWords = g_op.words;
    Become(state);
}

void OperationLanded(const PostingWork &work) {
    if (g_op.underWay) AddLanded(g_op.landed, work);
}

void OperationMayHaveLanded() {
    if (g_op.underWay) g_op.mayHaveLanded = true;
}

void EndOperationAfterRefusal() {
    if (!g_op.underWay || g_op.left) return;
    Operation::State state = g_op;
    state.left = true;
    state.told = true;
    Become(state);
}

}  // namespace core
