// Reads of one moment of the books, for the works that add up what several archives hold.
#pragma once

#include <functional>

namespace core {

// Runs `read` within reads of one moment (isam/moment.h): every archive it reads is held from its first
// read to the end of `read`, so that a registration that another workstation lands meanwhile is wholly in
// what `read` finds or wholly out, and waits at most as long as `read`. When a wait of this process ended
// the moment before `read` came to its end (a wait for another workstation's commit), `read` is done again
// in a new moment, unless it told the user something meanwhile (a failure, a refusal: no message is shown
// twice). `read` shows nothing but messages and writes nothing. A wait left ends the operation as every
// read's does. Within a posting, or a moment under way, `read` is done once as it is.
void ReadAtOneMoment(const std::function<void()> &read);

}  // namespace core
