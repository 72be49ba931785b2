#include "schedule/dueentry.h"

#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/schedule.h"
#include "core/state.h"
#include "masterdata/chart.h"
#include "platform/beep.h"
#include "registrations/rows.h"

namespace schedule {

namespace {

constexpr std::int64_t kLargestCustomerInvoiceNumber = 99999;

// The checks of the counter read, the counter write and the due write.
constexpr core::DuePositions kCustomerPositions{1137, 1138, 1139};
constexpr core::DuePositions kSupplierPositions{1143, 1144, 1145};

EntryOutcome RefusedAt(EntryField field) { return {false, field, {}}; }

EntryOutcome ToldAt(const char *text, EntryField field) {
    core::ShowMessage(text, core::kStyleExclamation, "Errore");
    return RefusedAt(field);
}

EntryOutcome BeepedAt(EntryField field) {
    platform::Beep();
    return RefusedAt(field);
}

// A date box that holds no date: empty, the empty mask, or the year mask alone.
bool NoDate(const std::string &date) {
    return date.empty() || date == "__/__/____" || date == core::State().YearDateMask;
}

const char *KindOf(bool customers) { return customers ? kCustomerKind : kSupplierKind; }

}  // namespace

const core::DuePositions &ScheduleEntryPositions(bool customers) {
    return customers ? kCustomerPositions : kSupplierPositions;
}

bool PartyNameAccepted(const std::string &name, bool customers) {
    return registrations::NameFieldAccepted(name, KindOf(customers));
}

std::optional<core::OpenDue> CheckScheduleEntry(const ScheduleEntry &entry, EntryField &focus) {
    const auto refused = [&focus](EntryOutcome outcome) {
        focus = outcome.focus;
        return std::nullopt;
    };
    if (entry.customers && entry.customerInvoiceNumber > kLargestCustomerInvoiceNumber)
        return refused(BeepedAt(EntryField::CustomerInvoiceNumber));
    if (entry.partyName.empty()) return refused(ToldAt("NON E' STATO INSERITO IL CLIENTE", EntryField::Party));
    if (entry.customers && entry.customerInvoiceNumber == 0)
        return refused(ToldAt("NON E' STATO INSERITO IL NUMERO DELLA FATTURA", EntryField::CustomerInvoiceNumber));
    if (NoDate(entry.invoiceDate))
        return refused(ToldAt("NON E' STATA INSERITA LA DATA DELLA FATTURA", EntryField::InvoiceDate));
    if (entry.amount == 0) return refused(ToldAt("NON E' STATO INSERITO L'IMPORTO", EntryField::Amount));
    if (NoDate(entry.dueDate))
        return refused(ToldAt("NON E' STATA INSERITA LA DATA DELLA SCADENZA", EntryField::DueDate));
    // The name is read again, within the due's posting when it registers one: it may be of the other kind
    // (a refusal on leaving the field only beeps), and the party cannot be deleted at another workstation
    // before the due lands.
    const auto partyCode = registrations::ChartCodeOf(entry.partyName, KindOf(entry.customers));
    // A read whose wait was left refuses with the registration's words, at the operation's (or posting's) end.
    if (!partyCode) {
        if (core::OperationLeft() || core::PostingRefused()) return refused(RefusedAt(EntryField::None));
        // A party read earlier and deleted meanwhile at another workstation is told in words.
        if (masterdata::ToldDeletedMeanwhile(entry.partyName, KindOf(entry.customers)))
            return refused(RefusedAt(EntryField::None));
        return refused(BeepedAt(EntryField::Party));
    }
    // A click on the button may follow a date refused when its box was left.
    std::string invoiceDate = entry.invoiceDate, dueDate = entry.dueDate;
    if (!core::ValidateDate(invoiceDate)) return refused(RefusedAt(EntryField::InvoiceDate));
    if (!core::ValidateDate(dueDate)) return refused(RefusedAt(EntryField::DueDate));

    core::OpenDue due;
    due.DocumentNumber = entry.customers ? core::FiveDigitKey(static_cast<std::int32_t>(entry.customerInvoiceNumber))
                                         : entry.supplierInvoiceNumber;
    due.DocumentDate = core::DateToKey(invoiceDate);
    due.PartyCode = *partyCode;
    due.Amount = entry.amount;
    due.DueDate = core::DateToKey(dueDate);
    due.PaymentType = entry.bankReceipts ? "rb" : "rd";
    focus = EntryField::None;
    return due;
}

EntryOutcome RegisterScheduleEntry(const ScheduleEntry &entry) {
    core::Operation registration(core::kRegistrationRefusedText);
    EntryField focus = EntryField::None;
    // The checks are made within the due's posting, so that what they read stands when it lands.
    core::Posting posting(core::kRegistrationRefusedText);
    const std::optional<core::OpenDue> due = CheckScheduleEntry(entry, focus);
    if (!due) {
        posting.Abandon();
        return RefusedAt(focus);
    }
    const core::DuePositions &positions = ScheduleEntryPositions(entry.customers);
    const std::string key = core::WriteOpenDue(entry.customers, *due, positions);
    if (key.empty() || !posting.Commit(entry.customers ? "sd" : "sf", positions.dueWrite, key)) {
        posting.Abandon();
        return RefusedAt(EntryField::None);
    }
    return {true, EntryField::None, key};
}

}  // namespace schedule
