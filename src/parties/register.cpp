/*
 * Ties the name of each party window to a function that creates it, so that one window class
 * serves customers and suppliers under two names. The names of the registration and print windows
 * equal those their constructors pass to shell::Form.
 */
#include "parties/forms.h"
#include "parties/parties.h"

namespace parties {

void RegisterPartyForms() {
    shell::RegisterForm("RCLIENTE", [] { return new RegistrationWindow(PartyKind::Customer); });
    shell::RegisterForm("regforn", [] { return new RegistrationWindow(PartyKind::Supplier); });
    shell::RegisterForm("VARCLI", [] { return new ChangeWindow(PartyKind::Customer); });
    shell::RegisterForm("varforn", [] { return new ChangeWindow(PartyKind::Supplier); });
    shell::RegisterForm("VISCLI", [] { return new CardWindow(PartyKind::Customer); });
    shell::RegisterForm("visforn", [] { return new CardWindow(PartyKind::Supplier); });
    shell::RegisterForm("sps", [] { return new PrintWindow(PartyKind::Customer); });
    shell::RegisterForm("spsforn", [] { return new PrintWindow(PartyKind::Supplier); });
}

}  // namespace parties
