// The windows of the withholding taxes, for the program's start-up.
#pragma once

namespace withholding {

// Registers the windows of the withholding taxes with their captions.
void RegisterWithholdingForms();

}  // namespace withholding
