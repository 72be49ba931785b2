// The company and year choice: the companies of the registry, the years each has, and the opening of
// the chosen company year.
#pragma once

#include "core/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace company {

// A company of the registry: its code (the slot's key) and its name.
struct ListedCompany {
    std::string code;
    std::string name;
};
// The registry's companies in name order, read on its shared handle; free slots are not listed.
std::vector<ListedCompany> ListedCompanies();
// Their names.
std::vector<std::string> CompanyNames();

// The company open when the program last ended (the file www): its whole line, since a name may hold
// a comma.
std::string LastCompanyName();

// The accounting years a company's year lists offer.
constexpr int kFirstListedYear = 1990;
constexpr int kLastListedYear = 2050;

// The years from 1990 to 2050 that the company named `name` has archives for (check 1294 on its read);
// none when the registry does not hold the name. The company year in use stays as it is: CompanyRec is
// not touched.
std::vector<std::string> CompanyYears(const std::string &name);
// The years from 1990 to 2050 that the company of the code `code` has archives for (its ct opens and no
// work of the year is under way or cut short), in order.
std::vector<std::string> YearsOfCompany(const std::string &code);

// The year preselected among a company's years: the current calendar year when the company has it,
// else the latest; "" when it has none.
std::string PreferredYear(const std::vector<std::string> &years);

// A company year as the choice opens it: its company as the registry holds it, its code and year, and
// its archives pr, ct and pc, each 0 until opened. The company year in use stays in use, its archives
// open, until TakeCompanyYear makes this one the current one: a choice given up (a wait for another
// workstation left while the chosen year opens) leaves it as it was.
struct ChosenYear {
    core::CompanyRecord company;
    std::string code;
    std::string year;
    std::int32_t pr = 0;
    std::int32_t ct = 0;
    std::int32_t pc = 0;
};

// Opens the company year chosen by name and year into `chosen`. False, saying "Archivi azienda non
// aperti", when the registry has no company of that name or the year has no archives, and saying that a
// restore is not yet concluded while its note keeps the data folder closed. Else its counters pr are
// opened (check 1302, a failure reported and the choice going on), and nothing of the company year in use
// changes. The password, when the company has one, is asked next; then OpenChosenYear.
bool OpenCompanyYear(const std::string &name, const std::string &year, ChosenYear &chosen);

// The rest of the opening of the chosen company year, once the password (if any) was given: its control
// archive ct (1304) and its chart of accounts pc (1305), each failure reported.
void OpenChosenYear(ChosenYear &chosen);

// Closes the archives opened for a choice that is not taken (a wait for another workstation left while
// they were opened: the company year in use stays).
void CloseCompanyYear(ChosenYear &chosen);

// The chosen company year becomes the current one: the archives of the one in use, if any, are closed
// (pc 106, pr 107, ct 108, each failure reported), then CompanyRec, CompanyCode, AccountingYear, the
// year's date mask and first day and the shared handles of pr, ct and pc are the chosen one's.
void TakeCompanyYear(const ChosenYear &chosen);

// A warning when the counters of the current company year say that version 9 of the program was
// installed.
void WarnOfVersionNine();

// The choice in two steps without its window (as another workstation of the tests makes it): the
// company year chosen by name and year, refused as OpenCompanyYear refuses it (the company year in use
// then stays), else its counters pr opened and the year taken as the current one (TakeCompanyYear); then
// OpenChosenYear() opens its control archive and its chart of accounts on the shared handles and gives
// the warning of version 9.
bool ChooseCompanyYear(const std::string &name, const std::string &year);
void OpenChosenYear();

// Whether the tips window follows the choice: unless the file sugg5y.dat says "nn".
bool TipsWanted();

}  // namespace company
