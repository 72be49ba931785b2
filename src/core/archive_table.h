// Every archive of the program: its name, level, primary-key length, field layout and the
// archive number under which its failures are reported. Every creation in the program takes its key
// length and field layout from here.
#pragma once

#include <string>
#include <string_view>

namespace core {

enum class ArchiveLevel {
    Installation,   // DataPath & name
    Company,        // DataPath & CompanyCode & name
    CompanyYear,    // DataPath & AccountingYear & CompanyCode & name
};

struct ArchiveDef {
    std::string_view name;        // "iv"
    ArchiveLevel level;
    int keyLength;
    std::string_view fieldSpec;   // as given to VmxCreate
    int number;                   // archive number of the status messages; 0 when it has none
    std::string_view recordType;  // the record type's name, e.g. "SalesVatLine"
};

// The definition of an archive by its name; nullptr for an unknown name.
const ArchiveDef *FindArchive(std::string_view name);

// The archive that a base name of the data folder stands for, without regard to case: an installation
// archive by its own name ("dataz"), a company's by the company code and its name ("ABba"), a company
// year's by the year, the code and its name ("2024ABpc"); nullptr when the name stands for none.
const ArchiveDef *ArchiveStandingFor(std::string_view baseName);

// The company code (in upper case) and the year ("" for a company's own archive, as "ADba") of the base
// name of a company or company-year archive; false for an installation archive or a name that stands for
// no archive.
bool CompanyOfArchive(std::string_view baseName, std::string &code, std::string &year);

// Every archive, in table order.
const ArchiveDef *ArchivesBegin();
const ArchiveDef *ArchivesEnd();

}  // namespace core
