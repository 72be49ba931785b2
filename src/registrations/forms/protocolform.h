// VARPROT: frees one protocol number of the purchase register by moving the lines at or above it up by
// one.
#pragma once

#include "shell/forms.h"

class QPushButton;

namespace shell {
class NumberBox;
}

namespace registrations {

class VARPROT : public shell::Form {
    Q_OBJECT
public:
    VARPROT();

    // "&Varia": the number freed, then the box emptied; a refused number stays in the box.
    void FreeProtocolNumber();

    shell::NumberBox *text1;  // the protocol to free ("Numero di protocollo da rendere libero:")
    QPushButton *command1;    // "&Varia"
    QPushButton *Command2;    // "&Annulla"
};

}  // namespace registrations
