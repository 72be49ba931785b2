/*
 * Gives the shell the name, the caption and a creating function of each report window.
 */
#include "reports/forms/register.h"

#include "reports/forms/budgetforms.h"
#include "reports/forms/cardform.h"
#include "reports/forms/reviewforms.h"
#include "reports/forms/summaryforms.h"
#include "shell/forms.h"

namespace reports {

void RegisterReportForms() {
    // Each function makes a new window at each call. The names are spelled as in the constructors'
    // calls to shell::Form, case included: "RIEP1" but "riep2".
    shell::RegisterForms({
        {"STASCHE", "Scheda contabile", [] { return new STASCHE; }},
        {"RIEP1", "Riepilogo costi e ricavi", [] { return new RIEP1; }},
        {"riep2", "Stampa riepilogo generale", [] { return new riep2; }},
        {"REGBP", "Registrazione dati bilancio previsionale", [] { return new REGBP; }},
        {"riep3", "Stampa bilancio previsionale", [] { return new riep3; }},
        {"ANN", "Revisione/annullamento registrazioni", [] { return new ANN; }},
        {"VISREG", "Visualizzazione registrazioni", [] { return new VISREG; }},
    });
}

}  // namespace reports
