// The periodic VAT settlement of a month or a quarter: the VAT of the purchases (ia), sales (iv) and
// receipts (ic) summed per VAT code, set against the balance carried from the previous period, and the
// document that shows it. A definitive run stores the period's balance in si.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vat {

// The choices of a settlement window.
struct SettlementSettings {
    bool monthly = true;            // "Mensile"; else "Trimestrale"
    int month = 1;                  // 1 to 12, for a monthly run
    int quarter = 1;                // 1 to 4, for a quarterly run
    bool definitive = false;        // "Definitiva"
    bool companyHeading = true;     // "Intestaz. azienda"
    bool preview = false;           // "Antepr. di stampa"
    bool ventilation = false;       // "Ventilazione Iva"
    double receiptsAmount = 0;      // "Importo corrispettivi:"
    std::array<std::string, 5> excludedCodes;   // codes whose purchases the ventilation leaves out
    bool interest = false;          // "Interessi versamento trimestrale:"
    double interestRate = 0;        // percent
    bool roundToEuro = false;       // "Totali arrotondati ad un Euro"
    bool codeDescriptions = false;  // "Stampa anche descrizione codici"
    bool proRata = false;           // "Pro-rata:  %"
    double proRataPercent = 0;
    std::string note1, note2;       // "Note:"
};

// The messages of a refused run (style 48, title "Errore").
inline constexpr const char *kNoReceiptsAmount = "Non è stato inserito l'importo";
inline constexpr const char *kNoVentilationPurchases = "Non risultano acquisti per la ventilazione dei corrispettivi";
// A definitive run whose balance passes the range of amounts prints it as the mark and stores nothing
// (style 48, title "Errore").
inline constexpr const char *kBalanceOutOfRange =
    "Il saldo supera l'importo massimo: la liquidazione non è stata memorizzata";
// A definitive run whose balance is not in the books (an archive failure met on the way, or the store of
// the balance failed, each reported) prints nothing: a definitive document is never printed beside a
// balance that was not stored (style 48, title "Errore").
inline constexpr const char *kBalanceNotStored =
    "Il saldo non è stato memorizzato: la liquidazione definitiva non è stata stampata";

// Runs the settlement: reads the VAT code table, the balances and the VAT lines, computes the figures
// and, on a definitive run that met no archive failure, stores the period's balance. Returns the lines
// of the document, or nothing when the run was refused (the message has been shown; nothing was read
// beyond what the refusal needed, and nothing was stored) or when a definitive run's balance could not
// be stored (kBalanceNotStored told after the archive's own report).
std::optional<std::vector<std::string>> RunVatSettlement(const SettlementSettings &settings);

// Stores `value` in element `element` (1 to 13) of the balances (si, record "1"), re-read under the
// record's lock so that every other element keeps what is stored. A failed read is reported at
// `readPosition` and nothing is written; the rewrite is reported at `writePosition`. The element is in the
// archive before the record's lock is released. True when the element was stored.
bool StoreBalanceElement(int element, double value, int readPosition, int writePosition);

}  // namespace vat
