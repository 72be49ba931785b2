// An asset leaves the books: its disposal, which keeps the record with its plan and marks it disposed
// with a date and a note, and its deletion, which removes the record and notes it in the error log of
// the company year. Each is one posting.
#pragma once

#include <optional>
#include <string>

namespace assets {

// The checks of a disposal before its confirmation, in their order: the asset named by `description`
// (nothing when there is none, silently), not yet disposed ("   Il bene ammortizzabile risulta già
// dismesso"), and a disposal date ("dd/mm/yyyy", valid) not before the purchase date ("La data inserita è
// precedente alla data di acquisto."). The key of the asset when the disposal may go on.
std::optional<std::string> CheckDisposal(const std::string &description, const std::string &date);

// Marks the asset stored under `key` disposed on `date` with `note`; every other field stays as stored.
// The asset is read again first, and one disposed meanwhile is refused with the same message as above.
bool DisposeAsset(const std::string &key, const std::string &date, const std::string &note);

// Deletes the asset with that description and, once it is gone, appends "Cancellato dai beni
// ammortizzabili " and the description to the error log. Nothing happens when no asset has it; a
// failed deletion is reported and not logged. True when the asset was deleted.
bool DeleteAsset(const std::string &description);

}  // namespace assets
