// The windows of the yearly depreciation run, "Ammortamento beni ammortizzabili" (AMMBENE), and of its
// undo, "Annullamento ammortamento beni ammortizzabili" (ANNAMM): a year, an optional category and class,
// the list of the quotas the run would change, and the run itself, which closes the window.
#pragma once

#include "assets/yearrun.h"
#include "shell/forms.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace assets {

class YearRunWindow : public shell::Form {
    Q_OBJECT
public:
    YearRunWindow(const QString &name, RunDirection direction);

    QLineEdit *text1;       // "Anno"
    QLineEdit *text2;       // "Categoria"
    QLineEdit *text3;       // "Classe"
    QListWidget *List1;     // the quotas of the year
    QPushButton *Command2;  // "&Registra"
    QPushButton *Command3;  // "&Visualizza"
    QPushButton *command1;  // "&Annulla"

private:
    // The filter of the boxes, or nothing after the year check stopped.
    bool readFilter(YearRunFilter &filter);
    bool confirmed();
    void registerRun();
    void listQuotas();

    RunDirection direction_;
};

class AMMBENE : public YearRunWindow {
    Q_OBJECT
public:
    AMMBENE() : YearRunWindow("AMMBENE", RunDirection::kRegister) {}
};

class ANNAMM : public YearRunWindow {
    Q_OBJECT
public:
    ANNAMM() : YearRunWindow("ANNAMM", RunDirection::kUndo) {}
};

}  // namespace assets
