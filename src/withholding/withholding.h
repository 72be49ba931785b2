// Withholding taxes kept back on fees paid to suppliers and agents (archive ra of the company year,
// numbered by the counter "mra"): the computation of a withholding, its registration and its
// cancellation. The windows that collect and show them are in forms/.
#pragma once

#include "core/money.h"
#include "core/records.h"

#include <optional>
#include <string>
#include <vector>

namespace withholding {

// The kinds of account a withholding may be kept on: suppliers and agents.
inline constexpr const char *kSupplierKind = "f";
inline constexpr const char *kAgentKind = "ag";

// The withholding on `taxable` at `rate` percent: the product taken to four decimals (ties to even),
// then to the cent with halves going up, towards plus infinity, also for negative amounts.
core::Money ComputeWithholding(double taxable, double rate);
// The amount actually paid: not subject + taxable - withholding, summed in core::Money. The one figure of
// it: the window shows it and the save stores it.
core::Money AmountPaid(double taxable, double notSubject, double withholding);

// The code of the supplier or agent whose name is `name` (read by the name index, exactly as given);
// nothing when no account has the name, or the account is of another kind. Reports nothing.
std::optional<std::string> WithholdingPartyCode(const std::string &name);

// Whether a name may stand in the supplier field when it is left: an empty name passes; any other name
// that is not a supplier's or an agent's beeps and is refused.
bool SupplierNameAccepted(const std::string &name);

// What the registration window holds when "&Registra" is pressed (the amount paid follows from it).
struct WithholdingEntry {
    std::string date;        // "dd/mm/yyyy" as the date box reads it
    std::string supplier;    // the supplier's or agent's name
    double taxable = 0;
    double rate = 0;
    double withholding = 0;
    double notSubject = 0;
    std::string reason;
};

enum class EntryField { None, Date, Supplier, Withholding };

// The refusals of a withholding that does not stand within its taxable amount.
inline constexpr const char *kWithholdingOverTaxableText =
    "La ritenuta di acconto non può superare l'importo soggetto a ritenuta";
inline constexpr const char *kWithholdingOtherSignText =
    "La ritenuta di acconto deve avere lo stesso segno dell'importo soggetto a ritenuta";

struct SaveOutcome {
    bool stored = false;
    EntryField focus = EntryField::None;   // where a refusal puts the focus
    std::string key;                       // the key of the stored record
};

// "&Registra": the amount paid stored is AmountPaid of the taxable amount, the amount not subject and
// the withholding stored. An empty supplier stops without a word; a withholding of the other sign than
// its taxable amount (kWithholdingOtherSignText), or larger than it (kWithholdingOverTaxableText, also
// over a taxable amount of 0), is told and refused, the focus going to the withholding; then a zero
// amount paid or a zero withholding stop without a word; a date outside the accounting year is told ("La
// data inserita non è valida") and refused; a name that is not a supplier's or an agent's beeps and is
// refused. Then the withholding is added to ra (created on the first use of the year) under the next
// value of "mra", the counter passing over numbers already taken, as one posting. A refusal writes nothing
// and moves no counter; an archive failure is reported and leaves nothing stored.
SaveOutcome SaveWithholding(const WithholdingEntry &entry);

// One stored withholding with the name of its supplier ("" when the code has no account).
struct StoredWithholding {
    std::string key;
    core::WithholdingRecord record;
    std::string supplierName;
};

// The withholdings dated from `fromKey` to `toKey` (yyyymmdd, compared as text), in date order; an
// empty `toKey` sets no upper limit. Read failures end the list silently.
std::vector<StoredWithholding> WithholdingsBetween(const std::string &fromKey, const std::string &toKey);

// The date of a stored withholding as it is shown, "dd/mm/yyyy".
std::string ShownDate(const core::WithholdingRecord &record);

// A line of the cancellation list: the date, a blank, the supplier's name in 30 characters, a blank, the
// withholding ("###,##0.00") right-aligned in 13, 30 blanks, then the record's key (a figure wider than
// its column pushes it). The list keeps the key beside the line for its deletion.
std::string CancellationLine(const StoredWithholding &item);

enum class DeleteOutcome { Deleted, Missing, Failed };

// Deletes the withholding stored under `key`, as one posting. A key no longer stored deletes nothing and
// says nothing; a failed delete is reported. "mra" is never lowered.
DeleteOutcome DeleteWithholding(const std::string &key);

}  // namespace withholding
