// The table of the VAT-operations communication's windows.
#pragma once

namespace vatcomm {

void RegisterVatCommForms();

}  // namespace vatcomm
