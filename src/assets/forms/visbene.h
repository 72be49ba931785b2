// The read-only card of a fixed asset, "Bene ammortizzabile": the asset chosen by its description shows
// its data and its whole depreciation plan; nothing can be typed into the card and nothing is written.
#pragma once

#include "shell/forms.h"
#include "shell/wholefigures.h"

class QLabel;
class QLineEdit;

namespace shell {
class FieldWatch;
}

namespace assets {

class PlanGrid;

class VISBENE : public shell::Form {
    Q_OBJECT
public:
    VISBENE();

    QLabel *Label101;     // description ("Descrizione")
    QLabel *Label300;     // "Bene dismesso"
    QLabel *Label102;     // category ("Categoria")
    QLabel *Label103;     // class ("Classe")
    QLabel *Label104;     // purchase date ("Data")
    QLabel *Label105;     // document ("Documento")
    shell::FigureLabel *Label106;   // amount ("Importo")
    shell::FigureLabel *Label107;   // amount already depreciated ("Importo già ammort.")
    shell::FigureLabel *Label108;   // amount to depreciate ("Importo da ammort.")
    shell::FigureLabel *Label109;   // ordinary rate ("%")
    QLabel *Label200;     // "Riduzione 50% primo anno"
    QLabel *Label110;     // note ("Note")
    PlanGrid *TDBGrid1;   // the plan ("Piano ammortamento")
    QLineEdit *text17;    // the asset to show ("Bene ammortizzabile")

private:
    void loadAssetCard();

    shell::FieldWatch *fields_;
};

}  // namespace assets
