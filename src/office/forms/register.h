// The windows of the office tools, for the program entry.
#pragma once

namespace office {

// Registers the office tools' windows with their captions, and installs SCANN as the window that opens
// after a registration whose document image is to be registered.
void RegisterOfficeForms();

// Writes what was typed on the open agenda and notes pages and is still waiting for the typing's pause
// or was kept from a failed write, a failure told: the program's end, before the archives are closed.
void WritePendingPages();

}  // namespace office
