// Companies and accounting years: the company registry, the company data and password, the company and
// year choice, the program parameters and counters, the archives of a new company and of a new
// accounting year. The rules live in this folder; their windows in forms/.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace company {

// Ends the program at once, without the normal shutdown: closing the company choice without a choice,
// or the sixth wrong company password. The program installs what ending means; tests install a
// recorder. Without a hook the application's event loop is asked to exit.
void SetProgramEndHook(std::function<void()> hook);
void EndProgram();

// A creation never writes over an archive that stands: an archive found standing (restored from a
// backup, copied in, left behind, made by another workstation meanwhile) keeps every record it holds,
// and only the archives made now are seeded.

// The archives of a company's first accounting year and of a next year.
inline constexpr std::size_t kFirstYearArchives = 14;
inline constexpr std::size_t kNextYearArchives = 13;

// Creates the fourteen archives of a company's first accounting year in the data folder: the
// thirteen company-year archives DataPath & year & code & name and the company's fixed-asset archive
// DataPath & code & "ba", with the control record, the zero VAT balances, the cash account and the 61
// counters ("conto" at 50). Every failure is reported; none stops the creation. Returns the archives
// found standing, by their names in the status messages ("progressivi"), in the order of creation;
// `whole`, when given, tells whether every archive made was made and every record of it written (a
// company is listed only then).
std::vector<std::string> CreateCompanyYearArchives(const std::string &code, const std::string &year,
                                                   bool *whole = nullptr);
// The base names in the data folder of those fourteen archives ("2026ADct", ..., "ADba"), in the order
// in which they are made.
std::vector<std::string> FirstYearArchives(const std::string &code, const std::string &year);

// Tells once which archives of the company year a creation found standing and left as they were
// (nothing when none stood); `ofAll` is how many archives the creation makes.
void TellStandingArchives(const std::string &year, const std::string &code, const std::vector<std::string> &standing,
                          std::size_t ofAll);

// The archives of the current calendar year for the companies of a new installation's registry
// ("AB" and "AC"), as a new company would receive them, telling of those that stood. `dataPath` is the
// data folder (DataPath). Whole or not at all: false after the first failure (reported), every archive
// made now removed again.
bool CreateInitialCompanyArchives(const std::string &dataPath);

// The next accounting year of the current company: its archives, counters, chart of accounts and bank
// accounts, whole or not at all. Returns false, writing nothing, when that year exists already ("Archivi
// già aperti"), cannot be probed (the failure is reported), or a work of it cut short stands that could
// not be removed (told); and false when a record of it could not be written (reported): what it made is
// removed, as the words then say. Other archives of the year that stand without its ct are kept as they
// are and told once.
bool OpenNextYear();
// The base names in the data folder of the thirteen archives of the next year `year` of the company
// `code`, in the order in which they are made: its control archive ct last.
std::vector<std::string> NextYearArchives(const std::string &code, const std::string &year);

// The accounting year after the current one: AccountingYear plus one, as four characters.
std::string NextAccountingYear();

// The calendar year of the program's date (TodayDate, "dd/mm/yyyy"), as four digits.
std::string CurrentCalendarYear();

}  // namespace company
