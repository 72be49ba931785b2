// The dues of a customer (sd) or a supplier (sf) as the party's card lists them.
#pragma once

#include "core/money.h"
#include "parties/party.h"

#include <string>
#include <vector>

namespace parties {

// Which dues a list takes: every due, those without a payment date, those with one.
enum class Dues { All, Unpaid, Paid };

// The mask of the amounts of the list and of its total.
inline constexpr const char *kDueAmountMask = "###,###,##0.00";

struct DueList {
    std::vector<std::string> lines;  // in due-date order: number, document date, amount, due date,
                                     // payment date (blanks for an open due) and payment type
    core::Money total;               // the sum of the amounts listed
};

// The dues of the party `code` (index 7: party code and due date) that `dues` takes. The archive of the
// kind is opened for the list and closed again; one that cannot be opened (reported) lists nothing. A
// due that cannot be read ends the list and is reported (1165).
DueList ListPartyDues(PartyKind kind, std::string code, Dues dues);

}  // namespace parties
