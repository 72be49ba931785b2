// The VAT code table civa: 25 rows under the keys "0" and "01" to "24", each a code, a rate, a
// non-deductible percentage and a description. A row whose code is empty is free. Registrations store
// the code itself; registers and settlements match a line to a row by the code, letters upper-cased.
#pragma once

#include "core/records.h"
#include "core/writeback.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace masterdata {

constexpr int kVatCodeRows = 25;

using VatCodeTexts = std::array<std::string, kVatCodeRows>;

// The primary key of a row: "0" for row 0, "01" to "24" for the others.
std::string VatCodeRowKey(int row);

// The rows of the table as read; nothing for a row that could not be read.
using VatCodeRows = std::array<std::optional<core::VatCodeRecord>, kVatCodeRows>;

// Reads the 25 rows through the program-wide handle into VatCodeRec, each read reported at
// `firstPosition` plus its row.
VatCodeRows ReadVatCodeTable(int firstPosition);
// The same, each read reported at the position `positionOf(row)` gives.
VatCodeRows ReadVatCodeTable(const std::function<int(int row)> &positionOf);

// Writes the 25 rows as the window changed them from `loaded` (the rows it read; a row not read showed
// empty) through VatCodeRecW as one posting under civa's write lock: each row is read as it stands then
// and only the fields in which `rows` differs from `loaded` are laid over it, so that what another
// workstation stored meanwhile, and this window's user did not change, stays. A code that the table then
// holds in more than one row is refused whole, as the window refuses it (DuplicateVatCodeText, "Errore"),
// or, where this window holds it once and another workstation wrote it meanwhile into another row, in
// words that say so (DuplicateVatCodeMeanwhileText, "Attenzione").
// Each read and write is reported at `firstPosition` plus its row (a row missing is written anew, and
// a commit that fails at `firstPosition`): the table lands whole or, after a failure, stays as it was.
// The words of a refusal name who changed the row since the window read `loaded` at `readAt`
// (core::LandingMark, core::ChangedMeanwhileBy of the fields named). Refused for what was done meanwhile
// (a row met, a code written into another row), `*standing` (when given) gets the table as it stands,
// for the window to take up. True when it landed.
bool WriteVatCodeTable(const VatCodeRows &loaded, const std::array<core::VatCodeRecord, kVatCodeRows> &rows,
                       int firstPosition, std::optional<core::ReadMark> readAt = std::nullopt,
                       VatCodeRows *standing = nullptr);

// Whether two codes are the same code: equal once both are upper-cased (accented letters included).
bool SameVatCode(const std::string &a, const std::string &b);

// The first code that stands in more than one row: the row where it is first typed and the number of
// rows holding it, letter case disregarded. Empty codes never count; blanks are characters.
struct DuplicateVatCode {
    int row = 0;
    int count = 0;
};
std::optional<DuplicateVatCode> FirstDuplicateVatCode(const VatCodeTexts &codes);

// "Il codice 22 è stato inserito 2 volte".
std::string DuplicateVatCodeText(const std::string &code, int count);
// The code that another workstation wrote meanwhile into the row `row` (counted from 0) of the table, which
// this window holds in another: "Il codice X9 è stato inserito nel frattempo da un'altra postazione nella
// riga 5 della tabella Iva: non è stato registrato nulla"; `by` who wrote it there.
std::string DuplicateVatCodeMeanwhileText(const std::string &code, int row,
                                          core::MeanwhileBy by = core::MeanwhileBy::AnotherDesk);

// The codes of `before` (not empty) that no code of `after` equals: the codes a save would take away
// from the table. Each once, as written in `before`, in row order.
std::vector<std::string> VatCodesLeavingTable(const VatCodeTexts &before, const VatCodeTexts &after);

// Of `codes`, those that a VAT line of the current company year (iv, ia, ic) carries, in the order
// given. Each archive is opened for the search and closed again; a failure to open or read one is
// reported and its lines are not looked at. Without a company year chosen no line is looked at.
std::vector<std::string> VatCodesInUse(const std::vector<std::string> &codes);

// The question asked before a save takes codes in use out of the table.
std::string VatCodesInUseQuestion(const std::vector<std::string> &codes);

// A rate as plain text the Italian way, without a fixed number of decimals: 22 -> "22", 10.5 -> "10,5".
std::string VatRateText(double rate);

}  // namespace masterdata
