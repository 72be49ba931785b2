// A due typed by hand into the payment schedule: one instalment a customer owes (sd) or one owed to a
// supplier (sf), outside any invoice registration. The checks of the entry and its posting; the
// window that collects it is in forms/.
#pragma once

#include "core/schedule.h"

#include <cstdint>
#include <optional>
#include <string>

namespace schedule {

// The kinds of party of the chart of accounts that the schedule knows.
inline constexpr const char *kCustomerKind = "c";
inline constexpr const char *kSupplierKind = "f";

// What the entry window holds when "&Registra" is pressed. Dates as their boxes read them, with the
// mask's blanks ("dd/mm/yyyy", "__/__/____" when empty).
struct ScheduleEntry {
    bool customers = true;                // "Clienti" (else "Fornitori")
    bool bankReceipts = false;            // "Ricevute bancarie" (else "Rimesse dirette")
    std::string partyName;                // as the chart of accounts holds it
    std::int64_t customerInvoiceNumber = 0;
    std::string supplierInvoiceNumber;    // free text
    std::string invoiceDate;
    double amount = 0;
    std::string dueDate;
};

// The field a refusal puts the focus into.
enum class EntryField { None, Party, CustomerInvoiceNumber, InvoiceDate, Amount, DueDate };

struct EntryOutcome {
    bool stored = false;
    EntryField focus = EntryField::None;   // after a refusal; None after an archive failure
    std::string key;                        // the key the due was stored under
};

// Whether a name may stand in the party field when it is left: an empty name passes; a name that no
// record of the chosen kind carries beeps (no message) and is refused (registrations::NameFieldAccepted:
// a read whose wait was left refuses nothing).
bool PartyNameAccepted(const std::string &name, bool customers);

// "&Registra": the checks in their order (a customer invoice number above 99999 beeps; a missing party,
// customer invoice number, invoice date, amount or due date is told with title "Errore", style 48; a
// name not in the chart, or of the other kind, beeps); then both dates are checked as dates ("La data
// inserita non è valida"); then the due is written, open, under the next value of "scaclird" or
// "scafornrd", as one posting. A refusal writes nothing and moves no counter; an archive failure is
// reported and leaves nothing written. A read whose wait for another workstation was left refuses the
// registration, told once in its words (core::kRegistrationRefusedText) at the operation's end.
EntryOutcome RegisterScheduleEntry(const ScheduleEntry &entry);

// The checks of the counter's read and write and of the due's write, customers or suppliers.
const core::DuePositions &ScheduleEntryPositions(bool customers);

// The checks of RegisterScheduleEntry alone, told as it tells them, within the caller's operation: the
// due they give when they pass; else nothing, with the field for the focus in `focus` (the residual
// due, registered with its payment).
std::optional<core::OpenDue> CheckScheduleEntry(const ScheduleEntry &entry, EntryField &focus);

}  // namespace schedule
