// The address book: the customers or the suppliers with a telephone or an e-mail address, as stored.
#pragma once

#include "parties/party.h"

#include <array>
#include <string>
#include <vector>

namespace office {

// One row: name, telephone, e-mail, city, address and fax, each as stored.
using AddressBookRow = std::array<std::string, 6>;

// The parties of exactly the kind ("c" or "f") whose telephone or e-mail is not empty (blanks count),
// from pc in name order (index 1); the first read that fails ends the list.
std::vector<AddressBookRow> LoadAddressBook(parties::PartyKind kind);

}  // namespace office
