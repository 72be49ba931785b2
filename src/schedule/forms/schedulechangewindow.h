// "Variazione scadenzario": every due of the customers or of the suppliers from a start date, open and
// paid, whose amount and due date can be changed, or which can be deleted.
#pragma once

#include "schedule/schedulelist.h"
#include "shell/fieldwatch.h"
#include "shell/forms.h"

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace shell {
class DateBox;
class NumberBox;
}  // namespace shell

namespace schedule {

class ScheduleChangeWindow : public shell::Form {
    Q_OBJECT
public:
    ScheduleChangeWindow();

    QLabel *Label1;          // "Dalla scadenza:"
    shell::DateBox *text1;   // start date ("Dalla scadenza:")
    QRadioButton *Option1;   // "Clienti"
    QRadioButton *Option3;   // "Fornitori"
    QLabel *Label2;          // column heading
    QListWidget *List1;      // one line per due, its key last
    QLabel *Label3;          // "Importo:"
    shell::NumberBox *text2; // amount of the selected due ("Importo:")
    QLabel *Label4;          // "Scadenza:"
    shell::DateBox *text3;   // due date of the selected due ("Scadenza:")
    QPushButton *command1;   // "&Varia"
    QPushButton *Command2;   // "&Elimina"
    QPushButton *Command3;   // "&Annulla"

protected:
    void showEvent(QShowEvent *event) override;
    bool queryClose() override;

private:
    void partyKindChosen();
    void entered(QWidget *field);
    void left(QWidget *field);
    void lineChosen();
    void ClearScheduleChange();
    // Lists the dues from the start date; false, the list as it was, when their reads were left.
    bool ListDuesForChange();
    void clearChosenDue();
    // After a change refused for what was done to the due meanwhile, the list read again: the due's line
    // chosen again while it is listed, and the amount and date the user typed kept in their boxes; a box
    // left as the line gave it (`due` as chosen) takes the due as it now stands.
    void chooseAgain(const ChangeLineFields &due, double amount, const QString &date);
    void UpdateScheduleEntry();
    void DeleteScheduleEntry();
    // After a change or a deletion that emptied the boxes: the next change starts in the list.
    void nextChange();
    // The due of the selected line, as kept beside it; none when nothing is selected.
    std::optional<ChangeLineFields> selectedDue() const;

    bool placed_ = false;
    bool filling_ = false;  // the list is being changed by the window itself
    shell::FieldWatch *fields_;
    shell::LoadedValue listed_{nullptr};   // the date whose dues List1 shows
    // The list shows the dues from the date in text1, which is then entered and left as it stands.
    bool listShown() const;
};

}  // namespace schedule
