#include "withholding/forms/register.h"

#include "withholding/forms/annra.h"
#include "withholding/forms/regra.h"

namespace withholding {

void RegisterWithholdingForms() {
    shell::RegisterForms({
        {"REGRA", "Registrazione ritenuta d'acconto", [] { return new REGRA; }},
        {"ANNRA", "Annullamento registrazione ritenuta d'acconto", [] { return new ANNRA; }},
    });
}

}  // namespace withholding
