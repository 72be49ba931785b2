// The windows by which an asset leaves the books: its disposal, "Dismissione bene ammortizzabile"
// (DIMISBENE), and its deletion, "Annullamento bene ammortizzabile" (ANNBENE).
#pragma once

#include "shell/forms.h"

class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
class FieldWatch;
}  // namespace shell

namespace assets {

class DIMISBENE : public shell::Form {
    Q_OBJECT
public:
    DIMISBENE();

    QLineEdit *text17;       // the asset ("Bene ammortizzabile")
    shell::DateBox *text4;   // the disposal date ("Data")
    QLineEdit *text10;       // the disposal note ("Note")
    QPushButton *command1;   // "&Registra"
    QPushButton *Command2;   // "&Annulla"

private:
    void disposeAsset();
    shell::FieldWatch *fields_;
};

class ANNBENE : public shell::Form {
    Q_OBJECT
public:
    ANNBENE();

    QLineEdit *text17;       // the asset ("Bene ammortizzabile")
    QPushButton *command1;   // "&Elimina"
    QPushButton *Command2;   // "&Annulla"

private:
    void deleteAsset();
    shell::FieldWatch *fields_;
};

}  // namespace assets
