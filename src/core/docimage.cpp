/*
 * Decides, once a document is registered, whether its image is registered too, and leaves the
 * answer in the shared RegisterDocImage. The question goes through ShowMessage, and the window is
 * a callback set beforehand with SetDocumentImageWindow; with none set the flag still gets its
 * value but nothing opens.
 */
#include "core/docimage.h"

#include "core/message.h"
#include "core/state.h"
#include "platform/seams.h"

namespace core {

namespace {
// Set as the windows are registered (office::InstallDocumentImageWindow).
platform::Seam<std::function<void()>> &ImageWindow() {
    static platform::Seam<std::function<void()>> show("core::SetDocumentImageWindow",
                                                      platform::ProgramWide::Kind::Kept);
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
        // Modes 3 and 13 serve both sides: with DocImageFlag 2, mode 3 sets 1 silently, 12 and 13
        // ask, and 11 leaves 0.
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
