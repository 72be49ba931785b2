#include "registrations/sales.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/docimage.h"
#include "core/entry_defaults.h"
#include "core/message.h"
#include "core/schedule.h"
#include "core/status.h"
#include "core/text.h"
#include "platform/beep.h"

#include <cstdlib>
#include <vector>

namespace registrations {

namespace {

using core::Money;

// Archive numbers and positions of the reports.
constexpr int kChartArchive = 1;
constexpr int kSalesVatArchive = 5;
constexpr int kRegistrationsArchive = 25;
constexpr int kCustomerReadPosition = 235;
constexpr int kAccountReadPosition = 236;
constexpr int kCounterReadPosition = 244;
constexpr int kCounterWritePosition = 245;
constexpr int kLineWritePosition = 246;
constexpr int kRowCounterReadPosition = 247;
constexpr int kRowCounterWritePosition = 248;
constexpr int kRowWritePosition = 250;

const char *const kRegistrationCounter = "iv";
const char *const kRowCounter = "dati";

PostingResult Refuse(SalesField field = SalesField::None, int row = 0) {
    PostingResult r;
    r.outcome = PostingOutcome::Refused;
    r.focus = FieldFocus{field, row};
    return r;
}

// A check's message: a beep first (unless told otherwise), style 48.
PostingResult Message(const std::string &text, const std::string &title, SalesField field = SalesField::None,
                      int row = 0, bool beep = true) {
    if (beep) platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, title);
    return Refuse(field, row);
}

bool Zero(double value) { return Money::FromDouble(value).units() == 0; }

bool HasAccounts(const PostingOptions &options) { return options.kind != SalesDocumentKind::InvoiceWithoutAccount; }

// The row checks of the kind; an empty result when every row passes.
std::optional<PostingResult> CheckRows(const SalesDocument &doc, const PostingOptions &options) {
    for (int i = 0; i < kRows; ++i) {
        const DocumentRow &row = doc.rows[static_cast<std::size_t>(i)];
        const bool taxable = !Zero(row.taxable), vat = !Zero(row.vat);
        const bool account = !row.account.empty(), code = !row.vatCode.empty();
        if (HasAccounts(options)) {
            if (account && !taxable) return Message(kAccountWithoutTaxableText, kErrorTitle, SalesField::Taxable, i);
            if (taxable && !account) return Message(kTaxableWithoutAccountText, kErrorTitle, SalesField::Account, i);
            if (taxable && !code) return Message(kTaxableWithoutVatCodeText, kErrorTitle, SalesField::VatCode, i);
            if (vat && !account) return Message(kVatWithoutAccountText, kErrorTitle, SalesField::Account, i);
            if (vat && !code) return Message(kVatWithoutVatCodeText, kErrorTitle, SalesField::VatCode, i);
        } else {
            if (code && !taxable) return Message(kVatCodeWithoutTaxableText, kErrorTitle);
            if (taxable && !code) return Message(kTaxableWithoutVatCodeText, kErrorTitle, SalesField::VatCode, i);
            if (vat && !code) return Message(kVatWithoutVatCodeText, kErrorTitle, SalesField::VatCode, i);
        }
    }
    return std::nullopt;
}

// What the writing needs of the chart and the VAT table, read before anything is written.
struct Resolved {
    std::string customerCode;
    std::string paymentTerms;
    std::array<std::string, kRows> accountCodes;
    std::array<std::string, kRows> rateTexts;
};

std::optional<PostingResult> Resolve(const SalesDocument &doc, const PostingOptions &options, Resolved &out) {
    auto &s = core::State();
    int status = 0;
    const auto customer = ChartCodeOf(doc.customer, kCustomerKind, &status);
    if (!customer) {
        if (status != 0 && status != isam::kNotFound) core::CheckArchiveStatus(core::kOpRead, kChartArchive, kCustomerReadPosition);
        platform::Beep();
        return Refuse(SalesField::Customer);
    }
    out.customerCode = *customer;
    out.paymentTerms = s.AccountRec.PaymentTerms;
    for (int i = 0; i < kRows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        const DocumentRow &row = doc.rows[r];
        if (Zero(row.taxable)) continue;   // no line: nothing of the row is stored but its copy
        if (HasAccounts(options)) {
            const auto account = ChartCodeOf(row.account, kAccountKind, &status);
            if (!account) {
                if (status != 0 && status != isam::kNotFound)
                    core::CheckArchiveStatus(core::kOpRead, kChartArchive, kAccountReadPosition);
                platform::Beep();
                return Refuse(SalesField::Account, i);
            }
            out.accountCodes[r] = *account;
        }
        const auto code = FindSalesVatCode(row.vatCode);
        if (!code) {
            platform::Beep();
            return Refuse(SalesField::VatCode, i);
        }
        out.rateTexts[r] = core::NumberText(code->Rate);
    }
    return std::nullopt;
}

std::optional<PostingResult> Validate(SalesDocument &doc, const PostingOptions &options) {
    const auto &s = core::State();
    // Both dates again: a click on the button may follow a date refused when its box was left.
    std::string date = doc.registrationDate;
    if (!core::ValidateDateInYear(date)) return Refuse(SalesField::RegistrationDate);
    if (doc.documentDate.empty() || doc.documentDate == "__/__/____" || doc.documentDate == s.YearDateMask)
        doc.documentDate = doc.registrationDate;
    date = doc.documentDate;
    if (!core::ValidateDate(date)) return Refuse(SalesField::DocumentDate);
    if (core::DateToKey(doc.registrationDate) < core::DateToKey(doc.documentDate))
        return Message(kDateOrderText, "");

    if (doc.customer.empty()) return Message(kNoCustomerText, kErrorTitle, SalesField::Customer);
    const bool digits = !doc.number.empty() && doc.number.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::strtol(doc.number.c_str(), nullptr, 10) == 0)
        return Message(kNoNumberText, kErrorTitle, SalesField::Number);
    if (DocumentNumberRegistered(doc.number)) return Message(kAlreadyRegisteredText, kErrorTitle, SalesField::Number);

    if (options.kind == SalesDocumentKind::Invoice) {
        bool any = false;
        for (const DocumentRow &row : doc.rows) any = any || !Zero(row.taxable);
        if (!any) return Message(kNoTaxableText, kErrorTitle, SalesField::None, 0, false);
    } else if (doc.totalText.empty() || Zero(doc.total)) {
        return Message(kNoTotalText, kErrorTitle, SalesField::Total);
    }

    Money difference = Money::FromDouble(doc.total) - RowsTotal(doc.rows);
    if (difference < Money()) difference = -difference;
    const std::int64_t cents = (difference.units() + 50) / 100;
    if (cents != 0) return Message(core::FormatNumber(Money::FromCents(cents), "#0.00"), kImbalanceTitle);

    return CheckRows(doc, options);
}

// The writing, with what it wrote so far, so that a failure can take it back.
class Writer {
public:
    Writer(const SalesDocument &doc, const PostingOptions &options, const Resolved &resolved)
        : doc_(doc), options_(options), resolved_(resolved) {}

    // False on an archive failure, which is reported.
    bool writeLines(const std::string &registrationNumber) {
        auto &s = core::State();
        for (int i = 0; i < kRows; ++i) {
            const auto r = static_cast<std::size_t>(i);
            const DocumentRow &row = doc_.rows[r];
            if (Zero(row.taxable)) continue;
            const auto value = core::AdvanceCounter(kRegistrationCounter, kCounterReadPosition, kCounterWritePosition);
            if (!value) return false;
            core::SalesVatLine &line = s.SalesVatRecW;
            line = core::SalesVatLine{};
            const bool credit = options_.kind == SalesDocumentKind::CreditNote;
            line.Month = doc_.registrationDate.substr(3, 2);
            line.DocumentNumber = DocumentNumberKey(doc_.number);
            line.DocumentDate = doc_.documentDate;
            line.CustomerCode = resolved_.customerCode;
            line.TaxableAmount = credit ? row.taxable * -1 : row.taxable;
            line.VatCode = row.vatCode;
            line.VatRateText = resolved_.rateTexts[r];
            line.VatAmount = credit ? row.vat * -1 : row.vat;
            line.RegistrationDate = doc_.registrationDate;
            line.OutsideVatAmount = 0;
            line.RevenueAccount = resolved_.accountCodes[r];
            line.DateDocumentKey = core::DateToKey(doc_.registrationDate) + line.DocumentNumber;
            line.RegistrationNumber = registrationNumber;
            line.NoAccountFlag = options_.kind == SalesDocumentKind::InvoiceWithoutAccount ? 1.0 : 0.0;
            line.PriorYearFlag = credit && doc_.priorYear ? 1.0 : 0.0;
            if (!put(s.hSalesVat, core::NumberTextKey(*value), line, core::NextSalesVatNumber, kSalesVatArchive,
                     kLineWritePosition, lines_))
                return false;
        }
        return true;
    }

    bool writeRows(const std::string &registrationNumber) {
        auto &s = core::State();
        for (const DocumentRow &row : doc_.rows) {
            const bool copied = HasAccounts(options_) ? !row.account.empty() : !Zero(row.taxable);
            if (!copied) continue;
            const auto value = core::AdvanceCounter(kRowCounter, kRowCounterReadPosition, kRowCounterWritePosition);
            if (!value) return false;
            core::RegistrationRow &copy = s.RegistrationRecW;
            copy = core::RegistrationRow{};
            copy.RegistrationNumber = registrationNumber;
            copy.AccountDescription = HasAccounts(options_) ? row.account : std::string();
            copy.TaxableAmountText = row.taxableText;
            copy.VatCode = row.vatCode;
            copy.VatAmountText = row.vatText;
            if (!put(s.hRegistrations, core::NumberTextKey(*value), copy, core::NextRegistrationNumber,
                     kRegistrationsArchive, kRowWritePosition, rows_))
                return false;
        }
        return true;
    }

    // Deletes what was written: the lines from iv and the row copies from tt, each archive opened for
    // it. Failures are not reported again.
    void takeBack() {
        auto &s = core::State();
        if (!lines_.empty()) {
            core::OpenSalesVatArchive();
            for (const auto &key : lines_) core::ArchiveDelete(s.hSalesVat, key);
            core::ArchiveFlush(s.hSalesVat);
            core::CloseSalesVatArchive();
        }
        if (!rows_.empty()) {
            core::OpenRegistrationsArchive();
            for (const auto &key : rows_) core::ArchiveDelete(s.hRegistrations, key);
            core::ArchiveFlush(s.hRegistrations);
            core::CloseRegistrationsArchive();
        }
    }

private:
    // An add-only write under `key`; a taken key moves on to the counter's next values. The key the
    // record finally went under is remembered.
    template <class R>
    bool put(std::int32_t handle, const std::string &key, const R &record, void (*next)(), int archive,
             int position, std::vector<std::string> &written) {
        auto &s = core::State();
        std::string stored = key;
        core::ArchivePut(handle, key, record, isam::kPutAddOnly);
        if (s.ArchiveStatus == isam::kDuplicateKey) {
            next();
            stored = core::NumberTextKey(s.ProgressiviRec.Value);
        }
        if (s.ArchiveStatus == 0) {
            written.push_back(stored);
            core::ArchiveFlush(handle);
        }
        if (s.ArchiveStatus != 0) {
            core::CheckArchiveStatus(core::kOpWrite, archive, position);
            return false;
        }
        return true;
    }

    const SalesDocument &doc_;
    const PostingOptions &options_;
    const Resolved &resolved_;
    std::vector<std::string> lines_;
    std::vector<std::string> rows_;
};

// Opens an archive through its procedure (which reports a failure); false when it did not open.
bool Opened(void (*open)()) {
    open();
    return core::State().ArchiveStatus == 0;
}

}  // namespace

PostingResult PostSalesDocument(SalesDocument &doc, const PostingOptions &options) {
    auto &s = core::State();
    if (auto refused = Validate(doc, options)) return *refused;
    Resolved resolved;
    if (auto refused = Resolve(doc, options, resolved)) return *refused;

    PostingResult result;
    result.documentNumber = DocumentNumberKey(doc.number);
    if (options.counterLock) core::LockCounter(kRegistrationCounter);
    Writer writer(doc, options, resolved);
    bool ok = Opened(core::OpenSalesVatArchive);
    if (ok && options.counterLock) {
        // Under the lock, lines another workstation has just written are seen.
        if (core::ArchiveGet(s.hSalesVat, 2, 1, result.documentNumber, s.SalesVatRec) == 0) {
            core::CloseSalesVatArchive();
            core::UnlockCounter(kRegistrationCounter);
            return Message(kAlreadyRegisteredText, "", SalesField::Number);
        }
    }
    if (ok) {
        const auto number = core::AdvanceCounter(kRegistrationCounter, kCounterReadPosition, kCounterWritePosition);
        ok = number.has_value();
        if (ok) {
            result.registrationNumber = core::EightDigitKey(*number);
            ok = writer.writeLines(result.registrationNumber);
        }
        core::CloseSalesVatArchive();
    }
    if (ok) {
        ok = Opened(core::OpenRegistrationsArchive);
        if (ok) {
            ok = writer.writeRows(result.registrationNumber);
            core::CloseRegistrationsArchive();
        }
    }
    if (ok) {
        bool dues = !resolved.paymentTerms.empty();
        double amount = doc.total;
        switch (options.kind) {
        case SalesDocumentKind::Invoice: dues = dues && !Zero(doc.total); break;
        case SalesDocumentKind::InvoiceWithoutAccount: break;
        case SalesDocumentKind::CreditNote:
            dues = dues && s.ParamRec.CreditNoteDueNegative == 1;
            amount = doc.total * -1;
            break;
        }
        if (dues) core::BuildPaymentSchedule(doc.customer, amount, result.documentNumber, core::DateToKey(doc.documentDate));
    } else {
        writer.takeBack();
    }
    if (options.counterLock) core::UnlockCounter(kRegistrationCounter);
    if (!ok) {
        PostingResult failed;
        failed.outcome = PostingOutcome::Failed;
        return failed;
    }
    if (options.saveEntryDefaults) {
        const DocumentRow &first = doc.rows[0];
        core::WriteEntryDefaults(core::kSalesDefaults, doc.customer, first.account, first.vatCode);
    }
    result.outcome = PostingOutcome::Posted;
    return result;
}

void OfferSalesDocumentImage(const std::string &documentNumber) {
    auto &s = core::State();
    s.DocImageNumber = std::strtod(documentNumber.c_str(), nullptr);
    s.DocImageFlag = 2;
    core::AskRegisterDocumentImage();
}

}  // namespace registrations
