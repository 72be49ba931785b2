// "Stampa scadenzario": the choices of one print of the payment schedule (customers or suppliers, the
// general list or the card of one party, which dues, a range of due dates, the preview) and the print.
// The dialog stays open with its choices after each print.
#pragma once

#include "schedule/schedulelist.h"
#include "shell/forms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {
class DateBox;
class FieldWatch;
class LookupField;
class NameCompletion;
}  // namespace shell

namespace schedule {

class SchedulePrintWindow : public shell::Form {
    Q_OBJECT
public:
    SchedulePrintWindow();

    QLabel *Label1;         // "Dalla scadenza:"
    shell::DateBox *text1;  // first due date of the range ("Dalla scadenza:")
    QLabel *Label2;         // "Alla scadenza:"
    shell::DateBox *text2;  // last due date of the range ("Alla scadenza:")
    QRadioButton *Option1;  // "Clienti"
    QRadioButton *Option3;  // "Fornitori"
    QRadioButton *Option6;  // "Generale"
    QRadioButton *Option7;  // "Singolo cliente" / "Singolo fornitore"
    QRadioButton *Option2;  // "Tutte"
    QRadioButton *Option4;  // "Non pagate"
    QRadioButton *Option5;  // "Pagate"
    QLineEdit *text10;      // the party of a single card
    QCheckBox *Check1;      // "Anteprima di stampa"
    QPushButton *command1;  // "OK"
    QPushButton *Command2;  // "&Annulla"

protected:
    void showEvent(QShowEvent *event) override;
    bool queryClose() override;

private:
    void PrintSchedule();
    void PrintScheduleList(bool customers, PaymentFilter filter);
    void PrintPartyScheduleCard(bool customers);
    void partySideChosen();
    void generalChosen();
    void singlePartyChosen();
    void entered(QWidget *field);
    void left(QWidget *field);

    bool placed_ = false;
    bool firstDateValid_ = true;  // false after the first date was refused when left
    shell::FieldWatch *fields_;
    shell::LookupField *lookup_;
    shell::NameCompletion *completion_;
};

}  // namespace schedule
