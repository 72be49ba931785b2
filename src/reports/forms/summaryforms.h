// The cost and revenue summary on screen (RIEP1) and the general summary printed for a date range (riep2).
#pragma once

#include "shell/forms.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace shell {
class DateBox;
}

namespace reports {

class RIEP1 : public shell::Form {
    Q_OBJECT
public:
    RIEP1();
    QListWidget *List1;   // "Ricavi": the revenue masters
    QListWidget *List2;   // "Costi": the cost masters
    QLabel *Label3;       // the revenue total
    QLabel *Label4;       // the cost total
    QLabel *Label5;       // revenues minus costs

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

}  // namespace reports
