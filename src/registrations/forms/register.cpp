/*
 * Ties the form names to the code that builds their windows and gives the revision logic a way to
 * open one by name. The table holds factories, so start-up constructs no window; a window comes
 * into being when its factory is called. Entry and revision windows share the one table.
 */
#include "registrations/forms/register.h"

#include "registrations/forms/nonvatform.h"
#include "registrations/forms/protocolform.h"
#include "registrations/forms/purchaseform.h"
#include "registrations/forms/receiptsform.h"
#include "registrations/forms/revisionforms.h"
#include "registrations/forms/salesform.h"
#include "registrations/revision.h"

namespace registrations {

void RegisterRegistrationForms() {
    // A revision window reads the registration named by LookupText1 in its constructor, so it must
    // be built at opening time, after that name is set; an instance made here would load too
    // early. MCREVERSE and MCINTRA share one class and differ by the name passed to it, which
    // therefore repeats the table's key.
    shell::RegisterForms({
        {"mcfv", "Registrazione fattura vendita", [] { return new mcfv; }},
        {"mcfvw", "Registrazione fattura vendita senza indicazione del conto", [] { return new mcfvw; }},
        {"mccv", "Registrazione nota credito cliente", [] { return new mccv; }},
        {"mcco", "Registrazione corrispettivo", [] { return new mcco; }},
        {"MCFA", "Registrazione fattura acquisto", [] { return new MCFA; }},
        {"MCFAW", "Registrazione fattura acquisto senza indicazione del conto ", [] { return new MCFAW; }},
        {"MCCA", "Registrazione nota di credito fornitore", [] { return new MCCA; }},
        {"MCREVERSE", "Registrazione fattura acquisto reverse charge",
         [] { return new SelfInvoicedPurchaseForm("MCREVERSE"); }},
        {"MCINTRA", "Registrazione fattura acquisto intracomunitaria",
         [] { return new SelfInvoicedPurchaseForm("MCINTRA"); }},
        {"mcyy", "Registrazione importi non soggetti a registrazione iva", [] { return new mcyy; }},
        {"VARPROT", "Variazione numero di protocollo registro iva acquisti", [] { return new VARPROT; }},
        // The revision windows, opened by the registration review list (OpenRevision).
        {"mcfv2", "Revisione fattura vendita", [] { return new mcfv2; }},
        {"mcfv2w", "Revisione fattura vendita senza indicazione del conto", [] { return new mcfv2w; }},
        {"mccv2", "Revisione nota credito cliente", [] { return new mccv2; }},
        {"mcco2", "Revisione corrispettivo", [] { return new mcco2; }},
        {"mcyy2", "Revisione importi non soggetti a registrazione iva", [] { return new mcyy2; }},
        {"MCFA2", "Revisione fattura acquisto", [] { return new MCFA2; }},
        {"MCCA2", "Revisione nota di credito fornitore", [] { return new MCCA2; }},
        {"MCFAW2", "Revisione fattura acquisto senza indicazione del conto", [] { return new MCFAW2; }},
    });
    // The opener receives just a form name, so the revision code needs no knowledge of the window
    // classes. The names it passes have to match keys of the table above.
    SetRevisionWindowOpener([](const QString &formName) { shell::ShowFormModal(formName); });
}

}  // namespace registrations
