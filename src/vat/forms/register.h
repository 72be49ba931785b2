// The windows of the VAT reports and settlements, for the program's start-up.
#pragma once

namespace vat {

// Registers the VAT windows with their captions.
void RegisterVatForms();

}  // namespace vat
