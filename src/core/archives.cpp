#include "core/archives.h"

#include "core/accessdenied.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/restorenote.h"
#include "core/status.h"
#include "core/text.h"
#include "isam/datafile.h"
#include "isam/refusals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <optional>
#include <type_traits>
#include <variant>

namespace core {

std::string ArchivePath(const ArchiveDef &def) {
    const auto &s = State();
    switch (def.level) {
    case ArchiveLevel::Installation: return s.DataPath + std::string(def.name);
    case ArchiveLevel::Company: return s.DataPath + s.CompanyCode + std::string(def.name);
    case ArchiveLevel::CompanyYear: return CompanyYearPath(s.AccountingYear, s.CompanyCode, def.name);
    }
    return {};
}

std::string CompanyYearPath(const std::string &year, const std::string &code, std::string_view name,
                            const std::string &dataPath) {
    return dataPath + year + code + std::string(name);
}

std::string ArchivePath(std::string_view name) {
    const ArchiveDef *def = FindArchive(name);
    return def ? ArchivePath(*def) : std::string();
}

int StoreStatus(int status) {
    // Outside every operation the status is told where it is reported, as any other.
    if (status == isam::kTurnGivenUp && !PostingUnderWay() && OperationUnderWay()) LeaveOperation();
    State().ArchiveStatus = status;
    return status;
}

namespace {
int Store(int status) { return StoreStatus(status); }

// A call of the library, unless the operation under way had a wait left (then kTurnGivenUp at once).
template <class Call>
int Refusable(Call call) {
    return Store(OperationLeft() ? static_cast<int>(isam::kTurnGivenUp) : call());
}

const ArchiveDef &Def(std::string_view name) { return *FindArchive(name); }

// Which file of the archive at `path` the access rights refuse this user, for the report of the refusal:
// its data file or its lock file when one of them is there and cannot be read and written, else its
// folder when no file can be made there, else its data file.
std::string RefusedFileOf(const std::string &path) {
    const auto refused = [](const std::string &file, int mode) {
        return ::faccessat(AT_FDCWD, file.c_str(), F_OK, AT_EACCESS) == 0 &&
               ::faccessat(AT_FDCWD, file.c_str(), mode, AT_EACCESS) != 0;
    };
    // The files as the folder names them: the case of their names may differ from the archive's.
    const std::string data = isam::VmxDataFile(path);
    const std::string base = data.substr(0, data.size() - 4);
    for (const char *ext : {".ISD", ".ISF"})
        if (refused(base + ext, R_OK | W_OK)) return base + ext;
    const std::string folder = FolderOf(path);
    if (refused(folder, W_OK | X_OK)) return folder;
    return data;
}

// An open or a creation: a refusal of the access rights notes the file refused.
int StoreOpening(int status, const std::string &path) {
    if (status == isam::kAccessDenied) NoteAccessDenied(RefusedFileOf(path));
    return Store(status);
}

// Every open and creation for work passes here: while a restore's note stands in the archive's folder
// the folder is part old, part restored, and nothing of it is touched (the handle stays 0). A restore
// under way, here or at another workstation, is waited for (its swap is a moment's work); one cut short
// refuses until a start settles it.
template <class Open>
int Opening(const std::string &path, std::int32_t *handle, Open open) {
    if (OperationLeft()) {
        if (handle) *handle = 0;
        return Store(isam::kTurnGivenUp);
    }
    const RestoreNotes notes = AwaitRestoresUnderWay(FolderOf(path));
    if (notes == RestoreNotes::None) return StoreOpening(open(), path);
    if (handle) *handle = 0;
    // The wait left ends the operation as any wait left does.
    return Store(notes == RestoreNotes::UnderWay ? static_cast<int>(isam::kTurnGivenUp) : kRestoreUnsettled);
}

// A process started from this one is another desk: it knows nothing of this run's writes.
[[maybe_unused]] const int kForgetOwnWritesInChild = pthread_atfork(nullptr, nullptr, [] {
    State().Own.pending.clear();
    State().Own.landed.clear();
});

std::optional<OwnWrites::Place> PlaceOf(std::int32_t handle, const std::string &key) {
    const auto &paths = State().Own.paths;
    const auto it = paths.find(handle);
    if (it == paths.end()) return std::nullopt;
    return OwnWrites::Place{it->second.first, isam::NormaliseKey(key, it->second.second)};
}

// The fingerprint of `record` (FNV-1a over its values, each with its kind and length): two records alike
// in every field have the same one.
OwnWrites::Fingerprint FingerprintOf(const isam::Record &record) {
    OwnWrites::Fingerprint hash = 14695981039346656037ull;
    const auto bytes = [&hash](const void *data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= static_cast<const unsigned char *>(data)[i];
            hash *= 1099511628211ull;
        }
    };
    const auto text = [&bytes](const std::string &value) {
        const std::size_t size = value.size();
        bytes(&size, sizeof size);
        bytes(value.data(), size);
    };
    for (const isam::FieldValue &field : record) {
        const std::size_t kind = field.index();
        bytes(&kind, sizeof kind);
        std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    text(value);
                } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                    const std::size_t size = value.size();
                    bytes(&size, sizeof size);
                    for (const std::string &element : value) text(element);
                } else if constexpr (std::is_arithmetic_v<T>) {
                    bytes(&value, sizeof value);
                } else {
                    const std::size_t size = value.size();
                    bytes(&size, sizeof size);
                    bytes(value.data(), size * sizeof(typename T::value_type));
                }
            },
            field);
    }
    return hash;
}

// What this run landed last under `key` of the archive open on `handle`; null when it landed nothing there.
const OwnWrites::Landed *LandedHere(std::int32_t handle, const std::string &key) {
    const auto place = PlaceOf(handle, key);
    if (!place) return nullptr;
    const auto &landed = State().Own.landed;
    const auto it = landed.find(*place);
    return it == landed.end() ? nullptr : &it->second;
}

}  // namespace

void NoteOwnWrite(std::int32_t handle, const std::string &key, const isam::Record *written) {
    const auto place = PlaceOf(handle, key);
    if (!place) return;
    // A write outside postings is no work of a window: what this run landed there before is no longer
    // what stands, and nothing of it is known as this run's.
    if (!PostingUnderWay()) State().Own.landed.erase(*place);
    else
        State().Own.pending.emplace_back(
            *place, written ? std::optional<OwnWrites::Fingerprint>(FingerprintOf(*written)) : std::nullopt);
}

void OwnWritesLanded(bool landed) {
    OwnWrites &own = State().Own;
    if (landed && !own.pending.empty()) {
        ++own.landings;
        for (auto &[place, record] : own.pending) own.landed[place] = {record, own.landings};
    }
    own.pending.clear();
}

ReadMark LandingMark() { return State().Own.landings; }

std::optional<ReadMark> WrittenHereAt(std::int32_t handle, const std::string &key, const isam::Record &standing) {
    const OwnWrites::Landed *last = LandedHere(handle, key);
    if (!last || !last->record || *last->record != FingerprintOf(standing)) return std::nullopt;
    return last->landing;
}

std::optional<ReadMark> DeletedHereAt(std::int32_t handle, const std::string &key) {
    const OwnWrites::Landed *last = LandedHere(handle, key);
    if (!last || last->record) return std::nullopt;
    return last->landing;
}

bool LandedInto(const std::function<bool(const std::string &path)> &which, ReadMark mark) {
    for (const auto &[place, landed] : State().Own.landed)
        if (landed.landing > mark && which(place.first)) return true;
    return false;
}

bool WrittenHere(std::int32_t handle, const std::string &key, const isam::Record &standing) {
    return WrittenHereAt(handle, key, standing).has_value();
}

bool DeletedHere(std::int32_t handle, const std::string &key) { return DeletedHereAt(handle, key).has_value(); }

int ArchiveOpen(const std::string &path, std::int32_t &handle) {
    const int status = Opening(path, &handle, [&] { return isam::VmxOpen(path, 0, 3, handle); });
    isam::FieldSpec spec;
    int keyLength = 0;
    if (status == 0 && isam::VmxDescribe(handle, spec, keyLength)) State().Own.paths[handle] = {path, keyLength};
    return status;
}
int ArchiveClose(std::int32_t handle) {
    State().Own.paths.erase(handle);
    return Store(isam::VmxClose(handle));
}
int ArchiveCreate(const std::string &path, const ArchiveDef &def) {
    return Opening(path, nullptr,
                   [&] { return isam::VmxCreate(path, def.keyLength, 0, 0, 0, std::string(def.fieldSpec)); });
}
bool CreateUnlessStanding(const std::string &path, const ArchiveDef &def, int position) {
    if (ArchiveCreate(path, def) == isam::kAlreadyExists) {
        Store(0);
        return false;
    }
    CheckArchiveStatus(kOpCreate, def, position);
    return State().ArchiveStatus == 0;
}
int ArchiveDelete(std::int32_t handle, const std::string &key) {
    const int status = Refusable([&] { return isam::VmxDelete(handle, key); });
    if (status == 0) NoteOwnWrite(handle, key, nullptr);
    return status;
}
int ArchiveFlush(std::int32_t handle) { return Refusable([&] { return isam::VmxFlush(handle); }); }
int ArchiveLand(std::int32_t handle, int written) {
    if (OperationLeft()) return Store(isam::kTurnGivenUp);
    const int committed = isam::VmxFlush(handle);
    return Store(written != 0 ? written : committed);
}
int ArchiveDeleteAtOnce(std::int32_t handle, const std::string &key) {
    return ArchiveLand(handle, ArchiveDelete(handle, key));
}
int ArchiveBOF(std::int32_t handle, int index) { return Refusable([&] { return isam::VmxBOF(handle, index); }); }
int ArchiveLock(std::int32_t handle, const std::string &key) {
    return Refusable([&] { return isam::VmxLock(handle, key); });
}
int ArchiveUnlock(std::int32_t handle, const std::string &key) { return Store(isam::VmxUnlock(handle, key)); }
int ArchiveKill(const std::string &path) { return Refusable([&] { return isam::VmxKill(path); }); }
int CheckArchiveFile(const std::string &path, const ArchiveDef *def) {
    return Refusable([&] {
        return def ? isam::VmxCheckLayout(path, def->keyLength, std::string(def->fieldSpec))
                   : isam::VmxCheckLayout(path, 0, "");
    });
}

// ---------------------------------------------------------------------------------------------
// Open and close procedures

namespace {

struct Procedure {
    std::string_view archive;
    std::int32_t ProgramState::*handle;
    int openPosition;
    int closePosition;
};

constexpr Procedure kParam{"param", &ProgramState::hParam, 1310, 1313};
constexpr Procedure kNotesParam{"parnot", &ProgramState::hNotesParam, 1310, 1313};
constexpr Procedure kPaymentTerms{"cpag", &ProgramState::hPaymentTerms, 21, 40};
constexpr Procedure kPurchaseVat{"ia", &ProgramState::hPurchaseVat, 23, 42};
constexpr Procedure kCorrispettiviVat{"ic", &ProgramState::hCorrispettiviVat, 24, 43};
constexpr Procedure kSalesVat{"iv", &ProgramState::hSalesVat, 25, 44};
constexpr Procedure kCustomerSchedule{"sd", &ProgramState::hCustomerSchedule, 32, 50};
constexpr Procedure kSupplierSchedule{"sf", &ProgramState::hSupplierSchedule, 33, 51};
constexpr Procedure kVatBalances{"si", &ProgramState::hVatBalances, 34, 52};
constexpr Procedure kRegistrations{"tt", &ProgramState::hRegistrations, 36, 54};
constexpr Procedure kBankAccounts{"cc", &ProgramState::hBankAccounts, 1318, 1318};
constexpr Procedure kCashMovements{"cx", &ProgramState::hCashMovements, 1318, 1318};
constexpr Procedure kAssets{"ba", &ProgramState::hAssets, 9722, 3008};
constexpr Procedure kWithholding{"ra", &ProgramState::hWithholding, 9721, 3008};
constexpr Procedure kBudget{"bp", &ProgramState::hBudget, 21721, 3008};
constexpr Procedure kNx{"nx", &ProgramState::hNx, 9721, 3008};

void PlainOpen(const Procedure &p) {
    const ArchiveDef &def = Def(p.archive);
    ArchiveOpen(ArchivePath(def), State().*(p.handle));
    CheckArchiveStatus(kOpOpen, def, p.openPosition);
}

// Opens the archive, creating it empty when it is missing; a missing archive is created silently.
void OpenCreating(const Procedure &p, int createPosition) {
    const ArchiveDef &def = Def(p.archive);
    const std::string path = ArchivePath(def);
    std::int32_t &handle = State().*(p.handle);
    if (ArchiveOpen(path, handle) == isam::kFileNotFound) {
        CreateUnlessStanding(path, def, createPosition);
        ArchiveOpen(path, handle);
        return;
    }
    CheckArchiveStatus(kOpOpen, def, p.openPosition);
}

void Close(const Procedure &p) {
    ArchiveClose(State().*(p.handle));
    CheckArchiveStatus(kOpClose, p.archive, p.closePosition);
}

// Whether the archive can be opened; a probe reports nothing.
bool Missing(std::string_view name) {
    std::int32_t probe = 0;
    if (ArchiveOpen(ArchivePath(name), probe) == isam::kFileNotFound) return true;
    ArchiveClose(probe);
    return false;
}

// Creates an archive of the table and reports the creation; true when it was made now (not made meanwhile
// by another workstation).
bool CreateReported(std::string_view name, int position) {
    const ArchiveDef &def = Def(name);
    return CreateUnlessStanding(ArchivePath(def), def, position);
}

// Sets a counter of the company year to 0 with an empty text.
void ResetCounter(const std::string &key) {
    auto &s = State();
    s.ProgressiviRecW = CounterRecord{};
    ArchivePutAtOnce(s.hProgressivi, key, s.ProgressiviRecW, isam::kPutWrite);
    CheckArchiveStatus(kOpWrite, "pr", 3200);
}

}  // namespace

void OpenParamArchive() { PlainOpen(kParam); }
void CloseParamArchive() { Close(kParam); }
void OpenNotesParamArchive() { PlainOpen(kNotesParam); }
void CloseNotesParamArchive() { Close(kNotesParam); }
void OpenPaymentTermsArchive() { PlainOpen(kPaymentTerms); }
void ClosePaymentTermsArchive() { Close(kPaymentTerms); }
void OpenPurchaseVatArchive() { PlainOpen(kPurchaseVat); }
void ClosePurchaseVatArchive() { Close(kPurchaseVat); }
void OpenCorrispettiviVatArchive() { PlainOpen(kCorrispettiviVat); }
void CloseCorrispettiviVatArchive() { Close(kCorrispettiviVat); }
void OpenSalesVatArchive() { PlainOpen(kSalesVat); }
void CloseSalesVatArchive() { Close(kSalesVat); }
void OpenCustomerScheduleArchive() { PlainOpen(kCustomerSchedule); }
void CloseCustomerScheduleArchive() { Close(kCustomerSchedule); }
void OpenSupplierScheduleArchive() { PlainOpen(kSupplierSchedule); }
void CloseSupplierScheduleArchive() { Close(kSupplierSchedule); }
void OpenVatBalancesArchive() { PlainOpen(kVatBalances); }
void CloseVatBalancesArchive() { Close(kVatBalances); }
void OpenRegistrationsArchive() { PlainOpen(kRegistrations); }
void CloseRegistrationsArchive() { Close(kRegistrations); }

void OpenBankAccountsArchive() {
    CreateCashArchivesIfMissing();
    PlainOpen(kBankAccounts);
}
void CloseBankAccountsArchive() { Close(kBankAccounts); }
void OpenCashMovementsArchive() {
    CreateCashArchivesIfMissing();
    PlainOpen(kCashMovements);
}
void CloseCashMovementsArchive() { Close(kCashMovements); }
void OpenAssetsArchive() {
    CreateAssetAndWithholdingArchivesIfMissing();
    PlainOpen(kAssets);
}
void CloseAssetsArchive() { Close(kAssets); }
void OpenWithholdingArchive() {
    CreateAssetAndWithholdingArchivesIfMissing();
    PlainOpen(kWithholding);
}
void CloseWithholdingArchive() { Close(kWithholding); }
void OpenBudgetArchive() { OpenCreating(kBudget, 21340); }
void CloseBudgetArchive() { Close(kBudget); }
void OpenNxArchive() { OpenCreating(kNx, 4338); }
void CloseNxArchive() { Close(kNx); }

namespace {

std::string ChartNameKey(const std::string &name) {
    return ArchivePath("pc") + '\n' + UpperCase(TrimBlanks(name));
}

}  // namespace

void NoteChartNameRead(const std::string &name, const std::string &code) {
    State().ChartNamesRead[ChartNameKey(name)] = code;
}

std::optional<std::string> ChartNameRead(const std::string &name) {
    const auto &read = State().ChartNamesRead;
    const auto found = read.find(ChartNameKey(name));
    if (found == read.end()) return std::nullopt;
    return found->second;
}

void CloseCompanyYearArchives(int chartPosition, int countersPosition, int controlPosition) {
    auto &s = State();
    ArchiveClose(s.hChartOfAccounts);
    CheckArchiveStatus(kOpClose, "pc", chartPosition);
    ArchiveClose(s.hProgressivi);
    CheckArchiveStatus(kOpClose, "pr", countersPosition);
    ArchiveClose(s.hCt);
    CheckArchiveStatus(kOpClose, "ct", controlPosition);
}

void CreateCashArchivesIfMissing() {
    // Only what is made here counts as new: an archive another workstation made meanwhile stands.
    const bool ccMissing = Missing("cc") && CreateReported("cc", 678);
    const bool cxMissing = Missing("cx") && CreateReported("cx", 679);
    // The movement counter starts again only with a new pair: while either archive exists its
    // numbers may still be in use.
    if (ccMissing && cxMissing) ResetCounter("mcc");
    if (ccMissing) {
        std::int32_t local = 0;
        ArchiveOpen(ArchivePath("cc"), local);
        auto &s = State();
        s.BankAccountRecW = BankAccountRecord{};
        s.BankAccountRecW.Description = "Cassa contante";
        ArchivePutAtOnce(local, "99999", s.BankAccountRecW, isam::kPutAddOnly);
        ArchiveClose(local);
    }
}

void CreateAssetAndWithholdingArchivesIfMissing() {
    const bool baMissing = Missing("ba") && CreateReported("ba", 2339);
    const bool raMissing = Missing("ra") && CreateReported("ra", 2340);
    if (raMissing) ResetCounter("mra");
    if (baMissing) ResetCounter("ba");
}

// ---------------------------------------------------------------------------------------------
// Record copies

void CopyParamRecord() {
    auto &s = State();
    CopyParamRecord(s.ParamRec, s.ParamRecW);
}

void CopyParamRecord(const ParamRecord &record, ParamRecord &copy) {
    // The spare numbers (59) and the spare texts 66 to 74 are not copied: every store writes them as
    // the write buffer holds them, zeros and empty texts.
    constexpr int kSpareNumbers = 59, kFirstSpareText = 66;
    ForEachFieldPair(record, copy, [](int n, const auto &from, auto &to) {
        using T = std::remove_cvref_t<decltype(from)>;
        if (n == kSpareNumbers || n >= kFirstSpareText) return;
        if constexpr (detail::IsStdArray<T>::value) {
            for (std::size_t i = 1; i < from.size(); ++i) to[i] = from[i];   // element 0 is not copied
        } else {
            to = from;
        }
    });
}

void CopyAccountRecord() {
    auto &s = State();
    CopyFieldsIf(s.AccountRec, s.AccountRecW, [](int n) { return n <= 19 || n == 26; });
}

// A counter and a due are copied whole: the write buffer is the record as read, so that a rewrite keeps
// what stands in every field (a counter's text, a due's link to the payment it is the difference of)
// and nothing of what the run wrote before through the same buffer.
void CopyProgressiviRecord() {
    auto &s = State();
    s.ProgressiviRecW = s.ProgressiviRec;
}

void CopyCustomerScheduleRecord() {
    auto &s = State();
    s.CustomerDueRecW = s.CustomerDueRec;
}

void CopySupplierScheduleRecord() {
    auto &s = State();
    s.SupplierDueRecW = s.SupplierDueRec;
}

void CopyBankAccountRecord() {
    auto &s = State();
    s.BankAccountRecW = s.BankAccountRec;
}

void CopyAssetRecord() {
    auto &s = State();
    s.AssetRecW = s.AssetRec;
}

}  // namespace core
