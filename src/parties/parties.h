// The windows of customers and suppliers, for the program's start-up.
#pragma once

namespace parties {

// Registers RCLIENTE, regforn, VARCLI, varforn, VISCLI, visforn, sps and spsforn with the window system.
void RegisterPartyForms();

}  // namespace parties
