// The rules of the bank accounts and the cash: the accounts of cc with their balances, the movements
// of cx (deposits, withdrawals, transfers, their cancellation) and the content of the movement lists,
// prints and the balances overview. Every write is a core::Posting.
#pragma once

#include "core/money.h"
#include "core/records.h"
#include "core/writeback.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bank {

// The key of the cash account "Cassa contante".
inline constexpr const char *kCashAccount = "99999";

// ---- Accounts -------------------------------------------------------------------------------------

// One entry of an account list: the account's key and its description.
struct AccountEntry {
    std::string key;
    std::string description;
};
using AccountList = std::vector<AccountEntry>;

// Every account of cc in description order; the cash account only `withCash`.
AccountList LoadAccountList(bool withCash);
// The entry whose description is `text`, compared without regard to case; nullptr when none is.
const AccountEntry *FindEntry(const AccountList &list, const std::string &text);

// Whether another account than `ownKey` has the description `text`, both trimmed and compared without
// regard to case. `CheckBankAccountDescription` also tells the user ("Conto corrente già registrato")
// and returns false then.
bool DescriptionTaken(const std::string &text, const std::string &ownKey = "");
bool CheckBankAccountDescription(const std::string &text, const std::string &ownKey = "");

enum class Outcome { Done, Refused, Failed };

// Stores a new account with fields 1 to 10 of `boxes` (the description trimmed) under the next value
// of the counter "conto"; the key it stands under in `key`.
Outcome AddBankAccount(core::BankAccountRecord boxes, std::string *key = nullptr);
// Rewrites the fields 1 to 10 that `boxes` changed of the account `key` as it was `loaded` into the
// window, over the account read again under the year's posting lock (the description checked there too):
// its balance, the fields the windows do not show and those its user did not change keep what is stored
// then, another workstation's change included. `readAt`: the mark taken when the window read it
// (core::LandingMark). Refused for a group of fields changed meanwhile, `*takeUp` (when given) gets what
// the window takes up.
Outcome UpdateBankAccount(const std::string &key, const core::BankAccountRecord &loaded,
                          const core::BankAccountRecord &boxes, std::optional<core::ReadMark> readAt = std::nullopt,
                          std::optional<core::TakeUp<core::BankAccountRecord>> *takeUp = nullptr);
enum class DeleteOutcome { Deleted, HasMovements, Failed };
// Deletes an account that has no movement; refuses with its message one that has.
DeleteOutcome DeleteBankAccount(const std::string &key);
// The stored account, or nothing.
std::optional<core::BankAccountRecord> ReadBankAccount(const std::string &key);
// Field 12 plus field 11, "###,##0.00".
std::string AccountBalanceText(const core::BankAccountRecord &account);

// ---- Movements ------------------------------------------------------------------------------------

// Where a refused registration puts the focus.
enum class Focus { None, Date };
struct Result {
    Outcome outcome = Outcome::Done;
    Focus focus = Focus::None;
    std::vector<std::string> numbers;   // the movements stored
};

// A deposit or withdrawal: `account` is the key of the chosen entry (nothing when the box shows no
// entry), `date` "dd/mm/yyyy". Checks in order, then stores the movement under the next "mcc" number
// and posts it to the account's balance, all or nothing.
Result RegisterBankMovement(const std::optional<std::string> &account, std::string date,
                            const std::string &description, double dare, double avere);
// A transfer: a dare movement on `dareAccount`, an avere movement on `avereAccount`, both stored
// before either balance is posted; all or nothing.
Result RegisterTransfer(const std::optional<std::string> &dareAccount, const std::optional<std::string> &avereAccount,
                        std::string date, const std::string &description, double amount);
// An account as a refusal names it: "Il conto corrente n. 00077".
core::RecordWords AccountWords(const std::string &account);
// The words of a movement refused because its account was deleted meanwhile at another workstation.
std::string AccountDeletedText(const std::string &account);
// Adds dare and subtracts avere in field 11 of the account (cc open), read again by its key. False
// after a reported failure, or after AccountDeletedText told for an account that no longer stands.
bool PostMovementToBalance(const std::string &account, double dare, double avere);

// The residual due a payment's movement left, as it stands, beside what the payment registered of it:
// the due under the key the movement noted (its ResidualKey), whatever was changed of it since; for a
// movement of earlier releases, which noted no key, the one due linked to it (ResidualOf) of a party
// whose dues it paid that stands at the amount and due date registered (open, or paid since): a linked
// due changed since cannot be told for certain from a due that kept a stale link, and is never taken.
struct MovementResidual {
    bool customers = true;
    std::string key;
    std::string documentNumber;     // as shown: "12" for a customer's "00012"
    std::string documentDate;       // yyyymmdd
    double amount = 0;
    std::string dueDate;            // yyyymmdd
    std::string paymentDate;        // yyyymmdd; "" while open
    std::string paidBy;             // the movement that paid it
    double registeredAmount = 0;    // as the payment registered it (the movement's fields 9 and 11)
    std::string registeredDueDate;

    bool paid() const;
    // Its amount or due date is no longer as registered.
    bool changed() const;
    bool operator==(const MovementResidual &) const = default;
};

// The residual movement `number` left, read outside any posting, to be told before a cancellation;
// nothing when it left none (a movement of other origin, or of a release that kept no residual) or the
// residual is gone. `failed` after a reported archive failure.
std::optional<MovementResidual> ResidualOfMovement(const std::string &number, bool &failed);
// "la scadenza di 40,00 del 10/02/2024 della fattura 12 del 10/01/2024".
std::string ResidualWords(const MovementResidual &residual);
// The residual paid since: the movement cannot be cancelled before the one that paid it.
std::string ResidualPaidText(const MovementResidual &residual);
// The residual changed since: whether to cancel the movement and delete the residual as it stands.
std::string ResidualChangedQuestion(const MovementResidual &residual);

// What a cancellation of a payment that noted no key of its difference tells it left as they stand:
// the dues linked to it that may be its difference but cannot be told for certain ("Il movimento è
// stato annullato, ma la scadenza di 122,00 del … della fattura 20 del …, collegata a questo pagamento,
// è rimasta com'era: non corrisponde alla differenza registrata per 50,00 con scadenza …. Se non è più
// dovuta, cancellarla con Variazione scadenzario"; several named in one sentence).
std::string ResidualsLeftText(const std::vector<MovementResidual> &left, double registeredAmount,
                              const std::string &registeredDueDate);

// Deletes the movement `number`, takes its amounts back out of its account's balance and, for a
// movement of a payment, reopens the dues it paid and deletes the residual due it left; all or nothing.
// The residual is read again in the posting: one paid, or changed and not as in `seen` (what the user
// accepted to delete), is told ("Il movimento non …") and nothing is cancelled. A payment that noted no
// key of its difference, with none standing as registered, deletes no due: the dues linked to it that
// may be its difference are left as they stand and named once it landed (ResidualsLeftText). False
// when nothing was cancelled.
bool CancelMovement(const std::string &number, const std::optional<MovementResidual> &seen = std::nullopt);

// ---- Lists and prints -----------------------------------------------------------------------------

// One movement as the lists show it, with the running balance after it.
struct MovementRow {
    std::string number;
    std::string date;          // "dd/mm/yyyy"
    std::string description;
    double dare = 0;
    double avere = 0;
    core::Money balance;
    std::string account;       // the account's description ("" when it is missing), for the journal
};
using RowSink = std::function<void(const MovementRow &)>;

// The movements of one account in date order, the balance counted from its first; only those from
// `fromKey` (yyyymmdd, "" for all) are handed on, and the walk stops after `toKey` ("" for none).
void AccountMovements(const std::string &accountKey, const std::string &fromKey, const std::string &toKey,
                      const RowSink &sink);
// The movements of every account in date order, one balance over all of them from the first of the
// year; rows from `fromKey` to `toKey` (both included), each with its account's description.
void AllMovements(const std::string &fromKey, const std::string &toKey, const RowSink &sink);
// Every movement dated `fromKey` or later, in date order (the cancellation's list).
void MovementsFrom(const std::string &fromKey, const RowSink &sink);

// Grid cells: an amount "###,##0.00", empty when zero; a balance always shown.
std::string GridAmount(double value);
std::string GridBalance(core::Money balance);

// The movement print of one account (96 characters) and of the cash journal (94, or 123 with the
// account column). Each figure column stands after a blank, so that two full figures never touch.
inline constexpr int kAccountPrintWidth = 96;
inline constexpr int kJournalPrintWidth = 94;
inline constexpr int kJournalPrintWidthWithAccount = 123;
std::string AccountPrintTitle(const std::string &today, const std::string &accountDescription);
std::string AccountPrintColumns();
std::string AccountPrintLine(const MovementRow &row);
std::string JournalPrintTitle();
std::string JournalPrintColumns(bool withAccount);
std::string JournalPrintLine(const MovementRow &row, bool withAccount);
// A line of the cancellation's list: date, description, dare, avere, the movement's number.
std::string CancellationLine(const MovementRow &row);
// Its characters: date, description, the two amounts and the movement number.
inline constexpr int kCancellationLineWidth = 93;

// The lines of the balances overview: the bank accounts, their total, the cash, the total of all.
std::vector<std::string> BalancesOverview();

}  // namespace bank
