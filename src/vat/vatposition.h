// The VAT position of a month or a quarter, as the VAT position window shows it: the balance carried
// from the previous period, the VAT of the period's purchases, sales and receipts, and the balance, in
// plain double arithmetic. It reads only.
#pragma once

namespace vat {

struct VatPositionPeriod {
    bool monthly = true;   // "Mensile"; else "Trimestrale"
    int month = 1;         // 1 to 12
    int quarter = 1;       // 1 to 4
};

struct VatPosition {
    double previous = 0;    // the balance carried (positive a credit)
    double purchases = 0;   // the VAT of the purchases on a deductible code
    double sales = 0;       // the VAT of every sale
    double receipts = 0;    // the VAT of every receipt
    double balance = 0;     // previous + purchases - sales - receipts; 0 or more is a credit
};

// Computes the position of the period from si, ia, iv, ic and the VAT codes. A failed read of the
// balances is reported and leaves them at 0; a purchase counts only when its code is found in the VAT
// code table with a non-deductible percentage of 0.
VatPosition ComputeVatPosition(const VatPositionPeriod &period);

}  // namespace vat
