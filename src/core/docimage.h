// After a document is registered: whether an image of it is registered too.
#pragma once

#include <functional>

namespace core {

// Sets RegisterDocImage from DocImageFlag (1 purchase side, 2 sales side) and ParamRec.ImageMode,
// asking "Registrare l'immagine del documento?" where the mode says so, and opens the image window
// when an image is to be registered.
void AskRegisterDocumentImage();

// The image window (shown modally); installed by the office tools.
void SetDocumentImageWindow(std::function<void()> show);

}  // namespace core
