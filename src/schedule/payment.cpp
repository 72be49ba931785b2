/*
 * Lists the unpaid dues of one party and registers a payment against the ones ticked. LoadOpenDues
 * keeps beside each line the due's key and its values as listed; CheckPayment compares the ticked
 * dues with the archive, and RegisterPayment does so again while it closes them. One posting
 * covers the cash movement, the closed dues, the residual due if there is one and the balance of
 * the account, and it is committed only when all these steps succeed. Archive results travel in
 * core::State().ArchiveStatus, and the handles come from the same state, so an archive is opened
 * before its handle is read.
 */
#include "schedule/payment.h"


#include "schedule/dueentry.h"
#include "schedule/schedulelist.h"

#include "bank/bank.h"
#include "core/archives.h"
#include "core/carried.h"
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

// Walks the whole index by due date, so the lines come out in that order, and skips paid dues and
// other parties. R has to match `customers`, which picks the archive. An archive that fails to
// open gives an empty list, the same as a party with no open dues; ArchiveStatus tells them apart.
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
        // PrimaryKeyOut belongs to the read just made, so it is taken before another read can
        // replace it.
        line.key = s.PrimaryKeyOut;
        line.amount = core::Money::FromDouble(due.Amount);
        // The column form goes into the line of the list, the trimmed one into the description of
        // the payment.
        const std::string number = DocumentNumberColumn(customers, due.DocumentNumber);
        line.documentNumber = core::TrimBlanks(number);
        line.documentDate = core::KeyToDate(due.DocumentDate);
        line.dueDate = core::KeyToDate(due.DueDate);
        line.listed = ListedOf(due);
        line.line = number + " " + line.documentDate + " " + AmountColumn(due.Amount) + " " + line.dueDate +
                    std::string(customers ? 9 : 7, ' ') + line.key;
        list.total += line.amount;
        list.lines.push_back(std::move(line));
    }
    CloseSchedule(customers);
    return list;
}

// The words refusing a payment of the ticked due `line` as it stands now (read into `due` with
// `status` from the schedule open on `handle`): gone or paid meanwhile, or changed since it was listed,
// here or at another workstation; empty when it stands as listed. A failed read that is no absence is
// left to the caller's report.
template <class R>
std::string NotAsListed(bool customers, std::int32_t handle, const OpenDueLine &line, int status, const R &due) {
    if (status == isam::kNotFound)
        return GoneSinceListed(customers, line.listed, core::DeletedMeanwhileBy(handle, line.key, line.listed.listedAt.at));
    if (status != 0) return {};
    return ChangedSinceListed(customers, line.listed, due,
                              core::WhoChangedMeanwhile(handle, line.key, due, line.listed.listedAt.at));
}

// The words refusing the payment for the first ticked due that no longer stands as listed; empty when
// all do. `failed` after an archive failure (reported by the open).
template <class R>
std::string ChangedDue(bool customers, const std::vector<OpenDueLine> &ticked, bool &failed) {
    auto &s = core::State();
    OpenSchedule(customers);
    failed = s.ArchiveStatus != 0;
    if (failed) return {};
    std::string refusal;
    R due;
    for (const OpenDueLine &line : ticked) {
        const std::int32_t handle = ScheduleHandle(customers);
        const int status = core::ArchiveGet(handle, 0, isam::kReadKey, line.key, due);
        if (!(refusal = NotAsListed(customers, handle, line, status, due)).empty()) break;
    }
    CloseSchedule(customers);
    // A read that fails for another reason than absence gives no words here, and its status is
    // dropped; CloseDues reads the due again and passes the status to CheckArchiveStatus.
    s.ArchiveStatus = 0;
    return refusal;
}

// Closes the ticked dues with the payment date and the movement's number, each read again under the
// posting's lock; false after a reported failure, or with `refusal` set for a due that no longer stands
// as listed.
template <class R>
bool CloseDues(bool customers, const std::vector<OpenDueLine> &ticked, const std::string &dateKey,
               const std::string &number, std::string &refusal) {
    auto &s = core::State();
    // A payment may close no due at all, as when the user confirms it with nothing ticked; that
    // counts as success.
    if (ticked.empty()) return true;
    const char *archive = customers ? "sd" : "sf";
    const DuePaymentPositions &positions = customers ? kCustomerDue : kSupplierDue;
    OpenSchedule(customers);
    if (s.ArchiveStatus != 0) return false;
    const std::int32_t handle = ScheduleHandle(customers);
    bool ok = true;
    for (const OpenDueLine &line : ticked) {
        R due;
        const int status = core::ArchiveGet(handle, 0, isam::kReadKey, line.key, due);
        // Taken or changed meanwhile: nothing of this payment is kept.
        if (!(refusal = NotAsListed(customers, handle, line, status, due)).empty()) {
            ok = false;
            break;
        }
        // Absence and changes have been dealt with above, so this check is for a read that failed
        // otherwise.
        core::CheckArchiveStatus(core::kOpRead, archive, positions.read);
        if (!(ok = s.ArchiveStatus == 0)) break;
        // A filled payment date is what takes the due out of Scan's list; the movement number ties
        // it to the cash entry.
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

// Sounds and shows like Told, but the outcome is different, so the caller can tell dues that have
// changed from input that has to be corrected.
PaymentOutcome TellChanged(const std::string &refusal) {
    platform::Beep();
    core::ShowMessage(refusal, core::kStyleExclamation, "");
    return PaymentOutcome::DuesChanged;
}

// Notes in the movement just added under `number` (cx open) the key of the residual written with it.
bool NoteResidualKey(const std::string &number, const std::string &residualKey) {
    auto &s = core::State();
    core::CashMovementRecord movement;
    // The movement is read back and rewritten whole, so its other fields stay as they were stored
    // when it was added.
    core::ArchiveGet(s.hCashMovements, 0, isam::kReadKey, number, movement);
    core::CheckArchiveStatus(core::kOpRead, "cx", kMovementWrite);
    if (s.ArchiveStatus != 0) return false;
    movement.ResidualKey = residualKey;
    core::ArchivePut(s.hCashMovements, number, movement, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "cx", kMovementWrite);
    return s.ArchiveStatus == 0;
}

}  // namespace

OpenDueList LoadOpenDues(bool customers, const std::string &partyCode) {
    return customers ? Scan<core::CustomerDueDate>(true, partyCode) : Scan<core::SupplierDueDate>(false, partyCode);
}

std::string PaymentDescription(bool customers, const OpenDueLine &due, const std::string &partyName) {
    if (customers) return "Incasso fattura " + due.documentNumber + " " + due.documentDate;
    return "Pagamento " + core::TrimBlanks(partyName);
}

// The checks that need no archive come first. A negative amount gets a message, a zero one a beep
// without words, and BadDate leaves here with no message added. Nothing is written, so it can be
// called ahead of RegisterPayment, which calls it again.
PaymentOutcome CheckPayment(const Payment &payment) {
    const core::Money amount = core::Money::FromDouble(payment.amount);
    if (amount < core::Money()) return Told("Importo negativo");
    if (amount == core::Money()) {
        platform::Beep();
        return PaymentOutcome::Refused;
    }
    // RegisterPayment dereferences the account of a bank payment on the strength of this test.
    if (payment.bank && !payment.account) return Told("Non è stato inserito il conto corrente");
    // A click on the button may follow a date refused when its box was left.
    std::string date = payment.date;
    if (!core::ValidateDate(date)) return PaymentOutcome::BadDate;

    // Dues paid, deleted or changed since the list was loaded (another window, another workstation) are
    // not paid as listed.
    bool failed = false;
    const std::string refusal =
        payment.customers ? ChangedDue<core::CustomerDueDate>(true, payment.ticked, failed)
                          : ChangedDue<core::SupplierDueDate>(false, payment.ticked, failed);
    if (failed) return PaymentOutcome::Failed;
    if (!refusal.empty()) return TellChanged(refusal);
    return PaymentOutcome::Accepted;
}

// The order of the writes matters: the movement gives the number that the dues and the residual
// carry, and the residual's key then goes back into the movement. `ok` carries the result along,
// so after a failure the remaining steps are skipped. `number` may be null, and is filled only
// when the outcome is Stored.
PaymentOutcome RegisterPayment(const Payment &payment, std::string *number) {
    auto &s = core::State();
    if (const PaymentOutcome checked = CheckPayment(payment); checked != PaymentOutcome::Accepted) return checked;
    std::string refusal;
    const std::string account = payment.bank ? *payment.account : bank::kCashAccount;
    const std::string dateKey = core::DateToKey(payment.date);
    // Money from a customer goes into Dare and money to a supplier into Avere: 100 collected gives
    // 100 and 0, 100 paid out gives 0 and 100.
    const double dare = payment.customers ? payment.amount : 0;
    const double avere = payment.customers ? 0 : payment.amount;

    core::Posting posting(core::kRegistrationRefusedText);
    core::OpenCashMovementsArchive();
    if (s.ArchiveStatus != 0) return PaymentOutcome::Failed;
    // The record is shared in the state, so it is emptied first; a payment without a residual
    // could otherwise carry the residual fields of an earlier one.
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
        ok = payment.customers ? CloseDues<core::CustomerDueDate>(true, payment.ticked, dateKey, *movement, refusal)
                               : CloseDues<core::SupplierDueDate>(false, payment.ticked, dateKey, *movement, refusal);
    if (ok && payment.residual) {
        // The residual knows its payment, and the payment its residual by the residual's own key.
        core::OpenDue residual = *payment.residual;
        residual.ResidualOf = *movement;
        const std::string key = core::WriteOpenDue(payment.customers, residual, ScheduleEntryPositions(payment.customers));
        ok = !key.empty();
        if (ok) {
            core::OpenCashMovementsArchive();
            ok = s.ArchiveStatus == 0;
            if (ok) {
                ok = NoteResidualKey(*movement, key);
                core::CloseCashMovementsArchive();
            }
        }
    }
    if (ok) {
        core::OpenBankAccountsArchive();
        ok = s.ArchiveStatus == 0;
        if (ok) {
            ok = bank::PostMovementToBalance(account, dare, avere);
            core::CloseBankAccountsArchive();
        }
    }
    // Commit is not called when a step has failed, and a Commit that fails is abandoned like the
    // rest.
    if (!ok || !posting.Commit("cx", kPaymentCommit, movement ? *movement : std::string())) {
        posting.Abandon();
        // The words wait until the posting is given up, so the message box does not hold it open
        // while the user reads.
        if (!refusal.empty()) return TellChanged(refusal);
        return PaymentOutcome::Failed;
    }
    if (number) *number = *movement;
    return PaymentOutcome::Stored;
}

// Positive when something is left to pay and negative when more was paid: 100.00 ticked leave
// 20.00 after 80.00 and -20.00 after 120.00.
core::Money ResidualOf(core::Money tickedTotal, double amountPaid) {
    return (tickedTotal - core::Money::FromDouble(amountPaid)).toCentHalfUp();
}

std::string ResidualQuestion(core::Money residual) {
    return "Registrare la differenza di " + core::FormatNumber(residual, "###,##0.00") + " come nuova scadenza ?";
}

// Expects an amount, a typed description or both: with neither, the words would still speak of a
// description.
std::string KeptTypingQuestion(std::optional<core::Money> amount, bool description, core::Money tickedTotal,
                               bool anyTicked) {
    const std::string paid = amount ? "L'importo pagato di " + core::FormatNumber(*amount, "###,###,##0.00") : "";
    std::string words = amount && description ? paid + " e la descrizione erano stati inseriti"
                        : amount              ? paid + " era stato inserito"
                                              : "La descrizione era stata inserita";
    if (!anyTicked)
        return words + " per scadenze che ora non sono più selezionate. Registrare ugualmente il pagamento senza "
                       "chiudere alcuna scadenza ?";
    return words + " per scadenze che ora non sono più tutte selezionate: il totale delle scadenze selezionate è di " +
           core::FormatNumber(tickedTotal, "###,###,##0.00") + ". Registrare ugualmente il pagamento ?";
}

// Prepares in the shared state the values of a new due for the difference. The document number and
// the dates are filled when exactly one due is ticked, since several dues have no single document
// to copy; otherwise, or when that due cannot be read, the number stays "0" and the dates empty.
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
    // Puts back the status found on entry, so a failed read here does not pass for a failure of
    // the caller's own work.
    s.ArchiveStatus = status;
}

}  // namespace schedule
