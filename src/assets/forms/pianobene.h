// "Registrazione manuale piano ammortamento": the plan of a stored asset rewritten by hand, row by row,
// with rows added or removed at the end; stored as a plan entered by hand.
#pragma once

#include "assets/asset.h"
#include "assets/plan.h"
#include "shell/fieldwatch.h"
#include "shell/forms.h"

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace assets {

class PlanGrid;

class PIANOBENE : public shell::Form {
    Q_OBJECT
public:
    PIANOBENE();

    QLineEdit *text17;      // the asset ("Bene ammortizzabile")
    QLabel *Label1;         // "La responsabilità dei calcoli è completamente demandata all'utente"
    PlanGrid *TDBGrid1;     // the plan ("Piano ammortamento")
    QPushButton *command1;  // "&Inserisci riga"
    QPushButton *Command4;  // "&Elimina riga"
    QPushButton *Command2;  // "&Registra"
    QPushButton *Command3;  // "&Annulla"

private:
    void clearPlan();
    void loadManualPlan();
    void recalculateManualRow(int row, int column, const QString &text);
    void insertPlanRow();
    void deletePlanRow();
    void saveManualPlan();

    Plan plan_;
    std::optional<LoadedAsset> loaded_;   // the asset whose plan the grid holds, as loaded
    shell::FieldWatch *fields_;
    shell::LoadedValue asset_{nullptr};   // the name whose plan the grid holds
};

}  // namespace assets
