// The cancellation of withholdings, "Annullamento registrazione ritenuta d'acconto": the withholdings
// from a date on, one deleted at a time after a question.
#pragma once

#include "shell/forms.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace shell {
class DateBox;
class FieldWatch;
}  // namespace shell

namespace withholding {

class ANNRA : public shell::Form {
    Q_OBJECT
public:
    ANNRA();

    shell::DateBox *text1;   // from date ("Dalla data:")
    QLabel *Label2;          // the heading of the list's columns
    QListWidget *List1;      // the withholdings, one line each, the key at the end
    QPushButton *command1;   // "&Elimina"
    QPushButton *Command2;   // "&Annulla"

protected:
    bool queryClose() override;

private:
    void left(QWidget *field);
    void loadWithholdingsFromDate();
    void deleteSelectedWithholding();

    shell::FieldWatch *fields_;
};

}  // namespace withholding
