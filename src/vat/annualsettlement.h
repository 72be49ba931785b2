// The annual VAT settlement: the VAT of every purchase (ia), sale (iv) and receipt (ic) of the year
// summed per VAT code, set against the previous year's credit. It only reads and prints: nothing is stored.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vat {

// The choices of the annual settlement window.
struct AnnualSettlementSettings {
    bool companyHeading = true;     // "Intestazione azienda"
    bool preview = false;           // "Anteprima di stampa"
    bool roundToEuro = false;       // "Totali arrotondati ad un Euro"
    bool codeDescriptions = false;  // "Stampa anche descrizione codici"
    bool ventilation = false;       // "Ventilazione iva "
    double receiptsAmount = 0;      // "Importo corrispettivi:"
    std::array<std::string, 5> excludedCodes;   // codes whose purchases the ventilation leaves out
    bool proRata = false;           // "Pro-rata:  %"
    double proRataPercent = 0;
};

// Runs the annual settlement: reads the VAT code table, the VAT lines of the year and the previous
// year's credit (element 13 of si) and returns the lines of the document, or nothing when the run was
// refused (its message has been shown). Archive failures are reported and the run goes on.
std::optional<std::vector<std::string>> RunAnnualVatSettlement(const AnnualSettlementSettings &settings);

}  // namespace vat
