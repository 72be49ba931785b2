// The windows of the office tools, for the program entry.
#pragma once

#include <string>

namespace office {

// Registers the office tools' windows with their captions, and installs SCANN as the window that opens
// after a registration whose document image is to be registered.
void RegisterOfficeForms();

// Writes what was typed on the open agenda and notes pages and is still waiting for the typing's pause
// or was kept from a failed write: the program's end, before the archives are closed. A page that cannot
// be written then is kept beside its archive for the next start (office/keptpages.h).
void WritePendingPages();

// How long the start waits, in all, for other workstations while it writes the kept pages in.
inline constexpr int kKeptPagesWaitMs = 5000;

// The start's part for the pages the last end kept beside their archives: written in, and told
// (office/keptpages.h): the pages written in, the pages whose kept text was added after a page changed
// since, and the pages that stay kept for a later start, each named. Its waits for another workstation
// are shown after about a second ("Annulla" leaves them) and end after kKeptPagesWaitMs.
void WriteKeptPagesAtStart(const std::string &dataPath);

}  // namespace office
