// The shell's own forms, registered by name with their captions from one table.
#pragma once

namespace shell {

// Registers the print preview ANTEP, the about and tips windows ABOUT and INFO5, the customer and
// supplier search TROVA and the six lookup lists.
void RegisterShellForms();

}  // namespace shell
