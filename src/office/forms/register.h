// The windows of the office tools, for the program entry.
#pragma once

namespace office {

// Registers AGENDA, NOTES, NOTES2, PARNOTE1 and PARNOTE2 with their captions.
void RegisterOfficeForms();

}  // namespace office
