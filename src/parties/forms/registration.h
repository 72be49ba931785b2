// The registration window of customers and suppliers.
#pragma once

#include "parties/forms/fields.h"

namespace parties {

// RCLIENTE and regforn: a new customer or supplier under the next code of "conto". The window stays
// open and empties itself after each registration.
class RegistrationWindow : public PartyEntryForm {
    Q_OBJECT
public:
    RegistrationWindow(const QString &name, PartyKind kind);

    // Leaving "Ragione sociale": a name that a record of the chart holds is refused.
    void checkPartyNameUnused();
    // "&Registra".
    void registerParty();

private:
    void refuseName();

    QString refusedName_;  // the name refused on leaving the field, while the field still shows it
};

}  // namespace parties
