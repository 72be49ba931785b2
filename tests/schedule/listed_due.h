// A due as the change window lists it now, for the change and the deletion of the schedule.
#pragma once

#include "schedule/schedulelist.h"

#include <string>

namespace testsupport {

// The fields of the change line of the due under `key`, as the list reads it now; a due not listed
// gives only its key (the line of a due gone since).
inline schedule::ChangeLineFields ListedDue(bool customers, const std::string &key) {
    for (const schedule::ChangeLine &line : schedule::ListDuesForChange(customers, "01/01/1900"))
        if (line.fields.key == key) return line.fields;
    return {{}, {}, key, {}};
}

}  // namespace testsupport
