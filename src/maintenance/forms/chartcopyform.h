// COPIAPC, "Copia archivi": the current chart of accounts copied into a year of another company.
#pragma once

#include "shell/forms.h"

class QCheckBox;
class QComboBox;

namespace maintenance {

class COPIAPC : public shell::Form {
    Q_OBJECT
public:
    COPIAPC();
    void chooseCompany();
    void copyArchivesToCompany();

protected:
    // The year list read another company into CompanyRec: the current one goes back there.
    bool queryClose() override;

private:
    QComboBox *Combo1;   // the target company ("All'azienda")
    QComboBox *combo2;   // its accounting year ("Anno di lavoro")
    QCheckBox *Check4;   // masters and accounts ("Piano dei conti")
    QCheckBox *Check1;   // customers too ("Clienti")
    QCheckBox *Check2;   // suppliers too ("Fornitori")
};

}  // namespace maintenance
