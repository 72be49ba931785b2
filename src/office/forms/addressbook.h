// RUBRICA, "Rubrica": the read-only address book of the customers or the suppliers, with their
// telephone, e-mail, city, address and fax.
#pragma once

#include "parties/party.h"
#include "shell/forms.h"

class QRadioButton;
class QTreeWidget;

namespace office {

class RUBRICA : public shell::Form {
    Q_OBJECT
public:
    RUBRICA();

    // The six columns with their headers and widths.
    void SetAddressBookColumns();
    // Reads the rows again for the kind of the chosen option.
    void LoadAddressBook();

private:
    QRadioButton *option1_;  // "Clienti"
    QRadioButton *option2_;  // "Fornitori"
    QTreeWidget *xplv1_;     // the list of the parties, one row each
};

}  // namespace office
