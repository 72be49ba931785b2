// LIQIVA1, "Liquidazione Iva annuale": the choices of the annual VAT settlement; "OK" prints it and
// the window stays open for another run.
#pragma once

#include "shell/forms.h"
#include "vat/annualsettlement.h"
#include "vat/forms/periodoptions.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class NumberBox;
}

namespace vat {

class LIQIVA1 : public shell::Form {
    Q_OBJECT
public:
    LIQIVA1();

    // The choices as the controls hold them.
    AnnualSettlementSettings Settings() const;

    QLabel *Label1;              // "Dati riepilogativi iva " and the accounting year
    QCheckBox *Check3;           // "Intestazione azienda"
    QCheckBox *Check1;           // "Anteprima di stampa"
    QCheckBox *Check6;           // "Totali arrotondati ad un Euro"
    QCheckBox *Check20;          // "Stampa anche descrizione codici"
    QCheckBox *Check2;           // "Ventilazione iva "
    QLabel *Label3;              // "Importo corrispettivi:"
    shell::NumberBox *text3;     // the year's receipts to ventilate, VAT included
    QLabel *Label4;              // "Codici iva delle registrazioni da non inserire ..."
    QLineEdit *text4;            // first VAT code left out of the ventilation
    QLineEdit *text5;            // second
    QLineEdit *text6;            // third
    QLineEdit *text7;            // fourth
    QLineEdit *Text8;            // fifth
    QCheckBox *Check7;           // "Pro-rata:  %"
    shell::NumberBox *text900;   // the pro-rata percentage
    QPushButton *command1;       // "OK"
    QPushButton *Command2;       // "&Annulla"

private:
    void ventilationSwitched(bool on);

    VentilationFields ventilationFields_;
};

}  // namespace vat
