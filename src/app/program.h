// The program as a whole: every subsystem's windows registered with the shell, and its end.
#pragma once

#include <string>

namespace app {

// How long the program's end waits for other processes, all its waits together (an archive another
// process reads or writes): after it, a page not yet written is kept for the next start.
inline constexpr int kEndWaitMs = 2000;

// Registers the forms of every subsystem, each from its own table.
void RegisterProgramForms();

// Ends the program at once, as the exit procedure ends it but without its questions and without any
// window: a posting under way taken back, the pages typed and not yet written written (one whose archive
// another process keeps past kEndWaitMs, or that the storage refuses, kept beside its archive for the
// next start, office/keptpages.h), the company's archives shut down as the exit procedure shuts them
// (when a company has been chosen: `companyChosen`), every archive closed, the data folder settled as a
// start settles it (a restore left unfinished finished, its outcome written to the error log and told at
// the next start), and the files of a work of this process cut short (a backup, a restore, a new archive)
// removed; then the process ends with status 0. A failure meanwhile goes to the error log only.
[[noreturn]] void EndProgram(bool companyChosen);

// SIGTERM, SIGHUP and SIGINT end the program by EndProgram, from the outermost event loop only, never
// inside an event handler or a call of the archive library: from the signal on, a wait of the library
// for another process gives up at once with its ordinary refusal, each window that runs a loop of its own
// (a message box, a dialog, a popup) is closed as its Esc would close it (as its close button would, when
// its Esc leaves it open), and once the outermost loop is about to wait for events the program ends. A
// second signal ends it at once. `companyChosen` tells, when the end runs, whether a company has been
// chosen.
void EndProgramOnSignals(bool (*companyChosen)());

// What the start does in the data folder before any window opens: the work cut short settled
// (maintenance::RemoveLeftoversAtStart), then the pages the last end kept written in and told.
void SettleDataFolderAtStart(const std::string &dataPath);

}  // namespace app
