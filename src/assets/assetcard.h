// The depreciation card of a fixed asset, as "Stampa schede beni ammortizzabili" prints it: the
// heading with the company and the asset's data, one line per plan row (with its note on request), the
// three totals and, for a disposed asset, the disposal line. The lines are 96 columns wide at most.
#pragma once

#include "assets/assetlist.h"
#include "core/money.h"
#include "core/records.h"

#include <string>
#include <vector>

namespace assets {

constexpr int kAssetCardWidth = 96;

// The sheet number of a card's company line; only the print of all the assets numbers its sheets.
struct CardSheet {
    bool numbered = false;   // "Numerazione fogli dal n.:"
    bool withYear = false;   // "Stampa: <year>/numero"
    int number = 0;
};

struct CardOptions {
    bool fullHeading = true;   // "Intestazione azienda completa"
    bool rowNotes = false;     // "Stampa riga di note di ogni anno"
};

// The totals of a card over rows 0 to the last plan row: each total quota taken with four decimals.
// The residual loses its part below the cent when that part is more than 0,006; otherwise it is left
// to the amount format to round.
struct CardTotals {
    core::Money total;        // "Importo da ammortizzare:"
    core::Money registered;   // "Importo ammortizzato:   "
    core::Money residual;     // "Residuo da ammortizzare:"
};
CardTotals CardTotalsOf(const core::FixedAssetRecord &record);

// "SCHEDA BENE AMMORTIZZABILE: " and the description, centred in 96 columns (halves to the even count).
std::string AssetCardTitle(const std::string &description);
// The company name, with the sheet number at its end when the sheets are numbered.
std::string AssetCardCompanyLine(const std::string &companyName, const CardSheet &sheet, const std::string &year);
// The line of plan row `row`, " ammort." appended when the row is registered.
std::string AssetCardRowLine(const core::FixedAssetRecord &record, int row);

// Every line of the card, in print order. The company is the current one (CompanyRec), the year of the
// sheet number AccountingYear.
std::vector<std::string> AssetCardLines(const core::FixedAssetRecord &record, const CardOptions &options,
                                        const CardSheet &sheet);

// The message of a first sheet number of 0 with the sheets numbered.
inline constexpr const char *kFirstSheetZero = "Il numero di pagina iniziale non può essere zero";

}  // namespace assets
