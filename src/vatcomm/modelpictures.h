// The pictures of the model pages (the elements of `Image1`): the program draws each page frame itself,
// 992 x 1,403 pixels, from the layout tables that place the values (vatcomm/modelprint.h): the page's
// title, the fiscal-code and module-number boxes of the header, and a thin box around the place where
// each field prints, with its element code as a small caption. Drawn at the page's corner at 77 %, one
// pixel is 0.2037 mm, so the printed values fall into the boxes.
#pragma once

#include <QImage>

namespace vatcomm {

inline constexpr int kModelPictureWidth = 992;
inline constexpr int kModelPictureHeight = 1403;

// The picture of element `index` of `Image1`; a null image for an index that has none.
QImage ModelPicture(int index);

}  // namespace vatcomm
