// The windows are placed in twips, drawn for a font of other widths: a caption that needs more room than
// its control has takes it where the room beside it is free.
#pragma once

class QWidget;

namespace shell {

// Widens (or heightens) every label, check box, option and button of `window` placed by position whose
// text does not fit, towards the side its text leaves free, as far as no other control and the edge of its
// parent stand in the way. Controls placed by a layout are left to it.
void FitCaptions(QWidget *window);

}  // namespace shell
