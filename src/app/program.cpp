#include "app/program.h"

#include "company/forms/register.h"
#include "masterdata/forms/register.h"
#include "office/forms/register.h"
#include "parties/forms/register.h"
#include "registrations/forms/register.h"
#include "schedule/forms/register.h"
#include "withholding/forms/register.h"

namespace app {

void RegisterProgramForms() {
    masterdata::RegisterMasterdataForms();
    company::RegisterCompanyForms();
    parties::RegisterPartyForms();
    registrations::RegisterRegistrationForms();
    office::RegisterOfficeForms();
    schedule::RegisterScheduleForms();
    withholding::RegisterWithholdingForms();
}

}  // namespace app
