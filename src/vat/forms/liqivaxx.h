// LIQIVAXX, "Liquidazione Iva": the alternative window of the periodic VAT settlement, its period
// options grouped in frames; "OK" runs the settlement with its choices and closes the window.
#pragma once

#include "vat/forms/settlementwindow.h"

namespace vat {

class LIQIVAXX : public SettlementWindow {
    Q_OBJECT
public:
    LIQIVAXX();

private:
    void periodChosen();
};

}  // namespace vat
