/*
 * Ties the name and caption of each bank and cash window to a function that creates it, and hands
 * the whole table to the shell in one call.
 */
#include "bank/forms/register.h"

#include "bank/forms/accountforms.h"
#include "bank/forms/listforms.h"
#include "bank/forms/movementforms.h"

namespace bank {

// The grid and print windows each have their own Scope with the same two values; the aliases keep
// them apart, and the compiler rejects one given for the other.
void RegisterBankForms() {
    using Role = BankAccountWindow::Role;
    using Grid = MovementGridWindow::Scope;
    using Print = MovementPrintWindow::Scope;
    // No window is built here: each function makes a new one whenever it is called. Where one
    // class serves several entries, the name is written twice, in the entry and in the constructor
    // call, and the two must stay equal.
    shell::RegisterForms({
        {"REGCC", "Registrazione conto corrente", [] { return new BankAccountWindow("REGCC", Role::Register); }},
        {"VARCC", "Variazione dati conto corrente", [] { return new BankAccountWindow("VARCC", Role::Change); }},
        {"VISCC", "Conto corrente", [] { return new BankAccountWindow("VISCC", Role::View); }},
        {"ANNCC", "Cancellazione conto corrente", [] { return new ANNCC; }},
        {"REGMOVCC", "Registrazione movimenti c/c e cassa contante", [] { return new REGMOVCC; }},
        {"REGMVCC2", "Registrazione giroconto  c/c e cassa contante", [] { return new REGMVCC2; }},
        {"ANNMOVCA", "Annullamento movimenti cassa", [] { return new ANNMOVCA; }},
        {"SITCC", "Situazione conti correnti e cassa contante", [] { return new SITCC; }},
        {"VISMOVCC", "Movimenti conto corrente/cassa contante", [] { return new MovementGridWindow("VISMOVCC", Grid::Account); }},
        {"VISMOVCA", "Movimenti cassa", [] { return new MovementGridWindow("VISMOVCA", Grid::Journal); }},
        {"STAMOVCC", "Stampa movimenti c/c e cassa contante", [] { return new MovementPrintWindow("STAMOVCC", Print::Account); }},
        {"STAMOVCA", "Stampa movimenti cassa", [] { return new MovementPrintWindow("STAMOVCA", Print::Journal); }},
    });
}

}  // namespace bank
