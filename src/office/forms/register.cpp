#include "office/forms/register.h"

#include "office/forms/agenda.h"

namespace office {

void RegisterOfficeForms() {
    shell::RegisterForms({
        {"AGENDA", "Agenda", [] { return new AGENDA; }},
    });
}

}  // namespace office
