// The parametric print of customers and suppliers.
#pragma once

#include "parties/party.h"
#include "shell/forms.h"

#include <array>

class QCheckBox;
class QLabel;

namespace parties {

// sps and spsforn: the customers or suppliers in name order with the columns ticked.
class PrintWindow : public shell::Form {
    Q_OBJECT
public:
    PrintWindow(const QString &name, PartyKind kind);

    // A click on a box of Check2: the width of the ticked columns into Label13.
    void updateColumnWidth();
    // "OK".
    void printPartyList();

private:
    PartyKind kind_;
    std::array<QCheckBox *, 14> check2_{};  // the columns to print, by box index (11 and 12 do not exist)
    QCheckBox *check1_;                     // "Anteprima di stampa"
    QLabel *label13_;                       // the line's width ("Larghezza riga:")
};

}  // namespace parties
