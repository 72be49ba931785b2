#include "app/program.h"

#include "assets/forms/register.h"
#include "bank/forms/register.h"
#include "company/forms/register.h"
#include "maintenance/forms/register.h"
#include "masterdata/forms/register.h"
#include "office/forms/register.h"
#include "parties/forms/register.h"
#include "registrations/forms/register.h"
#include "reports/forms/register.h"
#include "schedule/forms/register.h"
#include "vat/forms/register.h"
#include "vatcomm/forms/register.h"
#include "withholding/forms/register.h"

namespace app {

void RegisterProgramForms() {
    masterdata::RegisterMasterdataForms();
    company::RegisterCompanyForms();
    parties::RegisterPartyForms();
    registrations::RegisterRegistrationForms();
    office::RegisterOfficeForms();
    schedule::RegisterScheduleForms();
    bank::RegisterBankForms();
    maintenance::RegisterMaintenanceForms();
    withholding::RegisterWithholdingForms();
    vat::RegisterVatForms();
    assets::RegisterAssetForms();
    reports::RegisterReportForms();
    vatcomm::RegisterVatCommForms();
}

}  // namespace app
