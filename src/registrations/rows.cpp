#include "registrations/rows.h"

#include "core/archives.h"
#include "core/operation.h"
#include "masterdata/vatcodes.h"
#include "masterdata/chart.h"
#include "platform/beep.h"

#include <cmath>

namespace registrations {

using core::Money;

core::Money RowVat(double taxable, double rate) {
    const Money t = Money::FromDouble(taxable);
    return Money::FromDouble(t.toDouble() * rate / 100.0).toCentHalfUp();
}

GrossSplit SplitGross(double gross, double rate) {
    const Money g = Money::FromDouble(gross);
    // The taxable part of the gross, to the cent (half a cent up), computed in double precision.
    const Money t = Money::FromDouble(std::floor((gross / (1.0 + rate / 100.0) + 0.005) * 100.0) / 100.0);
    // The VAT of that taxable part, rounded to the cent in the money type.
    const Money v = Money::FromDouble(t.toDouble() * rate / 100.0).toCentHalfUp();
    // Where the two overshoot the gross by a cent, the cent moves from the taxable part to the VAT.
    if (t + v - g == Money::FromCents(1)) return GrossSplit{g - v, v};
    return GrossSplit{t, g - t};
}

std::optional<core::VatCodeRecord> FindVatCode(const std::string &code, bool nonDeductibleTaken) {
    auto &s = core::State();
    if (core::ArchiveGet(s.hVatCodes, 1, isam::kReadKey, code, s.VatCodeRec) != 0) return std::nullopt;
    if (!masterdata::SameVatCode(s.VatCodeRec.Code, code)) return std::nullopt;
    if (s.VatCodeRec.NonDeductible > 0 && !nonDeductibleTaken) return std::nullopt;
    return s.VatCodeRec;
}

std::optional<core::VatCodeRecord> FindSalesVatCode(const std::string &code) { return FindVatCode(code, false); }

VatCodeResult EvaluateVatCode(const std::string &code, double taxable, bool nonDeductibleTaken) {
    VatCodeResult result;
    if (code.empty()) return result;
    const auto found = FindVatCode(code, nonDeductibleTaken);
    if (!found) {
        result.outcome = VatCodeOutcome::Refused;
        return result;
    }
    result.rate = found->Rate;
    result.description = found->Description;
    result.nonDeductible = found->NonDeductible > 0;
    if (found->Rate == 0) {
        result.outcome = VatCodeOutcome::ZeroRate;
        return result;
    }
    result.outcome = VatCodeOutcome::Computed;
    result.vat = RowVat(taxable, found->Rate);
    return result;
}

std::optional<std::string> ChartCodeOf(const std::string &name, const std::string &kind, int *status) {
    auto &s = core::State();
    masterdata::ReadByDescription(name);
    const int st = s.ArchiveStatus;
    if (status) *status = st;
    if (st != 0 || s.AccountRec.Kind != kind) return std::nullopt;
    return s.PrimaryKeyOut;
}

bool NameFieldAccepted(const std::string &name, const std::string &kind) {
    if (name.empty() || ChartCodeOf(name, kind) || core::OperationLeft()) return true;
    // A party taken earlier and deleted meanwhile at another workstation is told in words.
    if (masterdata::ToldDeletedMeanwhile(name, kind)) return false;
    platform::Beep();
    return false;
}

std::string DocumentNumberKey(const std::string &number) {
    if (number.size() >= 5) return number;
    return std::string(5 - number.size(), '0') + number;
}

bool DocumentNumberRegistered(const std::string &number, bool *opened, const std::string &own) {
    auto &s = core::State();
    core::OpenSalesVatArchive();
    if (opened) *opened = s.ArchiveStatus == 0;
    if (s.ArchiveStatus != 0) return false;
    const bool found = CarriedByAnother(s.hSalesVat, DocumentNumberKey(number), own, s.SalesVatRec);
    core::CloseSalesVatArchive();
    return found;
}

}  // namespace registrations
