// The windows of the chart of accounts, the VAT code table and the payment terms, for the program's
// start-up.
#pragma once

namespace masterdata {

// Registers RPC, VARPC, anpc, anpc1, vispc, LISTAPC, STPC, rtiva, vistiva and REGPAG with their
// captions.
void RegisterMasterdataForms();

}  // namespace masterdata
