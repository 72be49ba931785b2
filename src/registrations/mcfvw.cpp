// The sales invoice without revenue accounts: the invoice window without the account column, posted
// under the counter lock with the no-account flag on its lines; the customer's entry defaults are
// neither applied nor remembered.
#include "registrations/salesform.h"

namespace registrations {

namespace {
SalesFormTraits InvoiceWithoutAccountTraits() {
    SalesFormTraits t{};
    t.name = "mcfvw";
    t.caption = "Registrazione fattura vendita senza indicazione del conto";
    t.numberLabel = "N. fattura:";
    t.dateLabel = "Data fattura:";
    t.totalLabel = "Importo fattura:";
    t.accounts = false;
    t.entryForm = true;
    t.entryDefaults = false;
    return t;
}
}  // namespace

mcfvw::mcfvw() : SalesDocumentForm(InvoiceWithoutAccountTraits()) {}

void mcfvw::post() {
    PostingOptions options;
    options.kind = SalesDocumentKind::InvoiceWithoutAccount;
    options.counterLock = true;
    options.saveEntryDefaults = false;
    postEntry(options);
}

}  // namespace registrations
