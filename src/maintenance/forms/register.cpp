#include "maintenance/forms/register.h"

#include "maintenance/forms/backupforms.h"

namespace maintenance {

void RegisterMaintenanceForms() {
    shell::RegisterForms({
        {"BACK1", "Backup archivi", [] { return new BACK1; }},
        {"BACK2", "Ripristino archivi (effettuare l'operazione dal server)", [] { return new BACK2; }},
    });
}

}  // namespace maintenance
