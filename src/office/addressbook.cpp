/*
 * Collects a row for each party visited that has a telephone or an e-mail, in the order
 * ForEachPartyByName gives them.
 */
#include "office/addressbook.h"

namespace office {

std::vector<AddressBookRow> LoadAddressBook(parties::PartyKind kind) {
    std::vector<AddressBookRow> rows;
    parties::ForEachPartyByName(kind, [&rows](const core::AccountRecord &a) {
        if (!a.Phone.empty() || !a.Email.empty())
            rows.push_back({a.Description, a.Phone, a.Email, a.City, a.Address, a.Fax});
    });
    return rows;
}

}  // namespace office
