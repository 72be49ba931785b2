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

#include <algorithm>
#include <optional>
#include <set>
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
    State().Own.restored.clear();
});

std::optional<OwnWrites::Place> PlaceOf(std::int32_t handle, const std::string &key) {
    const auto &paths = State().Own.paths;
    const auto it = paths.find(handle);
    if (it == paths.end()) return std::nullopt;
    return OwnWrites::Place{it->second.first, isam::NormaliseKey(key, it->second.second)};
}

// FNV-1a over bytes, going on from `hash`.
OwnWrites::Fingerprint Hashed(OwnWrites::Fingerprint hash, const void *data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<const unsigned char *>(data)[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// The fingerprint of one value of an element, a text with its length: two values alike have the same one,
// a zero with its sign as one without (the archive reads a number zero back without its sign).
template <class T>
OwnWrites::Fingerprint FingerprintOf(const T &value) {
    const OwnWrites::Fingerprint hash = 14695981039346656037ull;
    if constexpr (std::is_same_v<T, std::string>) {
        const std::size_t size = value.size();
        return Hashed(Hashed(hash, &size, sizeof size), value.data(), size);
    } else if constexpr (std::is_floating_point_v<T>) {
        const T folded = value == 0 ? T{} : value;
        return Hashed(hash, &folded, sizeof folded);
    } else {
        return Hashed(hash, &value, sizeof value);
    }
}

OwnWrites::Element ElementAt(std::size_t field, std::size_t element) {
    return static_cast<OwnWrites::Element>(field << 16 | element);
}

// Calls `element(place, fingerprint)` for each element of field `field` in which `after` differs from
// `before` (null: a key added, whose elements are judged against empty values).
void ForEachChanged(std::size_t field, const isam::FieldValue *before, const isam::FieldValue &after,
                    const std::function<void(OwnWrites::Element, OwnWrites::Fingerprint)> &element) {
    std::visit(
        [&](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            const T *was = before ? std::get_if<T>(before) : nullptr;
            if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
                if (was ? *was != value : value != T{}) element(ElementAt(field, 0), FingerprintOf(value));
            } else {
                using E = typename T::value_type;
                for (std::size_t i = 0; i < value.size(); ++i) {
                    const bool changed = was && i < was->size() ? (*was)[i] != value[i] : value[i] != E{};
                    if (changed) element(ElementAt(field, i), FingerprintOf(value[i]));
                }
            }
        },
        after);
}

// Where the change of `element` stands among `changes` (in the order of their elements), or would stand.
template <class Changes>
auto ChangeAt(Changes &changes, OwnWrites::Element element) {
    return std::lower_bound(changes.begin(), changes.end(), element,
                            [](const OwnWrites::Change &change, OwnWrites::Element e) { return change.element < e; });
}

// The fingerprint of element `element` of `standing`; nothing when the record has no such element.
std::optional<OwnWrites::Fingerprint> StandingFingerprint(const isam::Record &standing, FieldElement element) {
    if (element.field >= standing.size()) return std::nullopt;
    return std::visit(
        [&](const auto &value) -> std::optional<OwnWrites::Fingerprint> {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
                return FingerprintOf(value);
            } else {
                if (element.element >= value.size()) return std::nullopt;
                return FingerprintOf(value[element.element]);
            }
        },
        standing[element.field]);
}

// A write of a posting as the archive library tells it: the elements it changed go with the posting.
void NotePostingWrite(const isam::PostingWrite &write) {
    const auto place = PlaceOf(write.handle, write.key);
    if (!place) return;
    OwnWrites::Pending pending{*place, write.after == nullptr, {}};
    if (write.after)
        for (std::size_t field = 0; field < write.after->size(); ++field)
            ForEachChanged(field, write.before && field < write.before->size() ? &(*write.before)[field] : nullptr,
                           (*write.after)[field], [&](OwnWrites::Element element, OwnWrites::Fingerprint value) {
                               pending.changed.push_back({element, value});
                           });
    State().Own.pending.push_back(std::move(pending));
}

[[maybe_unused]] const bool kObservingPostingWrites = (isam::VmxObservePostingWrites(&NotePostingWrite), true);

// What this run landed under `key` of the archive open on `handle`; null when it landed nothing there.
const OwnWrites::Landed *LandedHere(std::int32_t handle, const std::string &key) {
    const auto place = PlaceOf(handle, key);
    if (!place) return nullptr;
    const auto &landed = State().Own.landed;
    const auto it = landed.find(*place);
    return it == landed.end() ? nullptr : &it->second;
}

}  // namespace

void ForgetOwnWrite(std::int32_t handle, const std::string &key) {
    // A write outside postings is no work of a window: what this run landed there before is no longer
    // what stands, and nothing of it is known as this run's.
    if (PostingUnderWay()) return;
    if (const auto place = PlaceOf(handle, key)) State().Own.landed.erase(*place);
}

void OwnWritesLanded(bool landed) {
    OwnWrites &own = State().Own;
    if (landed && !own.pending.empty()) {
        ++own.landings;
        for (auto &written : own.pending) {
            OwnWrites::Landed &last = own.landed[written.place];
            last.landing = own.landings;
            last.deleted = written.deleted;
            if (written.deleted) last.changes.clear();
            for (const auto &changed : written.changed) {
                const OwnWrites::Change change{changed.element, changed.value, own.landings};
                const auto at = ChangeAt(last.changes, changed.element);
                if (at != last.changes.end() && at->element == changed.element) *at = change;
                else last.changes.insert(at, change);
            }
        }
    }
    own.pending.clear();
}

void NoteRestoredHere(const std::vector<std::string> &paths) {
    OwnWrites &own = State().Own;
    if (paths.empty()) return;
    ++own.landings;
    std::set<std::string> replaced;
    for (const std::string &path : paths) replaced.insert(UpperCase(path));
    for (auto it = own.restored.begin(); it != own.restored.end();)
        it = replaced.count(UpperCase(it->first)) ? own.restored.erase(it) : std::next(it);
    for (const std::string &path : paths) own.restored[path] = own.landings;
    for (auto it = own.landed.begin(); it != own.landed.end();)
        it = replaced.count(UpperCase(it->first.first)) ? own.landed.erase(it) : std::next(it);
}

ReadMark LandingMark() { return State().Own.landings; }

std::optional<LastChange> ChangedHereAt(std::int32_t handle, const std::string &key, const isam::Record &standing,
                                        FieldElement element) {
    const OwnWrites::Landed *last = LandedHere(handle, key);
    if (!last || last->deleted) return std::nullopt;
    const OwnWrites::Element wanted = ElementAt(element.field, element.element);
    const auto at = ChangeAt(last->changes, wanted);
    if (at == last->changes.end() || at->element != wanted) return std::nullopt;
    return LastChange{at->landing, StandingFingerprint(standing, element) == at->value};
}

std::optional<ReadMark> DeletedHereAt(std::int32_t handle, const std::string &key) {
    const OwnWrites::Landed *last = LandedHere(handle, key);
    if (!last || !last->deleted) return std::nullopt;
    return last->landing;
}

std::optional<ReadMark> RestoredHereAt(std::int32_t handle) {
    const auto &paths = State().Own.paths;
    const auto path = paths.find(handle);
    if (path == paths.end()) return std::nullopt;
    const std::string archive = UpperCase(path->second.first);
    for (const auto &[restored, landing] : State().Own.restored)
        if (UpperCase(restored) == archive) return landing;
    return std::nullopt;
}

bool LandedInto(const std::function<bool(const std::string &path)> &which, ReadMark mark) {
    const OwnWrites &own = State().Own;
    for (const auto &[place, landed] : own.landed)
        if (landed.landing > mark && which(place.first)) return true;
    for (const auto &[path, landing] : own.restored)
        if (landing > mark && which(path)) return true;
    return false;
}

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
    if (status == 0) ForgetOwnWrite(handle, key);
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
