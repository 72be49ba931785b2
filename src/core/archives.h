// The archive layer: paths, the library calls with their status kept in ArchiveStatus, the open,
// close and create procedures, and the record copies before a rewrite.
#pragma once

#include "core/archive_table.h"
#include "core/operation.h"
#include "core/record.h"
#include "core/state.h"
#include "isam/vmx.h"

#include <functional>
#include <optional>
#include <string>

namespace core {

// DataPath, CompanyCode and AccountingYear joined as the archive's level asks, then the name.
std::string ArchivePath(const ArchiveDef &def);
std::string ArchivePath(std::string_view name);

// Notes that the chart of the company year in use holds `name` under `code`, found by that name; and the
// code under which that chart was last found to hold `name` in this run (a name in another letters' case
// or with other blanks around it is the same name). Another company's or year's chart is another chart.
void NoteChartNameRead(const std::string &name, const std::string &code);
std::optional<std::string> ChartNameRead(const std::string &name);
// The path of an archive or file of any company year, the current one's or another's: the data folder,
// the year, the company code, then the name ("2016ABpr", "2016ABBK.DAT"). ArchivePath builds the
// current year's through it.
std::string CompanyYearPath(const std::string &year, const std::string &code, std::string_view name,
                            const std::string &dataPath = State().DataPath);

// The status of an archive call kept in ArchiveStatus and returned. A wait for another workstation left
// outside a posting (isam::kTurnGivenUp) ends the operation under way (core/operation.h).
int StoreStatus(int status);

// The library routines on the program's buffers. Each stores its status in ArchiveStatus and returns it.
// Within an operation whose wait was left each answers isam::kTurnGivenUp without calling the library,
// but a close and an unlock, which always run.
int ArchiveOpen(const std::string &path, std::int32_t &handle);
int ArchiveClose(std::int32_t handle);
int ArchiveCreate(const std::string &path, const ArchiveDef &def);
// A creation that may find the archive standing: creates the archive of `def` at `path` and reports a
// failure at `position` (creation). An archive that stands there (made earlier, restored, copied in, or
// made by another workstation meanwhile) is left as it is and is no failure: false, ArchiveStatus 0.
// True only for an archive made now, which alone its creator may seed: a creation never writes over an
// archive that stands.
bool CreateUnlessStanding(const std::string &path, const ArchiveDef &def, int position);
int ArchiveDelete(std::int32_t handle, const std::string &key);
int ArchiveFlush(std::int32_t handle);
int ArchiveBOF(std::int32_t handle, int index);
int ArchiveLock(std::int32_t handle, const std::string &key);
int ArchiveUnlock(std::int32_t handle, const std::string &key);
int ArchiveKill(const std::string &path);
// Whether the archive at `path` is sound and has the layout that the table declares for `def` (its key
// length, field layout and indexes); with no `def`, whether it is a sound archive of any layout. Every
// file taken in as an archive (restored, copied, written by another company's copy) is checked so.
// 0; 105 when it is not; 13 when it does not exist.
int CheckArchiveFile(const std::string &path, const ArchiveDef *def);

// A read into a record buffer; the key-outs go to State().IndexKeyOut and PrimaryKeyOut. A failed read
// leaves the buffer as it was.
template <class R>
int ArchiveGet(std::int32_t handle, int index, int mode, const std::string &key, R &buffer) {
    auto &s = State();
    if (OperationLeft()) {
        s.IndexKeyOut.clear();
        s.PrimaryKeyOut.clear();
        return StoreStatus(isam::kTurnGivenUp);
    }
    isam::Record rec;
    int st = isam::VmxGet(handle, index, mode, key, s.IndexKeyOut, s.PrimaryKeyOut, rec);
    if (st == 0 && !FromRecord(rec, buffer)) {
        s.IndexKeyOut.clear();
        s.PrimaryKeyOut.clear();
        st = isam::kBadRecord;
    }
    return StoreStatus(st);
}

// What this run of the program changed and landed, so that words about a record changed or deleted
// meanwhile tell another window of this desk from another workstation, field by field. Every put and
// delete of a posting that changed its archive is noted (the archive library tells each:
// isam::VmxObservePostingWrites) under the archive's path and the key, with each element of the record
// it changed (against the record it replaced; against empty values where it added the key) and a
// fingerprint of the value it left there. The notes of the outermost posting are kept when it lands
// (OwnWritesLanded(true)) and dropped when it is taken back. A write outside postings forgets what this
// run landed under its key (ForgetOwnWrite): nothing of it is known as this run's. A restore of this run
// (NoteRestoredHere) forgets what this run landed in the archives it replaced, and is a landing of every
// record of them. A process started from this one (another workstation of the tests, a child) begins
// with none.
void ForgetOwnWrite(std::int32_t handle, const std::string &key);
void OwnWritesLanded(bool landed);
// `paths`: the archives (as ArchivePath names them, any letter case) that a restore of this run replaced.
void NoteRestoredHere(const std::vector<std::string> &paths);
// The mark of what this run has landed so far, which a window notes when it reads what it shows: a
// landing of this run after the mark is another window's work done since; one before it is what the
// window read, or was put back to by someone the program cannot tell.
using ReadMark = std::uint64_t;
ReadMark LandingMark();

// An element of a record: a field by its place in the record type's Fields() (from 0) and, in an array
// field, the element's place (0 for any other field).
struct FieldElement {
    std::size_t field = 0;
    std::size_t element = 0;
};
// Element `element` of the field `member` of R.
template <class R, class T>
FieldElement ElementOf(T R::*member, std::size_t element = 0) {
    return {FieldPlaceOf(member), element};
}

// The landing of this run that last changed `element` of the record under `key` of the archive open on
// `handle` since this run last restored that archive, and whether it left there what `standing` (the
// record as read now) holds; nothing when none did.
struct LastChange {
    ReadMark landing = 0;
    bool standsSo = false;
};
std::optional<LastChange> ChangedHereAt(std::int32_t handle, const std::string &key, const isam::Record &standing,
                                        FieldElement element);
// The landing of this run whose deletion of `key` was the last it landed under that key; nothing when the
// last was a write, or there was none.
std::optional<ReadMark> DeletedHereAt(std::int32_t handle, const std::string &key);
// The landing of this run's last restore of the archive open on `handle`; nothing when none replaced it.
std::optional<ReadMark> RestoredHereAt(std::int32_t handle);
// Whether this run landed, after `mark`, a write into an archive whose path `which` accepts, or a
// restore of it.
bool LandedInto(const std::function<bool(const std::string &path)> &which, ReadMark mark);

template <class R>
int ArchivePut(std::int32_t handle, const std::string &key, const R &buffer, int putFlag) {
    if (OperationLeft()) return StoreStatus(isam::kTurnGivenUp);
    const isam::Record record = ToRecord(buffer);
    const int status = StoreStatus(isam::VmxPut(handle, key, record, putFlag));
    if (status == 0) ForgetOwnWrite(handle, key);
    return status;
}

// A write that lasts: outside a posting the archive's writes of this process are committed as soon as
// the put or the delete returns, whatever it answered, so that every workstation sees the record and no
// write lock is left behind (until the next commit every other workstation's write to the archive
// waits). Within a posting they only write, and the posting lands them. Each answers, and leaves in
// ArchiveStatus, the put's or the delete's status when it failed, else the commit's.
int ArchiveLand(std::int32_t handle, int written);
template <class R>
int ArchivePutAtOnce(std::int32_t handle, const std::string &key, const R &buffer, int putFlag) {
    return ArchiveLand(handle, ArchivePut(handle, key, buffer, putFlag));
}
int ArchiveDeleteAtOnce(std::int32_t handle, const std::string &key);

// Open and close procedures: each reports through CheckArchiveStatus with its own check numbers.
void OpenParamArchive();
void CloseParamArchive();
void OpenNotesParamArchive();
void CloseNotesParamArchive();
void OpenPaymentTermsArchive();
void ClosePaymentTermsArchive();
void OpenPurchaseVatArchive();
void ClosePurchaseVatArchive();
void OpenCorrispettiviVatArchive();
void CloseCorrispettiviVatArchive();
void OpenSalesVatArchive();
void CloseSalesVatArchive();
void OpenCustomerScheduleArchive();
void CloseCustomerScheduleArchive();
void OpenSupplierScheduleArchive();
void CloseSupplierScheduleArchive();
void OpenVatBalancesArchive();
void CloseVatBalancesArchive();
void OpenRegistrationsArchive();
void CloseRegistrationsArchive();
void OpenBankAccountsArchive();
void CloseBankAccountsArchive();
void OpenCashMovementsArchive();
void CloseCashMovementsArchive();
void OpenAssetsArchive();
void CloseAssetsArchive();
void OpenWithholdingArchive();
void CloseWithholdingArchive();
void OpenBudgetArchive();
void CloseBudgetArchive();
void OpenNxArchive();
void CloseNxArchive();

// Closes the three archives of the company year in use that stay open while it is chosen (pc, pr, ct),
// each close checked at its own position.
void CloseCompanyYearArchives(int chartPosition, int countersPosition, int controlPosition);

// Create the archives of a pair that are missing (cc and cx; ba and ra). An archive that exists keeps
// its records; "mra" and "ba" are reset only with the archive they number, "mcc" only when cc and cx
// are both new, and the cash account is written only into a cc just created.
void CreateCashArchivesIfMissing();
void CreateAssetAndWithholdingArchivesIfMissing();

// Read buffer into write buffer before a rewrite, with exactly the fields each copies: a counter, a due,
// a bank account and an asset whole.
void CopyParamRecord();
// The same copy of the parameter record from `from` into `to`.
void CopyParamRecord(const ParamRecord &from, ParamRecord &to);
void CopyAccountRecord();
void CopyProgressiviRecord();
void CopyCustomerScheduleRecord();
void CopySupplierScheduleRecord();
void CopyBankAccountRecord();
void CopyAssetRecord();

}  // namespace core
