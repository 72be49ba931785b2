#include "bank/bank.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/schedule.h"
#include "core/status.h"
#include "core/text.h"
#include "core/writeback.h"
#include "platform/beep.h"

#include <set>
#include <utility>

namespace bank {

namespace {

// Positions of ours: the commits of a movement, a transfer and a cancellation.
constexpr int kMovementCommit = 9977;
constexpr int kTransferCommit = 9978;
constexpr int kCancellationCommit = 9979;

Result Refuse(const std::string &text) {
    platform::Beep();
    core::ShowMessage(text, 48, "Errore");
    return {Outcome::Refused, Focus::None, {}};
}

bool IsZero(double value) { return core::Money::FromDouble(value) == core::Money(); }

// An account's balance after a movement, exact. One past the range is no amount: the archive refuses it
// (102), the failure is reported and the posting lands nothing.
double BalanceAfter(double balance, double dare, double avere) {
    return (core::Money::FromDouble(balance) + core::Money::FromDouble(dare) - core::Money::FromDouble(avere))
        .toDouble();
}

// Stores one movement into cx (open) under the next "mcc" number.
std::optional<std::string> StoreMovement(const std::string &account, const std::string &dateKey,
                                         const std::string &description, double dare, double avere) {
    auto &s = core::State();
    s.CashMovementRecW = core::CashMovementRecord{};
    s.CashMovementRecW.Account = account;
    s.CashMovementRecW.DateKey = dateKey;
    s.CashMovementRecW.AccountDate = account + dateKey;
    s.CashMovementRecW.Description = description;
    s.CashMovementRecW.Dare = dare;
    s.CashMovementRecW.Avere = avere;
    return core::AddCashMovementUnderNextNumber(1148);
}

struct Leg {
    std::string account;
    double dare;
    double avere;
};

// Stores the movements of `legs`, then posts each to its account's balance, as one posting.
Result Post(const std::vector<Leg> &legs, const std::string &dateKey, const std::string &description,
            int commitPosition) {
    auto &s = core::State();
    Result result;
    core::Posting posting(core::kRegistrationRefusedText);
    core::OpenCashMovementsArchive();
    bool ok = s.ArchiveStatus == 0;
    if (ok) {
        for (const Leg &leg : legs) {
            const auto number = StoreMovement(leg.account, dateKey, description, leg.dare, leg.avere);
            if (!number) {
                ok = false;
                break;
            }
            result.numbers.push_back(*number);
        }
        core::CloseCashMovementsArchive();
    }
    if (ok) {
        core::OpenBankAccountsArchive();
        ok = s.ArchiveStatus == 0;
        if (ok) {
            for (const Leg &leg : legs)
                if (!(ok = PostMovementToBalance(leg.account, leg.dare, leg.avere))) break;
            core::CloseBankAccountsArchive();
        }
    }
    if (!ok || !posting.Commit("cx", commitPosition, {core::Landed::Registered, result.numbers})) {
        posting.Abandon();
        return {Outcome::Failed, Focus::None, {}};
    }
    return result;
}

}  // namespace

core::RecordWords AccountWords(const std::string &account) { return {"Il conto corrente n. " + account}; }

std::string AccountDeletedText(const std::string &account) { return core::DeletedMeanwhileText(AccountWords(account)); }

bool PostMovementToBalance(const std::string &account, double dare, double avere) {
    auto &s = core::State();
    // Read under the posting's lock: an account deleted at another workstation (or in another window)
    // since it was chosen refuses the posting whole, in words.
    if (core::ArchiveGet(s.hBankAccounts, 0, isam::kReadKey, account, s.BankAccountRec) == 1) {
        core::TellDeletedMeanwhile(AccountWords(account), core::DeletedMeanwhileBy(s.hBankAccounts, account, std::nullopt));
        return false;
    }
    core::CheckArchiveStatus(core::kOpRead, "cc", 1147);
    if (s.ArchiveStatus != 0) return false;
    s.BankAccountRec.Balance = BalanceAfter(s.BankAccountRec.Balance, dare, avere);
    core::CopyBankAccountRecord();
    core::ArchivePut(s.hBankAccounts, account, s.BankAccountRecW, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "cc", 1152);
    return s.ArchiveStatus == 0;
}

Result RegisterBankMovement(const std::optional<std::string> &account, std::string date,
                            const std::string &description, double dare, double avere) {
    if (!account) return Refuse("Non è stato inserito nessun conto corrente");
    if (description.empty()) return Refuse("Non è stata inserita nessuna descrizione");
    if (IsZero(dare) && IsZero(avere)) return Refuse("Non è stato inserito nessun importo");
    if (!IsZero(dare) && !IsZero(avere)) return Refuse("E' stato inserito sia un importo in dare che in avere");
    if (!core::ValidateDate(date)) return {Outcome::Refused, Focus::Date, {}};
    return Post({{*account, dare, avere}}, core::DateToKey(date), description, kMovementCommit);
}

Result RegisterTransfer(const std::optional<std::string> &dareAccount, const std::optional<std::string> &avereAccount,
                        std::string date, const std::string &description, double amount) {
    if (!dareAccount || !avereAccount) return Refuse("Non è stato inserito nessun conto corrente");
    if (*dareAccount == *avereAccount) return Refuse("Sono stati selezionati due conti uguali");
    if (description.empty()) return Refuse("Non è stata inserita nessuna descrizione");
    if (IsZero(amount)) return Refuse("Non è stato inserito nessun importo");
    if (!core::ValidateDate(date)) return {Outcome::Refused, Focus::Date, {}};
    return Post({{*dareAccount, amount, 0}, {*avereAccount, 0, amount}}, core::DateToKey(date), description,
                kTransferCommit);
}

namespace {

// What the cancellation must not take back without a word: the residual paid, or changed since the
// payment while the caller did not see it so.
std::string TakenMeanwhile(const MovementResidual &residual) {
    if (residual.paid()) return ResidualPaidText(residual);
    return "Il movimento non è stato annullato: " + ResidualWords(residual) +
           ", registrata come differenza di questo pagamento, è stata modificata nel frattempo";
}

// One of the two schedules, with its handle, buffers and procedures.
template <class R>
struct Side {
    bool customers;
    const char *archive;
    std::int32_t core::ProgramState::*handle;
    R core::ProgramState::*read;
    R core::ProgramState::*write;
    void (*copy)();
    void (*open)();
    void (*close)();
};
using PS = core::ProgramState;
constexpr Side<core::CustomerDueDate> kCustomers{
    true, "sd", &PS::hCustomerSchedule, &PS::CustomerDueRec, &PS::CustomerDueRecW, core::CopyCustomerScheduleRecord,
    core::OpenCustomerScheduleArchive, core::CloseCustomerScheduleArchive};
constexpr Side<core::SupplierDueDate> kSuppliers{
    false, "sf", &PS::hSupplierSchedule, &PS::SupplierDueRec, &PS::SupplierDueRecW, core::CopySupplierScheduleRecord,
    core::OpenSupplierScheduleArchive, core::CloseSupplierScheduleArchive};

// The dues movement `number` made in both schedules: those it paid, and the residual it left. `left`: the
// dues linked to a movement that noted no key of its difference which may be that difference but cannot
// be told for certain (their amount or due date is no longer as registered); the cancellation leaves
// them as they stand and names them.
struct DuesOfMovement {
    std::vector<std::string> customerPaid, supplierPaid;
    std::optional<MovementResidual> residual;
    std::vector<MovementResidual> left;
};

// What one schedule holds of a movement: the dues it paid with the documents of their parties (party and
// number as shown), and the dues that name it as the payment they are the difference of.
struct ScheduleFound {
    std::vector<std::string> paid;
    std::set<std::pair<std::string, std::string>> documents;
    std::vector<std::pair<std::string, MovementResidual>> linked;   // party, due

    // Whether the movement paid a due of `party`.
    bool paidParty(const std::string &party) const {
        const auto it = documents.lower_bound({party, std::string()});
        return it != documents.end() && it->first == party;
    }
};

// The due under `key` as the residual of `movement`, beside what the movement registered of it.
template <class R>
MovementResidual ResidualFrom(bool customers, const std::string &key, const R &due,
                              const core::CashMovementRecord &movement) {
    MovementResidual residual;
    residual.customers = customers;
    residual.key = key;
    residual.documentNumber = core::ShownDocumentNumber(customers, due.DocumentNumber);
    residual.documentDate = due.DocumentDate;
    residual.amount = due.Amount;
    residual.dueDate = due.DueDate;
    residual.paymentDate = due.PaymentDate;
    residual.paidBy = due.PaymentMovement;
    residual.registeredAmount = movement.ResidualAmount;
    residual.registeredDueDate = movement.ResidualDueDate;
    return residual;
}

// Reads the residual the movement names by its key (movement.ResidualKey) from its side's schedule (opened
// and closed here) into `residual`; a residual deleted since leaves it empty. False after a failure
// (reported).
template <class R>
bool ReadNamedResidual(const Side<R> &side, const core::CashMovementRecord &movement,
                       std::optional<MovementResidual> &residual) {
    auto &s = core::State();
    side.open();
    if (s.ArchiveStatus != 0) return false;
    R due;
    if (core::ArchiveGet(s.*side.handle, 0, isam::kReadKey, movement.ResidualKey, due) == 0)
        residual = ResidualFrom(side.customers, movement.ResidualKey, due, movement);
    else if (s.ArchiveStatus == isam::kNotFound) s.ArchiveStatus = 0;
    else core::CheckArchiveStatus(core::kOpRead, side.archive, 8505);
    const bool read = s.ArchiveStatus == 0;
    side.close();
    return read;
}

// Scans one schedule (opened and closed here) for the dues of movement `number` as it stands in
// `movement`, each due read once. False after a failure (reported).
template <class R>
bool ScanDues(const Side<R> &side, const std::string &number, const core::CashMovementRecord &movement,
              ScheduleFound &found) {
    auto &s = core::State();
    side.open();
    if (s.ArchiveStatus != 0) return false;
    const std::int32_t handle = s.*side.handle;
    R due;
    int status;
    core::ArchiveBOF(handle, 5);
    while ((status = core::ArchiveGet(handle, 5, isam::kReadNext, std::string(), due)) == 0) {
        if (due.PaymentMovement == number) {
            found.paid.push_back(s.PrimaryKeyOut);
            found.documents.emplace(due.PartyCode, core::ShownDocumentNumber(side.customers, due.DocumentNumber));
            continue;
        }
        if (due.ResidualOf != number) continue;
        found.linked.emplace_back(due.PartyCode, ResidualFrom(side.customers, s.PrimaryKeyOut, due, movement));
    }
    if (status == isam::kNotFound) s.ArchiveStatus = 0;
    else core::CheckArchiveStatus(core::kOpRead, side.archive, 8505);
    const bool read = s.ArchiveStatus == 0;
    side.close();
    return read;
}

// The difference of a movement of earlier releases, which noted no residual's key, among the dues of
// one schedule linked to it, into `dues`. Only a due of a party whose dues the movement paid can be its
// difference: books of an earlier release may hold a due whose link names a payment that paid another
// party's dues, or the party's own (a due reopened there took the link of the last difference written
// in that run). Of the party's linked dues, the one standing at the amount and due date the movement
// registered is its difference, open or paid since; one changed since is no more than maybe its
// difference (a due reopened with a stale link looks just the same), and so is each of several
// standing as registered: none of them is taken, nor asked about, and each is named as left.
void DifferenceAmong(const ScheduleFound &found, DuesOfMovement &dues) {
    std::vector<MovementResidual> asRegistered, changed;
    for (const auto &[party, due] : found.linked) {
        if (!found.paidParty(party)) continue;
        (due.changed() ? changed : asRegistered).push_back(due);
    }
    if (asRegistered.size() == 1) {
        dues.residual = asRegistered.front();
        return;
    }
    dues.left.insert(dues.left.end(), asRegistered.begin(), asRegistered.end());
    dues.left.insert(dues.left.end(), changed.begin(), changed.end());
}

// The dues of movement `number` (as read into `movement`) in both schedules; none for a movement of
// another origin. Nothing after a failure (reported).
std::optional<DuesOfMovement> ReadDuesOf(const std::string &number, const core::CashMovementRecord &movement) {
    DuesOfMovement dues;
    if (movement.FromPayment != 1) return dues;
    ScheduleFound customers, suppliers;
    if (!ScanDues(kCustomers, number, movement, customers) || !ScanDues(kSuppliers, number, movement, suppliers))
        return std::nullopt;
    dues.customerPaid = std::move(customers.paid);
    dues.supplierPaid = std::move(suppliers.paid);
    // The residual the payment wrote is the due under the key it noted, whatever was changed of it since,
    // in the schedule of the side it paid (a customer's payment is money in); gone, there is none.
    if (!movement.ResidualKey.empty()) {
        const bool read = movement.Dare != 0 ? ReadNamedResidual(kCustomers, movement, dues.residual)
                                             : ReadNamedResidual(kSuppliers, movement, dues.residual);
        if (!read) return std::nullopt;
        return dues;
    }
    DifferenceAmong(customers, dues);
    if (!dues.residual) DifferenceAmong(suppliers, dues);
    // A movement leaves one difference: beside the one found, the others linked to it are not it.
    if (dues.residual) dues.left.clear();
    return dues;
}

// Empties the payment of the dues under `keys` of one schedule and deletes the residual when it stands
// there, the schedule opened only for them. A due that cannot be rewritten or deleted is reported with
// (4 or 3, archive, 8505); false then.
template <class R>
bool TakeBackDues(const Side<R> &side, const std::vector<std::string> &keys, const MovementResidual *residual) {
    auto &s = core::State();
    const bool deletes = residual && residual->customers == side.customers;
    if (keys.empty() && !deletes) return true;
    side.open();
    if (s.ArchiveStatus != 0) return false;
    const std::int32_t handle = s.*side.handle;
    bool ok = true;
    for (const std::string &key : keys) {
        core::ArchiveGet(handle, 0, isam::kReadKey, key, s.*side.read);
        if (s.ArchiveStatus == 0) {
            // The due as it stood before the payment, every field of it: the write buffer is set whole.
            side.copy();
            (s.*side.write).PaymentMovement.clear();
            (s.*side.write).PaymentDate.clear();
            core::ArchivePut(handle, key, s.*side.write, isam::kPutRewrite);
        }
        core::CheckArchiveStatus(core::kOpWrite, side.archive, 8505);
        if (!(ok = s.ArchiveStatus == 0)) break;
    }
    if (ok && deletes) {
        core::ArchiveDelete(handle, residual->key);
        core::CheckArchiveStatus(core::kOpDelete, side.archive, 8505);
        ok = s.ArchiveStatus == 0;
    }
    side.close();
    return ok;
}

// Reopens the dues the movement paid and deletes its residual when `residual` names it. False after a
// reported failure.
bool TakeBackDuesOf(const DuesOfMovement &dues, const MovementResidual *residual) {
    return TakeBackDues(kCustomers, dues.customerPaid, residual) &&
           TakeBackDues(kSuppliers, dues.supplierPaid, residual);
}

// Reads movement `number` from the open cx into `movement`, reported at 8502.
bool ReadMovement(const std::string &number, core::CashMovementRecord &movement) {
    core::ArchiveGet(core::State().hCashMovements, 0, isam::kReadKey, number, movement);
    core::CheckArchiveStatus(core::kOpRead, "cx", 8502);
    return core::State().ArchiveStatus == 0;
}

}  // namespace

bool MovementResidual::paid() const { return !paymentDate.empty(); }

bool MovementResidual::changed() const {
    return core::Money::FromDouble(amount) != core::Money::FromDouble(registeredAmount) ||
           dueDate != registeredDueDate;
}

std::string ResidualWords(const MovementResidual &residual) {
    return core::DueWords(residual.amount, residual.dueDate, residual.documentNumber, residual.documentDate);
}

std::string ResidualPaidText(const MovementResidual &residual) {
    return "Il movimento non può essere annullato: " + ResidualWords(residual) +
           ", registrata come differenza di questo pagamento, è stata pagata il " + core::KeyToDate(residual.paymentDate) +
           " con il movimento " + residual.paidBy + ". Annullare prima quel movimento";
}

std::string ResidualChangedQuestion(const MovementResidual &residual) {
    std::string words = ResidualWords(residual);
    words[0] = 'L';
    return words + ", registrata come differenza di questo pagamento per " + core::DueAmountText(residual.registeredAmount) +
           " con scadenza " + core::KeyToDate(residual.registeredDueDate) +
           ", è stata modificata in seguito. Annullare il movimento ed eliminare anche questa scadenza?";
}

std::optional<MovementResidual> ResidualOfMovement(const std::string &number, bool &failed) {
    auto &s = core::State();
    failed = true;
    core::OpenCashMovementsArchive();
    if (s.ArchiveStatus != 0) return std::nullopt;
    core::CashMovementRecord movement;
    const bool read = ReadMovement(number, movement);
    core::CloseCashMovementsArchive();
    if (!read) return std::nullopt;
    auto dues = ReadDuesOf(number, movement);
    if (!dues) return std::nullopt;
    failed = false;
    return std::move(dues->residual);
}

std::string ResidualsLeftText(const std::vector<MovementResidual> &left, double registeredAmount,
                              const std::string &registeredDueDate) {
    const std::string registered = "alla differenza registrata per " + core::DueAmountText(registeredAmount) +
                                   " con scadenza " + core::KeyToDate(registeredDueDate);
    if (left.size() == 1)
        return "Il movimento è stato annullato, ma " + ResidualWords(left.front()) +
               ", collegata a questo pagamento, è rimasta com'era: non corrisponde " + registered +
               ". Se non è più dovuta, cancellarla con Variazione scadenzario";
    std::string named;
    for (const MovementResidual &due : left) named += (named.empty() ? "" : "; ") + ResidualWords(due);
    return "Il movimento è stato annullato, ma le scadenze collegate a questo pagamento sono rimaste come erano (" +
           named + "): nessuna corrisponde con certezza " + registered +
           ". Se non sono più dovute, cancellarle con Variazione scadenzario";
}

bool CancelMovement(const std::string &number, const std::optional<MovementResidual> &seen) {
    auto &s = core::State();
    if (number.empty()) return false;
    core::Posting posting(core::kCancellationRefusedText);
    core::OpenCashMovementsArchive();
    if (s.ArchiveStatus != 0) return false;
    core::OpenBankAccountsArchive();
    if (s.ArchiveStatus != 0) {
        core::CloseCashMovementsArchive();
        return false;
    }
    core::CashMovementRecord movement;
    bool ok = ReadMovement(number, movement);
    if (ok) {
        core::ArchiveGet(s.hBankAccounts, 0, isam::kReadKey, movement.Account, s.BankAccountRec);
        core::CheckArchiveStatus(core::kOpRead, "cc", 8503);
        ok = s.ArchiveStatus == 0;
    }
    // What the payment made is read under the posting's lock: what is taken back is what stands now. Its
    // residual goes with it when open and as registered, or as the caller saw it changed; a residual
    // paid, or changed unseen, is told and nothing is cancelled.
    std::optional<DuesOfMovement> dues;
    if (ok) ok = (dues = ReadDuesOf(number, movement)).has_value();
    std::string refusal;
    if (ok && dues->residual) {
        const MovementResidual &residual = *dues->residual;
        if (residual.paid() || (residual.changed() && residual != seen)) refusal = TakenMeanwhile(residual);
    }
    if (ok && refusal.empty()) {
        core::ArchiveDelete(s.hCashMovements, number);
        core::CheckArchiveStatus(core::kOpDelete, "cx", 8502);
        ok = s.ArchiveStatus == 0;
    }
    if (ok && refusal.empty()) {
        s.BankAccountRec.Balance = BalanceAfter(s.BankAccountRec.Balance, movement.Avere, movement.Dare);
        core::CopyBankAccountRecord();
        core::ArchivePut(s.hBankAccounts, movement.Account, s.BankAccountRecW, isam::kPutRewrite);
        core::CheckArchiveStatus(core::kOpWrite, "cc", 8504);
        ok = s.ArchiveStatus == 0;
    }
    // No due may stay paid by a movement that is gone, nor a residual stay open beside the dues it
    // was left of: a schedule that cannot be written stops the whole cancellation.
    if (ok && refusal.empty()) ok = TakeBackDuesOf(*dues, dues->residual ? &*dues->residual : nullptr);
    core::CloseBankAccountsArchive();
    core::CloseCashMovementsArchive();
    if (!ok || !refusal.empty() ||
        !posting.Commit("cx", kCancellationCommit, {core::Landed::Cancelled, {number}})) {
        posting.Abandon();
        if (!refusal.empty()) {
            platform::Beep();
            core::ShowMessage(refusal, core::kStyleExclamation, "Attenzione");
        }
        return false;
    }
    // Once it landed: the dues left as they stand, that may be the difference, are named.
    if (!dues->left.empty())
        core::ShowMessage(ResidualsLeftText(dues->left, movement.ResidualAmount, movement.ResidualDueDate),
                          core::kStyleExclamation, "Attenzione");
    return true;
}

}  // namespace bank
