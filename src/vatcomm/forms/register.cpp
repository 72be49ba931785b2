/*
 * Registers the window ELENCO with its caption and a function that makes it, then the entry
 * dialogs.
 */
#include "vatcomm/forms/register.h"

#include "shell/forms.h"
#include "vatcomm/forms/elenco.h"
#include "vatcomm/forms/entrydialogs.h"

namespace vatcomm {

void RegisterVatCommForms() {
    shell::RegisterForms({
        {"ELENCO", "Comunicazione Operazioni IVA Spesometro (del 2013)", [] { return new ELENCO; }},
    });
    RegisterEntryDialogs();
}

}  // namespace vatcomm
