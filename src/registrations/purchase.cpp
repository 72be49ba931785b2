#include "registrations/purchase.h"

#include "registrations/posting.h"
#include "registrations/revision.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/docimage.h"
#include "core/entry_defaults.h"
#include "core/posting.h"
#include "core/schedule.h"
#include "core/session.h"
#include "core/status.h"
#include "core/text.h"
#include "isam/numbers.h"
#include "platform/beep.h"

#include <cstdlib>

namespace registrations {

namespace {

// Positions of the reports.
constexpr int kPartyReadPosition = 235;  // the supplier and the self-invoice's customer
constexpr int kCounterReadPosition = 244;
constexpr int kCounterWritePosition = 245;
constexpr int kAccountReadPosition = 260;
constexpr int kLineCounterReadPosition = 267;
constexpr int kLineWritePosition = 268;
constexpr RowCopyPositions kRowCopyPositions{269, 270, 271};
constexpr int kProtocolWritePosition = 273;
constexpr int kSelfInvoiceWritePosition = 246;
constexpr RowCopyPositions kSelfInvoiceRowCopyPositions{247, 248, 250};
constexpr int kProtocolReadPosition = 274;
constexpr int kCommitPosition = 9980;

// The largest protocol the five-digit box and the register's keys hold.
constexpr std::int32_t kLastProtocol = 99999;

// Whether a protocol or a sales number as typed is one to five digits, and not 0.
bool FiveDigitNumber(const std::string &number) {
    return !number.empty() && number.size() <= 5 && number.find_first_not_of("0123456789") == std::string::npos &&
           std::strtol(number.c_str(), nullptr, 10) != 0;
}

bool HasAccounts(PurchaseDocumentKind kind) { return kind != PurchaseDocumentKind::InvoiceWithoutAccount; }

// The refusal of a protocol found in the register: a credit note's as its early check gives it.
PostingResult ProtocolTaken(PurchaseDocumentKind kind, bool revision) {
    if (kind == PurchaseDocumentKind::CreditNote || revision)
        return RefusedWith(kProtocolRegisteredText, kErrorTitle, SalesField::Protocol);
    return RefusedWith(kProtocolRegisteredText, "");
}

std::optional<PostingResult> Validate(PurchaseInvoice &doc, PurchaseDocumentKind kind, bool revision) {
    // Both dates again: a click on the button may follow a date refused when its box was left.
    if (auto refused = CheckDocumentDates(doc.registrationDate, doc.documentDate)) return refused;
    if (doc.supplier.empty()) return RefusedWith(kNoSupplierText, kErrorTitle, SalesField::Supplier);
    if (!FiveDigitNumber(doc.protocol)) return RefusedWith(kNoProtocolText, kErrorTitle, SalesField::Protocol);
    if ((kind == PurchaseDocumentKind::CreditNote || revision) && ProtocolRegistered(doc.protocol))
        return ProtocolTaken(kind, revision);
    const bool selfInvoiced = kind == PurchaseDocumentKind::SelfInvoiced;
    if (selfInvoiced) {
        if (doc.customer.empty()) return RefusedWith(kNoCustomerText, kErrorTitle, SalesField::SelfInvoiceCustomer);
        if (!FiveDigitNumber(doc.salesNumber))
            return RefusedWith(kNoSalesNumberText, kErrorTitle, SalesField::SalesNumber);
    }
    if (auto refused = CheckTotalInRange(doc.total, doc.rows, PurchaseAmountMaximum(kind))) return refused;
    if (kind == PurchaseDocumentKind::Invoice || selfInvoiced) {
        if (!AnyTaxable(doc.rows)) return RefusedWith(kNoTaxableText, kErrorTitle, SalesField::None, 0, false);
    } else if (doc.totalText.empty() || IsZeroAmount(doc.total)) {
        return RefusedWith(kNoTotalText, kErrorTitle, SalesField::Total);
    }
    if (auto refused = CheckBalance(doc.total, doc.rows)) return refused;
    if (auto refused = CheckDocumentRows(doc.rows, HasAccounts(kind))) return refused;
    if (selfInvoiced && core::TrimBlanks(doc.salesRow.vatCode).empty())
        return RefusedWith(kNoVatCodeText, kErrorTitle, SalesField::VatCode, kSelfInvoicedPurchaseRows);
    return std::nullopt;
}

// What the writing needs of the chart and the VAT table, read before anything is written.
struct Resolved {
    std::string supplierCode;
    core::AccountRecord supplier;  // its payment terms give the dues
    ResolvedRows rows;
    std::string customerCode;  // the self-invoice's
    ResolvedRows salesRow;     //   and its row's rate
};

std::optional<PostingResult> Resolve(const PurchaseInvoice &doc, PurchaseDocumentKind kind, Resolved &out) {
    const auto supplier = ChartCodeForPosting(doc.supplier, kSupplierKind, kPartyReadPosition);
    if (!supplier) return Refused(SalesField::Supplier);
    out.supplierCode = *supplier;
    out.supplier = core::State().AccountRec;
    if (auto refused = ResolveRows(doc.rows, HasAccounts(kind), kAccountReadPosition, out.rows, true)) return refused;
    if (kind != PurchaseDocumentKind::SelfInvoiced) return std::nullopt;
    const auto customer = ChartCodeForPosting(doc.customer, kCustomerKind, kPartyReadPosition);
    if (!customer) return Refused(SalesField::SelfInvoiceCustomer);
    out.customerCode = *customer;
    // The self-invoice is a line of the sales register: it takes the codes a sales row takes.
    const auto code = FindSalesVatCode(doc.salesRow.vatCode);
    if (!code) {
        platform::Beep();
        return Refused(SalesField::VatCode, kSelfInvoicedPurchaseRows);
    }
    out.salesRow.accountCodes = {std::string()};
    out.salesRow.rateTexts = {core::NumberText(code->Rate)};
    return std::nullopt;
}

// The self-invoice (pr open, the counter lock held): its registration number, taken in every case, and
// when its taxable amount is not 0 its line in iv and its row copy in tt. False on an archive failure,
// which is reported.
bool WriteSelfInvoice(const PurchaseInvoice &doc, const Resolved &resolved) {
    const auto number = core::AdvanceCounter(kRegistrationCounter, kCounterReadPosition, kCounterWritePosition);
    if (!number) return false;
    if (IsZeroAmount(doc.salesRow.taxable)) return true;
    SalesLinesHeader header;
    header.registrationDate = doc.registrationDate;
    header.documentNumber = DocumentNumberKey(doc.salesNumber);
    header.documentDate = doc.registrationDate;
    header.customerCode = resolved.customerCode;
    header.registrationNumber = core::EightDigitKey(*number);
    header.withoutAccount = true;
    const DocumentRows rows{doc.salesRow};
    if (!Opened(core::OpenSalesVatArchive)) return false;
    const bool written = WriteSalesVatLines(header, rows, resolved.salesRow, kCounterReadPosition,
                                            kCounterWritePosition, kSelfInvoiceWritePosition);
    core::CloseSalesVatArchive();
    return written && WriteRowCopies(rows, false, header.registrationNumber, kSelfInvoiceRowCopyPositions);
}

// The sum of the rows' taxable amounts.
double TaxableSum(const DocumentRows &rows) {
    core::Money sum;
    for (const DocumentRow &row : rows) sum += core::Money::FromDouble(row.taxable);
    return sum.toDouble();
}

// The amount the supplier's dues are built from, when the document gets any (DueTotal); a self-invoiced
// purchase's are its taxable amounts (the VAT is the buyer's to pay) when its total is not 0.
std::optional<double> PurchaseDueTotal(const PurchaseInvoice &doc, PurchaseDocumentKind kind,
                                       const Resolved &resolved) {
    switch (kind) {
    case PurchaseDocumentKind::Invoice: return DueTotal(resolved.supplier, doc.total, DuesOf::Invoice);
    case PurchaseDocumentKind::InvoiceWithoutAccount:
        return DueTotal(resolved.supplier, doc.total, DuesOf::InvoiceWithoutAccount);
    case PurchaseDocumentKind::CreditNote: return DueTotal(resolved.supplier, doc.total, DuesOf::CreditNote);
    case PurchaseDocumentKind::SelfInvoiced:
        if (!DueTotal(resolved.supplier, doc.total, DuesOf::Invoice)) return std::nullopt;
        return TaxableSum(doc.rows);
    }
    return std::nullopt;
}

// The lines in ia (open), false on an archive failure, which is reported.
bool WriteLines(const PurchaseInvoice &doc, PurchaseDocumentKind kind, const Resolved &resolved,
                const std::string &protocol, const std::string &registrationNumber) {
    auto &s = core::State();
    const bool credit = kind == PurchaseDocumentKind::CreditNote;
    for (std::size_t r = 0; r < doc.rows.size(); ++r) {
        const DocumentRow &row = doc.rows[r];
        if (IsZeroAmount(row.taxable)) continue;
        const auto value = core::AdvanceCounter(kRegistrationCounter, kLineCounterReadPosition, kLineWritePosition);
        if (!value) return false;
        core::PurchaseVatLine &line = s.PurchaseVatRecW;
        line = core::PurchaseVatLine{};
        line.Month = doc.registrationDate.substr(3, 2);
        line.ProtocolNumber = protocol;
        line.SupplierInvoiceNumber = doc.number;
        line.DocumentDate = doc.documentDate;
        line.SupplierCode = resolved.supplierCode;
        line.TaxableAmount = credit ? row.taxable * -1 : row.taxable;
        line.VatCode = row.vatCode;
        line.VatRateText = resolved.rows.rateTexts[r];
        line.VatAmount = credit ? row.vat * -1 : row.vat;
        line.RegistrationDate = doc.registrationDate;
        line.CostAccount = resolved.rows.accountCodes[r];
        line.DateProtocolKey = core::DateToKey(doc.registrationDate) + protocol;
        line.RegistrationNumber = registrationNumber;
        line.NoAccountFlag = HasAccounts(kind) ? 0.0 : 1.0;
        line.PriorYearFlag = credit && doc.priorYear ? 1.0 : 0.0;
        if (!PutUnderCounter(s.hPurchaseVat, core::NumberTextKey(*value), line, core::NextPurchaseVatNumber, "ia",
                             kLineWritePosition))
            return false;
    }
    return true;
}

// Whether the open ia holds a line of this protocol ("00000").
bool ProtocolInRegister(const std::string &protocolKey) {
    auto &s = core::State();
    return core::ArchiveGet(s.hPurchaseVat, 2, isam::kReadKey, protocolKey, s.PurchaseVatRec) == 0;
}

}  // namespace

double PurchaseAmountMaximum(PurchaseDocumentKind kind) {
    return kind == PurchaseDocumentKind::InvoiceWithoutAccount ? 999999.99 : 9999999.99;
}

std::string ProposeProtocol() {
    auto &s = core::State();
    s.ProtocolSeriesKey = kProtocolCounter;
    s.LastProtocol = 0;
    const int status = core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, s.ProtocolSeriesKey, s.ProgressiviRec);
    if (status == 0) s.LastProtocol = s.ProgressiviRec.Value;
    else if (status != isam::kNotFound) core::CheckArchiveStatus(core::kOpRead, "pr", kProtocolReadPosition);
    if (s.LastProtocol >= kLastProtocol) {
        s.ProposedProtocol = 0;
        return std::string();
    }
    s.ProposedProtocol = s.LastProtocol < 0 ? 1 : s.LastProtocol + 1;
    return std::to_string(s.ProposedProtocol);
}

bool ProtocolRegistered(const std::string &protocol, const std::string &own) {
    auto &s = core::State();
    core::OpenPurchaseVatArchive();
    const bool found = CarriedByAnother(s.hPurchaseVat, DocumentNumberKey(protocol), own, s.PurchaseVatRec);
    core::ClosePurchaseVatArchive();
    return found;
}

PostingResult PostPurchaseInvoice(PurchaseInvoice &doc) {
    return PostPurchaseDocument(doc, PurchaseDocumentKind::Invoice);
}

PostingResult PostPurchaseDocument(PurchaseInvoice &doc, PurchaseDocumentKind kind, bool revision,
                                   const Revised *replaces) {
    auto &s = core::State();
    // The lines, the row copies, the protocol counter, the dues and the entry defaults land together;
    // the document is checked and its names read within the posting, so that a record of the chart
    // that it names cannot be deleted at another workstation before it lands. Every kind holds the
    // counter lock, the credit note too: a protocol typed at the same moment on another workstation is
    // then registered once.
    core::Posting posting(core::kRegistrationRefusedText, {core::kEntryDefaultsArchive});
    if (replaces)
        if (const auto notTaken = TakeOutRevised(*replaces)) return Ended(*notTaken);
    if (auto refused = Validate(doc, kind, revision)) return *refused;
    Resolved resolved;
    if (auto refused = Resolve(doc, kind, resolved)) return *refused;
    const std::optional<double> dueTotal = PurchaseDueTotal(doc, kind, resolved);
    if (auto refused = CheckPaymentTerms(resolved.supplier, dueTotal.has_value(), SalesField::Supplier, revision))
        return *refused;

    PostingResult result;
    result.protocol = DocumentNumberKey(doc.protocol);
    const auto protocolValue = static_cast<std::int32_t>(std::strtol(doc.protocol.c_str(), nullptr, 10));
    core::LockCounter(kRegistrationCounter);
    bool ok = Opened(core::OpenPurchaseVatArchive);
    // Under the lock, lines another workstation has just written are seen.
    if (ok && ProtocolInRegister(result.protocol)) {
        core::ClosePurchaseVatArchive();
        core::UnlockCounter(kRegistrationCounter);
        return ProtocolTaken(kind, revision);
    }
    // The self-invoice's number too, before either half is written.
    if (ok && kind == PurchaseDocumentKind::SelfInvoiced && DocumentNumberRegistered(doc.salesNumber)) {
        core::ClosePurchaseVatArchive();
        core::UnlockCounter(kRegistrationCounter);
        return RefusedWith(kAlreadyRegisteredText, "", SalesField::SalesNumber);
    }
    if (ok) {
        const auto number = core::AdvanceCounter(kRegistrationCounter, kCounterReadPosition, kCounterWritePosition);
        ok = number.has_value();
        if (ok) {
            result.registrationNumber = core::EightDigitKey(*number);
            ok = WriteLines(doc, kind, resolved, result.protocol, result.registrationNumber);
        }
        core::ClosePurchaseVatArchive();
    }
    if (ok) ok = WriteRowCopies(doc.rows, HasAccounts(kind), result.registrationNumber, kRowCopyPositions);
    if (ok && !revision && core::RaiseCounterTo(s.hProgressivi, kProtocolCounter, protocolValue) != 0) {
        core::CheckArchiveStatus(core::kOpWrite, "pr", kProtocolWritePosition);
        ok = false;
    }
    if (ok && dueTotal)
        ok = core::BuildPaymentSchedule(doc.supplier, *dueTotal, doc.number, core::DateToKey(doc.documentDate));
    if (ok && !revision && kind == PurchaseDocumentKind::Invoice && !OpensNonDeductibleCostPanel(doc.rows)) {
        const DocumentRow &first = doc.rows[0];
        core::WriteEntryDefaults(core::kPurchaseDefaults, doc.supplier, first.account, first.vatCode);
    }
    if (ok && kind == PurchaseDocumentKind::SelfInvoiced) ok = WriteSelfInvoice(doc, resolved);
    core::UnlockCounter(kRegistrationCounter);
    return Land(posting, ok, "ia", kCommitPosition, result);
}

NonDeductibleVat NonDeductibleVatOf(const DocumentRows &rows) {
    NonDeductibleVat out;
    core::Money sum;
    bool first = true;
    for (const DocumentRow &row : rows) {
        const auto code = row.vatCode.empty() ? std::nullopt : FindVatCode(row.vatCode, true);
        if (!code || code->NonDeductible <= 0) continue;
        sum += core::Money::FromDouble(row.vat);
        if (first) out.account = row.account;
        first = false;
    }
    out.amount = sum.toDouble();
    return out;
}

bool OpensNonDeductibleCostPanel(const DocumentRows &rows) {
    return core::State().ParamRec.AutoNonDeductibleCost == 1 && !IsZeroAmount(NonDeductibleVatOf(rows).amount);
}

namespace {
std::string CostRowDescriptionPath() { return core::State().DataPath + "des.dat"; }
}  // namespace

std::string LastCostRowDescription() { return core::ReadFirstLine(CostRowDescriptionPath()); }

CostRowOutcome PostNonDeductibleCostRow(const NonDeductibleCostRow &row) {
    auto &s = core::State();
    if (row.account.empty()) {
        RefusedWith(kNoAccountText, kErrorTitle);
        return CostRowOutcome::NoAccount;
    }
    if (row.description.empty()) {
        RefusedWith(kNoReasonText, kErrorTitle);
        return CostRowOutcome::NoDescription;
    }
    // The account is read again before a number is taken, within the posting: it cannot be deleted at
    // another workstation before the line lands.
    core::Posting posting(core::kRegistrationRefusedText);
    const auto account = ChartCodeForPosting(row.account, kAccountKind, kAccountReadPosition);
    if (!account) return CostRowOutcome::AccountRefused;

    bool ok = Opened(core::OpenPurchaseVatArchive);
    const bool opened = ok;
    // One number is both the registration number and the key: a key taken moves both on together, as
    // the line under that key may be a registration of one line with that number.
    while (ok) {
        const auto number = core::AdvanceCounter(kRegistrationCounter, kCounterReadPosition, kCounterWritePosition);
        ok = number.has_value();
        if (!ok) break;
        core::PurchaseVatLine &line = s.PurchaseVatRecW;
        line = core::PurchaseVatLine{};
        line.Month = row.registrationDate.substr(3, 2);
        line.RegistrationDate = row.registrationDate;
        line.OutsideVatAmount = row.amount;
        line.CostAccount = *account;
        line.Reason = row.description;
        line.DateProtocolKey = core::DateToKey(row.registrationDate) + DocumentNumberKey(row.protocol);
        line.RegistrationNumber = core::EightDigitKey(*number);
        core::ArchivePut(s.hPurchaseVat, core::NumberTextKey(*number), line, isam::kPutAddOnly);
        if (s.ArchiveStatus == isam::kDuplicateKey) continue;
        core::CheckArchiveStatus(core::kOpWrite, "ia", kLineWritePosition);
        ok = s.ArchiveStatus == 0;
        break;
    }
    if (opened) core::ClosePurchaseVatArchive();
    if (Land(posting, ok, "ia", kCommitPosition, PostingResult{}).outcome != PostingOutcome::Posted)
        return CostRowOutcome::Failed;
    core::WriteOneLine(CostRowDescriptionPath(), row.description);
    return CostRowOutcome::Posted;
}

void OfferPurchaseDocumentImage(const std::string &protocol) {
    auto &s = core::State();
    s.DocImageNumber = isam::ReadDouble(protocol);
    s.DocImageFlag = 1;
    core::AskRegisterDocumentImage();
}

}  // namespace registrations
