#include "registrations/purchase.h"

#include "registrations/posting.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/docimage.h"
#include "core/entry_defaults.h"
#include "core/posting.h"
#include "core/schedule.h"
#include "core/status.h"
#include "core/text.h"

#include <cstdlib>

namespace registrations {

namespace {

// Positions of the reports.
constexpr int kSupplierReadPosition = 235;
constexpr int kCounterReadPosition = 244;
constexpr int kCounterWritePosition = 245;
constexpr int kAccountReadPosition = 260;
constexpr int kLineCounterReadPosition = 267;
constexpr int kLineWritePosition = 268;
constexpr RowCopyPositions kRowCopyPositions{269, 270, 271};
constexpr int kProtocolWritePosition = 273;
constexpr int kProtocolReadPosition = 274;
constexpr int kCommitPosition = 9980;

// The largest protocol the five-digit box and the register's keys hold.
constexpr std::int32_t kLastProtocol = 99999;

// Whether a protocol as typed is one to five digits.
bool ProtocolDigits(const std::string &protocol) {
    return !protocol.empty() && protocol.size() <= 5 && protocol.find_first_not_of("0123456789") == std::string::npos;
}

bool HasAccounts(PurchaseDocumentKind kind) { return kind != PurchaseDocumentKind::InvoiceWithoutAccount; }

// The refusal of a protocol found in the register: a credit note's as its early check gives it.
PostingResult ProtocolTaken(PurchaseDocumentKind kind) {
    if (kind == PurchaseDocumentKind::CreditNote)
        return RefusedWith(kProtocolRegisteredText, kErrorTitle, SalesField::Protocol);
    return RefusedWith(kProtocolRegisteredText, "");
}

std::optional<PostingResult> Validate(PurchaseInvoice &doc, PurchaseDocumentKind kind) {
    // Both dates again: a click on the button may follow a date refused when its box was left.
    if (auto refused = CheckDocumentDates(doc.registrationDate, doc.documentDate)) return refused;
    if (doc.supplier.empty()) return RefusedWith(kNoSupplierText, kErrorTitle, SalesField::Supplier);
    if (!ProtocolDigits(doc.protocol) || std::strtol(doc.protocol.c_str(), nullptr, 10) == 0)
        return RefusedWith(kNoProtocolText, kErrorTitle, SalesField::Protocol);
    if (kind == PurchaseDocumentKind::CreditNote && ProtocolRegistered(doc.protocol)) return ProtocolTaken(kind);
    if (kind == PurchaseDocumentKind::Invoice) {
        if (!AnyTaxable(doc.rows)) return RefusedWith(kNoTaxableText, kErrorTitle, SalesField::None, 0, false);
    } else if (doc.totalText.empty() || IsZeroAmount(doc.total)) {
        return RefusedWith(kNoTotalText, kErrorTitle, SalesField::Total);
    }
    if (auto refused = CheckBalance(doc.total, doc.rows)) return refused;
    return CheckDocumentRows(doc.rows, HasAccounts(kind));
}

// What the writing needs of the chart and the VAT table, read before anything is written.
struct Resolved {
    std::string supplierCode;
    std::string paymentTerms;
    ResolvedRows rows;
};

std::optional<PostingResult> Resolve(const PurchaseInvoice &doc, PurchaseDocumentKind kind, Resolved &out) {
    const auto supplier = ChartCodeForPosting(doc.supplier, kSupplierKind, kSupplierReadPosition);
    if (!supplier) return Refused(SalesField::Supplier);
    out.supplierCode = *supplier;
    out.paymentTerms = core::State().AccountRec.PaymentTerms;
    return ResolveRows(doc.rows, HasAccounts(kind), kAccountReadPosition, out.rows, true);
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

bool ProtocolRegistered(const std::string &protocol) {
    core::OpenPurchaseVatArchive();
    const bool found = ProtocolInRegister(DocumentNumberKey(protocol));
    core::ClosePurchaseVatArchive();
    return found;
}

PostingResult PostPurchaseInvoice(PurchaseInvoice &doc) {
    return PostPurchaseDocument(doc, PurchaseDocumentKind::Invoice);
}

PostingResult PostPurchaseDocument(PurchaseInvoice &doc, PurchaseDocumentKind kind) {
    auto &s = core::State();
    if (auto refused = Validate(doc, kind)) return *refused;
    Resolved resolved;
    if (auto refused = Resolve(doc, kind, resolved)) return *refused;

    PostingResult result;
    result.protocol = DocumentNumberKey(doc.protocol);
    const auto protocolValue = static_cast<std::int32_t>(std::strtol(doc.protocol.c_str(), nullptr, 10));
    // The lines, the row copies, the protocol counter, the dues and the entry defaults land together.
    // Every kind holds the counter lock, the credit note too: a protocol typed at the same moment on
    // another workstation is then registered once.
    core::Posting posting;
    core::LockCounter(kRegistrationCounter);
    bool ok = Opened(core::OpenPurchaseVatArchive);
    // Under the lock, lines another workstation has just written are seen.
    if (ok && ProtocolInRegister(result.protocol)) {
        core::ClosePurchaseVatArchive();
        core::UnlockCounter(kRegistrationCounter);
        return ProtocolTaken(kind);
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
    if (ok && core::RaiseCounterTo(s.hProgressivi, kProtocolCounter, protocolValue) != 0) {
        core::CheckArchiveStatus(core::kOpWrite, "pr", kProtocolWritePosition);
        ok = false;
    }
    if (ok && !resolved.paymentTerms.empty()) {
        bool dues = true;
        double amount = doc.total;
        switch (kind) {
        case PurchaseDocumentKind::Invoice: dues = !IsZeroAmount(doc.total); break;
        case PurchaseDocumentKind::InvoiceWithoutAccount: break;
        case PurchaseDocumentKind::CreditNote:
            dues = s.ParamRec.CreditNoteDueNegative == 1;
            amount = doc.total * -1;
            break;
        }
        if (dues) ok = core::BuildPaymentSchedule(doc.supplier, amount, doc.number, core::DateToKey(doc.documentDate));
    }
    if (ok && kind == PurchaseDocumentKind::Invoice) {
        const DocumentRow &first = doc.rows[0];
        core::WriteEntryDefaults(core::kPurchaseDefaults, doc.supplier, first.account, first.vatCode);
    }
    core::UnlockCounter(kRegistrationCounter);
    return Land(posting, ok, "ia", kCommitPosition, result);
}

void OfferPurchaseDocumentImage(const std::string &protocol) {
    auto &s = core::State();
    s.DocImageNumber = std::strtod(protocol.c_str(), nullptr);
    s.DocImageFlag = 1;
    core::AskRegisterDocumentImage();
}

}  // namespace registrations
