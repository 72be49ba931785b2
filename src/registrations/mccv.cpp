// The customer credit note: the invoice window with the credit note's captions and the box Check1 for
// notes on invoices of an earlier year. Its amounts are typed positive and stored negated; its number
// shares the invoices' number space. It is posted under the counter lock as the invoices are, so that
// the number is checked once more while no other workstation can register it.
#include "registrations/salesform.h"

namespace registrations {

namespace {
SalesFormTraits CreditNoteTraits() {
    SalesFormTraits t{};
    t.name = "mccv";
    t.caption = "Registrazione nota credito cliente";
    t.numberLabel = "N. nota credito:";
    t.dateLabel = "Data nota credito:";
    t.totalLabel = "Totale:";
    t.accounts = true;
    t.entryForm = true;
    t.entryDefaults = false;
    t.priorYearBox = true;
    return t;
}
}  // namespace

mccv::mccv() : SalesDocumentForm(CreditNoteTraits()) {}

void mccv::post() {
    PostingOptions options;
    options.kind = SalesDocumentKind::CreditNote;
    options.counterLock = true;
    options.saveEntryDefaults = false;
    postEntry(options);
}

}  // namespace registrations
