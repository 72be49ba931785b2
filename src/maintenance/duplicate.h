// The duplication of the current company: a new company whose archives are copies of the current
// company year's and of the company's assets archive, under a free slot of the registry.
#pragma once

#include <string>

namespace maintenance {

enum class DuplicateOutcome {
    Duplicated,
    NameTaken,    // a company of the registry has that name (also one listed meanwhile: no copy remains)
    NoFreeSlot,   // every slot carries a name
    CopyFailed,   // an archive could not be copied, or the slot not written (reported): no copy and no slot remain
    ArchivesStand,   // archives were made under the slot's code meanwhile: nothing copied, no slot taken
};

// The name proposed for the duplicate of the company named `currentName`: "COPIA " and the name, cut
// to the 40 characters of a company name.
std::string ProposedDuplicateName(const std::string &currentName);

// Duplicates the current company year as the company `name`. The archives are copied first, each as it
// stands at one moment while others may write; the slot is written only once every copy is made, so that
// a listed company never lacks its files. The copies are noted before the first is made, as a new
// company's archives are (company::CreationNote): a duplication cut short is settled by the next start. No copy is made over an archive that stands: the slot search
// passes over the codes under which archives stand, and `passedOver` receives the first of them. `code`
// receives the new company's code on success. CompanyRec keeps the current company.
DuplicateOutcome DuplicateCompany(const std::string &name, std::string &code, std::string &passedOver);

}  // namespace maintenance
