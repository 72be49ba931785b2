// What the VAT windows share in building their controls and their period options.
#pragma once

#include <QRect>
#include <QString>

namespace vat {

// Names a control after its design name and places it.
template <class W>
W *Named(W *widget, const QString &name, const QRect &place) {
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

// The captions of the month options, "Gennaio" .. "Dicembre".
inline constexpr const char *kMonthNames[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                                "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};

// The month (1 to 12) of today's date; 1 when the date says none.
int TodaysMonth();

}  // namespace vat
