// The chart of accounts pc: the rules that the windows adding, renaming, deleting and printing its
// records share.
//
// Codes are five digits ("00051"), drawn from the counter "conto" of pr; codes below 50 are predefined
// and never handed out or deleted. Descriptions are unique over the whole chart (every kind), checked
// by the windows on the trimmed description through index 1.
#pragma once

#include "core/records.h"
#include "masterdata/common.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace masterdata {

// The largest code a record can have: the key holds five digits.
constexpr int kLargestCode = 99999;
// Codes below this are predefined.
constexpr int kFirstNumberedCode = 50;

// Whether a five-digit code is a predefined one (numeric value below 50).
bool IsPredefinedCode(const std::string &code);

// Whether a record is a master or an account: the records that the rename and the view take.
bool IsMasterOrAccount(const core::AccountRecord &record);

// Reads the record described `description` (index 1) into AccountRec, its code into PrimaryKeyOut;
// false when no record has it. Reports nothing. A record found is remembered by its name for the run
// (ChartNamesRead), so that a name no longer found can be told deleted meanwhile.
bool ReadByDescription(const std::string &description);

// When the last read of the chart found no record (ArchiveStatus isam::kNotFound: other failures are no
// deletion) and the record found earlier in this run under `name` (ReadByDescription) is gone from the
// chart, its code no longer there, tells so in words naming it by `kind` ("Il cliente ROSSINI SRL è stato cancellato
// nel frattempo da un'altra postazione: non è stato registrato nulla") and answers true. Else tells
// nothing (a name never found, or now another record's) and answers false.
bool ToldDeletedMeanwhile(const std::string &name, const std::string &kind);

// Reads the record `code` into AccountRec; false when no record has it. Reports nothing.
bool ReadByCode(const std::string &code);

// Reads pc by description (index 1, the trimmed text) into AccountRec; true when a record holds it
// whose code is not `ownCode` (a record renamed keeps its own description in another letter case).
// Reports nothing.
bool DescriptionTaken(const std::string &description, const std::string &ownCode = std::string());

// The descriptions of every master, in description order; a failed read is reported (1171).
DescriptionList MasterDescriptions();

// Calls `visit` with every record of the kind ("m", "cc", ...), read into AccountRec in the order of
// the kind index; ends at the first record of another kind or the first failed read, which is reported
// (1173) and makes it return false.
bool ForEachOfKind(const std::string &kind, const std::function<void(const core::AccountRecord &)> &visit);
// The same through the chart open on `chart` (a year's chart other than the one in use).
bool ForEachOfKindIn(std::int32_t chart, const std::string &kind,
                     const std::function<void(const core::AccountRecord &)> &visit);

// What a new record of the chart is called in the words its save is told in.
struct NewRecordWords {
    const char *notSaved;  // its save refused, nothing written: "Il conto non è stato registrato"
    const char *subject;   // "Il conto", of "Il conto n. 00074 è stato registrato"
};

// Adds AccountRecW to pc under the next code of "conto", as one posting (refused in `words.notSaved`):
// the code is drawn within it, so that a save that does not land takes its code back with it.
//
// The description is checked for duplicates once more within that posting, just before the code is
// drawn (a posting under way, AddAccount's, is joined): two workstations adding one description at once
// store it once. The counter is
// read first (reported at 189) and must exist; a counter that has reached 99999 is refused with a
// message and nothing is written. The code is drawn under the counter's lock (AdvanceCounter, checks
// 189 and 190); an add that finds the code taken (a chart copied in ahead of its counter) draws the
// next one and adds again. For a master MasterCode becomes its own code; SortKey is set from the code
// (a master's own code & "00000", else MasterCode & the code). The add and the commit are reported at
// 194 and 195. Each window that numbers records reports at positions of its own.
// `writes`: the archives the posting declares (core::Posting), pc among them; `alsoWrite`, when given,
// writes within the posting what lands with the record once it is added under its code.
struct NumberingPositions {
    int counterRead = 189;
    int counterWrite = 190;
    int add = 194;
    int flush = 195;
};
enum class AddResult {
    Added,
    DescriptionTaken,  // nothing drawn, nothing written; the caller shows its own message
    Failed,            // reported already (a wait left: refused in its words); nothing is stored
};
AddResult AddNumberedRecord(std::string &code, const NewRecordWords &words, const NumberingPositions &positions = {},
                            const std::vector<std::string> &writes = {"pc"},
                            const std::function<void(const std::string &code)> &alsoWrite = {});

// What the registration of a master or an account came to.
enum class ChartAdd {
    Added,
    DescriptionTaken,  // nothing written; the caller shows its own message
    NotAMaster,        // the record named as the account's master is not a master: nothing written
    Failed,            // reported already
};

// A new master of the class `nature` ("c" costs, "r" revenues) under the next code (AddNumberedRecord).
ChartAdd AddMaster(const std::string &description, const std::string &nature, std::string &code);

// A new account under the master described `masterDescription`, of the master's class. The master is
// read first (reported at 192), within the add's posting: without it no code is drawn and nothing is
// written, and it cannot be deleted at another workstation before the account lands.
ChartAdd AddAccount(const std::string &description, const std::string &masterDescription, std::string &code);

// What the rename of a master or an account came to.
enum class RenameResult {
    Renamed,
    DescriptionTaken,    // another record has the description: nothing written
    NotMasterOrAccount,  // the record `code` is no longer a master or an account: nothing written
    Failed,              // reported already
};

// Gives the master or account `code` the description (trimmed by the caller); every other field keeps
// its stored value. The record is read again just before the rewrite (198); the rewrite and the flush
// are reported at 199 and 200. The record itself does not count as taking the description.
RenameResult RenameMasterOrAccount(const std::string &code, const std::string &description);

// Why a record cannot be deleted.
enum class DeletionBlock {
    None,
    HasAccounts,  // a master with accounts under it
    Registered,   // named by a line of ia, iv or ic
    OpenDues,     // a customer or supplier with a due not yet paid
    NotVerified,  // an archive needed for the checks could not be opened or read (reported)
};

// The checks of a deletion of the record `record` with code `code`: the accounts under a master (the
// whole chart read by description), the five reads of the VAT archives (ia by cost account and
// supplier, iv by revenue account and customer, ic by revenue account), and the open dues of a party
// in sd (customers) or sf (suppliers, agents). Every archive is opened for the check and closed again.
DeletionBlock CheckDeletable(const std::string &code, const core::AccountRecord &record);

// The texts of the refusals of CheckDeletable.
std::string DeletionBlockText(DeletionBlock block);

// Deletes the record `code` from pc as one posting, reported at 221 and 222 (its commit). The checks of
// CheckDeletable are made again within it, under the year's posting lock and the chart's write lock, so
// that nothing registered meanwhile at another workstation is left naming a record that is gone: a
// record found in use is refused whole with the words of DeletionBlockText (beep, "Attenzione"). True
// when the record was deleted.
bool DeleteChartRecord(const std::string &code);

}  // namespace masterdata
