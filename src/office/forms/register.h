// The windows of the office tools, for the program entry.
#pragma once

namespace office {

// Registers AGENDA with its caption.
void RegisterOfficeForms();

}  // namespace office
