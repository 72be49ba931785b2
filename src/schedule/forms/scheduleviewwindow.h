// "Scadenzario": the open dues of one group (customers by direct remittance, customers by bank receipt,
// suppliers) from a start date, on screen only.
#pragma once

#include "shell/forms.h"

class QLabel;
class QListWidget;
class QRadioButton;

namespace shell {
class DateBox;
class FieldWatch;
}  // namespace shell

namespace schedule {

class ScheduleViewWindow : public shell::Form {
    Q_OBJECT
public:
    ScheduleViewWindow();

    QLabel *Label1;          // "Dalla scadenza:"
    shell::DateBox *text1;   // start date ("Dalla scadenza:")
    QRadioButton *Option1;   // "Clienti rimesse dirette"
    QRadioButton *Option2;   // "Clienti ricevute bancarie"
    QRadioButton *Option3;   // "Fornitori"
    QLabel *Label2;          // column heading
    QListWidget *List1;      // one line per open due

protected:
    void showEvent(QShowEvent *event) override;
    bool queryClose() override;

private:
    void groupChosen();
    void entered(QWidget *field);
    void left(QWidget *field);
    void ClearScheduleView();

    bool placed_ = false;
    shell::FieldWatch *fields_;
};

}  // namespace schedule
