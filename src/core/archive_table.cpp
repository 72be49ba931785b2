/*
 * Holds the constant table of archive definitions and answers lookups on it. One lookup goes from
 * an archive's short name to its definition; the other goes from a data folder base name, whose
 * length and prefix depend on the archive's level, and the split into company code and year builds
 * on that second one. The definitions are handed out as pointers into the table, so they stay
 * valid for the whole run and nobody frees them.
 */
#include "core/archive_table.h"

#include <array>
#include <string>

namespace core {

namespace {

using L = ArchiveLevel;

// The field layout of each archive lists the fields of its record type (src/core/records.h) in
// order. The installation supplies `civa`, `param`, `parnot`, `cpag` and `nn` (and `dataz`, `gg`): their
// layouts are ours, derived from the records, with the fields read through an index marked xN.
constexpr std::array<ArchiveDef, 23> kArchives = {{
    // Installation
    {"dataz", L::Installation, 2, "x40$,$,$,$,%,%,$", 3, "CompanyRecord"},
    {"civa", L::Installation, 2, "x2$,#,%,$", 9, "VatCodeRecord"},
    {"param", L::Installation, 1,
     "A51$,A51$,A51$,&,$,$,$,$,$,#,#,#,#,#,#,#,#,#,#,#,#,#,"
     "%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,%,"
     "#,#,#,#,A6#,$,A21$,$,$,$,$,$,$,$,$,$,$,$,$,$",
     22, "ParamRecord"},
    {"parnot", L::Installation, 1, "A11&,A11$,A11%,A11&,A11$,A11%,&,A3&,A6$", 47, "NotesParamRecord"},
    {"cpag", L::Installation, 4, "x30$,$,%,%,%,%,%", 20, "PaymentTermsRecord"},
    {"gg", L::Installation, 30, "$,$", 21, "AgendaRecord"},
    {"nn", L::Installation, 4, "$,$,$,$,$,&", 48, "NoteRecord"},
    // Company, all years
    {"ba", L::Company, 5,
     "X30$,$,$,#,$,$,#,#,#,%,$,%,%,%,$,$,A61%,A61#,A61#,A61#,A61#,A61#,A61#,A61#,A61#,A61$,A61%,$,$,$,#,#,#",
     34, "FixedAssetRecord"},
    {"nx", L::Company, 10, "$,$,$,$,#,#", 51, "EntryDefaultsRecord"},
    // Company and year
    {"ct", L::CompanyYear, 1, "$,$,$,$,$,$", 2, "CompanyYearRecord"},
    // Index 58: kind followed by name, for the lookups of one kind in name order.
    {"pc", L::CompanyYear, 5, "x30$,$,$,$,$,$,x16$,$,$,$,x2$,$,x10$,$,$,$,$,$,$,#,#,#,#,#,#,$;58=11+1", 1,
     "AccountRecord"},
    {"pr", L::CompanyYear, 10, "&,$", 4, "CounterRecord"},
    {"iv", L::CompanyYear, 8, "$,x5$,$,x5$,#,$,$,#,$,#,x5$,$,x13$,x8$,#,#,$,$", 5, "SalesVatLine"},
    {"ia", L::CompanyYear, 8, "$,x5$,$,$,x5$,#,$,$,#,$,#,x5$,$,x13$,x8$,#,#,$,$", 6, "PurchaseVatLine"},
    {"ic", L::CompanyYear, 8, "$,x8$,$,#,$,$,#,#,x5$,x8$,#,#,$,$", 7, "ReceiptsVatLine"},
    {"tt", L::CompanyYear, 8, "x8$,$,$,$,$", 25, "RegistrationRow"},
    {"si", L::CompanyYear, 1, "#############", 11, "VatBalanceRecord"},
    {"sd", L::CompanyYear, 8, "$,$,x5$,#,x8$,$,x13$,$,$,$,$,#,#", 17, "CustomerDueDate"},
    {"sf", L::CompanyYear, 8, "$,$,x5$,#,x8$,$,x13$,$,$,$", 19, "SupplierDueDate"},
    {"cc", L::CompanyYear, 5, "x30$,$,$,$,$,$,$,$,$,$,#,#,#,#,#,$,$", 35, "BankAccountRecord"},
    {"cx", L::CompanyYear, 8, "x5$,x8$,x13$,$,#,#,$,#,#,$,$", 36, "CashMovementRecord"},
    {"ra", L::CompanyYear, 8, "x8$,x5$,x13$,#,#,#,#,#,$,#,$,$,$,#,#,#,#", 37, "WithholdingRecord"},
    {"bp", L::CompanyYear, 5, "$,A13#", 38, "BudgetRecord"},
}};

}  // namespace

// Compares exactly, case included: "pc" is found, "PC" gives nullptr.
const ArchiveDef *FindArchive(std::string_view name) {
    for (const auto &def : kArchives)
        if (def.name == name) return &def;
    return nullptr;
}

const ArchiveDef *ArchiveStandingFor(std::string_view baseName) {
    std::string name(baseName);
    // The table's names are in lower case, so the copy is folded to match them; only A to Z
    // change, whatever the locale.
    for (char &c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Reads the first four characters without a length check, so the caller must have settled the
    // size first.
    const auto isYear = [&] {
        for (int i = 0; i < 4; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    for (const auto &def : kArchives) {
        switch (def.level) {
        case L::Installation:
            if (name == def.name) return &def;
            break;
        case L::Company:
            // "ABba" is folded to "abba": size 4 is 2 + 2, and the text from position 2 is "ba".
            // The two code characters themselves are not checked. The size test comes first
            // because compare throws when its start lies past the end.
            if (name.size() == 2 + def.name.size() && name.compare(2, std::string::npos, def.name) == 0) return &def;
            break;
        case L::CompanyYear:
            // "2024ABpc" has size 8, which is 6 + 2, starts with four digits and ends in "pc" from
            // position 6. The size test must stay first, as it guards both the digit check and
            // compare.
            if (name.size() == 6 + def.name.size() && isYear() && name.compare(6, std::string::npos, def.name) == 0)
                return &def;
            break;
        }
    }
    return nullptr;
}

bool CompanyOfArchive(std::string_view baseName, std::string &code, std::string &year) {
    const ArchiveDef *def = ArchiveStandingFor(baseName);
    // On false, code and year keep what the caller had in them.
    if (!def || def->level == L::Installation) return false;
    const bool yearly = def->level == L::CompanyYear;
    year = yearly ? std::string(baseName.substr(0, 4)) : std::string();
    // The code follows the year when there is one: "2024abpc" gives year "2024" and code "AB",
    // "adba" gives "" and "AD".
    code = std::string(baseName.substr(yearly ? 4 : 0, 2));
    for (char &c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return true;
}

const ArchiveDef *ArchivesBegin() { return kArchives.data(); }
// One past the last definition: a bound for loops, not to be dereferenced.
const ArchiveDef *ArchivesEnd() { return kArchives.data() + kArchives.size(); }

}  // namespace core
