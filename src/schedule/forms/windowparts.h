// What the windows of the payment schedule share: their placement and the start date of their lists.
#pragma once

#include <QString>

class QFont;
class QRadioButton;
class QWidget;

namespace shell {
class DateBox;
}

namespace schedule {

// Places a window when it first shows: centred across and one `heightDivisor`-th of the free height
// from the top, in the work area (or on the screen when it is a window of its own).
void PlaceScheduleWindow(QWidget *form, int heightDivisor);

// The fixed-pitch font of the lists, their headings and the entry boxes.
QFont FixedPitchFont();

// An option button of a group box, `width` twips wide, at `top` twips.
QRadioButton *AddOption(QWidget *group, const char *name, const char *caption, int top, int width);

// A start date left by the user: untouched (the year mask or the empty mask) it takes today's date;
// then it is checked as a date, which tells a bad one. Returns the date to list from (as it stands
// after the check) and sets `valid`.
QString LeaveStartDate(shell::DateBox *box, bool &valid);

}  // namespace schedule
