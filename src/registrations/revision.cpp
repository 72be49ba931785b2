#include "registrations/revision.h"

#include "core/dates.h"
#include "core/message.h"
#include "core/money.h"
#include "core/posting.h"
#include "core/schedule.h"
#include "core/status.h"
#include "platform/seams.h"
#include "registrations/vocabulary.h"

#include <algorithm>
#include <cstdlib>

namespace registrations {

namespace {

constexpr int kDueDeletePosition = 601;
constexpr int kLineDeletePosition = 9973;
constexpr int kCommitPosition = 9974;
// The put-back: a line or due written back, its commit.
constexpr int kPutBackWritePosition = 9958;
constexpr int kPutBackCommitPosition = 9959;

// Deletes the lines of a registration from the register open on `handle`; a failure other than a
// line already gone is reported with (6, archive, kLineDeletePosition) and gives false.
bool DeleteLines(std::int32_t handle, const std::vector<std::string> &keys, std::string_view archive) {
    for (const auto &key : keys) {
        const int status = core::ArchiveDelete(handle, key);
        if (status != 0 && status != isam::kNotFound) {
            core::CheckArchiveStatus(core::kOpDelete, archive, kLineDeletePosition);
            return false;
        }
    }
    return true;
}

template <class Line>
std::vector<std::string> KeysOf(const std::vector<std::pair<std::string, Line>> &lines) {
    std::vector<std::string> keys;
    for (const auto &line : lines) keys.push_back(line.first);
    return keys;
}

// The dues of one document in a schedule archive open on `handle` (index 3, the party), each with its
// key: those of its party with its number and its date ("dd/mm/yyyy"). `paid` tells whether one of them
// is paid.
template <class Due>
std::vector<std::pair<std::string, Due>> DocumentDues(std::int32_t handle, const std::string &party,
                                                      const std::string &number, const std::string &documentDate,
                                                      bool &paid) {
    auto &s = core::State();
    std::vector<std::pair<std::string, Due>> dues;
    const std::string dateKey = core::DateToKey(documentDate);
    Due due;
    int mode = isam::kReadKey;
    while (core::ArchiveGet(handle, 3, mode, party, due) == 0 && due.PartyCode == party) {
        mode = isam::kReadNext;
        if (due.DocumentNumber != number || due.DocumentDate != dateKey) continue;
        dues.emplace_back(s.PrimaryKeyOut, due);
        paid = paid || !due.PaymentDate.empty();
    }
    return dues;
}

// Deletes the dues of a document; a failure is reported with (6, archive, kDueDeletePosition) and
// gives false.
bool DeleteDues(std::int32_t handle, const std::vector<std::string> &keys, std::string_view archive) {
    auto &s = core::State();
    for (const auto &key : keys) {
        core::ArchiveDelete(handle, key);
        if (s.ArchiveStatus != 0) {
            core::CheckArchiveStatus(core::kOpDelete, archive, kDueDeletePosition);
            return false;
        }
    }
    return true;
}

// The decision of DocumentRevisionForm for either side.
template <class Line>
std::string RevisionFormOf(const std::vector<std::pair<std::string, Line>> &lines, const char *invoice,
                           const char *creditNote, const char *withoutAccount) {
    if (lines.empty()) return {};
    core::Money taxable;
    for (const auto &[key, line] : lines) taxable += core::Money::FromDouble(line.TaxableAmount);
    const bool noAccount = lines.front().second.NoAccountFlag == 1.0;
    if (taxable > core::Money()) return noAccount ? withoutAccount : invoice;
    if (taxable < core::Money() && !noAccount) return creditNote;
    return {};
}

// Whether the lines read belong to the window `formName`: no line at all is nobody's and so the
// window's (it opens empty, deleting nothing).
template <class Line>
bool OfForm(const std::vector<std::pair<std::string, Line>> &lines, const std::string &formName) {
    return lines.empty() || DocumentRevisionForm(lines) == formName;
}

// Whether the document, registered again, gets dues (`dues`) that the payment terms of its party could
// no longer give: TermsMissing with the words in `refusal`, Failed when cpag could not be read
// (reported); nothing when the document may be taken out.
std::optional<SalesLoadOutcome> TermsRefusal(const core::AccountRecord &party, bool dues, std::string &refusal) {
    if (!dues) return std::nullopt;
    switch (core::PartyTermsStanding(party)) {
    case core::TermsLookup::Found: return std::nullopt;
    case core::TermsLookup::Failed: return SalesLoadOutcome::Failed;
    case core::TermsLookup::Missing: break;
    }
    refusal = core::MissingTermsText(party, core::MissingTermsRoad::Revision);
    return SalesLoadOutcome::TermsMissing;
}

// The end of a take-out whose deletions went wrong (`failed`) or not: Loaded once it landed, `taken`
// then holding the registration's number and the carried dues of later years that went with it;
// otherwise taken back, `taken` emptied, and Failed.
SalesLoadOutcome TakeOutLanded(core::Posting &posting, bool failed, std::string_view archive,
                               const std::string &registrationNumber, TakenOut &taken) {
    if (failed ||
        !posting.Commit(archive, kCommitPosition, {core::Landed::TakenOutForRevision, {registrationNumber}})) {
        posting.Abandon();
        taken = TakenOut{};
        return SalesLoadOutcome::Failed;
    }
    taken.registrationNumber = registrationNumber;
    taken.carried = posting.CarriedDeleted();
    return SalesLoadOutcome::Loaded;
}

// Whether a credit note gets a due: when the parameters ask for it.
bool CreditNoteDues() { return core::State().ParamRec.CreditNoteDueNegative == 1; }

// Set as the windows are registered (RegisterRegistrationForms).
platform::Seam<RevisionWindowOpener> &Opener() {
    static platform::Seam<RevisionWindowOpener> opener("registrations::SetRevisionWindowOpener",
                                                       platform::ProgramWide::Kind::Kept);
    return opener;
}

// A stored document number as the number field shows it: without its leading zeros.
std::string PlainNumber(const std::string &stored) {
    if (stored.empty()) return stored;
    return std::to_string(std::strtoll(stored.c_str(), nullptr, 10));
}

}  // namespace

void OpenRevision(const QString &formName, const std::string &registrationNumber, const std::string &accountKey) {
    auto &s = core::State();
    s.LookupText1 = registrationNumber;
    if (!accountKey.empty()) s.AccountKey = accountKey;
    if (Opener()) Opener()(formName);
}

void SetRevisionWindowOpener(RevisionWindowOpener opener) { Opener() = std::move(opener); }

std::string DocumentRevisionForm(const std::vector<std::pair<std::string, core::PurchaseVatLine>> &lines) {
    return RevisionFormOf(lines, "MCFA2", "MCCA2", "MCFAW2");
}

std::string DocumentRevisionForm(const std::vector<std::pair<std::string, core::SalesVatLine>> &lines) {
    return RevisionFormOf(lines, "mcfv2", "mccv2", "mcfv2w");
}

std::vector<RowCopy> ReadRowCopies(const std::string &registrationNumber, int maxRows) {
    auto &s = core::State();
    std::vector<RowCopy> rows;
    core::OpenRegistrationsArchive();
    const auto copies =
        RegistrationLines(s.hRegistrations, 1, registrationNumber, &core::RegistrationRow::RegistrationNumber);
    core::CloseRegistrationsArchive();
    for (const auto &[key, copy] : copies) {
        if (rows.size() == static_cast<std::size_t>(maxRows)) break;
        rows.push_back({copy.AccountDescription, copy.TaxableAmountText, copy.VatCode, copy.VatAmountText});
    }
    return rows;
}

int DeleteWithoutFlush(std::int32_t handle, const std::vector<std::string> &keys) {
    int deleted = 0;
    for (const auto &key : keys)
        if (core::ArchiveDelete(handle, key) == 0) ++deleted;
    return deleted;
}

SalesLoadOutcome TakeOutSalesDocument(const std::string &registrationNumber, const std::string &formName,
                                      SalesRevisionData &out) {
    auto &s = core::State();
    out = SalesRevisionData{};
    // The dues and the lines go together, or the registration stays whole.
    core::Posting posting(core::kRevisionRefusedText);
    core::OpenSalesVatArchive();
    const auto lines = RegistrationLines(s.hSalesVat, 14, registrationNumber, &core::SalesVatLine::RegistrationNumber);
    if (!OfForm(lines, formName)) {
        core::CloseSalesVatArchive();
        return SalesLoadOutcome::OtherKind;
    }
    out.rows = ReadRowCopies(registrationNumber);
    if (lines.empty()) {
        core::CloseSalesVatArchive();
        return SalesLoadOutcome::Loaded;
    }

    const core::SalesVatLine &first = lines.front().second;
    out.found = true;
    out.registrationDate = first.RegistrationDate;
    out.number = PlainNumber(first.DocumentNumber);
    out.documentDate = first.DocumentDate;
    out.priorYear = first.PriorYearFlag == 1.0;
    if (!first.CustomerCode.empty() &&
        core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, first.CustomerCode, s.AccountRec) == 0) {
        out.customer = s.AccountRec.Description;
        if (const auto refused = TermsRefusal(s.AccountRec, formName != "mccv2" || CreditNoteDues(), out.refusal)) {
            core::CloseSalesVatArchive();
            return *refused;
        }
    }

    // The dues of this very document: its customer, its number and its date (a due of another year's
    // document with the same number stays). A paid one keeps the whole document in the books.
    bool failed = false;
    if (!first.CustomerCode.empty()) {
        bool paid = false;
        core::OpenCustomerScheduleArchive();
        // A schedule that cannot be opened (reported by the open) keeps the document whole: its lines
        // taken out without its dues would give it a second set of dues when it is registered again.
        if (s.ArchiveStatus != 0) {
            core::CloseSalesVatArchive();
            return SalesLoadOutcome::Failed;
        }
        out.taken.customerDues = DocumentDues<core::CustomerDueDate>(s.hCustomerSchedule, first.CustomerCode,
                                                                    first.DocumentNumber, first.DocumentDate, paid);
        if (!paid) failed = !DeleteDues(s.hCustomerSchedule, KeysOf(out.taken.customerDues), "sd");
        core::CloseCustomerScheduleArchive();
        if (paid) {
            core::CloseSalesVatArchive();
            return SalesLoadOutcome::Paid;
        }
    }

    failed = failed || !DeleteLines(s.hSalesVat, KeysOf(lines), "iv");
    core::CloseSalesVatArchive();
    out.taken.salesLines = lines;
    out.taken.salesNumber = first.DocumentNumber;
    return TakeOutLanded(posting, failed, "iv", registrationNumber, out.taken);
}

SalesLoadOutcome TakeOutPurchaseDocument(const std::string &registrationNumber, const std::string &formName,
                                         PurchaseRevisionData &out, int maxRows) {
    auto &s = core::State();
    out = PurchaseRevisionData{};
    // The dues and the lines go together, or the registration stays whole.
    core::Posting posting(core::kRevisionRefusedText);
    core::OpenPurchaseVatArchive();
    const auto lines =
        RegistrationLines(s.hPurchaseVat, 15, registrationNumber, &core::PurchaseVatLine::RegistrationNumber);
    if (!OfForm(lines, formName)) {
        core::ClosePurchaseVatArchive();
        return SalesLoadOutcome::OtherKind;
    }
    out.rows = ReadRowCopies(registrationNumber, maxRows);
    if (lines.empty()) {
        core::ClosePurchaseVatArchive();
        return SalesLoadOutcome::Loaded;
    }

    const core::PurchaseVatLine &first = lines.front().second;
    out.found = true;
    out.registrationDate = first.RegistrationDate;
    out.protocol = PlainNumber(first.ProtocolNumber);
    out.number = first.SupplierInvoiceNumber;
    out.documentDate = first.DocumentDate;
    out.priorYear = first.PriorYearFlag == 1.0;
    if (!first.SupplierCode.empty() &&
        core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, first.SupplierCode, s.AccountRec) == 0) {
        out.supplier = s.AccountRec.Description;
        if (const auto refused = TermsRefusal(s.AccountRec, formName != "MCCA2" || CreditNoteDues(), out.refusal)) {
            core::ClosePurchaseVatArchive();
            return *refused;
        }
    }

    bool failed = false;
    if (!first.SupplierCode.empty()) {
        bool paid = false;
        core::OpenSupplierScheduleArchive();
        // As for a sales document: without its schedule the document stays whole.
        if (s.ArchiveStatus != 0) {
            core::ClosePurchaseVatArchive();
            return SalesLoadOutcome::Failed;
        }
        out.taken.supplierDues = DocumentDues<core::SupplierDueDate>(
            s.hSupplierSchedule, first.SupplierCode, first.SupplierInvoiceNumber, first.DocumentDate, paid);
        if (!paid) failed = !DeleteDues(s.hSupplierSchedule, KeysOf(out.taken.supplierDues), "sf");
        core::CloseSupplierScheduleArchive();
        if (paid) {
            core::ClosePurchaseVatArchive();
            return SalesLoadOutcome::Paid;
        }
    }

    failed = failed || !DeleteLines(s.hPurchaseVat, KeysOf(lines), "ia");
    core::ClosePurchaseVatArchive();
    out.taken.purchaseLines = lines;
    out.taken.protocol = first.ProtocolNumber;
    return TakeOutLanded(posting, failed, "ia", registrationNumber, out.taken);
}

SalesLoadOutcome TakeOutReceipts(const std::string &registrationNumber, ReceiptsRevisionData &out) {
    auto &s = core::State();
    out = ReceiptsRevisionData{};
    core::Posting posting(core::kRevisionRefusedText);
    core::OpenCorrispettiviVatArchive();
    const auto lines =
        RegistrationLines(s.hCorrispettiviVat, 10, registrationNumber, &core::ReceiptsVatLine::RegistrationNumber);
    for (const auto &[key, line] : lines) {
        if (line.OutsideVatAmount == 0) continue;
        core::CloseCorrispettiviVatArchive();
        return SalesLoadOutcome::OtherKind;
    }
    bool deleted = true;
    if (!lines.empty()) {
        const core::ReceiptsVatLine &first = lines.front().second;
        out.found = true;
        out.registrationDate = core::KeyToDate(first.RegistrationDateKey);
        out.description = first.Description;
        deleted = DeleteLines(s.hCorrispettiviVat, KeysOf(lines), "ic");
    }
    core::CloseCorrispettiviVatArchive();
    out.taken.receiptsLines = lines;
    const SalesLoadOutcome taken = TakeOutLanded(posting, !deleted, "ic", registrationNumber, out.taken);
    if (taken == SalesLoadOutcome::Loaded) out.rows = ReadRowCopies(registrationNumber);
    return taken;
}

NonVatRegister RegisterOfAccountKey(const std::string &accountKey) {
    if (accountKey == "2") return NonVatRegister::Sales;
    if (accountKey == "3") return NonVatRegister::Receipts;
    return NonVatRegister::Purchases;
}

namespace {

// The first line of a registration in an open register that carries an amount outside VAT: read,
// described through `fill`, deleted and the register flushed. Failed when the line could not be deleted
// (reported); OtherKind, deleting nothing, when the registration has lines but none outside VAT.
template <class Line, class Fill>
SalesLoadOutcome TakeOutFirstLine(std::int32_t handle, std::string_view archive, int index,
                                  const std::string &registrationNumber, std::string Line::*numberField,
                                  NonVatRevisionData &out, std::vector<std::pair<std::string, Line>> &taken,
                                  Fill fill) {
    auto &s = core::State();
    const auto lines = RegistrationLines(handle, index, registrationNumber, numberField);
    if (lines.empty()) return SalesLoadOutcome::Loaded;
    const auto outside =
        std::find_if(lines.begin(), lines.end(), [](const auto &line) { return line.second.OutsideVatAmount != 0; });
    if (outside == lines.end()) return SalesLoadOutcome::OtherKind;
    const auto &[key, line] = *outside;
    out.found = true;
    const std::string account = fill(line);
    if (!account.empty() && core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, account, s.AccountRec) == 0)
        out.account = s.AccountRec.Description;
    core::Posting posting(core::kRevisionRefusedText);
    const bool failed = !DeleteLines(handle, {key}, archive);
    taken = {*outside};
    return TakeOutLanded(posting, failed, archive, registrationNumber, out.taken);
}

}  // namespace

SalesLoadOutcome TakeOutNonVatAmount(const std::string &registrationNumber, NonVatRegister book,
                                     NonVatRevisionData &out) {
    auto &s = core::State();
    out = NonVatRevisionData{};
    SalesLoadOutcome taken = SalesLoadOutcome::Loaded;
    switch (book) {
    case NonVatRegister::Purchases:
        core::OpenPurchaseVatArchive();
        taken =
            TakeOutFirstLine(s.hPurchaseVat, "ia", 15, registrationNumber, &core::PurchaseVatLine::RegistrationNumber,
                             out, out.taken.purchaseLines, [&out](const core::PurchaseVatLine &line) {
                                 out.registrationDate = line.RegistrationDate;
                                 out.reason = line.Reason;
                                 out.amount = line.OutsideVatAmount;
                                 return line.CostAccount;
                             });
        core::ClosePurchaseVatArchive();
        break;
    case NonVatRegister::Sales:
        core::OpenSalesVatArchive();
        taken = TakeOutFirstLine(s.hSalesVat, "iv", 14, registrationNumber, &core::SalesVatLine::RegistrationNumber,
                                 out, out.taken.salesLines, [&out](const core::SalesVatLine &line) {
                                     out.registrationDate = line.RegistrationDate;
                                     out.reason = line.Reason;
                                     out.amount = line.OutsideVatAmount;
                                     return line.RevenueAccount;
                                 });
        core::CloseSalesVatArchive();
        break;
    case NonVatRegister::Receipts:
        core::OpenCorrispettiviVatArchive();
        taken = TakeOutFirstLine(s.hCorrispettiviVat, "ic", 10, registrationNumber,
                                 &core::ReceiptsVatLine::RegistrationNumber, out, out.taken.receiptsLines,
                                 [&out](const core::ReceiptsVatLine &line) {
                                     out.registrationDate = core::KeyToDate(line.RegistrationDateKey);
                                     out.reason = line.Description;
                                     out.amount = line.OutsideVatAmount;
                                     return line.RevenueAccount;
                                 });
        core::CloseCorrispettiviVatArchive();
        break;
    }
    return taken;
}

namespace {

// Why a put-back did not land (its words name it), or Landed.
enum class PutBackStep { Landed, KeyTaken, NumberTaken, Failed };

// Writes records back under their own keys into the archive open on `handle`: KeyTaken when a key is
// held by a record written meanwhile; Failed for any other failure (reported with (4, archive,
// kPutBackWritePosition)).
template <class R>
PutBackStep WriteBack(std::int32_t handle, const std::vector<std::pair<std::string, R>> &records,
                      std::string_view archive) {
    for (const auto &[key, record] : records) {
        const int status = core::ArchivePut(handle, key, record, isam::kPutAddOnly);
        if (status == isam::kDuplicateKey) return PutBackStep::KeyTaken;
        if (status != 0) {
            core::CheckArchiveStatus(core::kOpWrite, archive, kPutBackWritePosition);
            return PutBackStep::Failed;
        }
    }
    return PutBackStep::Landed;
}

// Writes back records of a registration (its lines, or its document's dues) into their archive, opened
// and closed through `open` and `close`, when no record of the archive holds the document's own number
// (`number`, its key on index 2; nothing to check when empty): NumberTaken otherwise.
template <class R>
PutBackStep WriteBackInto(void (*open)(), void (*close)(), std::int32_t &handle,
                          const std::vector<std::pair<std::string, R>> &records, std::string_view archive,
                          const std::string &number = {}) {
    if (records.empty()) return PutBackStep::Landed;
    open();
    if (core::State().ArchiveStatus != 0) return PutBackStep::Failed;   // reported by the open
    R other;
    const PutBackStep step = !number.empty() && core::ArchiveGet(handle, 2, isam::kReadKey, number, other) == 0
                                 ? PutBackStep::NumberTaken
                                 : WriteBack(handle, records, archive);
    close();
    return step;
}

// The words of a put-back that did not land: the document stays in its window.
std::string NotPutBackText(const std::string &registrationNumber, const TakenOut &taken, PutBackStep step) {
    std::string cause, road = "registrarlo con \"Registra\" o annullarlo con \"Elimina\"";
    switch (step) {
    case PutBackStep::KeyTaken:
        cause = ": nel frattempo altri dati sono stati scritti con i numeri delle sue righe o delle sue scadenze";
        break;
    case PutBackStep::NumberTaken:
        cause = (taken.protocol.empty() ? ": il numero " + PlainNumber(taken.salesNumber)
                                        : ": il protocollo " + PlainNumber(taken.protocol)) +
                " è stato dato nel frattempo a un altro documento";
        road = std::string("registrarlo con un altro ") + (taken.protocol.empty() ? "numero" : "protocollo") +
               " o annullarlo con \"Elimina\"";
        break;
    case PutBackStep::Failed:
    case PutBackStep::Landed:
        road = "chiudere di nuovo la finestra per riprovare, " + road;
        break;
    }
    return "La registrazione n. " + registrationNumber + " non è tornata negli archivi" + cause +
           ". Il documento resta in questa finestra: " + road + ".";
}

}  // namespace

std::string PutBackFailedText(const std::string &registrationNumber) {
    return NotPutBackText(registrationNumber, TakenOut{}, PutBackStep::Failed);
}

PutBackOutcome PutBackRegistration(const TakenOut &taken) {
    if (taken.empty()) return PutBackOutcome::Landed;
    auto &s = core::State();
    const core::PostingWork work{core::Landed::PutBack, {taken.registrationNumber}};
    PutBackStep step = PutBackStep::Landed;
    {
        // The lines, the dues and the carried copies go back together, or nothing does.
        core::Posting posting(core::kWaitLeftText);
        posting.BringBackCarried(taken.carried);
        const char *archive = "iv";
        if (!taken.salesLines.empty()) {
            step = WriteBackInto(core::OpenSalesVatArchive, core::CloseSalesVatArchive, s.hSalesVat, taken.salesLines,
                                 "iv", taken.salesNumber);
        } else if (!taken.purchaseLines.empty()) {
            archive = "ia";
            step = WriteBackInto(core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive, s.hPurchaseVat,
                                 taken.purchaseLines, "ia", taken.protocol);
        } else {
            archive = "ic";
            step = WriteBackInto(core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive,
                                 s.hCorrispettiviVat, taken.receiptsLines, "ic");
        }
        if (step == PutBackStep::Landed)
            step = WriteBackInto(core::OpenCustomerScheduleArchive, core::CloseCustomerScheduleArchive,
                                 s.hCustomerSchedule, taken.customerDues, "sd");
        if (step == PutBackStep::Landed)
            step = WriteBackInto(core::OpenSupplierScheduleArchive, core::CloseSupplierScheduleArchive,
                                 s.hSupplierSchedule, taken.supplierDues, "sf");
        if (step == PutBackStep::Landed && !posting.Commit(archive, kPutBackCommitPosition, work))
            step = PutBackStep::Failed;
        if (step != PutBackStep::Landed) posting.Abandon();
        else if (posting.LandedWithDiskError()) return PutBackOutcome::Landed;   // told with what stands
    }
    switch (step) {
    case PutBackStep::Landed:
        core::ShowMessage(core::LandedText({work}), core::kStyleInformation, "");
        return PutBackOutcome::Landed;
    case PutBackStep::Failed: return PutBackOutcome::Failed;
    case PutBackStep::KeyTaken:
    case PutBackStep::NumberTaken: break;
    }
    core::ShowMessage(NotPutBackText(taken.registrationNumber, taken, step), core::kStyleExclamation,
                      kPaidDuesTitle);
    return PutBackOutcome::Refused;
}

}  // namespace registrations
