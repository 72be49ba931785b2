// Where the office tools' windows open in the work area.
#pragma once

class QWidget;

namespace office {

// Centres the form's window across the work area, its top the free height divided by `topDivisor`
// (never above the area's top). A form outside the work area is left where it is.
void PlaceInWorkArea(QWidget *form, double topDivisor);

}  // namespace office
