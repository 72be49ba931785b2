/*
 * Pairs each sales registration window's name with a lambda that builds a new instance on every
 * call.
 */
#include "registrations/registrations.h"
#include "registrations/nonvatform.h"
#include "registrations/receiptsform.h"
#include "registrations/revisionforms.h"
#include "registrations/salesform.h"

namespace registrations {

void RegisterRegistrationForms() {
    shell::RegisterForm("mcfv", [] { return new mcfv; });
    shell::RegisterForm("mcfvw", [] { return new mcfvw; });
    shell::RegisterForm("mccv", [] { return new mccv; });
    shell::RegisterForm("mcco", [] { return new mcco; });
    shell::RegisterForm("mcyy", [] { return new mcyy; });
    // The revision windows, opened by the registration review list (OpenRevision).
    shell::RegisterForm("mcfv2", [] { return new mcfv2; });
    // DocumentRevisionForm returns this same literal for lines with a positive taxable sum and the
    // no-account flag, so a rename must change both.
    shell::RegisterForm("mcfv2w", [] { return new mcfv2w; });
    shell::RegisterForm("mccv2", [] { return new mccv2; });
    shell::RegisterForm("mcco2", [] { return new mcco2; });
    // RegisterOfAccountKey picks its register: "2" sales, "3" receipts, anything else purchases.
    shell::RegisterForm("mcyy2", [] { return new mcyy2; });
}

}  // namespace registrations
