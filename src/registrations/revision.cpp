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

// A revision's posting: a record read again before it is taken out, a line or a due deleted, the commit.
constexpr int kReadAgainPosition = 9958;
constexpr int kDueDeletePosition = 601;
constexpr int kLineDeletePosition = 9973;
constexpr int kCommitPosition = 9974;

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
// window's (it opens empty).
template <class Line>
bool OfForm(const std::vector<std::pair<std::string, Line>> &lines, const std::string &formName) {
    return lines.empty() || DocumentRevisionForm(lines) == formName;
}

// Whether the document, registered again, gets dues (`dues`) that the payment terms of its party could
// no longer give: TermsMissing with the words in `refusal`, Failed when cpag could not be read
// (reported); nothing when the document may be revised.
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

// The end of a load read under `turn` (a posting that writes nothing): Failed when a wait within it was
// left (its end tells that nothing was changed); otherwise the registration of `revised`, with the
// document of its dues (`documents`), is marked as under revision: InRevision, with its words in
// `refusal`, where another window or workstation holds it so.
SalesLoadOutcome Marked(core::Posting &turn, Revised &revised, const std::string &registrationNumber,
                        const std::vector<std::string> &documents, std::string &refusal) {
    revised.registrationNumber = registrationNumber;
    bool ofDocument = false;
    const core::MarkedAt at = core::PostingRefused() ? core::MarkedAt::Nowhere
                                                     : revised.mark.Take(registrationNumber, documents, &ofDocument);
    // A wait left within the load (its end tells that nothing was changed), the counters' open's too.
    if (core::PostingRefused()) {
        revised = Revised{};
        return SalesLoadOutcome::Failed;
    }
    turn.Abandon();
    if (at == core::MarkedAt::Nowhere) return SalesLoadOutcome::Loaded;
    revised = Revised{};
    // Another registration of the same document (its party, number and date) may hold its dues' mark.
    refusal = (ofDocument ? "Le scadenze del documento della registrazione n. " + registrationNumber +
                                " sono in revisione "
                          : "La registrazione n. " + registrationNumber + " è in revisione ") +
              core::MarkedAtWords(at) +
              ": si potrà variare o annullare quando quella revisione sarà chiusa. Non è stato modificato nulla.";
    return SalesLoadOutcome::InRevision;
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

SalesLoadOutcome LoadSalesDocument(const std::string &registrationNumber, const std::string &formName,
                                   SalesRevisionData &out) {
    auto &s = core::State();
    out = SalesRevisionData{};
    // Read under the year's posting lock, so that no payment of its dues crosses the load and its mark.
    core::Posting turn(core::kRevisionRefusedText);
    core::OpenSalesVatArchive();
    const auto lines = RegistrationLines(s.hSalesVat, 14, registrationNumber, &core::SalesVatLine::RegistrationNumber);
    core::CloseSalesVatArchive();
    if (!OfForm(lines, formName)) return SalesLoadOutcome::OtherKind;
    out.rows = ReadRowCopies(registrationNumber);
    if (lines.empty()) return core::PostingRefused() ? SalesLoadOutcome::Failed : SalesLoadOutcome::Loaded;

    const core::SalesVatLine &first = lines.front().second;
    out.found = true;
    out.registrationDate = first.RegistrationDate;
    out.number = PlainNumber(first.DocumentNumber);
    out.documentDate = first.DocumentDate;
    out.priorYear = first.PriorYearFlag == 1.0;
    if (!first.CustomerCode.empty() &&
        core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, first.CustomerCode, s.AccountRec) == 0) {
        out.customer = s.AccountRec.Description;
        if (const auto refused = TermsRefusal(s.AccountRec, formName != "mccv2" || CreditNoteDues(), out.refusal))
            return *refused;
    }

    // The dues of this very document: its customer, its number and its date (a due of another year's
    // document with the same number is another's). A paid one keeps the document from its revision.
    std::vector<std::string> documents;
    if (!first.CustomerCode.empty()) {
        bool paid = false;
        core::OpenCustomerScheduleArchive();
        if (s.ArchiveStatus != 0) return SalesLoadOutcome::Failed;   // reported by the open
        out.revised.customerDues = DocumentDues<core::CustomerDueDate>(s.hCustomerSchedule, first.CustomerCode,
                                                                      first.DocumentNumber, first.DocumentDate, paid);
        core::CloseCustomerScheduleArchive();
        if (paid) return SalesLoadOutcome::Paid;
        documents.push_back(core::DueDocumentIdentity(true, first.CustomerCode, first.DocumentNumber,
                                                      core::DateToKey(first.DocumentDate)));
    }
    out.revised.salesLines = lines;
    return Marked(turn, out.revised, registrationNumber, documents, out.refusal);
}

SalesLoadOutcome LoadPurchaseDocument(const std::string &registrationNumber, const std::string &formName,
                                      PurchaseRevisionData &out, int maxRows) {
    auto &s = core::State();
    out = PurchaseRevisionData{};
    core::Posting turn(core::kRevisionRefusedText);
    core::OpenPurchaseVatArchive();
    const auto lines =
        RegistrationLines(s.hPurchaseVat, 15, registrationNumber, &core::PurchaseVatLine::RegistrationNumber);
    core::ClosePurchaseVatArchive();
    if (!OfForm(lines, formName)) return SalesLoadOutcome::OtherKind;
    out.rows = ReadRowCopies(registrationNumber, maxRows);
    if (lines.empty()) return core::PostingRefused() ? SalesLoadOutcome::Failed : SalesLoadOutcome::Loaded;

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
        if (const auto refused = TermsRefusal(s.AccountRec, formName != "MCCA2" || CreditNoteDues(), out.refusal))
            return *refused;
    }

    std::vector<std::string> documents;
    if (!first.SupplierCode.empty()) {
        bool paid = false;
        core::OpenSupplierScheduleArchive();
        if (s.ArchiveStatus != 0) return SalesLoadOutcome::Failed;   // reported by the open
        out.revised.supplierDues = DocumentDues<core::SupplierDueDate>(
            s.hSupplierSchedule, first.SupplierCode, first.SupplierInvoiceNumber, first.DocumentDate, paid);
        core::CloseSupplierScheduleArchive();
        if (paid) return SalesLoadOutcome::Paid;
        documents.push_back(core::DueDocumentIdentity(false, first.SupplierCode, first.SupplierInvoiceNumber,
                                                      core::DateToKey(first.DocumentDate)));
    }
    out.revised.purchaseLines = lines;
    return Marked(turn, out.revised, registrationNumber, documents, out.refusal);
}

SalesLoadOutcome LoadReceipts(const std::string &registrationNumber, ReceiptsRevisionData &out) {
    auto &s = core::State();
    out = ReceiptsRevisionData{};
    core::Posting turn(core::kRevisionRefusedText);
    core::OpenCorrispettiviVatArchive();
    const auto lines =
        RegistrationLines(s.hCorrispettiviVat, 10, registrationNumber, &core::ReceiptsVatLine::RegistrationNumber);
    core::CloseCorrispettiviVatArchive();
    for (const auto &[key, line] : lines)
        if (line.OutsideVatAmount != 0) return SalesLoadOutcome::OtherKind;
    out.rows = ReadRowCopies(registrationNumber);
    if (lines.empty()) return core::PostingRefused() ? SalesLoadOutcome::Failed : SalesLoadOutcome::Loaded;
    const core::ReceiptsVatLine &first = lines.front().second;
    out.found = true;
    out.registrationDate = core::KeyToDate(first.RegistrationDateKey);
    out.description = first.Description;
    out.revised.receiptsLines = lines;
    return Marked(turn, out.revised, registrationNumber, {}, out.refusal);
}

NonVatRegister RegisterOfAccountKey(const std::string &accountKey) {
    if (accountKey == "2") return NonVatRegister::Sales;
    if (accountKey == "3") return NonVatRegister::Receipts;
    return NonVatRegister::Purchases;
}

namespace {

// The first line of a registration in an open register that carries an amount outside VAT, read and
// described through `fill` into `taken`; OtherKind when the registration has lines but none outside VAT.
template <class Line, class Fill>
SalesLoadOutcome ReadFirstLine(std::int32_t handle, int index, const std::string &registrationNumber,
                               std::string Line::*numberField, NonVatRevisionData &out,
                               std::vector<std::pair<std::string, Line>> &taken, Fill fill) {
    auto &s = core::State();
    const auto lines = RegistrationLines(handle, index, registrationNumber, numberField);
    if (lines.empty()) return SalesLoadOutcome::Loaded;
    const auto outside =
        std::find_if(lines.begin(), lines.end(), [](const auto &line) { return line.second.OutsideVatAmount != 0; });
    if (outside == lines.end()) return SalesLoadOutcome::OtherKind;
    out.found = true;
    const std::string account = fill(outside->second);
    if (!account.empty() && core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, account, s.AccountRec) == 0)
        out.account = s.AccountRec.Description;
    taken = {*outside};
    return SalesLoadOutcome::Loaded;
}

}  // namespace

SalesLoadOutcome LoadNonVatAmount(const std::string &registrationNumber, NonVatRegister book,
                                  NonVatRevisionData &out) {
    auto &s = core::State();
    out = NonVatRevisionData{};
    core::Posting turn(core::kRevisionRefusedText);
    SalesLoadOutcome read = SalesLoadOutcome::Loaded;
    switch (book) {
    case NonVatRegister::Purchases:
        core::OpenPurchaseVatArchive();
        read = ReadFirstLine(s.hPurchaseVat, 15, registrationNumber, &core::PurchaseVatLine::RegistrationNumber, out,
                             out.revised.purchaseLines, [&out](const core::PurchaseVatLine &line) {
                                 out.registrationDate = line.RegistrationDate;
                                 out.reason = line.Reason;
                                 out.amount = line.OutsideVatAmount;
                                 return line.CostAccount;
                             });
        core::ClosePurchaseVatArchive();
        break;
    case NonVatRegister::Sales:
        core::OpenSalesVatArchive();
        read = ReadFirstLine(s.hSalesVat, 14, registrationNumber, &core::SalesVatLine::RegistrationNumber, out,
                             out.revised.salesLines, [&out](const core::SalesVatLine &line) {
                                 out.registrationDate = line.RegistrationDate;
                                 out.reason = line.Reason;
                                 out.amount = line.OutsideVatAmount;
                                 return line.RevenueAccount;
                             });
        core::CloseSalesVatArchive();
        break;
    case NonVatRegister::Receipts:
        core::OpenCorrispettiviVatArchive();
        read = ReadFirstLine(s.hCorrispettiviVat, 10, registrationNumber, &core::ReceiptsVatLine::RegistrationNumber,
                             out, out.revised.receiptsLines, [&out](const core::ReceiptsVatLine &line) {
                                 out.registrationDate = core::KeyToDate(line.RegistrationDateKey);
                                 out.reason = line.Description;
                                 out.amount = line.OutsideVatAmount;
                                 return line.RevenueAccount;
                             });
        core::CloseCorrispettiviVatArchive();
        break;
    }
    if (read != SalesLoadOutcome::Loaded) {
        out.revised = Revised{};
        return read;
    }
    if (out.revised.empty()) return core::PostingRefused() ? SalesLoadOutcome::Failed : SalesLoadOutcome::Loaded;
    return Marked(turn, out.revised, registrationNumber, {}, out.refusal);
}

namespace {

// How the records of a revision stood when its posting read them again.
enum class Standing { AsLoaded, Changed, Failed };

// Within the posting: deletes the records of `loaded` from the archive `archive` (opened and closed through
// `open` and `close`, open on `handle`), each read again first: one gone or changed since the window loaded
// it gives Changed and deletes nothing more; a failure is reported (a read at kReadAgainPosition, a
// deletion at `deletePosition`).
template <class R>
Standing TakeOutRecords(void (*open)(), void (*close)(), const std::int32_t &handle,
                        const std::vector<std::pair<std::string, R>> &loaded, std::string_view archive,
                        int deletePosition) {
    if (loaded.empty()) return Standing::AsLoaded;
    auto &s = core::State();
    open();
    if (s.ArchiveStatus != 0) return Standing::Failed;   // reported by the open
    Standing standing = Standing::AsLoaded;
    for (const auto &[key, record] : loaded) {
        R now;
        const int status = core::ArchiveGet(handle, 0, isam::kReadKey, key, now);
        if (status == isam::kNotFound || (status == 0 && core::ToRecord(now) != core::ToRecord(record))) {
            standing = Standing::Changed;
            break;
        }
        if (status != 0 || core::ArchiveDelete(handle, key) != 0) {
            core::CheckArchiveStatus(status != 0 ? core::kOpRead : core::kOpDelete, archive,
                                     status != 0 ? kReadAgainPosition : deletePosition);
            standing = Standing::Failed;
            break;
        }
    }
    close();
    return standing;
}

// The register archive of a revision's lines.
const char *ArchiveOfRevised(const Revised &revised) {
    return !revised.salesLines.empty() ? "iv" : !revised.purchaseLines.empty() ? "ia" : "ic";
}

}  // namespace

std::optional<PostingOutcome> TakeOutRevised(const Revised &revised) {
    auto &s = core::State();
    Standing standing = Standing::AsLoaded;
    const auto next = [&standing](auto step) {
        if (standing == Standing::AsLoaded) standing = step();
    };
    next([&] {
        return TakeOutRecords(core::OpenSalesVatArchive, core::CloseSalesVatArchive, s.hSalesVat, revised.salesLines,
                              "iv", kLineDeletePosition);
    });
    next([&] {
        return TakeOutRecords(core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive, s.hPurchaseVat,
                              revised.purchaseLines, "ia", kLineDeletePosition);
    });
    next([&] {
        return TakeOutRecords(core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive,
                              s.hCorrispettiviVat, revised.receiptsLines, "ic", kLineDeletePosition);
    });
    next([&] {
        return TakeOutRecords(core::OpenCustomerScheduleArchive, core::CloseCustomerScheduleArchive,
                              s.hCustomerSchedule, revised.customerDues, "sd", kDueDeletePosition);
    });
    next([&] {
        return TakeOutRecords(core::OpenSupplierScheduleArchive, core::CloseSupplierScheduleArchive,
                              s.hSupplierSchedule, revised.supplierDues, "sf", kDueDeletePosition);
    });
    // A wait left within the posting is told by its end.
    if (standing == Standing::Changed && !core::PostingRefused())
        core::ShowMessage("La registrazione n. " + revised.registrationNumber +
                              " è stata modificata nel frattempo: non è stato modificato nulla. Chiudere la finestra "
                              "e aprire di nuovo la revisione per vederla com'è ora.",
                          core::kStyleExclamation, kPaidDuesTitle);
    if (standing == Standing::Failed) return PostingOutcome::Failed;
    if (standing == Standing::Changed || core::PostingRefused()) return PostingOutcome::Refused;
    return std::nullopt;
}

bool CancelRevised(const Revised &revised) {
    if (revised.empty()) return true;
    core::Posting posting(core::kCancellationRefusedText);
    if (TakeOutRevised(revised)) {
        posting.Abandon();
        return false;
    }
    return posting.Commit(ArchiveOfRevised(revised), kCommitPosition,
                          {core::Landed::Deleted, {revised.registrationNumber}});
}

std::string LeftStandingText(const std::string &registrationNumber) {
    return "La registrazione n. " + registrationNumber + " è rimasta negli archivi com'era";
}

}  // namespace registrations
