// The carry-over of the open dues of the previous year into the current one: every due of the
// previous year's customer (sd) and supplier (sf) schedules that is still unpaid is added to this
// year's schedule under a new number, once for each company year.
#pragma once

#include <string>

namespace schedule {

// The year before the accounting year, four digits ("2023" for "2024").
std::string PreviousYear();

// "OK" of the carry-over window. A previous year without its control archive is told ("Archivi anno
// precedente non presenti"), a year already carried is told ("Operazione già effettuata"); both write
// nothing. Otherwise both previous-year schedules are opened and read before anything is written: a
// missing one is reported and has nothing to carry, any other failure to open is reported and ends the
// carry-over with nothing written. Then, as one posting, the open dues are added customers first, then
// suppliers, each side in the order of the previous year's numbers, under the counters "scaclird" and
// "scafornrd" (a number already taken moves on to the next), and the control record's DuesCarried is
// set to "n". Each carried due names the due it came from (core::CarriedFromText in its ResidualOf), and
// the control record says so (DuesLinked), so that from then on the postings of the previous year keep
// the carried dues in step (core/carried.h). An archive failure is reported and leaves nothing written.
// The previous year's archives are only read. The mark is read within the posting, under the year's
// posting lock, so that two workstations starting the carry-over at once carry the dues once: the second
// is told "Operazione già effettuata" and writes nothing. True when the dues were carried and the year
// marked.
bool CarryOverOpenDues();

}  // namespace schedule
