/*
 * Keeps the bank accounts: lists them, finds them by description or key, and adds, changes and
 * deletes them. The three writers each run in a posting and share a pattern: check, open the
 * archive, write, close, then commit or abandon. New accounts get their code from a counter, and
 * their descriptions are compared with those of the accounts already stored, blanks and letter
 * case aside. The archive handles, ArchiveStatus and the last primary key read all live in
 * core::State(), so each result must be taken before another archive call replaces it.
 */
#include "bank/bank.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/status.h"
#include "core/text.h"
#include "core/writeback.h"
#include "platform/beep.h"

namespace bank {

namespace {

// The highest code that still fits the five-digit key under which accounts are stored.
constexpr std::int32_t kLargestCode = 99999;
// Positions of ours: the commits of the postings of an account, the delete of an account.
constexpr int kAccountCommit = 9975;
constexpr int kAccountDelete = 9976;

// The form in which descriptions are compared for duplicates: " conto uno " and "CONTO UNO" count
// as the same.
std::string Folded(const std::string &text) { return core::UpperCase(core::TrimBlanks(text)); }

void Tell(const std::string &text) {
    platform::Beep();
    core::ShowMessage(text, 48, "");
}

bool OpenAccounts() {
    core::OpenBankAccountsArchive();
    return core::State().ArchiveStatus == 0;
}

// Fields 1 to 10 as the boxes give them, the description trimmed.
void TakeBoxes(core::BankAccountRecord &record, const core::BankAccountRecord &boxes) {
    // Fields not named here, the opening balance and the balance among them, keep what the record
    // already held.
    record.Description = core::TrimBlanks(boxes.Description);
    record.Address = boxes.Address;
    record.City = boxes.City;
    record.AccountNumber = boxes.AccountNumber;
    record.Abi = boxes.Abi;
    record.Cab = boxes.Cab;
    record.Phone = boxes.Phone;
    record.ExtraLine = boxes.ExtraLine;
    record.Fax = boxes.Fax;
    record.Notes = boxes.Notes;
}

// True means the save must stop, and the user has already been told why.
bool DescriptionMissing(const std::string &description) {
    if (!core::TrimBlanks(description).empty()) return false;
    Tell("Non è stata inserita la descrizione ");
    return true;
}

}  // namespace

// Without withCash the entry stored under kCashAccount is left out. A failed open also gives an
// empty list, so an empty result does not prove that there are no accounts.
AccountList LoadAccountList(bool withCash) {
    auto &s = core::State();
    AccountList list;
    if (!OpenAccounts()) return list;
    core::ArchiveBOF(s.hBankAccounts, 1);
    core::BankAccountRecord record;
    while (core::ArchiveGet(s.hBankAccounts, 1, isam::kReadNext, std::string(), record) == 0)
        if (withCash || s.PrimaryKeyOut != kCashAccount) list.push_back({s.PrimaryKeyOut, record.Description});
    core::CloseBankAccountsArchive();
    return list;
}

// Ignores letter case but not surrounding blanks, unlike DescriptionTaken. The pointer refers into
// the caller's list and is good only while that list lives unchanged; with equal descriptions the
// first one wins.
const AccountEntry *FindEntry(const AccountList &list, const std::string &text) {
    const std::string wanted = core::UpperCase(text);
    for (const AccountEntry &entry : list)
        if (core::UpperCase(entry.description) == wanted) return &entry;
    return nullptr;
}

// Compares against every account, cash included, except the one under ownKey, so that an account
// being edited does not clash with itself. A blank description is never taken; DescriptionMissing
// deals with that case.
bool DescriptionTaken(const std::string &text, const std::string &ownKey) {
    const std::string wanted = Folded(text);
    if (wanted.empty()) return false;
    for (const AccountEntry &entry : LoadAccountList(true))
        if (entry.key != ownKey && Folded(entry.description) == wanted) return true;
    return false;
}

// The sense is the reverse of DescriptionTaken: true means the description may be used.
bool CheckBankAccountDescription(const std::string &text, const std::string &ownKey) {
    if (!DescriptionTaken(text, ownKey)) return true;
    Tell("Conto corrente già registrato");
    return false;
}

Outcome AddBankAccount(core::BankAccountRecord boxes, std::string *key) {
    auto &s = core::State();
    if (DescriptionMissing(boxes.Description)) return Outcome::Refused;
    if (!CheckBankAccountDescription(boxes.Description)) return Outcome::Refused;
    core::BankAccountRecord record;
    TakeBoxes(record, boxes);

    core::Posting posting;
    if (!OpenAccounts()) return Outcome::Failed;
    std::string drawn;
    // Draws codes until one can be added. The loop ends when the counter gives no value, when the
    // codes run out, or when a put succeeds or fails for a reason other than a duplicate key;
    // drawn is filled only on success and so tells these cases apart afterwards.
    for (;;) {
        const auto value = core::AdvanceCounter("conto", 1150, 1151);
        if (!value) break;
        // 100000 would need a sixth digit. This is a refusal with its own message, not an archive
        // failure, so the archive and the posting are closed here.
        if (*value > kLargestCode) {
            core::CloseBankAccountsArchive();
            posting.Abandon();
            Tell("Codici dei conti esauriti: il codice non può superare 99999");
            return Outcome::Refused;
        }
        s.BankAccountRecW = record;
        core::ArchivePut(s.hBankAccounts, core::FiveDigitKey(*value), s.BankAccountRecW, isam::kPutAddOnly);
        // Tested before CheckArchiveStatus, so that a code already in use is not reported as a
        // write error.
        if (s.ArchiveStatus == isam::kDuplicateKey) continue;  // the code is taken: the next one
        core::CheckArchiveStatus(core::kOpWrite, "cc", 1152);
        if (s.ArchiveStatus == 0) drawn = core::FiveDigitKey(*value);
        break;
    }
    core::CloseBankAccountsArchive();
    if (drawn.empty() || !posting.Commit("cc", kAccountCommit,
                                         core::SavedWork("Il conto corrente n. " + drawn + " è stato registrato"))) {
        posting.Abandon();
        return Outcome::Failed;
    }
    // Handed out only after the commit, so a caller never receives the key of an account that was
    // not saved.
    if (key) *key = drawn;
    return Outcome::Done;
}

Outcome UpdateBankAccount(const std::string &key, const core::BankAccountRecord &loaded,
                          const core::BankAccountRecord &boxes, std::optional<core::ReadMark> readAt,
                          std::optional<core::TakeUp<core::BankAccountRecord>> *takeUp) {
    auto &s = core::State();
    if (DescriptionMissing(boxes.Description)) return Outcome::Refused;
    // The description is checked, and the account read and written back, under the year's posting lock:
    // what another workstation changes of it meanwhile lands wholly before, and keeps what this save
    // does not change.
    core::Posting posting;
    if (!CheckBankAccountDescription(boxes.Description, key)) {
        posting.Abandon();
        return Outcome::Refused;
    }
    if (!OpenAccounts()) return Outcome::Failed;
    // Starting from the loaded record makes every field without a box equal in both copies, so
    // RewriteChanges sees a difference only where the user changed something.
    core::BankAccountRecord edited = loaded;
    TakeBoxes(edited, boxes);
    const bool ok = core::RewriteChanges(s.hBankAccounts, key, AccountWords(key), loaded, edited, s.BankAccountRecW,
                                         "cc", 1153, 1153, [](core::BankAccountRecord &) { return true; }, readAt,
                                         takeUp);
    core::CloseBankAccountsArchive();
    if (!ok ||
        !posting.Commit("cc", kAccountCommit, core::SavedWork("Il conto corrente n. " + key + " è stato modificato"))) {
        posting.Abandon();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

DeleteOutcome DeleteBankAccount(const std::string &key) {
    auto &s = core::State();
    // Opened before the movements are looked at, so that the check and the deletion belong to the
    // same posting.
    core::Posting posting;
    core::OpenCashMovementsArchive();
    if (s.ArchiveStatus != 0) return DeleteOutcome::Failed;
    core::CashMovementRecord movement;
    // One movement is enough to block the deletion. The account in the record read is compared as
    // well, so that only a movement really bearing this key counts.
    const bool moved = core::ArchiveGet(s.hCashMovements, 1, isam::kReadKey, key, movement) == 0 &&
                       movement.Account == key;
    core::CloseCashMovementsArchive();
    if (moved) {
        posting.Abandon();
        Tell("Il conto corrente non può essere cancellato perchè già movimentato");
        return DeleteOutcome::HasMovements;
    }
    if (!OpenAccounts()) return DeleteOutcome::Failed;
    core::ArchiveDelete(s.hBankAccounts, key);
    core::CheckArchiveStatus(core::kOpDelete, "cc", kAccountDelete);
    const bool ok = s.ArchiveStatus == 0;
    core::CloseBankAccountsArchive();
    if (!ok ||
        !posting.Commit("cc", kAccountCommit, core::SavedWork("Il conto corrente n. " + key + " è stato cancellato"))) {
        posting.Abandon();
        return DeleteOutcome::Failed;
    }
    return DeleteOutcome::Deleted;
}

// Reads by primary key and outside any posting. Nothing is returned both for an unknown key and
// for an archive that did not open.
std::optional<core::BankAccountRecord> ReadBankAccount(const std::string &key) {
    auto &s = core::State();
    if (!OpenAccounts()) return std::nullopt;
    core::BankAccountRecord record;
    const bool found = core::ArchiveGet(s.hBankAccounts, 0, isam::kReadKey, key, record) == 0;
    core::CloseBankAccountsArchive();
    if (!found) return std::nullopt;
    return record;
}

std::string AccountBalanceText(const core::BankAccountRecord &account) {
    // Each amount becomes Money before the sum, so the addition is not done on doubles: 1000 and
    // 234.5 give 1234.5, shown with two decimals.
    return core::FormatNumber(core::Money::FromDouble(account.OpeningBalance) + core::Money::FromDouble(account.Balance),
                              "###,##0.00");
}

}  // namespace bank
