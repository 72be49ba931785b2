// The program as a whole: every subsystem's windows registered with the shell, and its end.
#pragma once

namespace app {

// Registers the forms of every subsystem, each from its own table.
void RegisterProgramForms();

// Ends the program at once, as the exit procedure ends it but without its questions: a posting under
// way taken back, the pages typed and not yet written written (a failure told), the company's archives
// shut down as the exit procedure shuts them (when a company has been chosen: `companyChosen`), every
// archive closed, and the files of a work of this process cut short (a backup, a restore, a new archive)
// removed; then the process ends with status 0.
[[noreturn]] void EndProgram(bool companyChosen);

// SIGTERM, SIGHUP and SIGINT end the program by EndProgram; a second signal while it runs ends it at
// once. `companyChosen` tells, when a signal comes, whether a company has been chosen.
void EndProgramOnSignals(bool (*companyChosen)());

}  // namespace app
