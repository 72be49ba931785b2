// The name of an archive's data file on disk, for the messages and lists that name it: archives are
// written under lower-case names and found without regard to case, so the name the program was given may
// differ in case from the file.
#pragma once

#include <string>

namespace isam {

// The archive's data file as it is named on disk (found without regard to case); for an archive that
// does not exist, the name under which VmxCreate would write it.
std::string VmxDataFile(const std::string &fileName);

}  // namespace isam
