/*
 * Builds the communication file's path by joining; ProgramPath must already end with a separator.
 */
#include "vatcomm/filepath.h"

#include "core/state.h"
#include "core/text.h"

namespace vatcomm {

std::string CommunicationFilePath(const std::string &taxCode, const std::string &year) {
    return core::State().ProgramPath + "Spesometro/" + core::TrimBlanks(taxCode) + "-" + year + ".spe";
}

}  // namespace vatcomm
