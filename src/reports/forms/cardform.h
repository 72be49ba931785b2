// STASCHE: the card of one ordinary account between two registration dates, printed.
#pragma once

#include "shell/forms.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
class LookupField;
}

namespace reports {

class STASCHE : public shell::Form {
    Q_OBJECT
public:
    STASCHE();
    QLineEdit *text1;           // "Conto": the account's description
    shell::DateBox *text2;      // "Dalla data:"
    shell::DateBox *text3;      // "Alla data:"
    QCheckBox *Check1;          // "Anteprima di stampa"
    QPushButton *command1;      // "OK"
    QPushButton *Command2;      // "&Annulla"

private:
    void checkAccount();
    void printAccountCard();
    bool refuseAccount();

    shell::LookupField *lookup_;  // the lookup of "Conto"
};

}  // namespace reports
