// The windows of archive maintenance, for the program entry.
#pragma once

namespace maintenance {

// Registers BACK1 and BACK2 with their captions.
void RegisterMaintenanceForms();

}  // namespace maintenance
