// Small helpers that the rules and the windows of the master data share.
#pragma once

#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"

#include <string>
#include <vector>

namespace masterdata {

// A refusal: the beep, then the message with the exclamation mark.
inline void Refuse(const std::string &text, const std::string &title = "Errore") {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, title);
}

// The descriptions that a list shows, read from an archive, and whether the archive was read to its end
// (a failed read has been reported and ends the list with what was read before it).
struct DescriptionList {
    std::vector<std::string> names;
    bool complete = true;
};

// Opens an archive through its open procedure, runs `use` and closes it again. False, without `use`,
// when the open failed (the procedure has reported it).
template <class Use>
bool WithOpenArchive(void (*open)(), void (*close)(), Use use) {
    open();
    if (core::State().ArchiveStatus != 0) return false;
    use();
    close();
    return true;
}

}  // namespace masterdata
