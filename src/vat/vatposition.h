// The VAT position of a month or a quarter, as the VAT position window shows it: the balance carried
// from the previous period, the VAT of the period's purchases, sales and receipts, and the balance, in
// exact amounts (a sum past the range of amounts is out of range, shown as the mark). It reads only.
#pragma once

#include "core/money.h"

namespace vat {

struct VatPositionPeriod {
    bool monthly = true;   // "Mensile"; else "Trimestrale"
    int month = 1;         // 1 to 12
    int quarter = 1;       // 1 to 4
};

struct VatPosition {
    core::Money previous;    // the balance carried (positive a credit)
    core::Money purchases;   // the VAT of the purchases on a deductible code
    core::Money sales;       // the VAT of every sale
    core::Money receipts;    // the VAT of every receipt
    core::Money balance;     // previous + purchases - sales - receipts; 0 or more is a credit
};

// Computes the position of the period from si, ia, iv, ic and the VAT codes. A failed read of the
// balances is reported and leaves them at 0; a purchase counts only when its code is found in the VAT
// code table with a non-deductible percentage of 0.
VatPosition ComputeVatPosition(const VatPositionPeriod &period);

}  // namespace vat
