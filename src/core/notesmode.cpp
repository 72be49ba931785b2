#include "core/notesmode.h"

#include "core/text.h"

#include <cstdlib>

namespace core {

namespace {

// A text read as a number the way the parameters store it: the leading number of the text after any
// blanks; a text that does not start with a number reads as 0.
double LeadingNumber(const std::string &text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    double sign = 1;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') sign = -1;
        ++i;
    }
    double value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    return sign * value;
}

}  // namespace

NotesWindow NotesModeWindow(const std::string &mode, NotesReading reading) {
    double value = 0;
    if (reading == NotesReading::LeadingNumber) {
        value = LeadingNumber(mode);
        if (value == 0) value = 1;
    } else {
        const std::string text = TrimBlanks(mode);
        if (text.empty()) {
            value = 1;
        } else {
            char *end = nullptr;
            value = std::strtod(text.c_str(), &end);
            if (end != text.c_str() + text.size()) return NotesWindow::None;
        }
    }
    if (value == 1) return NotesWindow::Notebook;
    if (value == 2) return NotesWindow::Notecards;
    return NotesWindow::None;
}

}  // namespace core
