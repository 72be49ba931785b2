// What the VAT windows share in building their controls, their period options and the switches of
// their ventilation and pro-rata fields.
#pragma once

#include <QRect>
#include <QString>

#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QRadioButton;
class QLineEdit;
class QWidget;

namespace shell {
class NumberBox;
}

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

// The period options of a window that places them loose: "Mensile" and "Trimestrale", the months in two
// columns and the quarters "1°" .. "4°", three groups each with one option on: "Mensile", today's month
// and its quarter.
struct PeriodOptions {
    QRadioButton *Option1;                 // "Mensile"
    QRadioButton *Option2;                 // "Trimestrale"
    std::array<QRadioButton *, 12> mese;   // "Gennaio" .. "Dicembre" (objectNames mese1 .. mese12)
    std::array<QRadioButton *, 4> trim;    // "1°" .. "4°" (objectNames trim1 .. trim4)
};
PeriodOptions LoosePeriodOptions(QWidget *parent);

// The fields of the ventilation, hidden until it is chosen: the receipts amount with its label, then
// the label of the codes whose purchases stay out and the five code fields below it.
struct VentilationFields {
    QLabel *amountLabel;                 // "Importo corrispettivi:"
    shell::NumberBox *amount;            // text3
    QLabel *codesLabel;                  // "Codici iva delle registrazioni da non inserire ..."
    std::array<QLineEdit *, 5> codes;    // text4, text5, text6, text7, Text8
};
// Builds them from `top` down; the labels take the names given.
VentilationFields MakeVentilationFields(QWidget *parent, const char *amountLabelName, const char *codesLabelName,
                                        int top);
// Shows or hides them all; hiding keeps what they hold.
void ShowVentilationFields(const VentilationFields &fields, bool on);
// The codes typed, as the settlement takes them.
std::array<std::string, 5> ExcludedCodes(const VentilationFields &fields);

// An amount field holding 0, with `decimals` decimals and values from 0 to `maximum`.
shell::NumberBox *NumberField(QWidget *parent, const QString &name, const QRect &place, int decimals,
                              double maximum);
// A text field of at most `length` characters.
QLineEdit *TextField(QWidget *parent, const QString &name, const QRect &place, int length);

// The pro-rata box ticked: its percentage field is switched on and the ventilation box is disabled and
// unticked; unticked: the percentage goes to 0 and the ventilation box is enabled again.
void SwitchProRata(QCheckBox *ventilation, shell::NumberBox *percent, bool on);

// When the user leaves the field, its text is taken as its value and the caret goes to its start.
void CommitOnLeaving(shell::NumberBox *box);

}  // namespace vat
