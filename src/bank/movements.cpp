#include "bank/bank.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/status.h"
#include "platform/beep.h"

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

bool PostMovementToBalance(const std::string &account, double dare, double avere) {
    auto &s = core::State();
    core::ArchiveGet(s.hBankAccounts, 0, isam::kReadKey, account, s.BankAccountRec);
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

// Empties the payment of every due of an open schedule archive that movement `number` paid. A due that
// cannot be rewritten is reported with (4, archive, 8505); the others are still reopened.
template <class R>
void ReopenDues(std::int32_t handle, R &read, R &write, void (*copy)(), const char *archive,
                const std::string &number) {
    auto &s = core::State();
    std::vector<std::string> keys;
    core::ArchiveBOF(handle, 5);
    while (core::ArchiveGet(handle, 5, isam::kReadNext, std::string(), read) == 0)
        if (read.PaymentMovement == number) keys.push_back(s.PrimaryKeyOut);
    for (const std::string &key : keys) {
        core::ArchiveGet(handle, 0, isam::kReadKey, key, read);
        if (s.ArchiveStatus == 0) {
            copy();
            write.PaymentMovement.clear();
            write.PaymentDate.clear();
            core::ArchivePut(handle, key, write, isam::kPutRewrite);
        }
        core::CheckArchiveStatus(core::kOpWrite, archive, 8505);
    }
}

}  // namespace

bool CancelMovement(const std::string &number) {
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
    bool ok = false;
    core::CashMovementRecord movement;
    core::ArchiveGet(s.hCashMovements, 0, isam::kReadKey, number, movement);
    core::CheckArchiveStatus(core::kOpRead, "cx", 8502);
    if (s.ArchiveStatus == 0) {
        core::ArchiveGet(s.hBankAccounts, 0, isam::kReadKey, movement.Account, s.BankAccountRec);
        core::CheckArchiveStatus(core::kOpRead, "cc", 8503);
    }
    if (s.ArchiveStatus == 0) {
        core::ArchiveDelete(s.hCashMovements, number);
        core::CheckArchiveStatus(core::kOpDelete, "cx", 8502);
    }
    if (s.ArchiveStatus == 0) {
        s.BankAccountRec.Balance = BalanceAfter(s.BankAccountRec.Balance, movement.Avere, movement.Dare);
        core::CopyBankAccountRecord();
        core::ArchivePut(s.hBankAccounts, movement.Account, s.BankAccountRecW, isam::kPutRewrite);
        core::CheckArchiveStatus(core::kOpWrite, "cc", 8504);
        ok = s.ArchiveStatus == 0;
    }
    // The dues a payment closed are reopened with its movement. A schedule that cannot be opened stops the
    // whole cancellation (reported by the open): no due may stay paid by a movement that is gone.
    if (ok && movement.FromPayment == 1) {
        core::OpenCustomerScheduleArchive();
        ok = s.ArchiveStatus == 0;
        if (ok) {
            ReopenDues(s.hCustomerSchedule, s.CustomerDueRec, s.CustomerDueRecW, core::CopyCustomerScheduleRecord,
                       "sd", number);
            core::CloseCustomerScheduleArchive();
            core::OpenSupplierScheduleArchive();
            ok = s.ArchiveStatus == 0;
        }
        if (ok) {
            ReopenDues(s.hSupplierSchedule, s.SupplierDueRec, s.SupplierDueRecW, core::CopySupplierScheduleRecord,
                       "sf", number);
            core::CloseSupplierScheduleArchive();
        }
    }
    core::CloseBankAccountsArchive();
    core::CloseCashMovementsArchive();
    if (!ok || !posting.Commit("cx", kCancellationCommit, {core::Landed::Cancelled, {number}})) {
        posting.Abandon();
        return false;
    }
    return true;
}

}  // namespace bank
