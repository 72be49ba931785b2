#include "assets/forms/register.h"

#include "assets/forms/regbene.h"
#include "assets/forms/varbene.h"

namespace assets {

void RegisterAssetForms() {
    shell::RegisterForms({
        {"REGBENE", "Registrazione bene ammortizzabile", [] { return new REGBENE; }},
        {"VARBENE", "Variazione bene ammortizzabile", [] { return new VARBENE; }},
    });
}

}  // namespace assets
