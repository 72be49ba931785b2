// The depreciation plan of an asset written by hand: the user types costs, percentages and notes row by
// row, adds or removes rows at the end, and stores the plan as entered by hand. Only the derived columns
// of the row typed into are computed; the plan as a whole is the user's responsibility.
#pragma once

#include <optional>
#include <string>

#include "assets/asset.h"
#include "assets/plan.h"

namespace assets {

// Puts the typed text into a cell of the row: columns 2, 3, 4 and 7 take a number read as a number box
// reads it (core::ReadTypedNumber, two decimals; an empty cell counts as 0) and have the row's "% Tot.",
// "Quota ord.", "Quota ant." and "Totale" computed again at full precision; column 10 takes the note. False
// (nothing changed) for a registered row, for another column, for a row outside the plan, or for a text
// that says no number.
bool SetManualCell(Plan &plan, int row, int column, const std::string &text);

// Adds a row after the last: the next number and year, the cost of the last row, zeros, no note, not
// registered. False (a beep for the window) when the plan has its 61 rows.
bool InsertPlanRow(Plan &plan);

// Removes the last row. False when only row 0 is left or the last row is registered.
bool DeletePlanRow(Plan &plan);

// Stores the plan into the asset as the window loaded it, as entered by hand: the manual-plan flag 1,
// the last row index, rows 0 to N from the plan, every later position cleared. It is laid over the asset
// as it stands only where the asset is still as loaded in the fields that go with the plan (the cost,
// the rate and the rows: core::LayChanges), else refused in words naming what stands; what else another
// workstation changed meanwhile stays. A loaded row keeps the registered flag that the stored record holds
// at its position at the save, a row added by hand is stored unregistered; a row registered meanwhile
// that the plan changes (or no longer has) refuses the save in words naming its year ("La quota del 2025
// del bene Tornio CNC è stata registrata nel frattempo da un'altra postazione: non è stato registrato
// nulla"). Nothing is written for an asset disposed of ("Bene già dismesso") or deleted meanwhile. One
// posting. True when stored; refused for a change made meanwhile, `*takenUp` (when given) gets what the
// window takes up.
bool SaveManualPlan(const LoadedAsset &loaded, const Plan &plan, std::optional<TakenUpAsset> *takenUp = nullptr);

}  // namespace assets
