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

#include "core/session.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "platform/endsignals.h"

#include <cstdlib>

#include <unistd.h>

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

void EndProgram(bool companyChosen) {
    // A posting that the end came in the middle of goes back whole, as after a crash; the pages would
    // otherwise join it and go back with it.
    while (isam::VmxPostingDepth() > 0) isam::VmxEndPosting(false);
    office::WritePendingPages();
    if (companyChosen) core::ShutdownArchives();
    isam::VmxCloseAll();
    // A work this process had under way (a backup, a restore) holds the lock of its work file through a
    // descriptor of its own. The end closes every descriptor but the standard ones, as the process's death
    // would, so that those locks go and the clean-up of a start settles the works as a dead process's.
    ::close_range(3, ~0U, 0);
    if (const std::string &data = core::State().DataPath; !data.empty()) maintenance::RemoveLeftoversAtStart(data);
    std::_Exit(0);
}

void EndProgramOnSignals(bool (*companyChosen)()) {
    platform::EndOnSignals([companyChosen] { EndProgram(companyChosen()); });
}

}  // namespace app
