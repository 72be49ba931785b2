#include "core/docimage.h"

#include "core/message.h"
#include "core/state.h"

namespace core {

namespace {
std::function<void()> &ImageWindow() {
    static std::function<void()> show;
    return show;
}
}  // namespace

void SetDocumentImageWindow(std::function<void()> show) { ImageWindow() = std::move(show); }

void AskRegisterDocumentImage() {
    auto &s = State();
    s.RegisterDocImage = 0;
    const double mode = s.ParamRec.ImageMode;
    // Per side: the mode that registers without asking, and the one that asks.
    struct Side {
        int flag;
        double silent;
        double asking;
    };
    for (const Side side : {Side{1, 1, 11}, Side{2, 2, 12}}) {
        if (s.DocImageFlag != side.flag) continue;
        if (mode == side.silent || mode == 3) s.RegisterDocImage = 1;
        if (mode == side.asking || mode == 13) {
            s.RegisterDocImage = 1;
            if (ShowMessage("Registrare l'immagine del documento?", kStyleYesNoQuestion, "") != kResultYes)
                s.RegisterDocImage = 0;
        }
    }
    if (s.RegisterDocImage == 1 && ImageWindow()) ImageWindow()();
}

}  // namespace core
