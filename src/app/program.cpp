#include "app/program.h"

#include "company/forms/register.h"
#include "maintenance/forms/register.h"
#include "masterdata/forms/register.h"
#include "parties/forms/register.h"
#include "registrations/forms/register.h"

namespace app {

void RegisterProgramForms() {
    masterdata::RegisterMasterdataForms();
    company::RegisterCompanyForms();
    parties::RegisterPartyForms();
    registrations::RegisterRegistrationForms();
    maintenance::RegisterMaintenanceForms();
}

}  // namespace app
