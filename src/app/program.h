// The program as a whole: every subsystem's windows registered with the shell.
#pragma once

namespace app {

// Registers the forms of every subsystem, each from its own table.
void RegisterProgramForms();

}  // namespace app
