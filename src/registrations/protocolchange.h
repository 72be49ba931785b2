// Freeing a protocol number of the purchase register: every line whose protocol is the number given or
// above moves up by one, so that a document can be registered under the number left free.
#pragma once

#include <cstdint>

namespace registrations {

enum class ProtocolChangeOutcome {
    OutOfRange,   // 0 or above 99999: only a beep
    NotFound,     // no line carries the number (nor a negative one): "Protocollo non registrato" (title "Errore") shown
    AtTop,        // a line already carries 99999 and cannot move up: its message shown, nothing changed
    Changed,      // the lines moved up (also after a failure, which was reported)
    Left,         // a wait for another workstation left: nothing changed, told once by the posting's end
};

// FreeProtocolNumber on the purchase register (ia) of the current company year. The lines with an empty
// protocol are passed over; fields 2 and 14 of every line at or above `number` are rewritten, all else
// stays. The counter lock on "iv" is held for the whole walk, so no posting takes or checks a protocol
// while lines move, and the rewrites land together: a failure (reported with (4, 6, 9268)) or a crash
// leaves every line as it was. "prot1" is neither read nor written.
ProtocolChangeOutcome FreeProtocolNumber(std::int64_t number);

}  // namespace registrations
