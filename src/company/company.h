// Companies and accounting years: the company and year choice, the company registry, the company data,
// the company password, the new company and the new accounting year.
#pragma once

#include <functional>
#include <string>

namespace company {

// Registers SCELTA, REGDATI, PASS, PASSW, APRIAZ, APANNO, Parges, PROGRES and NUMERAZ with the forms.
void RegisterCompanyForms();

// Ends the program at once, without the normal shutdown: closing the company choice without a choice,
// or the sixth wrong company password. The program installs what ending means; tests install a
// recorder. Without a hook the application's event loop is asked to exit.
void SetProgramEndHook(std::function<void()> hook);
void EndProgram();

// Creates the fourteen archives of a company's first accounting year in the data folder: the
// thirteen company-year archives DataPath & year & code & name and the company's fixed-asset archive
// DataPath & code & "ba", with the control record, the zero VAT balances, the cash account and the 61
// counters ("conto" at 50). Every failure is reported; none stops the creation.
void CreateCompanyYearArchives(const std::string &code, const std::string &year);

// The archives of the current calendar year for the companies of a new installation's registry
// ("AB" and "AC"), as a new company would receive them. `dataPath` is the data folder (DataPath).
void CreateInitialCompanyArchives(const std::string &dataPath);

// The next accounting year of the current company: its archives, counters, chart of accounts and bank
// accounts. Returns false, writing nothing, when that year exists already ("Archivi già aperti") or
// cannot be probed (the failure is reported).
bool OpenNextYear();

// The accounting year after the current one: AccountingYear plus one, as four characters.
std::string NextAccountingYear();

}  // namespace company
