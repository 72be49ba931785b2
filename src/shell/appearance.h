// The pictures and colours of the program: toolbar pictures, the work area's background and the three
// window backgrounds ("Stile 1" to "Stile 3") that forms take when the parameters ask for one.
#pragma once

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <cstdint>
#include <functional>

class QWidget;

namespace shell {

// A colour stored the Windows way: red in the lowest byte, then green, then blue. 0 (black, the value
// of a record never set) gives the program's usual grey.
QColor WindowsColour(std::int32_t value);

// A toolbar picture: a small document with a coloured band and a short label.
QIcon ToolbarIcon(const QString &label, const QColor &colour);

// The main window's background picture over its back colour.
QBrush WorkAreaBackground(const QColor &back);

// A colour stored the Windows way read exactly (0 is black), and back.
QColor ExactWindowsColour(std::int32_t value);
std::int32_t WindowsColourValue(const QColor &colour);

// The colour dialog: shown with `initial`, it returns the chosen colour, or an invalid colour when the user
// cancelled. The default is the platform's colour dialog; tests replace it (nullptr restores it).
using ColourDialogHook = std::function<QColor(const QColor &initial)>;
void SetColourDialogHook(ColourDialogHook hook);
QColor ChooseColour(const QColor &initial, QWidget *parent);

// The window background of a style 1 to 3; an empty brush for 0.
QBrush FormBackground(int style);

// Gives a form the window background that ParamRec.FormBackground chooses.
void ApplyFormBackground(QWidget *form);

// Switches an entry field on, with the system's window colour, or off, light grey (224, 224, 224).
void SwitchField(QWidget *field, bool on);

}  // namespace shell
