// VIVA, "Situazione Iva": the VAT position of a month or a quarter on screen; "OK" computes it, a click
// on any period option empties the shown values.
#pragma once

#include "shell/forms.h"
#include "shell/wholefigures.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vat {

class VIVA : public shell::Form {
    Q_OBJECT
public:
    VIVA();

    // Computes the position of the chosen period and shows it.
    void ShowVatPosition();
    // Empties the shown values; the balance caption keeps its text.
    void ClearVatPositionValues();

    QRadioButton *Option1;                 // "Mensile"
    QRadioButton *Option2;                 // "Trimestrale"
    std::array<QRadioButton *, 12> mese;   // "Gennaio" .. "Dicembre" (objectNames mese1 .. mese12)
    std::array<QRadioButton *, 4> trim;    // "1°" .. "4°" (objectNames trim1 .. trim4)
    QPushButton *command1;                 // "OK"
    QPushButton *Command2;                 // "&Annulla"
    QLabel *Label1;                        // "Saldo prec.:"
    QLabel *Label2;                        // "Iva acquisti:"
    QLabel *Label3;                        // "Iva vendite:"
    QLabel *Label4;                        // "Iva corrispettivi:"
    QLabel *Label5;                        // "Iva a credito:" or "Iva a debito:"
    shell::FigureLabel *Label6;            // the previous balance
    shell::FigureLabel *Label7;            // the purchase VAT
    shell::FigureLabel *Label8;            // the sales VAT
    shell::FigureLabel *Label9;            // the receipts VAT
    shell::FigureLabel *Label10;           // the balance, without its sign
    QLabel *Label11;                       // never filled; emptied with the values
    QFrame *Line1;                         // the rule above the balance
};

}  // namespace vat
