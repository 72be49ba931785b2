// LIQIVA, "Liquidazione Iva": the choices of the periodic VAT settlement of a month or a quarter; "OK"
// runs it with them and the window stays open for another run.
#pragma once

#include "vat/forms/settlementwindow.h"

namespace vat {

class LIQIVA : public SettlementWindow {
    Q_OBJECT
public:
    LIQIVA();

private:
    void monthlyChosen(bool on);
    void interestSwitched(bool on);
};

}  // namespace vat
