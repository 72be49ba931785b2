// The windows are placed in twips, drawn for a font of other widths and tab strips of other heights: a
// caption that needs more room than its control has takes it where the room beside it is free, and a page
// or frame too small for what is placed on it grows.
#pragma once

class QWidget;

namespace shell {

// Widens (or heightens) every label, check box, option and button of `window` placed by position whose
// text does not fit, towards the side its text leaves free, as far as no other control and the edge of its
// parent stand in the way. Controls placed by a layout are left to it.
void FitCaptions(QWidget *window);

// Makes every page, frame and window placed by position hold the controls placed on it, at the platform's
// size of a tab strip and a frame: one that cannot grows as far as its farthest control and a little gap,
// the controls beside and below it moving as much and the widgets holding it growing with it.
void HoldPlacedControls(QWidget *window);

}  // namespace shell
