// Where the office tools' windows open in the work area.
#pragma once

#include <array>

class QColor;
class QTabWidget;
class QWidget;

namespace office {

// Centres the form's window across the work area, its top the free height divided by `topDivisor`
// (never above the area's top). A form outside the work area is left where it is.
void PlaceInWorkArea(QWidget *form, double topDivisor);

// With a background style 1 to 3 of the parameters the tab control takes the form's background picture
// and the window's own colour of that style.
void ShowTabBackground(QTabWidget *tabs, const std::array<QColor, 3> &styleColours);

}  // namespace office
