#include "reports/forms/register.h"

#include "reports/forms/cardform.h"
#include "shell/forms.h"

namespace reports {

void RegisterReportForms() {
    shell::RegisterForms({
        {"STASCHE", "Scheda contabile", [] { return new STASCHE; }},
    });
}

}  // namespace reports
