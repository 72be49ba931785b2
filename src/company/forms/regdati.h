// REGDATI, "Variazione dati aziendali": name, address, city and VAT number of the current company.
#pragma once

#include "core/archives.h"
#include "core/records.h"
#include "shell/forms.h"

class QLineEdit;

namespace company {

class REGDATI : public shell::Form {
    Q_OBJECT
public:
    REGDATI();
    void save();

private:
    // Shows the name, address, city and VAT number of `company`.
    void showData(const core::CompanyRecord &company);
    // text1 to text4: the name ("Ragione sociale:"), address ("Indirizzo:"), city ("Città:") and VAT
    // number ("Partita iva:"); index 0 is unused.
    QLineEdit *text_[5] = {};
    core::CompanyRecord loaded_;  // the record as read when the window opened: OK writes what changed of it
    core::ReadMark readAt_ = 0;   // what this run had landed then
};

}  // namespace company
