/*
 * Gives the shell the table of the asset windows, tying each window's name to its caption and to a
 * function that creates it.
 */
#include "assets/forms/register.h"

#include "assets/forms/elenbene.h"
#include "assets/forms/pianobene.h"
#include "assets/forms/regbene.h"
#include "assets/forms/removalforms.h"
#include "assets/forms/riepbene.h"
#include "assets/forms/stabene.h"
#include "assets/forms/varbene.h"
#include "assets/forms/visbene.h"
#include "assets/forms/yearrunwindow.h"

namespace assets {

void RegisterAssetForms() {
    // Registering builds no window: each lambda runs its constructor only when it is called, and
    // makes a new object at every call. The names match the class names, and REGBENE also passes
    // that same name to its base class. A further window needs its header above and a row here.
    shell::RegisterForms({
        {"REGBENE", "Registrazione bene ammortizzabile", [] { return new REGBENE; }},
        {"VARBENE", "Variazione bene ammortizzabile", [] { return new VARBENE; }},
        {"VISBENE", "Bene ammortizzabile", [] { return new VISBENE; }},
        {"STABENE", "Stampa schede beni ammortizzabili", [] { return new STABENE; }},
        {"ELENBENE", "Stampa elenco beni ammortizzabili", [] { return new ELENBENE; }},
        {"RIEPBENE", "Riepilogo ammortamenti", [] { return new RIEPBENE; }},
        {"AMMBENE", "Ammortamento beni ammortizzabili", [] { return new AMMBENE; }},
        {"PIANOBENE", "Registrazione manuale piano ammortamento", [] { return new PIANOBENE; }},
        {"DIMISBENE", "Dismissione bene ammortizzabile", [] { return new DIMISBENE; }},
        {"ANNBENE", "Annullamento bene ammortizzabile", [] { return new ANNBENE; }},
        {"ANNAMM", "Annullamento ammortamento beni ammortizzabili", [] { return new ANNAMM; }},
    });
}

}  // namespace assets
