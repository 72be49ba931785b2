#include "vatcomm/forms/register.h"

#include "shell/forms.h"

namespace vatcomm {

void RegisterVatcommForms() {
    // The print of the model has no window of its own: the communication screen calls
    // PrintCommunicationModel (vatcomm/forms/modelprintform.h).
    shell::RegisterForms({});
}

}  // namespace vatcomm
