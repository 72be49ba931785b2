// The sales registrations, for the program's start-up.
#pragma once

namespace registrations {

// Registers the sales invoice form mcfv with the window system.
void RegisterRegistrationForms();

}  // namespace registrations
