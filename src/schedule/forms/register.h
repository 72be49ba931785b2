// The windows of the payment schedule, for the program's start-up.
#pragma once

namespace schedule {

// Registers the windows of the payment schedule with their captions.
void RegisterScheduleForms();

}  // namespace schedule
