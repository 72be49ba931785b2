/*
 * Posts one amount outside VAT as a single line of one of three registers, either as a new
 * registration or in place of a revised one. The entry is checked field by field before a
 * core::Posting is begun; inside it the replaced registration is taken out, the account is
 * resolved, the register is opened and the line is added under a fresh counter value. RegisterOf
 * and PutLine both choose by entry.book, the first for procedures and report positions, the second
 * for the record layout. Status and write buffers are the program-wide ones of core::State().
 */
#include "registrations/nonvat.h"

#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/status.h"
#include "platform/beep.h"
#include "registrations/posting.h"
#include "registrations/revision.h"
#include "registrations/rows.h"

namespace registrations {

namespace {

constexpr int kAccountReadPosition = 236;
constexpr int kCommitPosition = 9972;

NonVatResult Refuse(NonVatField field) {
    NonVatResult r;
    r.outcome = PostingOutcome::Refused;
    r.focus = field;
    return r;
}

NonVatResult RefuseWith(const std::string &text, NonVatField field) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, kErrorTitle);
    return Refuse(field);
}

// A register: its archive procedures, handle and write buffer, its number in the reports and the
// positions of the counter's read and write and of the line's write, and how a line is filled.
struct Register {
    // Opening and closing go through plain function pointers, so that PostNonVatAmount runs the
    // same steps for all three registers.
    void (*open)();
    void (*close)();
    std::int32_t core::ProgramState::*handle;
    const char *archive;
    int counterRead, counterWrite, lineWrite;
};

constexpr Register kPurchases{core::OpenPurchaseVatArchive,
                              core::ClosePurchaseVatArchive,
                              &core::ProgramState::hPurchaseVat,
                              "ia",
                              244,
                              245,
                              268};
constexpr Register kSales{
    core::OpenSalesVatArchive, core::CloseSalesVatArchive, &core::ProgramState::hSalesVat, "iv", 244, 245, 246};
constexpr Register kReceipts{core::OpenCorrispettiviVatArchive,
                             core::CloseCorrispettiviVatArchive,
                             &core::ProgramState::hCorrispettiviVat,
                             "ic",
                             295,
                             296,
                             297};

// Writes the line of the register's kind under `key` (add only); the archive's status.
int PutLine(const NonVatAmount &entry, const std::string &accountCode, const std::string &registrationNumber,
            const std::string &key) {
    auto &s = core::State();
    // Takes the two characters after "dd/": "07/03/2024" gives "03". This relies on the date check
    // made before the posting begins.
    const std::string month = entry.registrationDate.substr(3, 2);
    const std::string dateKey = core::DateToKey(entry.registrationDate);
    switch (entry.book) {
    case NonVatRegister::Purchases: {
        core::PurchaseVatLine &line = s.PurchaseVatRecW;
        // The buffer is shared by the whole program, so it is emptied first; otherwise fields left
        // from an earlier line, such as a VAT code, would be stored with this one.
        line = core::PurchaseVatLine{};
        line.Month = month;
        line.RegistrationDate = entry.registrationDate;
        line.OutsideVatAmount = entry.amount;
        line.CostAccount = accountCode;
        line.Reason = entry.reason;
        // After the protocol numbers of its day in the date-and-protocol index.
        line.DateProtocolKey = dateKey + "99999";
        line.RegistrationNumber = registrationNumber;
        return core::ArchivePut(s.hPurchaseVat, key, line, isam::kPutAddOnly);
    }
    case NonVatRegister::Sales: {
        core::SalesVatLine &line = s.SalesVatRecW;
        line = core::SalesVatLine{};
        line.Month = month;
        line.RegistrationDate = entry.registrationDate;
        line.OutsideVatAmount = entry.amount;
        line.RevenueAccount = accountCode;
        line.Reason = entry.reason;
        line.DateDocumentKey = dateKey;  // followed by the document number, which is empty
        line.RegistrationNumber = registrationNumber;
        return core::ArchivePut(s.hSalesVat, key, line, isam::kPutAddOnly);
    }
    case NonVatRegister::Receipts: {
        core::ReceiptsVatLine &line = s.ReceiptsVatRecW;
        line = core::ReceiptsVatLine{};
        line.Month = month;
        // This register's line gets its date only as a key, while the other two also store it as
        // text.
        line.RegistrationDateKey = dateKey;
        line.Description = entry.reason;
        line.OutsideVatAmount = entry.amount;
        line.RevenueAccount = accountCode;
        line.RegistrationNumber = registrationNumber;
        return core::ArchivePut(s.hCorrispettiviVat, key, line, isam::kPutAddOnly);
    }
    }
    return isam::kBadArgument;
}

const Register &RegisterOf(NonVatRegister book) {
    switch (book) {
    case NonVatRegister::Purchases: return kPurchases;
    case NonVatRegister::Sales: return kSales;
    case NonVatRegister::Receipts: return kReceipts;
    }
    return kPurchases;
}

}  // namespace

NonVatResult PostNonVatAmount(const NonVatAmount &entry, const Revised *replaces) {
    auto &s = core::State();
    if (!RegistrationDateInYear(entry.registrationDate)) return Refuse(NonVatField::RegistrationDate);
    // A Yes lets the entry go on with accountCode left empty, and the line stores it so.
    if (entry.account.empty()) {
        platform::Beep();
        if (core::ShowMessage(kNoAccountQuestion, core::kStyleYesNoDefaultNo, kNoAccountTitle) != core::kResultYes)
            return Refuse(NonVatField::Account);
    }
    if (entry.reason.empty()) return RefuseWith(kNoReasonText, NonVatField::Reason);
    if (entry.amountText.empty() || IsZeroAmount(entry.amount)) return RefuseWith(kNoAmountText, NonVatField::Amount);
    // The line and the counter value land together; the account is read within the posting, so that it
    // cannot be deleted at another workstation before the line lands.
    core::Posting posting(core::kRegistrationRefusedText);
    // The old registration is taken out within the same posting that adds the new line, so a later
    // failure returns without Commit and neither change lands alone. TakeOutRevised gives nothing
    // on success; otherwise its outcome is passed on with no focus.
    if (replaces)
        if (const auto notTaken = TakeOutRevised(*replaces)) {
            NonVatResult ended;
            ended.outcome = *notTaken;
            return ended;
        }
    std::string accountCode;
    if (!entry.account.empty()) {
        // ChartCodeForPosting has already beeped or shown its message, so only the focus is set
        // here.
        const auto code = ChartCodeForPosting(entry.account, kAccountKind, kAccountReadPosition);
        if (!code) return Refuse(NonVatField::Account);
        accountCode = *code;
    }

    const Register &book = RegisterOf(entry.book);
    NonVatResult failed;
    failed.outcome = PostingOutcome::Failed;
    if (!Opened(book.open)) return failed;
    NonVatResult result;
    // Only a duplicate key leads to another pass. If 301 is already taken in the register, the
    // next pass advances the counter again and rebuilds both number and key from the new value.
    for (;;) {
        const auto value = core::AdvanceCounter(kRegistrationCounter, book.counterRead, book.counterWrite);
        if (!value) {
            book.close();
            return failed;
        }
        result.registrationNumber = core::EightDigitKey(*value);
        result.key = core::NumberTextKey(*value);
        if (PutLine(entry, accountCode, result.registrationNumber, result.key) != isam::kDuplicateKey) break;
    }
    // The loop also ends on a failed add, so the status decides here. It is read and reported
    // before the close, which is an archive call of its own.
    if (s.ArchiveStatus != 0) {
        core::CheckArchiveStatus(core::kOpWrite, book.archive, book.lineWrite);
        book.close();
        return failed;
    }
    book.close();
    // The outcome turns to Posted only after Commit succeeds; each failure returns `failed`, which
    // carries no number or key of a line that did not land.
    if (!posting.Commit(book.archive, kCommitPosition, result.registrationNumber)) return failed;
    result.outcome = PostingOutcome::Posted;
    return result;
}

}  // namespace registrations
