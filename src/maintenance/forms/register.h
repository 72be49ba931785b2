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

}  // namespace maintenance
