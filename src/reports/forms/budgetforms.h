// REGBP: the twelve monthly budget amounts of a master or account, entered and stored.
#pragma once

#include "reports/reports.h"
#include "shell/fieldwatch.h"
#include "shell/forms.h"

#include <array>

class QLineEdit;
class QPushButton;

namespace shell {
class LookupField;
class NumberBox;
}

namespace reports {

class REGBP : public shell::Form {
    Q_OBJECT
public:
    REGBP();
    QLineEdit *text5;                          // "Descrizione": the master or account
    std::array<shell::NumberBox *, 12> text1;  // "Gennaio:" to "Dicembre:" (text1_1 to text1_12)
    QPushButton *command1;                     // "&Registra"
    QPushButton *Command2;                     // "&Annulla"

private:
    void clearMonths();
    void loadBudget();
    void saveBudget();
    void refuseAccount();

    shell::LookupField *lookup_;  // the lookup of "Descrizione"
    shell::LoadedValue account_{nullptr};   // the master or account whose months are shown
    BudgetMonths loaded_{};                  // its months as read: the save stores what changed of them
};

}  // namespace reports
