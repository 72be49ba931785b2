// ShowMessage: every message, warning and question of the program goes through it.
#pragma once

#include <functional>
#include <string>

namespace core {

// The program's title, shown by a message box whose title is empty.
inline constexpr const char *kProgramTitle = "Pivra";

// Message-box styles and results.
enum MessageStyle : int {
    kStyleYesNo = 4,
    kStyleStop = 16,
    kStyleYesNoQuestion = 36,
    kStyleExclamation = 48,
    kStyleInformation = 64,
    kStyleYesNoDefaultNo = 292,
    kStyleYesNoWarningDefaultNo = 308,
};
enum MessageResult : int { kResultNone = 0, kResultOk = 1, kResultYes = 6, kResultNo = 7 };

// Whether a box of that style asks yes or no; every other box has OK alone.
bool IsYesNoStyle(int style);

// Shows the text (CR breaks lines) with a style and a title ("" = the program's title) and returns the
// button pressed: 1 OK, 6 Yes, 7 No, 0 when the box was closed otherwise.
using MessageAnswerer = std::function<int(const std::string &text, int style, const std::string &title)>;

// The window system installs the message box here at start; tests install a scripted answerer.
void SetMessageAnswerer(MessageAnswerer answerer);
const MessageAnswerer &CurrentMessageAnswerer();

int ShowMessage(const std::string &text, int style, const std::string &title);

// The program's end (app::EndProgram) shows no window: from BeginProgramEnd() on, ShowMessage shows
// nothing and answers 0 (an archive failure still goes to the error log), and a page that cannot be
// written is kept for the next start. ProgramEnding tells whether the end has begun.
void BeginProgramEnd();
bool ProgramEnding();

// The system asked the program to end (a signal: a logout, a shutdown): from AskProgramEnd() on, the
// windows are being closed for the end, not by their user, and ProgramEndAsked() says so.
void AskProgramEnd();
bool ProgramEndAsked();

}  // namespace core
