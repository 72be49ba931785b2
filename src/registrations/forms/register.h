// The windows of the sales registrations, for the program's start-up.
#pragma once

namespace registrations {

// Registers the sales registration forms with the window system: the sales invoice mcfv, the invoice
// without revenue accounts mcfvw, the customer credit note mccv, the receipts mcco, the amounts outside
// VAT mcyy, and the revision windows, which OpenRevision shows modally from then on.
void RegisterRegistrationForms();

}  // namespace registrations
