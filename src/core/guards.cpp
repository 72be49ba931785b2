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

// Adds up the records of one index value of a VAT archive.
template <class R>
double TotalOnIndex(std::int32_t handle, int index, const std::string &key, const std::string R::*account,
                    const double R::*taxable, const double R::*outside) {
    double total = 0;
    R line;
    if (ArchiveGet(handle, index, isam::kReadKey, key, line) != 0) return 0;
    do {
        if (line.*account != key) break;
        total += line.*taxable + line.*outside;
    } while (ArchiveGet(handle, index, isam::kReadNext, key, line) == 0);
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
    s.AccountVatTotal = 0;
    const std::string key = s.AccountKey;
    OpenPurchaseVatArchive();
    s.AccountVatTotal += TotalOnIndex(s.hPurchaseVat, 12, key, &PurchaseVatLine::CostAccount,
                                      &PurchaseVatLine::TaxableAmount, &PurchaseVatLine::OutsideVatAmount);
    ClosePurchaseVatArchive();
    OpenSalesVatArchive();
    s.AccountVatTotal += TotalOnIndex(s.hSalesVat, 11, key, &SalesVatLine::RevenueAccount, &SalesVatLine::TaxableAmount,
                                      &SalesVatLine::OutsideVatAmount);
    CloseSalesVatArchive();
    OpenCorrispettiviVatArchive();
    s.AccountVatTotal += TotalOnIndex(s.hCorrispettiviVat, 9, key, &ReceiptsVatLine::RevenueAccount,
                                      &ReceiptsVatLine::TaxableAmount, &ReceiptsVatLine::OutsideVatAmount);
    CloseCorrispettiviVatArchive();
}

}  // namespace core
