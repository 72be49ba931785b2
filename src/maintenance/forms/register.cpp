/*
 * Hands the shell one table pairing each maintenance form's name and caption with a function that
 * makes it; registering constructs no window, which happens only when such a function is called.
 */
#include "maintenance/forms/register.h"

#include "maintenance/forms/backupforms.h"
#include "maintenance/forms/chartcopyform.h"
#include "maintenance/forms/deletionform.h"
#include "maintenance/forms/duplicateform.h"
#include "maintenance/forms/rebuildform.h"

namespace maintenance {

void RegisterMaintenanceForms() {
    // The lambdas keep no pointer to the form they return, so whoever calls one takes charge of
    // it.
    shell::RegisterForms({
        {"BACK1", "Backup archivi", [] { return new BACK1; }},
        {"BACK2", "Ripristino archivi (effettuare l'operazione dal server)", [] { return new BACK2; }},
        {"BACK3", "Ripristino con un altro codice azienda", [] { return new BACK3; }},
        {"COPIAPC", "Copia archivi", [] { return new COPIAPC; }},
        {"DUPLICA", "Duplicazione azienda", [] { return new DUPLICA; }},
        {"cancella", "Cancellazione archivi", [] { return new cancella; }},
        {"VALL2", "Ricostruzione indici archivi", [] { return new VALL2; }},
    });
}

}  // namespace maintenance
