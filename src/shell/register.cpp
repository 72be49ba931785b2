/*
 * Hands RegisterForms one table whose rows carry a form's name, its caption and a function that
 * returns the form, so the table itself holds no windows.
 */
#include "shell/register.h"

#include "shell/antep.h"
#include "shell/forms.h"
#include "shell/infowindows.h"
#include "shell/lookups.h"
#include "shell/trova.h"

namespace shell {

void RegisterShellForms() {
    // The lookup lists share one class and differ by the constructor's argument, which in each row
    // equals the registered name; keep the two alike.
    RegisterForms({
        {"ANTEP", "Anteprima di stampa", LoadedPrintPreview},
        {"ABOUT", "Pivra 8 Contabilità Ordavena", [] { return new ABOUT; }},
        {"INFO5", "Suggerimenti", [] { return new INFO5; }},
        {"TROVA", "Ricerca cliente/fornitore", [] { return new TROVA; }},
        // The lookup lists show no caption.
        {"ricerca1", "", [] { return new LookupList("ricerca1"); }},
        {"ricerca2", "", [] { return new LookupList("ricerca2"); }},
        {"ricerca3", "", [] { return new LookupList("ricerca3"); }},
        {"ricerca5", "", [] { return new LookupList("ricerca5"); }},
        {"ricerca9", "", [] { return new LookupList("ricerca9"); }},
        {"ricercab", "", [] { return new LookupList("ricercab"); }},
    });
}

}  // namespace shell
