// The rows of the sales documents: the VAT of a row, the VAT code and account checks of its cells, the
// document total and the key of a document number. Every sales form (invoices with and without
// account, credit notes, receipts, amounts outside VAT and their revisions) uses these.
#pragma once

#include "core/archives.h"
#include "core/money.h"
#include "core/records.h"

#include <optional>
#include <string>

namespace registrations {

// The kinds of chart-of-accounts record the name fields take.
inline constexpr const char *kCustomerKind = "c";
inline constexpr const char *kAccountKind = "cc";

// The VAT of a row: taxable × rate ÷ 100 taken into the money type (ties to even), then half a cent
// up to the cent in that type: Int((V + 0.005) × 100) ÷ 100. A negative VAT rounds toward the larger
// value (−1.005 gives −1.00). 123.45 at 22 gives 27.16; 10.05 at 10 gives 1.01.
core::Money RowVat(double taxable, double rate);

// Receipts typed gross with the VAT extraction ticked: the taxable part and the VAT of a gross amount,
// which always add up to it. The taxable part T is gross ÷ (1 + rate ÷ 100) to the cent, half a cent up
// (in double precision), and the VAT is gross − T; but when T and its own VAT (T × rate ÷ 100 to the
// cent, half a cent up, in the money type) add up to a cent more than the gross, that VAT stands and
// the taxable part gives up the cent. 3.04 at 5 gives 2.89 and 0.15; 90.03 at 22 gives 73.79 and 16.24.
struct GrossSplit {
    core::Money taxable;
    core::Money vat;
};
GrossSplit SplitGross(double gross, double rate);

// A VAT code as a row takes it: read from civa by its code (index 1, the text as typed), and held to
// be that very code (the index compares only its first characters and disregards case, so "223" would
// otherwise pass for "22"); a code whose VAT is not deductible is taken only where `nonDeductibleTaken`
// (the purchase rows). Nothing is reported; the record is left in VatCodeRec.
std::optional<core::VatCodeRecord> FindVatCode(const std::string &code, bool nonDeductibleTaken);
// A VAT code as a sales row takes it: never a non-deductible one.
std::optional<core::VatCodeRecord> FindSalesVatCode(const std::string &code);

// What leaving the VAT-code cell of a row does.
enum class VatCodeOutcome {
    Empty,     // no code: the row's VAT becomes 0
    Refused,   // not a code of the table, or not deductible on a sales row: beep, the focus back on the cell
    ZeroRate,  // rate 0: its description is shown ("CODICE IVA") and the VAT cell emptied
    Computed,  // `vat` is the row's VAT (0: the cell is emptied)
};
struct VatCodeResult {
    VatCodeOutcome outcome = VatCodeOutcome::Empty;
    core::Money vat;
    std::string description;
    double rate = 0;
    bool nonDeductible = false;  // a purchase row's code of non-deductible VAT ("Iva indetraibile" first)
};
VatCodeResult EvaluateVatCode(const std::string &code, double taxable, bool nonDeductibleTaken = false);

// The code (primary key) of the chart record whose description is `name` (index 1, the text as typed)
// when it is of `kind`; nothing when there is none, or it is of another kind. `status` receives the
// status of the read (0 when a record was found, whatever its kind). Nothing is reported; the record
// is left in AccountRec.
std::optional<std::string> ChartCodeOf(const std::string &name, const std::string &kind, int *status = nullptr);

// Whether a name typed into a name field of `kind` may stand when the field is left: an empty name, or
// the name of a chart record of that kind; a name refused beeps. A read whose wait for another
// workstation was left refuses nothing and beeps not: nothing was read to judge the name by (the
// operation ends there and tells so).
bool NameFieldAccepted(const std::string &name, const std::string &kind);

// The key of a document number: the typed digits with zeros before them up to five characters
// ("12" -> "00012", "" -> "00000").
std::string DocumentNumberKey(const std::string &number);

// Whether a line of the sales register (iv, index 2) carries this document number. Opens iv for the
// look-up and closes it again; a failed read counts as no line. Nothing else is reported. `opened`, when
// given, tells whether iv could be opened (a failed open was reported by it, and counts as no line). A
// number that only the lines of the registration `own` carry (a revision's own) is no other's.
bool DocumentNumberRegistered(const std::string &number, bool *opened = nullptr, const std::string &own = {});

// Whether a line of the register open on `handle` carries `numberKey` on index 2 under another
// registration number than `own`, read into `line`. Reads report nothing.
template <class Line>
bool CarriedByAnother(std::int32_t handle, const std::string &numberKey, const std::string &own, Line &line) {
    auto &s = core::State();
    int mode = isam::kReadKey;
    while (core::ArchiveGet(handle, 2, mode, numberKey, line) == 0 && s.IndexKeyOut == numberKey) {
        if (own.empty() || line.RegistrationNumber != own) return true;
        mode = isam::kReadNext;
    }
    return false;
}

// The sum of the rows' taxable and VAT amounts (members `taxable` and `vat`), each taken into the money
// type first. Empty cells count as 0.
template <class Rows>
core::Money RowsTotal(const Rows &rows) {
    core::Money sum;
    for (const auto &row : rows) {
        sum += core::Money::FromDouble(row.taxable);
        sum += core::Money::FromDouble(row.vat);
    }
    return sum;
}

}  // namespace registrations
