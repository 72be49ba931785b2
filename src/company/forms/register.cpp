/*
 * Gives the shell the table of company windows: for each, the name, the caption and a function
 * that builds it.
 */
#include "company/forms/register.h"

#include "company/forms/apanno.h"
#include "company/forms/apriaz.h"
#include "company/forms/common.h"
#include "company/forms/numeraz.h"
#include "company/forms/parges.h"
#include "company/forms/password.h"
#include "company/forms/progres.h"
#include "company/forms/regdati.h"
#include "company/forms/scelta.h"

namespace company {

void RegisterCompanyForms() {
    // The name is the key by which a window is asked for, as SCELTA does with "PASS", so the two
    // spellings must agree. Each call of a function builds a new window, whose constructor reads
    // its data and resets its state afresh.
    shell::RegisterForms({
        {"SCELTA", "Scelte iniziali", [] { return new SCELTA; }},
        {"REGDATI", "Variazione dati aziendali", [] { return new REGDATI; }},
        {"PASS", "Password", [] { return new PASS; }},
        {"PASSW", "Cambio password", [] { return new PASSW; }},
        {"APRIAZ", "Apertura archivi nuova azienda", [] { return new APRIAZ; }},
        {"APANNO", "Apertura archivi nuovo anno", [] { return new APANNO; }},
        {"Parges", "Parametri di gestione", [] { return new Parges; }},
        {"PROGRES", "Progressivi contabili", [] { return new PROGRES; }},
        {"NUMERAZ", "Intestazione e numerazione fogli", [] { return new NUMERAZ; }},
    });
    ShowProgressInMainWindow();
}

}  // namespace company
