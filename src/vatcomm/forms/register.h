// The windows of the VAT-operations communication, for the program's start-up.
#pragma once

namespace vatcomm {

// Registers the windows of the VAT-operations communication with their captions.
void RegisterVatcommForms();

}  // namespace vatcomm
