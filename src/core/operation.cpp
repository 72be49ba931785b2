#include "core/operation.h"

#include "core/posting.h"
#include "platform/beep.h"

namespace core {

const char *const kPrintLeftText = "Stampa non eseguita: la lettura degli archivi è stata interrotta";
const char *const kShowLeftText = "Visualizzazione non eseguita: la lettura degli archivi è stata interrotta";
const char *const kLoadLeftText = "Lettura non eseguita: la lettura degli archivi è stata interrotta";
const char *const kLoadDataLeftText = "Caricamento non eseguito: la lettura degli archivi è stata interrotta";

namespace {
Operation::State g_op;

// The operation's state becomes `state`; an operation whose wait was left beeps not, as it shows no
// message, until it ends.
void Become(const Operation::State &state) {
    g_op = state;
    platform::SetBeepsMuted(g_op.left);
}
}  // namespace

Operation::Operation(const char *leftText, bool own)
    : saved_(g_op), outermost_(!g_op.underWay || own) {
    if (outermost_) Become({.underWay = true});
    if (leftText) g_op.words = leftText;
}

Operation::~Operation() {
    if (!outermost_) {
        g_op.words = saved_.words;
        return;
    }
    const bool left = g_op.left && !g_op.told;
    const char *words = g_op.leftWords ? g_op.leftWords : kWaitLeftText;
    Become(saved_);
    if (left) TellWaitLeft(words);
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
    Become({.underWay = true, .left = true, .words = g_op.words, .leftWords = g_op.words});
}

void EndOperationAfterRefusal() {
    if (!g_op.underWay || g_op.left) return;
    Become({.underWay = true, .left = true, .words = g_op.words, .told = true});
}

}  // namespace core
