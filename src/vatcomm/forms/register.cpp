#include "vatcomm/forms/register.h"

#include "vatcomm/forms/entrydialogs.h"

namespace vatcomm {

void RegisterVatCommForms() {
    RegisterEntryDialogs();
}

}  // namespace vatcomm
