// The windows of archive maintenance, for the program entry.
#pragma once

#include <string>

namespace maintenance {

// Registers BACK1 and BACK2 with their captions.
void RegisterMaintenanceForms();

// What a start does for the work that was cut short (the program's data folder hook): RemoveLeftovers in
// the data folder, telling the user what stands after a restore it finished (SettleLeftoversAtStart),
// and the backups' leftovers removed in the folder the backups go into as well.
void RemoveLeftoversAtStart(const std::string &dataPath);

// What the program's end does for them, with no window: the same settled at once (nothing of this
// process is under way then; what it settles goes to the error log and is told by the next start), then
// every descriptor but the standard ones closed, as the process's death would close them, and settled
// again for a work of this process that the end cut short.
void SettleAtProgramEnd(const std::string &dataPath);

}  // namespace maintenance
