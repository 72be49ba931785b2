// The windows that write movements: deposits and withdrawals (REGMOVCC), transfers (REGMVCC2) and the
// cancellation of movements (ANNMOVCA).
#pragma once

#include "bank/forms/controls.h"
#include "shell/forms.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace shell {
class NumberBox;
}

namespace bank {

class REGMOVCC : public shell::Form {
    Q_OBJECT
public:
    REGMOVCC();
    AccountBox *Combo1;          // "Conto corrente/Cassa contante"
    shell::DateBox *text1;       // "Data"
    QRadioButton *Option1;       // "Versamento"
    QRadioButton *Option2;       // "Prelevamento"
    QLineEdit *text2;            // "Descrizione causale"
    QLabel *Label4;              // "Dare"
    shell::NumberBox *text3;     // the dare amount
    QLabel *Label5;              // "Avere"
    shell::NumberBox *text4;     // the avere amount
    QPushButton *command1;       // "&Registra"
    QPushButton *Command2;       // "&Annulla"

private:
    void optionChosen(bool deposit);
    void registerMovement();

    DateBehaviour *date_;  // the behaviours of "Data"
};

class REGMVCC2 : public shell::Form {
    Q_OBJECT
public:
    REGMVCC2();
    shell::DateBox *text1;       // "Data"
    AccountBox *Combo1;          // "Dare": the receiving account
    AccountBox *combo2;          // "Avere": the giving account
    QLineEdit *text2;            // "Descrizione causale"
    shell::NumberBox *text3;     // "Importo"
    QPushButton *command1;       // "&Registra"
    QPushButton *Command2;       // "&Annulla"

private:
    void registerTransfer();

    DateBehaviour *date_;  // the behaviours of "Data"
};

class ANNMOVCA : public shell::Form {
    Q_OBJECT
public:
    ANNMOVCA();
    shell::DateBox *text1;       // "Dalla data:"
    QListWidget *List1;          // one line per movement from that date
    QPushButton *command1;       // "&Elimina"
    QPushButton *Command2;       // "&Annulla"

private:
    void fill();
    void cancelSelected();
    // One movement of the selection, its residual named first when it is no longer as registered.
    void cancel(const std::string &number);
};

}  // namespace bank
