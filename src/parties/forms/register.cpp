/*
 * Ties each form name and caption to a function that builds its window, so that one window class
 * serves both customers and suppliers, told apart by the kind it is given.
 */
#include "parties/forms/register.h"

#include "parties/forms/card.h"
#include "parties/forms/change.h"
#include "parties/forms/print.h"
#include "parties/forms/registration.h"

namespace parties {

namespace {

// A form of one kind: the window of its role under the form's name.
template <class Window>
shell::FormEntry Entry(const char *name, const char *caption, PartyKind kind) {
    // The lambda keeps the pointer `name`, not a copy of its text, so the string must outlive the
    // registration, as the literals below do. Each call builds a new window.
    return {name, caption, [name, kind] { return new Window(QString::fromUtf8(name), kind); }};
}

}  // namespace

void RegisterPartyForms() {
    using enum PartyKind;
    shell::RegisterForms({
        Entry<RegistrationWindow>("RCLIENTE", "Registrazione cliente", Customer),
        Entry<RegistrationWindow>("regforn", "Registrazione fornitore", Supplier),
        Entry<ChangeWindow>("VARCLI", "Variazione scheda cliente", Customer),
        Entry<ChangeWindow>("varforn", "Variazione scheda fornitore", Supplier),
        Entry<CardWindow>("VISCLI", "Scheda cliente", Customer),
        Entry<CardWindow>("visforn", "Scheda fornitore", Supplier),
        Entry<PrintWindow>("sps", "Stampa parametrica clienti", Customer),
        Entry<PrintWindow>("spsforn", "Stampa parametrica fornitori", Supplier),
    });
}

}  // namespace parties
