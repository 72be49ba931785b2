#include "registrations/registrations.h"
#include "registrations/salesform.h"

namespace registrations {

void RegisterRegistrationForms() { shell::RegisterForm("mcfv", [] { return new mcfv; }); }

}  // namespace registrations
