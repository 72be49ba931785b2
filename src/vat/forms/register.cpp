/*
 * Hands the shell a table that pairs the key and caption of each VAT window with a function that
 * makes the window. The lambdas run only when they are called, so registering builds no form.
 */
#include "vat/forms/register.h"

#include "shell/forms.h"
#include "vat/forms/balanceentry.h"
#include "vat/forms/liqiva.h"
#include "vat/forms/liqiva1.h"
#include "vat/forms/liqivaxx.h"
#include "vat/forms/registerwindow.h"
#include "vat/forms/viva.h"
#include "vat/forms/riepcorr.h"

namespace vat {

void RegisterVatForms() {
    // Two entries share the caption "Liquidazione Iva", so only the key tells them apart. The
    // three registers come from static factories because they share one class with a private
    // constructor.
    shell::RegisterForms({
        {"LIQIVA", "Liquidazione Iva", [] { return new LIQIVA; }},
        {"LIQIVAXX", "Liquidazione Iva", [] { return new LIQIVAXX; }},
        {"LIQIVA1", "Liquidazione Iva annuale", [] { return new LIQIVA1; }},
        {"VIVA", "Situazione Iva", [] { return new VIVA; }},
        {"STRIV", "Stampa registro iva vendite", [] { return RegisterWindow::Sales(); }},
        {"STRIA", "Stampa registro iva acquisti", [] { return RegisterWindow::Purchases(); }},
        {"STRIC", "Stampa registro iva corrispettivi", [] { return RegisterWindow::Receipts(); }},
        {"RIEPCORR", "Riepilogo iva corrispettivi", [] { return new RIEPCORR; }},
        {"REGCRED", "Registrazione credito Iva anno precedente", [] { return new REGCRED; }},
        {"varsi", "Variazione saldo liquidazione iva", [] { return new varsi; }},
    });
}

}  // namespace vat
