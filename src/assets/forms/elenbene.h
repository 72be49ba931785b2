// The print of the list of fixed assets, "Stampa elenco beni ammortizzabili": one line per asset with
// the total of its plan, the registered part and the residual, then the grand totals.
#pragma once

#include "shell/forms.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace assets {

class ELENBENE : public shell::Form {
    Q_OBJECT
public:
    ELENBENE();

    QLineEdit *text2;        // category filter ("Categoria")
    QLineEdit *text3;        // class filter ("Classe")
    QCheckBox *Check2;       // "Anche beni dimessi"
    QCheckBox *Check4;       // "Stampa note"
    QCheckBox *Check1;       // "Anteprima di stampa"
    QPushButton *command1;   // "OK"
    QPushButton *Command2;   // "&Annulla"

private:
    void printAssetList();
};

}  // namespace assets
