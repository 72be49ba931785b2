/*
 * Picks the notes window from a mode text, where 1 means the notebook and 2 the notecards.
 */
#include "core/notesmode.h"

#include "core/text.h"
#include "isam/numbers.h"

#include <cstdlib>

namespace core {

NotesWindow NotesModeWindow(const std::string &mode, NotesReading reading) {
    double value = 0;
    if (reading == NotesReading::LeadingNumber) {
        value = LeadingNumber(mode);
        // No number and zero both count as 1 here, while the other reading gives None for "0".
        if (value == 0) value = 1;
    } else {
        const std::string text = TrimBlanks(mode);
        if (text.empty()) {
            value = 1;
        } else {
            std::size_t used = 0;
            value = isam::ReadDouble(text, &used);
            // The whole text must be a number: "2x" gives None.
            if (used != text.size()) return NotesWindow::None;
        }
    }
    if (value == 1) return NotesWindow::Notebook;
    if (value == 2) return NotesWindow::Notecards;
    return NotesWindow::None;
}

}  // namespace core
