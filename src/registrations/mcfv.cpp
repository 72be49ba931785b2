// The sales invoice form: the shared window of the sales documents, posting with the counter lock and
// remembering the customer's account and VAT code of row 0.
#include "registrations/salesform.h"

namespace registrations {

namespace {
SalesFormTraits InvoiceTraits() {
    SalesFormTraits t{};
    t.name = "mcfv";
    t.caption = "Registrazione fattura vendita";
    t.numberLabel = "N. fattura:";
    t.dateLabel = "Data fattura:";
    t.totalLabel = "Importo fattura:";
    t.accounts = true;
    t.entryForm = true;
    t.entryDefaults = true;
    return t;
}
}  // namespace

mcfv::mcfv() : SalesDocumentForm(InvoiceTraits()) {}

void mcfv::post() {
    PostingOptions options;
    options.kind = SalesDocumentKind::Invoice;
    options.counterLock = true;
    options.saveEntryDefaults = true;
    postEntry(options);
}

}  // namespace registrations
