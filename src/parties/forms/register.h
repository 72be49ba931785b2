// The windows of customers and suppliers, for the program's start-up.
#pragma once

namespace parties {

// Registers the windows of customers and suppliers with their captions.
void RegisterPartyForms();

}  // namespace parties
