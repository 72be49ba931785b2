#include "core/guards.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/status.h"
#include "platform/beep.h"

#include <cstdlib>

namespace core {

namespace {

// The text of a counter of the company year; "" when it cannot be read (reported at position 56).
std::string CounterText(const std::string &key) {
    auto &s = State();
    s.ProgressiviRec = CounterRecord{};
    ArchiveGet(s.hProgressivi, 0, isam::kReadKey, key, s.ProgressiviRec);
    CheckArchiveStatus(kOpRead, "pr", 56);
    return s.ArchiveStatus == 0 ? s.ProgressiviRec.Text : std::string();
}

void Warn(const std::string &text) {
    platform::Beep();
    ShowMessage(text, kStyleExclamation, "ATTENZIONE");
}

// Positions of the reports of a VAT line that cannot be read while an account's total is added up.
constexpr int kPurchaseTotalRead = 1166;
constexpr int kSalesTotalRead = 1167;
constexpr int kReceiptsTotalRead = 1168;

// Adds up the records of one index value of a VAT archive, opened by `open` (which reports its own
// failure) and closed again. A line that cannot be read ends the total and is reported: a total cut
// short is not passed off as whole.
template <class R>
Money TotalOnIndex(void (*open)(), void (*close)(), const std::int32_t &handle, int index, const std::string &key,
                   const std::string R::*account, const double R::*taxable, const double R::*outside,
                   std::string_view archive, int position) {
    auto &s = State();
    Money total;
    open();
    if (s.ArchiveStatus == 0) {
        R line;
        int status = ArchiveGet(handle, index, isam::kReadKey, key, line);
        while (status == 0 && line.*account == key) {
            total += Money::FromDouble(line.*taxable) + Money::FromDouble(line.*outside);
            status = ArchiveGet(handle, index, isam::kReadNext, key, line);
        }
        if (status != 0 && status != isam::kNotFound) CheckArchiveStatus(kOpRead, archive, position);
    }
    close();
    return total;
}

}  // namespace

void CheckPurchaseRegisterPrinted(const std::string &registrationDate) {
    const std::string printed = CounterText("regia1");
    const std::string month = registrationDate.size() >= 5 ? registrationDate.substr(3, 2) : std::string();
    if (printed.empty() || month > printed) return;
    const int m = std::atoi(printed.c_str());
    const std::string name = m >= 0 && m <= 13 ? State().MonthNames[static_cast<std::size_t>(m)] : std::string();
    Warn("Il registro iva acquisti è stato stampato al mese di " + name);
}

void CheckJournalPrinted(const std::string &registrationDate) {
    const std::string printed = CounterText("giornale");
    if (printed.empty() || DateToKey(registrationDate) > printed) return;
    Warn("Il giornale di contabilità è stato stampato al " + DigitsToDate(KeyToMaskDigits(printed)));
}

void AccountUsedInVatArchives() {
    auto &s = State();
    s.AccountVatTotal = Money();
    const std::string key = s.AccountKey;
    s.AccountVatTotal += TotalOnIndex(OpenPurchaseVatArchive, ClosePurchaseVatArchive, s.hPurchaseVat, 12, key,
                                      &PurchaseVatLine::CostAccount, &PurchaseVatLine::TaxableAmount,
                                      &PurchaseVatLine::OutsideVatAmount, "ia", kPurchaseTotalRead);
    s.AccountVatTotal += TotalOnIndex(OpenSalesVatArchive, CloseSalesVatArchive, s.hSalesVat, 11, key,
                                      &SalesVatLine::RevenueAccount, &SalesVatLine::TaxableAmount,
                                      &SalesVatLine::OutsideVatAmount, "iv", kSalesTotalRead);
    s.AccountVatTotal += TotalOnIndex(OpenCorrispettiviVatArchive, CloseCorrispettiviVatArchive, s.hCorrispettiviVat,
                                      9, key, &ReceiptsVatLine::RevenueAccount, &ReceiptsVatLine::TaxableAmount,
                                      &ReceiptsVatLine::OutsideVatAmount, "ic", kReceiptsTotalRead);
}

}  // namespace core
