/*
 * Builds the depreciation card of one asset as a list of text lines and prints nothing itself.
 * AssetCardLines puts the card together: heading, asset data, plan rows, totals and disposal line,
 * taking the company and the accounting year from the shared core::State(). The rows and the
 * totals both run from 0 to LastPlanRow, so the totals cover exactly the rows shown. Figures go
 * through right-aligned fields, so their widths have to agree with the fixed caption line above
 * the rows.
 */
#include "assets/assetcard.h"

#include "core/state.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr const char *kAmountMask = "###,###,##0.00";
constexpr const char *kPercentMask = "#0.00";

// Counts UTF-8 characters rather than bytes: a continuation byte has the form 10xxxxxx, gives 0x80
// under the mask 0xC0 and is skipped. "già" is 4 bytes but counts 3; with size() an accented
// description would be centred too far to the left.
std::size_t Characters(const std::string &text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Amount(double value, std::size_t width) { return core::RightField(core::FormatNumber(value, kAmountMask), width); }
std::string Amount(core::Money value, std::size_t width) {
    return core::RightField(core::FormatNumber(value, kAmountMask), width);
}
std::string Percent(double value, std::size_t width) { return core::RightField(core::FormatNumber(value, kPercentMask), width); }

std::string Rule() {
    std::string rule;
    // The character takes two bytes in UTF-8, so the rule is appended piece by piece and its
    // size() is twice its width on paper.
    for (int i = 0; i < kAssetCardWidth; ++i) rule += "\u00AF";
    return rule;
}

}  // namespace

CardTotals CardTotalsOf(const core::FixedAssetRecord &r) {
    CardTotals t;
    const int last = LastPlanRow(r);
    for (int i = 0; i <= last; ++i) {
        // Converted before it is added, so that the sum is made in Money and gathers no
        // floating-point drift over the rows.
        const core::Money quota = core::Money::FromDouble(r.RowTotalQuota[i]);
        t.total += quota;
        if (r.RowRegistered[i] == 1) t.registered += quota;
    }
    t.residual = t.total - t.registered;
    const core::Money belowCent = t.residual - t.residual.floorToCent();
    // A unit is 0.0001, so 60 units are 0.006. A residual of 100.0070 has 0.0070 below the cent
    // and becomes 100.00, where rounding would print 100.01; one of 100.0060 is not above the
    // limit and stays as it is.
    if (belowCent > core::Money::FromUnits(60)) t.residual -= belowCent;
    return t;
}

std::string AssetCardTitle(const std::string &description) {
    const std::string title = "SCHEDA BENE AMMORTIZZABILE: " + description;
    // Computed as a signed value: a title longer than the card gives a negative number, which the
    // max below turns into no blanks, where an unsigned subtraction would wrap. The fixed words
    // take 28 characters, so a description of 9 leaves 59, half is 29.5 and 30 blanks are put; one
    // of 11 leaves 57, 28.5 and 28 blanks.
    const double free = static_cast<double>(kAssetCardWidth) - static_cast<double>(Characters(title));
    const auto blanks = static_cast<std::size_t>(std::max(0.0, std::nearbyint(free / 2)));   // halves to even
    return std::string(blanks, ' ') + title;
}

std::string AssetCardCompanyLine(const std::string &companyName, const CardSheet &sheet, const std::string &year) {
    if (!sheet.numbered) return companyName;
    // 88 characters, a four-digit year, the slash and up to three digits end within the 96
    // columns; without the year the name gets 92 and the number the last four.
    if (sheet.withYear) return core::PadRight(companyName, 88) + year + "/" + core::FormatNumber(sheet.number, "###");
    return core::PadRight(companyName, 92) + core::NumberText(sheet.number);
}

std::string AssetCardRowLine(const core::FixedAssetRecord &r, int row) {
    const auto i = static_cast<std::size_t>(row);
    // The widths repeat those of the caption line in AssetCardLines: 4 for the year, then 15, 7,
    // 7, 7, 15, 1 + 6, 15 and 15. Changing one here means moving its caption there.
    std::string line = std::to_string(r.RowYear[i]) + Amount(r.RowCost[i], 15) + Percent(r.RowOrdinaryPct[i], 7) +
                       Percent(r.RowAdjustPct[i], 7) + Percent(r.RowTotalPct[i], 7) +
                       Amount(r.RowOrdinaryQuota[i], 15) + " " + Percent(r.RowAnticipatedPct[i], 6) +
                       Amount(r.RowAnticipatedQuota[i], 15) + Amount(r.RowTotalQuota[i], 15);
    if (r.RowRegistered[i] == 1) line += " ammort.";
    return line;
}

std::vector<std::string> AssetCardLines(const core::FixedAssetRecord &r, const CardOptions &options,
                                        const CardSheet &sheet) {
    const auto &s = core::State();
    const std::string rule = Rule();
    std::vector<std::string> lines{rule, AssetCardTitle(r.Description),
                                   AssetCardCompanyLine(s.CompanyRec.Name, sheet, s.AccountingYear)};
    if (options.fullHeading)
        lines.insert(lines.end(), {s.CompanyRec.Address, s.CompanyRec.City, "P.IVA " + s.CompanyRec.VatNumber});
    // An amount left-aligned in 14 characters before the next label, never cut and never touching it.
    const auto left = [](double value) { return core::PadRight(core::FormatNumber(value, kAmountMask), 13) + " "; };
    // The notes line is added even when it is empty, so the captions stand at the same distance
    // below the heading on every card.
    lines.insert(lines.end(),
                 {rule, "Categoria: " + core::LeftField(r.Category, 30) + "  Classe: " + r.Class,
                  "Data: " + r.PurchaseDate + "  Rif. doc.: " + r.Document,
                  "Importo: " + left(r.Amount) + "Importo già amm.: " + left(r.AlreadyDepreciated) +
                      "Importo da amm.: " + left(r.ToDepreciate),
                  r.Notes, "",
                  "anno          costo  %ord. -ri+an  %tot.   quota ordin.  %ant.   quota antic.   quota totale"});
    const int last = LastPlanRow(r);
    for (int i = 0; i <= last; ++i) {
        lines.push_back(AssetCardRowLine(r, i));
        const std::string &note = r.RowNote[static_cast<std::size_t>(i)];
        // A note of blanks alone counts as none, but a note that is printed keeps its own blanks.
        if (options.rowNotes && !core::TrimBlanks(note).empty()) lines.push_back("     " + note);
    }
    const CardTotals totals = CardTotalsOf(r);
    lines.insert(lines.end(), {"", "Importo da ammortizzare: " + Amount(totals.total, 14),
                               "Importo ammortizzato:    " + Amount(totals.registered, 14),
                               "Residuo da ammortizzare: " + Amount(totals.residual, 14), ""});
    if (r.Disposed == 1) lines.push_back("Bene dismesso: " + r.DisposalDate + " " + r.DisposalNote);
    return lines;
}

}  // namespace assets
