// The deletion of one accounting year of a company other than the current one; with its last year the
// company's assets archive goes too and its slot of the registry is freed.
#pragma once

#include <string>

namespace maintenance {

enum class DeletionOutcome {
    YearDeleted,      // the year's archives are gone (or one that could not be removed, reported, stays); the company stays
    CompanyDeleted,   // it was the company's last year: its assets archive is gone and its slot is free
    NotFound,         // no company of that name (reported), or the current one: nothing deleted
    InUse,            // another workstation has an archive of the year open: nothing deleted
};

// Deletes the year `year` of the company named `companyName`. Exclusive access to every archive of the
// year is taken before the first is deleted: while another workstation uses one, none is deleted. The budget
// archive, the entry defaults, the error log and the backup date file stay. CompanyRec is not touched.
// The links of the dues carried between the year and the years beside it end (carriedlinks.h).
DeletionOutcome DeleteCompanyYear(const std::string &companyName, const std::string &year);
// What the deletion of the year `year` of the company named `companyName` does to the dues carried
// between it and the years beside it, in sentences each beginning with a line break; "" when none.
std::string DeletionCarriedQuestion(const std::string &companyName, const std::string &year);

// Frees the slot `code` of the registry: empty name, address, city, VAT number and password, the
// flags 1 and 0 (check 4, 3, `position`).
void FreeSlot(const std::string &code, int position);

}  // namespace maintenance
