/*
 * Reads, numbers, renames and deletes the records of the chart of accounts. Reads go mostly
 * through the shared AccountRec and PrimaryKeyOut, which the next read may overwrite, while a new
 * or changed record is prepared in AccountRecW. Each change runs in a core::Posting: the
 * conditions are checked inside it, the record is written, and Commit makes the result count.
 * AddMaster and AddAccount both go through AddNumberedRecord, which draws the code, and
 * DeleteChartRecord repeats CheckDeletable before it deletes.
 */
#include "masterdata/chart.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/status.h"
#include "core/text.h"
#include "core/writeback.h"
#include "masterdata/common.h"

#include <cstdlib>

namespace masterdata {

namespace {

// Positions of the reports of the deletion checks.
constexpr int kMasterCountRead = 213;
constexpr int kCustomerDuesRead = 211;
constexpr int kSupplierDuesRead = 212;
constexpr int kPurchaseCostRead = 216;
constexpr int kPurchaseSupplierRead = 217;
constexpr int kSalesRevenueRead = 218;
constexpr int kSalesCustomerRead = 219;
constexpr int kReceiptsRevenueRead = 220;
// Positions of the reports of the lists of masters and of the records of one kind.
constexpr int kMastersListRead = 1171;
constexpr int kKindListRead = 1173;

// What the add of a record leaves standing.
core::PostingWork RegisteredWork(const NewRecordWords &words, const std::string &code) {
    return core::SavedWork(std::string(words.subject) + " n. " + code + " è stato registrato");
}

void RefuseExhausted() { Refuse("Codici del piano dei conti esauriti: il codice non può superare 99999"); }

// What the checks of a deletion found in one archive.
struct Findings {
    // One object gathers several reads: a hit sets `found`, a failure clears `verified`, and no
    // later read sets either back. A hit and a failure can therefore stand side by side, and the
    // caller decides which counts first.
    bool found = false;
    bool verified = true;
};

// One keyed read: found, not found, or a failure that leaves the check unverified (reported).
template <class R>
void KeyedRead(std::int32_t handle, int index, const std::string &key, std::string_view archive, int position,
               Findings &f) {
    R line;
    // Not found is an ordinary answer and leaves the findings as they were; one hit is enough, so
    // the line itself is not looked at.
    const int status = core::ArchiveGet(handle, index, isam::kReadKey, key, line);
    if (status == 0) {
        f.found = true;
    } else if (status != isam::kNotFound) {
        core::CheckArchiveStatus(core::kOpRead, archive, position);
        f.verified = false;
    }
}

// Open dues of a party: the dues of its code (index 3) with no payment date.
template <class R>
void OpenDues(std::int32_t handle, const std::string &code, std::string_view archive, int position, Findings &f) {
    R due;
    // The keyed read lands on the party's first due and the next reads follow index 3 until the
    // code changes. With a first due paid and a second without a payment date, the walk stops at
    // the second with `found` set.
    int status = core::ArchiveGet(handle, 3, isam::kReadKey, code, due);
    while (status == 0 && due.PartyCode == code) {
        if (due.PaymentDate.empty()) {
            f.found = true;
            return;
        }
        status = core::ArchiveGet(handle, 3, isam::kReadNext, code, due);
    }
    // Status 0 here means that the walk ran into another party's due, and not found that there was
    // none left; any other status means that dues may have gone unread.
    if (status != 0 && status != isam::kNotFound) {
        core::CheckArchiveStatus(core::kOpRead, archive, position);
        f.verified = false;
    }
}

}  // namespace

// The comparison is numeric: "00049" gives 49 and is predefined, "00050" gives 50 and is not. A
// text without leading digits reads as 0 and so counts as predefined.
bool IsPredefinedCode(const std::string &code) { return std::atoi(code.c_str()) < kFirstNumberedCode; }

bool IsMasterOrAccount(const core::AccountRecord &record) { return record.Kind == "m" || record.Kind == "cc"; }

bool ReadByDescription(const std::string &description) {
    auto &s = core::State();
    if (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, description, s.AccountRec) != 0) return false;
    // Noted on success alone: ToldDeletedMeanwhile later needs the code that this name stood for.
    core::NoteChartNameRead(description, s.PrimaryKeyOut);
    return true;
}

bool ToldDeletedMeanwhile(const std::string &name, const std::string &kind) {
    auto &s = core::State();
    if (s.ArchiveStatus != isam::kNotFound) return false;
    const std::optional<std::string> code = core::ChartNameRead(name);
    if (!code) return false;
    core::AccountRecord record;
    // The remembered code tells a deletion from a rename: a renamed record is no longer found by
    // its old name but still stands under its code. The read goes into a local record, so
    // AccountRec is left alone.
    if (core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, *code, record) != isam::kNotFound) {
        // The read by code has replaced the status, so the caller's own not found is put back for
        // it to handle.
        s.ArchiveStatus = isam::kNotFound;
        return false;
    }
    // The deletion is told in words here, so the status is cleared and the caller has no archive
    // error left to report.
    s.ArchiveStatus = 0;
    const char *subject = kind == "c" ? "Il cliente" : kind == "f" ? "Il fornitore" : kind == "m" ? "Il mastro" : "Il conto";
    core::TellDeletedMeanwhile({std::string(subject) + " " + core::TrimBlanks(name)},
                               core::DeletedMeanwhileBy(s.hChartOfAccounts, *code, std::nullopt));
    return true;
}

bool ReadByCode(const std::string &code) {
    auto &s = core::State();
    return core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, code, s.AccountRec) == 0;
}

// A hit on the record's own code is not a clash: when 00074 changes only the letter case of its
// description, the read finds 00074 itself and the answer is false. Without `ownCode` any hit
// counts. The read goes through AccountRec and replaces what it held.
bool DescriptionTaken(const std::string &description, const std::string &ownCode) {
    if (!ReadByDescription(core::TrimBlanks(description))) return false;
    return ownCode.empty() || core::State().PrimaryKeyOut != ownCode;
}

DescriptionList MasterDescriptions() {
    auto &s = core::State();
    DescriptionList list;
    // The walk starts from the beginning of index 1, since each kReadNext goes on from the current
    // position.
    core::ArchiveBOF(s.hChartOfAccounts, 1);
    int status;
    while ((status = core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, std::string(), s.AccountRec)) == 0)
        if (s.AccountRec.Kind == "m") list.names.push_back(s.AccountRec.Description);
    // Names gathered before a failed read stay in the list, so a caller has to look at `complete`
    // before taking it as whole.
    list.complete = core::ReadToEnd(status, "pc", kMastersListRead);
    return list;
}

bool ForEachOfKind(const std::string &kind, const std::function<void(const core::AccountRecord &)> &visit) {
    return ForEachOfKindIn(core::State().hChartOfAccounts, kind, visit);
}

// The visitor gets a reference to the shared AccountRec, which the next read overwrites, so it
// must copy whatever it wants to keep. After the walk AccountRec may hold the first record of the
// following kind.
bool ForEachOfKindIn(std::int32_t chart, const std::string &kind,
                     const std::function<void(const core::AccountRecord &)> &visit) {
    auto &s = core::State();
    int status = core::ArchiveGet(chart, 11, isam::kReadKey, kind, s.AccountRec);
    while (status == 0 && s.AccountRec.Kind == kind) {
        visit(s.AccountRec);
        status = core::ArchiveGet(chart, 11, isam::kReadNext, kind, s.AccountRec);
    }
    return core::ReadToEnd(status, "pc", kKindListRead);
}

// The caller fills AccountRecW beforehand, with MasterCode already set unless the record is a
// master. `code` is emptied first and filled after the commit, so it is non-empty only when the
// result is Added.
AddResult AddNumberedRecord(std::string &code, const NewRecordWords &words, const NumberingPositions &positions,
                            const std::vector<std::string> &writes,
                            const std::function<void(const std::string &code)> &alsoWrite) {
    auto &s = core::State();
    code.clear();
    // The record, its code drawn and what lands with it are one posting: a save refused or failed takes
    // its code back with it, and no word names a code that nothing stands under.
    core::Posting posting(words.notSaved, writes);
    // MasterCode and SortKey are set in place in the shared record. The duplicate check below
    // reads into AccountRec and so leaves this one untouched.
    core::AccountRecord &record = s.AccountRecW;
    if (DescriptionTaken(record.Description)) return AddResult::DescriptionTaken;

    // The counter must exist: a missing one would hand out the predefined codes.
    core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "conto", s.ProgressiviRec);
    core::CheckArchiveStatus(core::kOpRead, "pr", positions.counterRead);
    if (s.ArchiveStatus != 0) return AddResult::Failed;

    for (;;) {
        // Tested before drawing, so that a counter already at its end is not advanced: at 99998
        // the code 99999 can still be drawn, at 99999 the add is refused.
        if (s.ProgressiviRec.Value >= kLargestCode) {
            RefuseExhausted();
            return AddResult::Failed;
        }
        const auto value = core::AdvanceCounter("conto", positions.counterRead, positions.counterWrite);
        if (!value) return AddResult::Failed;
        if (*value > kLargestCode) {  // another station drew the last codes meanwhile
            RefuseExhausted();
            return AddResult::Failed;
        }
        const std::string drawn = core::FiveDigitKey(*value);
        // A master drawn as 00074 gets the SortKey "0007400000"; an account drawn as 00081 under
        // it gets "0007400081". In key order the accounts thus follow their master and come before
        // the next one.
        if (record.Kind == "m") {
            record.MasterCode = drawn;
            record.SortKey = drawn + "00000";
        } else {
            record.SortKey = record.MasterCode + drawn;
        }
        // The add-only put leaves a record already under this code as it is; the loop then draws
        // again, up to the limit tested at its top.
        if (core::ArchivePut(s.hChartOfAccounts, drawn, record, isam::kPutAddOnly) == isam::kDuplicateKey)
            continue;  // the code is taken: the next one
        core::CheckArchiveStatus(core::kOpWrite, "pc", positions.add);
        if (s.ArchiveStatus != 0) return AddResult::Failed;
        // Runs once the record is stored and before the commit, so both land or fail together. It
        // returns nothing, and the commit decides the outcome.
        if (alsoWrite) alsoWrite(drawn);
        if (!posting.Commit("pc", positions.flush, RegisteredWork(words, drawn))) return AddResult::Failed;
        code = drawn;
        return AddResult::Added;
    }
}

namespace {

const NewRecordWords kMasterWords{"Il mastro non è stato registrato", "Il mastro"};
const NewRecordWords kAccountWords{"Il conto non è stato registrato", "Il conto"};

// AddNumberedRecord takes its input from AccountRecW, so the record is copied there first. The
// default positions apply, and the kind chooses the words of the messages.
ChartAdd Numbered(const core::AccountRecord &record, std::string &code) {
    core::State().AccountRecW = record;
    switch (AddNumberedRecord(code, record.Kind == "m" ? kMasterWords : kAccountWords)) {
    case AddResult::Added: return ChartAdd::Added;
    case AddResult::DescriptionTaken: return ChartAdd::DescriptionTaken;
    case AddResult::Failed: break;
    }
    return ChartAdd::Failed;
}

}  // namespace

// MasterCode and SortKey stay unset here, since both depend on the code that is yet to be drawn.
ChartAdd AddMaster(const std::string &description, const std::string &nature, std::string &code) {
    core::AccountRecord record;
    record.Description = description;
    record.Kind = "m";
    record.Nature = nature;
    return Numbered(record, code);
}

ChartAdd AddAccount(const std::string &description, const std::string &masterDescription, std::string &code) {
    auto &s = core::State();
    code.clear();
    // The master is read within the add's posting: a master deleted meanwhile at another workstation is
    // not found, and none is deleted before the account lands.
    core::Posting posting(kAccountWords.notSaved);
    ReadByDescription(masterDescription);
    core::CheckArchiveStatus(core::kOpRead, "pc", 192);
    if (s.ArchiveStatus != 0) return ChartAdd::Failed;
    if (s.AccountRec.Kind != "m") return ChartAdd::NotAMaster;
    core::AccountRecord record;
    record.Description = description;
    record.Kind = "cc";
    // Code and nature of the master are taken now, because the duplicate check within Numbered
    // reads the chart again and may replace PrimaryKeyOut and AccountRec.
    record.MasterCode = s.PrimaryKeyOut;
    record.Nature = s.AccountRec.Nature;
    const ChartAdd added = Numbered(record, code);
    // The commit inside AddNumberedRecord belongs to a posting that joined this one, so the
    // account counts as added once this outer commit succeeds too. If it fails, the code already
    // handed back is emptied again.
    if (added == ChartAdd::Added &&
        !posting.Commit("pc", NumberingPositions{}.flush, RegisteredWork(kAccountWords, code))) {
        code.clear();
        return ChartAdd::Failed;
    }
    return added;
}

RenameResult RenameMasterOrAccount(const std::string &code, const std::string &description) {
    auto &s = core::State();
    // Read and written back under the chart's write lock: what another workstation writes of the
    // record meanwhile lands wholly before or after.
    core::Posting posting(core::kWaitLeftText, {"pc"});
    // This check comes before the read by code because both go through AccountRec: the later read
    // must be the one that leaves the record to be rewritten there.
    if (DescriptionTaken(description, code)) return RenameResult::DescriptionTaken;
    // A record that is gone gets a message of its own, with the status cleared and the posting
    // given up first; other failures fall through to the report below.
    if (!ReadByCode(code) && s.ArchiveStatus == isam::kNotFound) {
        s.ArchiveStatus = 0;
        posting.Abandon();
        core::TellDeletedMeanwhile({"Il conto n. " + code}, core::DeletedMeanwhileBy(s.hChartOfAccounts, code, std::nullopt));
        return RenameResult::Failed;
    }
    core::CheckArchiveStatus(core::kOpRead, "pc", 198);
    if (s.ArchiveStatus != 0) return RenameResult::Failed;
    if (!IsMasterOrAccount(s.AccountRec)) return RenameResult::NotMasterOrAccount;
    // The whole stored record is copied and one field replaced, so the rewrite keeps the others,
    // SortKey and MasterCode included.
    s.AccountRecW = s.AccountRec;
    s.AccountRecW.Description = description;
    core::ArchivePut(s.hChartOfAccounts, code, s.AccountRecW, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "pc", 199);
    // The commit is tried only after a successful rewrite.
    return s.ArchiveStatus == 0 && posting.Commit("pc", 200, core::SavedWork("Il conto n. " + code + " è stato modificato"))
               ? RenameResult::Renamed
               : RenameResult::Failed;
}

// Runs from the accounts under a master to the VAT archives and then the open dues, and returns at
// the first block. Reads of the chart go into a local record, so AccountRec keeps its content.
DeletionBlock CheckDeletable(const std::string &code, const core::AccountRecord &record) {
    auto &s = core::State();
    if (record.Kind == "m") {
        // The master counts itself: its MasterCode is its own code.
        int members = 0;
        core::AccountRecord other;
        core::ArchiveBOF(s.hChartOfAccounts, 1);
        int status;
        // A master with accounts 00081 and 00082 counts 3 and is blocked; one without accounts
        // counts 1 and passes.
        while ((status = core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, std::string(), other)) == 0)
            if (other.MasterCode == code) ++members;
        // The walk has to end at the end of the chart: after any other status the count may be too
        // low to prove that the master has no accounts.
        if (status != isam::kNotFound) {
            core::CheckArchiveStatus(core::kOpRead, "pc", kMasterCountRead);
            return DeletionBlock::NotVerified;
        }
        if (members > 1) return DeletionBlock::HasAccounts;
    }

    Findings vat;
    // The three VAT archives share one set of findings. An archive that cannot be opened counts
    // like a failed read, and the others are still checked.
    if (!WithOpenArchive(core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive, [&] {
            KeyedRead<core::PurchaseVatLine>(s.hPurchaseVat, 12, code, "ia", kPurchaseCostRead, vat);
            KeyedRead<core::PurchaseVatLine>(s.hPurchaseVat, 5, code, "ia", kPurchaseSupplierRead, vat);
        }))
        vat.verified = false;
    if (!WithOpenArchive(core::OpenSalesVatArchive, core::CloseSalesVatArchive, [&] {
            KeyedRead<core::SalesVatLine>(s.hSalesVat, 11, code, "iv", kSalesRevenueRead, vat);
            KeyedRead<core::SalesVatLine>(s.hSalesVat, 4, code, "iv", kSalesCustomerRead, vat);
        }))
        vat.verified = false;
    if (!WithOpenArchive(core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive, [&] {
            KeyedRead<core::ReceiptsVatLine>(s.hCorrispettiviVat, 9, code, "ic", kReceiptsRevenueRead, vat);
        }))
        vat.verified = false;
    // A registration found settles the matter even if another archive could not be read, so the
    // user gets the definite reason; the failure matters when nothing was found.
    if (vat.found) return DeletionBlock::Registered;
    if (!vat.verified) return DeletionBlock::NotVerified;

    Findings dues;
    // Stays true for masters and accounts, which have no schedule to open and so pass this part.
    bool opened = true;
    if (record.Kind == "c") {
        opened = WithOpenArchive(core::OpenCustomerScheduleArchive, core::CloseCustomerScheduleArchive, [&] {
            OpenDues<core::CustomerDueDate>(s.hCustomerSchedule, code, "sd", kCustomerDuesRead, dues);
        });
    } else if (record.Kind == "f" || record.Kind == "ag") {
        opened = WithOpenArchive(core::OpenSupplierScheduleArchive, core::CloseSupplierScheduleArchive, [&] {
            OpenDues<core::SupplierDueDate>(s.hSupplierSchedule, code, "sf", kSupplierDuesRead, dues);
        });
    }
    if (!opened) return DeletionBlock::NotVerified;
    if (dues.found) return DeletionBlock::OpenDues;
    if (!dues.verified) return DeletionBlock::NotVerified;
    return DeletionBlock::None;
}

// None gives an empty text, so callers test for it before showing anything.
std::string DeletionBlockText(DeletionBlock block) {
    switch (block) {
    case DeletionBlock::None: break;
    case DeletionBlock::HasAccounts: return "Non può essere annullato - Risultano registrati conti associati";
    case DeletionBlock::Registered: return "Non può essere annullato - Risultano effettuate delle registrazioni";
    case DeletionBlock::OpenDues: return "Non può essere annullato - Risultano scadenze aperte";
    case DeletionBlock::NotVerified: return "Non può essere annullato - Impossibile verificare le registrazioni";
    }
    return std::string();
}

bool DeleteChartRecord(const std::string &code) {
    auto &s = core::State();
    // The checks are made again under the year's posting lock and the chart's write lock: a registration
    // of another workstation that names the record has landed wholly before them, and none can land
    // between them and the delete. What they refuse is refused whole, in the words of the window's checks.
    core::Posting posting(core::kWaitLeftText, {"pc"});
    // A local record keeps AccountRec out of the checks.
    core::AccountRecord record;
    // A record gone meanwhile is met by the delete, which reports it.
    if (core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, code, record) == 0) {
        const DeletionBlock block = CheckDeletable(code, record);
        // A wait left within the checks: the posting's end tells it.
        if (core::OperationLeft() || core::PostingRefused()) return false;
        if (block != DeletionBlock::None) {
            Refuse(DeletionBlockText(block), "Attenzione");
            return false;
        }
    } else if (s.ArchiveStatus != isam::kNotFound) {
        // A failed read proves nothing about the record, so nothing is deleted; not found goes on
        // to the delete.
        core::CheckArchiveStatus(core::kOpRead, "pc", 221);
        return false;
    }
    core::ArchiveDelete(s.hChartOfAccounts, code);
    core::CheckArchiveStatus(core::kOpDelete, "pc", 221);
    // The commit is tried only when the delete succeeded; if either fails the posting is
    // abandoned, so the record is not left half deleted.
    if (s.ArchiveStatus != 0 ||
        !posting.Commit("pc", 222, core::SavedWork("Il conto n. " + code + " è stato cancellato"))) {
        posting.Abandon();
        return false;
    }
    return true;
}

}  // namespace masterdata
