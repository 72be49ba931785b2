// The company and year choice: the companies of the registry, the years each has, and the opening of
// the chosen company year.
#pragma once

#include <string>
#include <vector>

namespace company {

// The names of the registry's companies in name order; free slots are not listed.
std::vector<std::string> CompanyNames();

// The company open when the program last ended (the file www): its whole line, since a name may hold
// a comma.
std::string LastCompanyName();

// The accounting years a company's year lists offer.
constexpr int kFirstListedYear = 1990;
constexpr int kLastListedYear = 2050;

// The years from 1990 to 2050 that the company named `name` has archives for, read into CompanyRec
// (check 1294); none when the registry does not hold the name.
std::vector<std::string> CompanyYears(const std::string &name);
// The years from 1990 to 2050 that the company of the code `code` has archives for (its ct opens and no
// work of the year is under way or cut short), in order.
std::vector<std::string> YearsOfCompany(const std::string &code);

// The year preselected among a company's years: the current calendar year when the company has it,
// else the latest; "" when it has none.
std::string PreferredYear(const std::vector<std::string> &years);

// The chosen company year. False, saying "Archivi azienda non aperti", when the registry has no
// company of that name or the year has no archives, and saying that a restore is not yet concluded
// while its note keeps the data folder closed. Else CompanyRec holds the company, its counters pr
// are open (check 1302) and it is the current company year (CompanyCode, AccountingYear, the year's
// date mask and first day). The company's password, when it has one, is asked next.
bool ChooseCompanyYear(const std::string &name, const std::string &year);

// The rest of the opening, once the password (if any) was given: the control archive ct and the chart of
// accounts pc, and a warning when the counters say that version 9 of the program was installed.
void OpenChosenYear();

// Whether the tips window follows the choice: unless the file sugg5y.dat says "nn".
bool TipsWanted();

}  // namespace company
