// SCELTA, "Scelte iniziali": the company and the accounting year the program works on.
#pragma once

#include "shell/forms.h"

class QComboBox;

namespace company {

// Closing it without a choice ends the program. Until a choice is confirmed, the company year in use (if
// any) stays in use, its archives open.
class SCELTA : public shell::Form {
    Q_OBJECT
public:
    SCELTA();

    // The selection event of Combo1: the years of the company whose name Combo1 shows.
    void companySelected();
    // OK: opens the chosen company year and makes it the current one.
    void confirm();
    // The hidden button: rebuilds the registry and closes the window.
    void recreateRegistry();

private:
    void fillCompanies();
    void unload();

    QComboBox *combo1_;  // the company ("Azienda")
    QComboBox *combo2_;  // the accounting year ("Anno di lavoro")
    QString yearsListed_;  // the company whose years combo2_ lists ("" when they were not read)
    bool unloadByCode_ = false;
};

}  // namespace company
