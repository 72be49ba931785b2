#include "schedule/payment.h"

#include "schedule/dueentry.h"
#include "schedule/schedulelist.h"

#include "bank/bank.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "platform/beep.h"

namespace schedule {

namespace {

// The index of the dues by due date.
constexpr int kDueDateIndex = 5;
// The checks of a due's read and rewrite, and the movement's add; the commit's position is ours.
struct DuePaymentPositions {
    int read;
    int rewrite;
};
constexpr DuePaymentPositions kCustomerDue{1801, 1802};
constexpr DuePaymentPositions kSupplierDue{1805, 1806};
constexpr int kMovementWrite = 1148;
constexpr int kPaymentCommit = 1149;

void OpenSchedule(bool customers) {
    if (customers) core::OpenCustomerScheduleArchive();
    else core::OpenSupplierScheduleArchive();
}
void CloseSchedule(bool customers) {
    if (customers) core::CloseCustomerScheduleArchive();
    else core::CloseSupplierScheduleArchive();
}
std::int32_t ScheduleHandle(bool customers) {
    auto &s = core::State();
    return customers ? s.hCustomerSchedule : s.hSupplierSchedule;
}

template <class R>
OpenDueList Scan(bool customers, const std::string &partyCode) {
    auto &s = core::State();
    OpenDueList list;
    OpenSchedule(customers);
    if (s.ArchiveStatus != 0) return list;
    const std::int32_t handle = ScheduleHandle(customers);
    R due;
    core::ArchiveBOF(handle, kDueDateIndex);
    while (core::ArchiveGet(handle, kDueDateIndex, isam::kReadNext, std::string(), due) == 0) {
        if (!due.PaymentDate.empty() || due.PartyCode != partyCode) continue;
        OpenDueLine line;
        line.key = s.PrimaryKeyOut;
        line.amount = core::Money::FromDouble(due.Amount);
        const std::string number = DocumentNumberColumn(customers, due.DocumentNumber);
        line.documentNumber = core::TrimBlanks(number);
        line.documentDate = core::KeyToDate(due.DocumentDate);
        line.dueDate = core::KeyToDate(due.DueDate);
        line.line = number + " " + line.documentDate + " " + AmountColumn(due.Amount) + " " + line.dueDate +
                    std::string(customers ? 9 : 7, ' ') + line.key;
        list.total += line.amount;
        list.lines.push_back(std::move(line));
    }
    CloseSchedule(customers);
    return list;
}

// Reads the due under `key` of the open schedule into `due`: true when it is there and still open.
template <class R>
bool ReadOpenDue(std::int32_t handle, const std::string &key, R &due) {
    return core::ArchiveGet(handle, 0, isam::kReadKey, key, due) == 0 && due.PaymentDate.empty();
}

// The first ticked due that is no longer there or no longer open; nullptr when all are open.
template <class R>
const OpenDueLine *ChangedDue(bool customers, const std::vector<OpenDueLine> &ticked, bool &failed) {
    auto &s = core::State();
    OpenSchedule(customers);
    failed = s.ArchiveStatus != 0;
    if (failed) return nullptr;
    const OpenDueLine *changed = nullptr;
    R due;
    for (const OpenDueLine &line : ticked)
        if (!ReadOpenDue(ScheduleHandle(customers), line.key, due)) {
            changed = &line;
            break;
        }
    CloseSchedule(customers);
    s.ArchiveStatus = 0;
    return changed;
}

// Closes the ticked dues with the payment date and the movement's number; false after a reported failure.
template <class R>
bool CloseDues(bool customers, const std::vector<OpenDueLine> &ticked, const std::string &dateKey,
               const std::string &number, const OpenDueLine *&changed) {
    auto &s = core::State();
    if (ticked.empty()) return true;
    const char *archive = customers ? "sd" : "sf";
    const DuePaymentPositions &positions = customers ? kCustomerDue : kSupplierDue;
    OpenSchedule(customers);
    if (s.ArchiveStatus != 0) return false;
    const std::int32_t handle = ScheduleHandle(customers);
    bool ok = true;
    for (const OpenDueLine &line : ticked) {
        R due;
        const bool open = ReadOpenDue(handle, line.key, due);
        core::CheckArchiveStatus(core::kOpRead, archive, positions.read);
        if (!open) {  // taken meanwhile: nothing of this payment is kept
            if (s.ArchiveStatus == 0) changed = &line;
            ok = false;
            break;
        }
        due.PaymentDate = dateKey;
        due.PaymentMovement = number;
        core::ArchivePut(handle, line.key, due, isam::kPutRewrite);
        ok = s.ArchiveStatus == 0;
        core::CheckArchiveStatus(core::kOpWrite, archive, positions.rewrite);
        if (!ok) break;
    }
    CloseSchedule(customers);
    return ok;
}

PaymentOutcome Told(const char *text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "");
    return PaymentOutcome::Refused;
}

PaymentOutcome TellChanged(const OpenDueLine &due) {
    platform::Beep();
    core::ShowMessage("La scadenza del " + due.dueDate + " della fattura " + due.documentNumber +
                          " non è più aperta: è stata pagata o eliminata nel frattempo",
                      core::kStyleExclamation, "");
    return PaymentOutcome::DuesChanged;
}

}  // namespace

OpenDueList LoadOpenDues(bool customers, const std::string &partyCode) {
    return customers ? Scan<core::CustomerDueDate>(true, partyCode) : Scan<core::SupplierDueDate>(false, partyCode);
}

std::string PaymentDescription(bool customers, const OpenDueLine &due, const std::string &partyName) {
    if (customers) return "Incasso fattura " + due.documentNumber + " " + due.documentDate;
    return "Pagamento " + core::TrimBlanks(partyName);
}

PaymentOutcome CheckPayment(const Payment &payment) {
    const core::Money amount = core::Money::FromDouble(payment.amount);
    if (amount < core::Money()) return Told("Importo negativo");
    if (amount == core::Money()) {
        platform::Beep();
        return PaymentOutcome::Refused;
    }
    if (payment.bank && !payment.account) return Told("Non è stato inserito il conto corrente");
    // A click on the button may follow a date refused when its box was left.
    std::string date = payment.date;
    if (!core::ValidateDate(date)) return PaymentOutcome::BadDate;

    // Dues paid or deleted since the list was loaded (another window, another workstation) are not paid again.
    bool failed = false;
    const OpenDueLine *changed =
        payment.customers ? ChangedDue<core::CustomerDueDate>(true, payment.ticked, failed)
                          : ChangedDue<core::SupplierDueDate>(false, payment.ticked, failed);
    if (failed) return PaymentOutcome::Failed;
    if (changed) return TellChanged(*changed);
    return PaymentOutcome::Accepted;
}

PaymentOutcome RegisterPayment(const Payment &payment, std::string *number) {
    auto &s = core::State();
    if (const PaymentOutcome checked = CheckPayment(payment); checked != PaymentOutcome::Accepted) return checked;
    const OpenDueLine *changed = nullptr;
    const std::string account = payment.bank ? *payment.account : bank::kCashAccount;
    const std::string dateKey = core::DateToKey(payment.date);
    const double dare = payment.customers ? payment.amount : 0;
    const double avere = payment.customers ? 0 : payment.amount;

    core::Posting posting(core::kRegistrationRefusedText);
    core::OpenCashMovementsArchive();
    if (s.ArchiveStatus != 0) return PaymentOutcome::Failed;
    s.CashMovementRecW = core::CashMovementRecord{};
    s.CashMovementRecW.Account = account;
    s.CashMovementRecW.DateKey = dateKey;
    s.CashMovementRecW.AccountDate = account + dateKey;
    s.CashMovementRecW.Description = payment.description;
    s.CashMovementRecW.Dare = dare;
    s.CashMovementRecW.Avere = avere;
    s.CashMovementRecW.FromPayment = 1.0;
    if (payment.residual) {
        s.CashMovementRecW.ResidualAmount = payment.residual->Amount;
        s.CashMovementRecW.ResidualDueDate = payment.residual->DueDate;
    }
    const auto movement = core::AddCashMovementUnderNextNumber(kMovementWrite);
    core::CloseCashMovementsArchive();
    bool ok = movement.has_value();
    if (ok)
        ok = payment.customers ? CloseDues<core::CustomerDueDate>(true, payment.ticked, dateKey, *movement, changed)
                               : CloseDues<core::SupplierDueDate>(false, payment.ticked, dateKey, *movement, changed);
    if (ok && payment.residual) {
        core::OpenDue residual = *payment.residual;
        residual.ResidualOf = *movement;
        ok = !core::WriteOpenDue(payment.customers, residual, ScheduleEntryPositions(payment.customers)).empty();
    }
    if (ok) {
        core::OpenBankAccountsArchive();
        ok = s.ArchiveStatus == 0;
        if (ok) {
            ok = bank::PostMovementToBalance(account, dare, avere);
            core::CloseBankAccountsArchive();
        }
    }
    if (!ok || !posting.Commit("cx", kPaymentCommit, movement ? *movement : std::string())) {
        posting.Abandon();
        if (changed) return TellChanged(*changed);
        return PaymentOutcome::Failed;
    }
    if (number) *number = *movement;
    return PaymentOutcome::Stored;
}

core::Money ResidualOf(core::Money tickedTotal, double amountPaid) {
    return (tickedTotal - core::Money::FromDouble(amountPaid)).toCentHalfUp();
}

std::string ResidualQuestion(core::Money residual) {
    return "Registrare la differenza di " + core::FormatNumber(residual, "###,##0.00") + " come nuova scadenza ?";
}

void SetResidualValues(bool customers, const std::string &partyName, core::Money residual,
                       const std::vector<OpenDueLine> &ticked) {
    auto &s = core::State();
    s.ResidualPartyKind = customers ? "c" : "f";
    s.ResidualParty = partyName;
    s.ResidualAmount = residual.toDouble();
    s.ResidualDocNumber = "0";
    s.ResidualDocDate.clear();
    s.ResidualDueDate.clear();
    if (ticked.size() != 1) return;
    const int status = s.ArchiveStatus;  // these reads report nothing
    OpenSchedule(customers);
    if (s.ArchiveStatus == 0) {
        const std::int32_t handle = ScheduleHandle(customers);
        std::string number, invoiceDate, dueDate;
        bool found;
        if (customers) {
            core::CustomerDueDate due;
            found = core::ArchiveGet(handle, 0, isam::kReadKey, ticked[0].key, due) == 0;
            number = due.DocumentNumber, invoiceDate = due.DocumentDate, dueDate = due.DueDate;
        } else {
            core::SupplierDueDate due;
            found = core::ArchiveGet(handle, 0, isam::kReadKey, ticked[0].key, due) == 0;
            number = due.DocumentNumber, invoiceDate = due.DocumentDate, dueDate = due.DueDate;
        }
        if (found) {
            s.ResidualDocNumber = number;
            s.ResidualDocDate = core::KeyToDate(invoiceDate);
            s.ResidualDueDate = core::KeyToDate(dueDate);
        }
        CloseSchedule(customers);
    }
    s.ArchiveStatus = status;
}

}  // namespace schedule
