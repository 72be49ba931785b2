// The window of a due typed by hand: "Registrazione scadenzario", as REGSCA (a series of entries, each
// emptying the fields for the next) and as REGSCA2 (the due left unpaid by a payment: opened filled in,
// modal, closing once it has taken the due, which the payment then registers with itself).
#pragma once

#include "schedule/dueentry.h"
#include "shell/forms.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {
class DateBox;
class DigitBox;
class FieldWatch;
class LookupField;
class NameCompletion;
class NumberBox;
}  // namespace shell

namespace schedule {

class DueEntryWindow : public shell::Form {
    Q_OBJECT
public:
    // `residual`: the REGSCA2 mode, filled in from the residual values of the program state.
    DueEntryWindow(const QString &name, bool residual);

    QRadioButton *Option1;   // customers ("Clienti")
    QRadioButton *Option2;   // suppliers ("Fornitori")
    QRadioButton *Option3;   // direct remittance ("Rimesse dirette")
    QRadioButton *Option4;   // bank receipts ("Ricevute bancarie")
    QLabel *Label1;          // "Cliente:" or "Fornitore:"
    QLabel *Label2;          // "Numero fatt.:"
    QLabel *Label3;          // "Data fattura:"
    QLabel *Label4;          // "Importo:"
    QLabel *Label5;          // "Scadenza:"
    QLineEdit *text1;        // party name ("Cliente:" / "Fornitore:")
    shell::DigitBox *text2;  // customer invoice number ("Numero fatt.:")
    QLineEdit *Text2F;       // supplier invoice number ("Numero fatt.:")
    shell::DateBox *text3;   // invoice date ("Data fattura:")
    shell::NumberBox *text4; // amount ("Importo:")
    shell::DateBox *text5;   // due date ("Scadenza:")
    QPushButton *command1;   // "&Registra"
    QPushButton *Command2;   // "&Annulla"

protected:
    // The due date takes digits only.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool queryClose() override;

private:
    void partyKindChosen();
    void fillResidual();
    void entered(QWidget *field);
    void left(QWidget *field);
    void refocus(QWidget *field);
    void registerEntry();
    ScheduleEntry entry() const;
    void clearEntry();

    bool residual_;
    bool placed_ = false;
    shell::FieldWatch *fields_;  // the enter and leave handlers of the fields
    shell::LookupField *lookup_;
    shell::NameCompletion *completion_;
};

}  // namespace schedule
