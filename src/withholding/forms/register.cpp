/*
 * Ties each withholding window's name, the one its form also passes to shell::Form, to a caption
 * and a function that creates it.
 */
#include "withholding/forms/register.h"

#include "withholding/forms/annra.h"
#include "withholding/forms/regra.h"
#include "withholding/forms/stara.h"
#include "withholding/forms/stara2.h"
#include "withholding/forms/visra.h"

namespace withholding {

void RegisterWithholdingForms() {
    // The lambdas build a form only when called, so registering reads no dates or archives, as
    // some of the constructors do.
    shell::RegisterForms({
        {"REGRA", "Registrazione ritenuta d'acconto", [] { return new REGRA; }},
        {"VISRA", "Visualizzazione registrazioni ritenute d'acconto", [] { return new VISRA; }},
        {"STARA", "Riepilogo ritenute d'acconto", [] { return new STARA; }},
        {"STARA2", "Stampa certificazione ritenuta d'acconto", [] { return new STARA2; }},
        {"ANNRA", "Annullamento registrazione ritenuta d'acconto", [] { return new ANNRA; }},
    });
}

}  // namespace withholding
