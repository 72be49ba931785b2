// The cost and revenue summary on screen (RIEP1), the general summary printed for a date range (riep2)
// and the budget report (riep3).
#pragma once

#include "shell/forms.h"
#include "shell/wholefigures.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QLabel;
class QListWidget;
class QPushButton;

namespace shell {
class DateBox;
class ListControl;
}

namespace reports {

class RIEP1 : public shell::Form {
    Q_OBJECT
public:
    RIEP1();
    shell::ListControl *List1;   // "Ricavi": the revenue masters
    shell::ListControl *List2;   // "Costi": the cost masters
    shell::FigureLabel *Label3;   // the revenue total
    shell::FigureLabel *Label4;   // the cost total
    shell::FigureLabel *Label5;   // revenues minus costs

private:
    void fillCostRevenueSummary();
};

class riep2 : public shell::Form {
    Q_OBJECT
public:
    riep2();
    shell::DateBox *text1;      // "Dalla data:"
    shell::DateBox *text2;      // "Alla data:"
    QCheckBox *Check1;          // "Anteprima di stampa"
    QPushButton *command1;      // "OK"
    QPushButton *Command2;      // "&Annulla"

private:
    void printGeneralSummary();
};

// riep3: the registered amounts up to a date against the budget of one month, by masters or by accounts.
class riep3 : public shell::Form {
    Q_OBJECT
public:
    riep3();
    QRadioButton *Option1;      // "Mastri"
    QRadioButton *Option2;      // "Conti"
    QComboBox *Combo1;          // "Bil. previsionale mese:": 1 to 12
    shell::DateBox *text2;      // "Registrazioni fino alla data:"
    QCheckBox *Check1;          // "Anteprima di stampa"
    QPushButton *command1;      // "OK"
    QPushButton *Command2;      // "&Annulla"

private:
    void printBudgetReport();
};

}  // namespace reports
