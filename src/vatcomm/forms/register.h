// The windows of the VAT-operations communication, for the program's start-up.
#pragma once

namespace vatcomm {

// Registers the communication's windows with their captions.
void RegisterVatCommForms();

}  // namespace vatcomm
