// The notes mode of the parameters: which of the two notes windows the program opens.
#pragma once

#include <string>

namespace core {

enum class NotesWindow { None, Notebook, Notecards };

// How a command reads the notes mode. The menu and the toolbar read the text's leading number (a text
// that does not begin with a number reads as 0): 0 or 1 is the notebook, 2 the notecards. The notes
// popup compares the whole text as a number with 1 and 2, the empty text counting as 1. Anything else
// is neither window (the command does nothing).
enum class NotesReading { LeadingNumber, WholeNumber };

NotesWindow NotesModeWindow(const std::string &mode, NotesReading reading = NotesReading::LeadingNumber);

}  // namespace core
