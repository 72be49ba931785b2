// The window of the carry-over of open dues into the new year: "Trasferimento scadenzari", modal,
// centred on the screen, naming the year carried from and the year carried into.
#pragma once

#include "shell/forms.h"

class QLabel;
class QPushButton;

namespace schedule {

class CarryOverWindow : public shell::Form {
    Q_OBJECT
public:
    CarryOverWindow();

    QLabel *Label1;         // "ATTENZIONE"
    QLabel *Label2;         // "L'operazione può essere effettuata una sola volta"
    QLabel *Label3;         // "Trasferimento scadenzari dall'anno"
    QLabel *Label4;         // the previous year
    QLabel *Label5;         // "all'anno"
    QLabel *Label6;         // the accounting year
    QPushButton *command1;  // "OK"
    QPushButton *Command2;  // "&Annulla"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void carryOver();

    bool placed_ = false;
};

}  // namespace schedule
