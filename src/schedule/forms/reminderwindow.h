// "Stampa lettera di sollecito pagamenti": reminder letters listing the overdue open dues, to one
// customer or to every customer who owes, between the address block and twelve lines of text that the
// window keeps in the parameter record.
#pragma once

#include "schedule/reminder.h"
#include "shell/forms.h"
#include "shell/hourglass.h"

#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {
class DateBox;
class FieldWatch;
class LookupField;
class NumberBox;
}  // namespace shell

namespace schedule {

class ReminderWindow : public shell::Form {
    Q_OBJECT
public:
    ReminderWindow();

    QLabel *Label1;                   // "Testo:"
    std::array<QLineEdit *, 12> Testo;  // the twelve lines of the letter (Testo_1 to Testo_12)
    QRadioButton *Option1;            // "Singolo cliente:"
    QLineEdit *text1;                 // the customer's name ("Singolo cliente:")
    QRadioButton *Option2;            // "Generale"
    QLabel *Label2;                   // "Data lettera:"
    shell::DateBox *text3;            // the letter date ("Data lettera:")
    QLabel *Label4;                   // "Salto righe iniziali:"
    shell::NumberBox *text4;          // empty lines at the top ("Salto righe iniziali:")
    QLabel *Label3;                   // "Scadenze fino al:"
    shell::DateBox *text2;            // the limit of the due dates ("Scadenze fino al:")
    QCheckBox *Check1;                // "Anteprima di stampa"
    QPushButton *command1;            // "OK"
    QPushButton *Command2;            // "&Annulla"

protected:
    void showEvent(QShowEvent *event) override;
    bool queryClose() override;

private:
    void PrintReminderLetters();
    // One letter as one document, printed, or previewed with the pointer `busy` back to normal.
    void PrintLetter(const ReminderTexts &texts, const core::AccountRecord &customer, const ReminderDues &dues,
                     std::optional<shell::Hourglass> &busy);
    void customerLeft();
    void left(QWidget *field);
    // The twelve lines and the skip count as the boxes hold them.
    ReminderTexts Typed() const;
    // After a save of the texts `typed`, stored or refused: the window shows the texts as they stand
    // (`standing`) but where the user changed them, and reads them as shown from now.
    void TakeUp(const ReminderTexts &typed, const ReminderTexts &standing);

    bool placed_ = false;
    QWidget *refusedDate_ = nullptr;  // the date box refused when it was last left, if any
    shell::FieldWatch *fields_;
    shell::LookupField *lookup_;
    ReminderTexts shown_;             // the lines and skip count as shown when opened, or as last kept
    core::ReadMark readAt_ = 0;       // what this run had landed then
};

}  // namespace schedule
