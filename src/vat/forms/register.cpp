#include "vat/forms/register.h"

#include "shell/forms.h"
#include "vat/forms/liqiva.h"

namespace vat {

void RegisterVatForms() {
    shell::RegisterForms({
        {"LIQIVA", "Liquidazione Iva", [] { return new LIQIVA; }},
    });
}

}  // namespace vat
