// Where the communication file is written: one home for the screen that announces the path and the
// writer of the file.
#pragma once

#include <string>

namespace vatcomm {

// The program folder's "Spesometro/", the tax code without the blanks at its ends (its letters as typed),
// "-", the year and ".spe".
std::string CommunicationFilePath(const std::string &taxCode, const std::string &year);

}  // namespace vatcomm
