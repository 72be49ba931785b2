// cancella, "Cancellazione archivi": one accounting year of another company deleted.
#pragma once

#include "shell/forms.h"

class QComboBox;

namespace maintenance {

class cancella : public shell::Form {
    Q_OBJECT
public:
    cancella();
    void listCompanyYears();
    void deleteCompanyYear();

protected:
    // The year list read another company into CompanyRec: the current one goes back there.
    bool queryClose() override;

private:
    QComboBox *Combo1;   // the company ("Azienda")
    QComboBox *combo2;   // its accounting year ("Anno di lavoro")
};

}  // namespace maintenance
