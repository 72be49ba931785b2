#include "core/operation.h"

#include "core/posting.h"
#include "platform/beep.h"

namespace core {

const char *const kPrintLeftText = "Stampa non eseguita: la lettura degli archivi è stata interrotta";
const char *const kShowLeftText = "Visualizzazione non eseguita: la lettura degli archivi è stata interrotta";
const char *const kLoadLeftText = "Lettura non eseguita: la lettura degli archivi è stata interrotta";
const char *const kFileLeftText = "File non generato: la lettura degli archivi è stata interrotta";
const char *const kLoadDataLeftText = "Caricamento non eseguito: la lettura degli archivi è stata interrotta";

namespace {
struct OperationState {
    bool underWay = false;
    bool left = false;
    const char *words = nullptr;       // what the innermost part that named words does
    const char *leftWords = nullptr;   // the words when the wait was left
    bool told = false;                 // its refusal was told already
};
OperationState g_op;
}  // namespace

Operation::Operation(const char *leftText, bool own)
    : saved_{g_op.underWay, g_op.left, g_op.words, g_op.leftWords, g_op.told}, outermost_(!g_op.underWay || own) {
    if (outermost_) {
        g_op = OperationState{true, false, nullptr, nullptr, false};
        platform::SetBeepsMuted(false);
    }
    if (leftText) g_op.words = leftText;
}

Operation::~Operation() {
    if (!outermost_) {
        g_op.words = saved_.words;
        return;
    }
    const bool left = g_op.left && !g_op.told;
    const char *words = g_op.leftWords ? g_op.leftWords : kWaitLeftText;
    g_op = OperationState{saved_.underWay, saved_.left, saved_.words, saved_.leftWords, saved_.told};
    platform::SetBeepsMuted(g_op.left);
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
    g_op.left = true;
    g_op.leftWords = g_op.words;
    // It tells nothing more, by a box or by a beep, until it ends.
    platform::SetBeepsMuted(true);
}

void EndOperationAfterRefusal() {
    if (!g_op.underWay || g_op.left) return;
    g_op.left = true;
    g_op.told = true;
    platform::SetBeepsMuted(true);
}

}  // namespace core
