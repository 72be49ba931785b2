// PROGRES, "Progressivi contabili": the last protocol number of the purchase VAT register, which
// "&Variazione" unlocks for a correction, and the months up to which the VAT registers are printed.
#pragma once

#include "shell/forms.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace company {

class PROGRES : public shell::Form {
    Q_OBJECT
public:
    PROGRES();

    void unlock();   // "&Variazione"
    void confirm();  // "OK"

private:
    QLineEdit *nprot_;       // the last protocol number ("N.protoc.")
    QLabel *ria_;            // the month the purchase VAT register is printed up to ("Iva acquisti")
    QLabel *riv_;            // the month the sales VAT register is printed up to ("Iva vendite")
    QPushButton *command1_;  // "&Variazione"
    std::int32_t shown_ = 0; // the number the field showed when the window opened
};

}  // namespace company
