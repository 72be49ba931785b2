// The hand entry of the stored settlement balances: the previous year's VAT credit (REGCRED) and the
// balance of one month or quarter (varsi). Each "OK" that stores closes its window; a failed store
// leaves it open with the amount typed.
#pragma once

#include "shell/forms.h"

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace shell {
class NumberBox;
}

namespace vat {

class REGCRED : public shell::Form {
    Q_OBJECT
public:
    REGCRED();
    void SavePreviousYearCredit();

    QLabel *Label1;              // "Importo:"
    shell::NumberBox *text1;     // the credit, not below 0
    QPushButton *command1;       // "OK"
    QPushButton *Command2;       // "&Annulla"
};

class varsi : public shell::Form {
    Q_OBJECT
public:
    varsi();
    void ChangeSettlementBalance();

    QRadioButton *Option1;                 // "Mensile"
    QRadioButton *Option2;                 // "Trimestrale"
    std::array<QRadioButton *, 12> mese;   // "Gennaio" .. "Dicembre" (objectNames mese1 .. mese12)
    std::array<QRadioButton *, 4> trim;    // "1°" .. "4°" (objectNames trim1 .. trim4)
    QLabel *Label3;                        // "Nuovo saldo:"
    shell::NumberBox *text1;               // the new balance; negative is a debit
    QPushButton *command1;                 // "OK"
    QPushButton *Command2;                 // "&Annulla"
};

}  // namespace vat
