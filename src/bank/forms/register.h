// The windows of the bank accounts and the cash, for the program's start-up.
#pragma once

namespace bank {

// Registers the windows of the bank accounts and the cash with their captions.
void RegisterBankForms();

}  // namespace bank
