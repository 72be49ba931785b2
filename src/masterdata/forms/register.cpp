/*
 * Hands the shell one table in which each window has its name, its caption and a function that
 * creates it. The functions take no arguments, so the confirmation of a deletion has to fetch its
 * text from the deletion window.
 */
#include "masterdata/forms/register.h"

#include "masterdata/forms/chartforms.h"
#include "masterdata/forms/tableforms.h"

namespace masterdata {

void RegisterMasterdataForms() {
    shell::RegisterForms({
        {"RPC", "Registrazione piano dei conti", [] { return new RPC; }},
        {"VARPC", "Variazione conti", [] { return new VARPC; }},
        {"anpc", "Annullamento voce del piano dei conti", [] { return new anpc; }},
        // The confirmation shows the description typed in the deletion window that opened it.
        {"anpc1", "",
         [] {
             // The cast gives null when there is no such window or it is of another type; the
             // confirmation is then created with an empty description.
             const auto *deletion = qobject_cast<anpc *>(shell::OpenForm("anpc"));
             return new anpc1(deletion ? deletion->description() : QString());
         }},
        {"vispc", "Visualizzazione mastro/conto", [] { return new vispc; }},
        {"LISTAPC", "Lista piano dei conti", [] { return new LISTAPC; }},
        {"STPC", "Stampa Piano dei Conti", [] { return new STPC; }},
        {"rtiva", "Registrazione tabella Iva", [] { return new rtiva; }},
        {"vistiva", "Tabella Iva", [] { return new vistiva; }},
        {"REGPAG", "Registrazione condizioni pagamento", [] { return new REGPAG; }},
    });
}

}  // namespace masterdata
