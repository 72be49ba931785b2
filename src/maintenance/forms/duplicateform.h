// DUPLICA, "Duplicazione azienda": a new company made of copies of the current company year's archives.
#pragma once

#include "shell/forms.h"

class QLineEdit;

namespace maintenance {

class DUPLICA : public shell::Form {
    Q_OBJECT
public:
    DUPLICA();
    void duplicateCompany();

private:
    QLineEdit *text1;   // the new company's name ("Descrizione nuova azienda")
};

}  // namespace maintenance
