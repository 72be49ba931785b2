// The yearly summary of the withholdings, "Riepilogo ritenute d'acconto": the suppliers with
// withholdings, listed when the window opens, printed three to a page with a page of grand totals.
#pragma once

#include "shell/forms.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace withholding {

class STARA : public shell::Form {
    Q_OBJECT
public:
    STARA();

    QComboBox *Combo1;       // the suppliers and agents with withholdings, each ending in its code
    QCheckBox *Check1;       // "Anteprima di stampa"
    QPushButton *command1;   // "OK"
    QPushButton *Command2;   // "&Annulla"

private:
    void printWithholdingSummary();
};

}  // namespace withholding
