#include "core/carried.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/money.h"
#include "core/posting.h"
#include "core/schedule.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"

#include <map>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

namespace core {

const char *const kDuesLinkedMark = "n";

std::string CarriedFromText(const std::string &year, const std::string &key) { return year + "/" + key; }

bool IsCarriedFrom(const std::string &residualOf) { return residualOf.find('/') != std::string::npos; }

std::string NewCarriedMark() {
    static const char digits[] = "0123456789abcdef";
    std::random_device source;
    std::string mark;
    for (int i = 0; i < 4; ++i) {
        const unsigned value = source();
        for (int shift = 0; shift < 32; shift += 4) mark += digits[(value >> shift) & 0xF];
    }
    return mark;
}

namespace {

// How many years a posting keeps in step at most: its own and those carried on from it.
constexpr std::size_t kYearsCarriedOn = 10;
// The index of the dues by party code.
constexpr int kPartyIndex = 3;
// Where a failure of the next year's dues is reported (the schedule's own numbers of the carry-over).
constexpr int kCustomerPosition = 2224;
constexpr int kSupplierPosition = 2229;
// Where a failure to read the next year's control record at a posting's start is reported.
constexpr int kControlPosition = 9957;

// The fields a carried due copies from the due it came from: one instalment of one document.
template <class R>
bool SameInstalment(const R &a, const R &b) {
    return a.DocumentNumber == b.DocumentNumber && a.DocumentDate == b.DocumentDate && a.PartyCode == b.PartyCode &&
           Money::FromDouble(a.Amount) == Money::FromDouble(b.Amount) && a.DueDate == b.DueDate &&
           a.PartyDueDateKey == b.PartyDueDateKey && a.PaymentType == b.PaymentType;
}

template <class R>
void CopyInstalment(const R &from, R &to) {
    to.DocumentNumber = from.DocumentNumber;
    to.DocumentDate = from.DocumentDate;
    to.PartyCode = from.PartyCode;
    to.Amount = from.Amount;
    to.DueDate = from.DueDate;
    to.PartyDueDateKey = from.PartyDueDateKey;
    to.PaymentType = from.PaymentType;
}

// ", è stata pagata nel 2025 il 20/01/2025 con il movimento 00000001": the payment of `due` in `year`.
template <class R>
std::string PaidWords(const R &due, const std::string &year) {
    std::string text = ", è stata pagata nel " + year + " il " + KeyToDate(due.PaymentDate);
    if (!due.PaymentMovement.empty()) text += " con il movimento " + due.PaymentMovement;
    return text;
}

// One side of the schedule: customers (sd, "scaclird") or suppliers (sf, "scafornrd").
struct Side {
    bool customers;
    const char *archive;
    const char *counter;
    int position;
};
constexpr Side kCustomers{true, "sd", "scaclird", kCustomerPosition};
constexpr Side kSuppliers{false, "sf", "scafornrd", kSupplierPosition};

// The words of a refusal: what was not done, the cause, what to do, and that nothing was changed, out of
// the posting's own words ("Annullamento non eseguito: non è stato modificato nulla").
std::string RefusalText(const char *refusedText, const std::string &cause) {
    // A posting without words of its own (a change, a deletion) is an operation not done.
    const std::string_view words(std::string_view(refusedText) == kWaitLeftText
                                     ? "Operazione non eseguita: non è stato modificato nulla"
                                     : refusedText);
    const std::size_t colon = words.find(": ");
    const std::string what(colon == std::string_view::npos ? words : words.substr(0, colon));
    const std::string nothing(colon == std::string_view::npos ? std::string_view() : words.substr(colon + 2));
    return what + ": " + cause + (nothing.empty() ? std::string() : "; " + nothing);
}

// Why a posting cannot reach the archives of `year`, which hold the dues carried from the year before,
// when opening or reading them answered `status`: another workstation holds them (a restore, a rebuild of
// the archives) or took them out of the folder meanwhile. "" for any other failure, which the archive
// error's report tells.
std::string UnreachableCause(int status, const std::string &year) {
    const std::string archives =
        "gli archivi del " + year + ", nei quali sono riportate le scadenze del " + YearFrom(year, -1) + ", ";
    if (status == isam::kInUse)
        return archives + "sono in uso da un'altra postazione (un ripristino o una ricostruzione degli archivi in "
                          "corso): ripetere l'operazione quando avrà terminato";
    if (status == isam::kFileNotFound)
        return archives + "sono stati cancellati nel frattempo da un'altra postazione: ripetere l'operazione";
    return {};
}

// A later year's archives of one side, opened when a due of it is first to be written.
struct NextYear {
    std::int32_t dues = 0;
    std::int32_t counters = 0;
    bool linked = true;   // its link with the year before still held once its archives were open
    bool marked = true;   // by the marks of one carry-over (CarriedLink::marked)
};

class Keeper {
public:
    Keeper(const std::vector<std::string> &years, std::vector<std::int32_t> &opened, const char *refusedText)
        : years_(years), opened_(opened), refusedText_(refusedText) {}

    template <class R>
    bool KeepSide(const Side &side, std::int32_t handle) {
        const std::vector<isam::PostingChange> changes = isam::VmxPostingChanges(handle);
        std::vector<NextYear> archives(years_.size());   // of each year after this one
        for (const isam::PostingChange &change : changes) {
            std::optional<R> before;
            if (change.existed) {
                R due;
                if (!FromRecord(change.before, due)) return Failed(side, isam::kBadRecord);
                before = due;
            }
            std::optional<R> after;
            R due;
            const int read = ArchiveGet(handle, 0, isam::kReadKey, change.key, due);
            if (read == 0) after = due;
            else if (read != isam::kNotFound) return Failed(side, read);
            if (!Keep(side, 0, change.key, before, after, archives)) return false;
        }
        return true;
    }

private:
    // Brings the carried due of the due `key` of years_[level], which the posting turned from `before`
    // into `after`, in step in the year after; and what that changes there in the year after that, while
    // each year is carried from the one before. A refusal names the year whose work it refuses, the
    // first one.
    template <class R>
    bool Keep(const Side &side, std::size_t level, const std::string &key, const std::optional<R> &before,
              const std::optional<R> &after, std::vector<NextYear> &archives) {
        const std::string &year = years_[level];
        const std::string &nextYear = years_[level + 1];
        NextYear &next = archives[level + 1];
        const bool on = level + 2 < years_.size();   // the year after is carried on
        const bool wasOpen = before && before->PaymentDate.empty();
        const bool isOpen = after && after->PaymentDate.empty();
        if (!wasOpen && !isOpen) return true;
        if (wasOpen && isOpen && SameInstalment(*before, *after)) return true;
        if (!Open(side, nextYear, next)) return false;
        if (!next.linked) return true;   // a restore there ended the link meanwhile: its dues follow no more
        const std::string link = CarriedFromText(year, key);
        const R &party = before ? *before : *after;
        std::string copyKey;
        R copy;
        if (!FindCopy(side, next, party.PartyCode, link, copyKey, copy)) return false;
        if (copyKey.empty() && after && before && after->PartyCode != before->PartyCode &&
            !FindCopy(side, next, after->PartyCode, link, copyKey, copy))
            return false;
        const R &shown = wasOpen ? *before : *after;
        if (!copyKey.empty() && !copy.PaymentDate.empty())
            return Refused(PaidText(side, shown, copy, nextYear));
        if (wasOpen && copyKey.empty()) {
            if (!isOpen) return true;   // gone in the next year as in this one
            return Refused(DeletedText(side, shown, years_.front(), nextYear, next.marked));
        }
        if (wasOpen && !SameInstalment(copy, *before)) {
            // The next year holds the due already as this work leaves it: nothing to write there.
            if (isOpen && SameInstalment(copy, *after)) return true;
            return Refused(ChangedText(side, shown, copy, years_.front(), year, nextYear, next.marked));
        }
        auto &s = State();
        if (!isOpen) {
            ArchiveDelete(next.dues, copyKey);
            CheckArchiveStatus(kOpDelete, side.archive, side.position);
            return s.ArchiveStatus == 0 && (!on || Keep<R>(side, level + 1, copyKey, copy, std::nullopt, archives));
        }
        if (copyKey.empty()) {
            R added;
            return AddCopy(side, next, *after, link, copyKey, added) &&
                   (!on || Keep<R>(side, level + 1, copyKey, std::nullopt, added, archives));
        }
        const R standing = copy;
        CopyInstalment(*after, copy);
        ArchivePut(next.dues, copyKey, copy, isam::kPutRewrite);
        CheckArchiveStatus(kOpWrite, side.archive, side.position);
        return s.ArchiveStatus == 0 && (!on || Keep<R>(side, level + 1, copyKey, standing, copy, archives));
    }

    // Opens the next year's dues and counters of the side, and joins them to the posting.
    bool Open(const Side &side, const std::string &year, NextYear &next) {
        if (next.dues) return true;
        auto &s = State();
        const std::string path = CompanyYearPath(year, s.CompanyCode, side.archive);
        if (ArchiveOpen(path, next.dues) != 0) {
            next.dues = 0;
            return Unreachable(year, side.archive, side.position);
        }
        opened_.push_back(next.dues);
        if (ArchiveOpen(CompanyYearPath(year, s.CompanyCode, "pr"), next.counters) != 0) {
            next.counters = 0;
            return Unreachable(year, "pr", side.position);
        }
        opened_.push_back(next.counters);
        // Their writers all hold that year's posting lock, which this posting holds.
        StoreStatus(isam::VmxEnlist({next.dues, next.counters}));
        if (s.ArchiveStatus != 0) {
            CheckArchiveStatus(kOpWrite, side.archive, side.position);
            return false;
        }
        // Read when the posting began: a restore of that year may have put other archives there since,
        // linked with no year (while they stand open here, none can). A control record that cannot be read
        // now refuses the posting whole, as at its beginning.
        const CarriedLink link = ReadCarriedLink(s.CompanyCode, year);
        if (link.status != 0) {
            s.ArchiveStatus = link.status;
            return Unreachable(year, "ct", kControlPosition);
        }
        next.linked = link.holds;
        next.marked = link.marked;
        return true;
    }

    // The carried due of the next year that names `link`, among the dues of `party`: its key (empty
    // when there is none) and record.
    template <class R>
    bool FindCopy(const Side &side, const NextYear &next, const std::string &party, const std::string &link,
                  std::string &key, R &copy) {
        auto &s = State();
        R due;
        int status = ArchiveGet(next.dues, kPartyIndex, isam::kReadKey, party, due);
        while (status == 0 && due.PartyCode == party) {
            if (due.ResidualOf == link) {
                key = s.PrimaryKeyOut;
                copy = due;
                return true;
            }
            status = ArchiveGet(next.dues, kPartyIndex, isam::kReadNext, std::string(), due);
        }
        if (status != 0 && status != isam::kNotFound) return Failed(side, status);
        s.ArchiveStatus = 0;
        return true;
    }

    // A new carried due of the next year, under the next free number of its counter: its key and record.
    template <class R>
    bool AddCopy(const Side &side, const NextYear &next, const R &from, const std::string &link, std::string &key,
                 R &copy) {
        auto &s = State();
        copy = R{};
        CopyInstalment(from, copy);
        copy.ResidualOf = link;
        for (;;) {
            const auto value = AdvanceCounterOn(next.counters, side.counter, side.position, side.position);
            if (!value) return false;   // reported by the counter's checks
            key = EightDigitKey(*value);
            ArchivePut(next.dues, key, copy, isam::kPutAddOnly);
            if (s.ArchiveStatus != isam::kDuplicateKey) break;   // else the number was taken: the next one
        }
        CheckArchiveStatus(kOpWrite, side.archive, side.position);
        return s.ArchiveStatus == 0;
    }

    bool Failed(const Side &side, int status) {
        State().ArchiveStatus = status;
        CheckArchiveStatus(kOpWrite, side.archive, side.position);
        return false;
    }

    bool Refused(const std::string &cause) {
        ShowMessage(RefusalText(refusedText_, cause), kStyleExclamation, "Attenzione");
        return false;
    }

    // An archive of `year` that could not be opened: told in words where they say what happened, else
    // reported as an archive failure (a wait left tells itself at the posting's end).
    bool Unreachable(const std::string &year, std::string_view archive, int position) {
        const std::string cause = UnreachableCause(State().ArchiveStatus, year);
        if (!cause.empty()) return Refused(cause);
        CheckArchiveStatus(kOpOpen, archive, position);
        return false;
    }

    template <class R>
    static std::string Words(const Side &side, const R &due, const std::string &next) {
        return DueWords(due.Amount, due.DueDate, ShownDocumentNumber(side.customers, due.DocumentNumber),
                        due.DocumentDate) +
               ", riportata nel " + next;
    }

    template <class R>
    static std::string PaidText(const Side &side, const R &due, const R &copy, const std::string &next) {
        const std::string text = Words(side, due, next) + PaidWords(copy, next);
        if (copy.PaymentMovement.empty()) return text + ": annullare prima quel pagamento nel " + next;
        return text + ": annullare prima quel movimento nel " + next;
    }

    // The carried due `copy` in `next` of the due `due` of `own` differs from it, or is gone: `year` is the
    // year whose work is refused. Where the link holds by the marks of one carry-over, every posting of `own`
    // kept its carried dues in step since, so what differs was done in `next`, and the words say so. Books
    // carried by the release before (`marked` false) may differ for what either year did before (that
    // release's restore of one of them ended no link): the words name neither year as the one that did it,
    // and never advise changing `next` alone.
    template <class R>
    static std::string ChangedText(const Side &side, const R &due, const R &copy, const std::string &year,
                                   const std::string &own, const std::string &next, bool marked) {
        const std::string now = DueAmountText(copy.Amount) + " del " + KeyToDate(copy.DueDate);
        if (!marked)
            return Words(side, due, next) + ", nel " + next + " è di " + now +
                   ": correggere quella delle due che non è giusta, nel " + own + " o nel " + next +
                   ", prima di ripetere l'operazione nel " + year;
        return Words(side, due, next) + ", è stata modificata nel " + next + " e ora è di " + now +
               ": riportarla com'era nel " + next + " prima di ripetere l'operazione nel " + year;
    }

    template <class R>
    static std::string DeletedText(const Side &side, const R &due, const std::string &year, const std::string &next,
                                   bool marked) {
        return Words(side, due, next) +
               (marked ? ", è stata cancellata nel " + next : ", non è più tra le scadenze del " + next) +
               ": se non è più dovuta, cancellarla anche nel " + year;
    }

    const std::vector<std::string> &years_;   // the year in use, then each year carried from the one before
    std::vector<std::int32_t> &opened_;
    const char *refusedText_;
};

// The control record at `path`, read on a handle of its own: 0, or the library's status (13 the year has no
// control archive, 1 it has no record, 102 one of another shape). The archive's status is left as it was.
int ReadControlAt(const std::string &path, CompanyYearRecord &record) {
    std::int32_t control = 0;
    if (const int opened = isam::VmxOpen(path, 0, 3, control); opened != 0) return opened;
    std::string indexKey, primaryKey;
    isam::Record read;
    int got = isam::VmxGet(control, 0, isam::kReadKey, "1", indexKey, primaryKey, read);
    if (got == 0 && !FromRecord(read, record)) got = isam::kBadRecord;
    isam::VmxClose(control);
    return got;
}
// The control record of the company year `year` of `code`, as ReadControlAt.
int ReadControl(const std::string &code, const std::string &year, CompanyYearRecord &record) {
    return ReadControlAt(CompanyYearPath(year, code, "ct"), record);
}

// How the lines of CarriedDifferences name the party of a due: "del cliente Ferramenta Rossi Srl", by its
// name in the chart of accounts of the earlier year (or of the next, where the earlier one lacks it); by
// its code where neither chart can tell it.
class PartyNames {
public:
    PartyNames(const Side &side, const std::string &code, const std::string &earlier)
        : side_(side), code_(code), earlier_(earlier) {}

    std::string Of(const std::string &party) {
        const auto known = names_.find(party);
        if (known != names_.end()) return known->second;
        std::string name;
        for (const std::string &year : {earlier_, YearFrom(earlier_, 1)}) {
            std::int32_t handle = 0;
            if (ArchiveOpen(CompanyYearPath(year, code_, "pc"), handle) != 0) continue;
            AccountRecord account;
            if (ArchiveGet(handle, 0, isam::kReadKey, party, account) == 0 && State().PrimaryKeyOut == party)
                name = TrimBlanks(account.Description);
            ArchiveClose(handle);
            if (!name.empty()) break;
        }
        const std::string who = side_.customers ? "del cliente " : "del fornitore ";
        return names_[party] = who + (name.empty() ? "con codice " + party : name);
    }

private:
    const Side &side_;
    const std::string &code_, &earlier_;
    std::map<std::string, std::string> names_;
};

// The lines of CarriedDifferences for one side.
template <class R>
void DifferencesOf(const Side &side, const std::string &code, const std::string &earlier,
                   std::vector<std::string> &lines) {
    const std::string next = YearFrom(earlier, 1);
    auto &s = State();
    const int status = s.ArchiveStatus;
    // The dues of a year, each under its key; nullopt when they cannot all be read.
    auto read = [&](const std::string &year) -> std::optional<std::map<std::string, R>> {
        std::map<std::string, R> dues;
        std::int32_t handle = 0;
        if (ArchiveOpen(CompanyYearPath(year, code, side.archive), handle) != 0) return std::nullopt;
        R due;
        int got = 0;
        while ((got = ArchiveGet(handle, 0, isam::kReadNext, "", due)) == 0) dues[s.PrimaryKeyOut] = due;
        ArchiveClose(handle);
        if (got != isam::kNotFound) return std::nullopt;
        return dues;
    };
    const auto earlierDues = read(earlier), nextDues = read(next);
    s.ArchiveStatus = status;
    // What cannot be read is said so, never taken for a year with no dues.
    const char *const schedule = side.customers ? "lo scadenzario clienti del " : "lo scadenzario fornitori del ";
    for (const auto &[year, dues] : {std::pair{earlier, &earlierDues}, std::pair{next, &nextDues}})
        if (!*dues) lines.push_back(schedule + year + " non può essere letto: le sue scadenze non sono state confrontate");
    if (!earlierDues || !nextDues) return;
    const std::map<std::string, R> &dues = *earlierDues;
    std::map<std::string, R> copies;   // the next year's dues carried from the earlier one, by link
    for (const auto &[key, due] : *nextDues)
        if (due.ResidualOf.rfind(earlier + "/", 0) == 0) copies[due.ResidualOf] = due;
    PartyNames parties(side, code, earlier);
    auto words = [&](const R &due) {
        return DueWords(due.Amount, due.DueDate, ShownDocumentNumber(side.customers, due.DocumentNumber),
                        due.DocumentDate) +
               " " + parties.Of(due.PartyCode);
    };
    for (const auto &[key, due] : dues) {
        if (!due.PaymentDate.empty()) continue;
        const auto copy = copies.find(CarriedFromText(earlier, key));
        if (copy == copies.end()) {
            lines.push_back(words(due) + " è aperta nel " + earlier + " e non è riportata nel " + next);
            continue;
        }
        if (copy->second.PaymentDate.empty() && !SameInstalment(copy->second, due))
            lines.push_back(words(due) + " è riportata nel " + next + " come " + DueAmountText(copy->second.Amount) +
                            " del " + KeyToDate(copy->second.DueDate));
        copies.erase(copy);
    }
    for (const auto &[link, copy] : copies) {
        if (!copy.PaymentDate.empty()) continue;
        const auto source = dues.find(link.substr(earlier.size() + 1));
        lines.push_back(words(copy) + " è riportata nel " + next + " ma " +
                        (source == dues.end() ? "non esiste più nel " + earlier : "è pagata nel " + earlier));
    }
    s.ArchiveStatus = status;
}

}  // namespace

CarriedLink ReadCarriedLink(const std::string &code, const std::string &year) {
    CarriedLink link;
    // Whether the control record of `of` was read; a year without a control archive, or without its
    // record, holds no link. One of `year` that stood when the read began and was gone once its open had
    // waited (another workstation deleted the year meanwhile) is told (13), never taken for a year
    // without link.
    const auto read = [&](const std::string &of, CompanyYearRecord &record, bool stood) {
        const int status = ReadControl(code, of, record);
        if (status != 0 && status != isam::kNotFound && (stood || status != isam::kFileNotFound)) {
            link.status = status;
            link.unread = of;
        }
        return status == 0;
    };
    CompanyYearRecord next, earlier;
    if (!isam::VmxExists(CompanyYearPath(year, code, "ct"))) return link;
    if (!read(year, next, true) || next.DuesCarried != "n" || next.DuesLinked != kDuesLinkedMark) return link;
    if (!read(YearFrom(year, -1), earlier, false)) return link;
    link.holds = earlier.CarriedOnMark == next.CarriedInMark;
    link.marked = link.holds && !next.CarriedInMark.empty();
    return link;
}

int ReadCarriedOn(const std::string &code, const std::string &year, bool &carriedOn) {
    CompanyYearRecord control;
    const int status = ReadControl(code, year, control);
    carriedOn = status == 0 && !control.CarriedOnMark.empty();
    return status == isam::kFileNotFound || status == isam::kNotFound ? 0 : status;
}

bool CarriedLinkHolds(const std::string &code, const std::string &year) { return ReadCarriedLink(code, year).holds; }

int EndCarriedLinks(const std::string &code, const std::string &year, bool in, bool on, int position) {
    auto &s = State();
    const std::string path = CompanyYearPath(year, code, "ct");
    if (!isam::VmxExists(path)) return 0;
    std::int32_t handle = 0;
    if (ArchiveOpen(path, handle) != 0) {
        CheckArchiveStatus(kOpOpen, "ct", position);
        return s.ArchiveStatus;
    }
    CompanyYearRecord control;
    int status = ArchiveGet(handle, 0, isam::kReadKey, "1", control);
    if (status == 0) {
        // Only a year carried with links, or carried on so, has a mark to change: the books of any other
        // year stay as they are.
        const bool linkedIn = in && control.DuesLinked == kDuesLinkedMark;
        const bool linkedOn = on && (!control.CarriedOnMark.empty() || CarriedLinkHolds(code, YearFrom(year, 1)));
        if (linkedIn) control.CarriedInMark = NewCarriedMark();
        if (linkedOn) control.CarriedOnMark = NewCarriedMark();
        if (linkedIn || linkedOn) status = ArchivePutAtOnce(handle, "1", control, isam::kPutRewrite);
    } else if (status == isam::kNotFound) {
        status = 0;   // no control record: nothing carried either way
    }
    s.ArchiveStatus = status;
    CheckArchiveStatus(kOpWrite, "ct", position);
    ArchiveClose(handle);
    s.ArchiveStatus = status;
    return status;
}

int FreshenCarriedMarks(const std::string &path, const std::string &nextPath, int &nextUnread) {
    nextUnread = 0;
    std::int32_t control = 0;
    int status = isam::VmxOpen(path, 0, 3, control);
    if (status != 0) return status;
    std::string indexKey, primaryKey;
    isam::Record read;
    status = isam::VmxGet(control, 0, isam::kReadKey, "1", indexKey, primaryKey, read);
    CompanyYearRecord record;
    if (status == isam::kNotFound) {
        status = 0;   // no control record: nothing carried either way
    } else if (status == 0 && !FromRecord(read, record)) {
        status = isam::kBadRecord;
    } else if (status == 0) {
        const bool linkedIn = record.DuesLinked == kDuesLinkedMark;
        bool linkedOn = !record.CarriedOnMark.empty();
        if (!linkedOn) {
            // Whether the next year was carried from it by the release before: a next year that stands
            // and cannot be read may have been, and nothing is written.
            CompanyYearRecord next;
            const int read = ReadControlAt(nextPath, next);
            if (read == 0) linkedOn = next.DuesLinked == kDuesLinkedMark && next.CarriedInMark.empty();
            else if (read != isam::kNotFound && read != isam::kFileNotFound) status = nextUnread = read;
        }
        if (status == 0 && (linkedIn || linkedOn)) {
            if (linkedIn) record.CarriedInMark = NewCarriedMark();
            if (linkedOn) record.CarriedOnMark = NewCarriedMark();
            status = isam::VmxPut(control, "1", ToRecord(record), isam::kPutRewrite);
        }
        if (status == 0) status = isam::VmxFlush(control);
    }
    const int closed = isam::VmxClose(control);
    isam::VmxLetGo(path);
    return status != 0 ? status : closed;
}

std::vector<std::string> CarriedDifferences(const std::string &code, const std::string &earlier) {
    std::vector<std::string> lines;
    DifferencesOf<CustomerDueDate>(kCustomers, code, earlier, lines);
    DifferencesOf<SupplierDueDate>(kSuppliers, code, earlier, lines);
    return lines;
}

namespace {

template <class R>
std::string GoneText(const Side &side, const std::string &carriedFrom) {
    auto &s = State();
    const std::size_t slash = carriedFrom.find('/');
    if (slash == std::string::npos || s.CompanyCode.empty() || !CarriedLinkHolds(s.CompanyCode, s.AccountingYear))
        return {};
    const std::string year = carriedFrom.substr(0, slash);
    if (year != YearFrom(s.AccountingYear, -1)) return {};
    const int status = s.ArchiveStatus;
    std::int32_t handle = 0;
    std::string text;
    if (ArchiveOpen(CompanyYearPath(year, s.CompanyCode, side.archive), handle) == 0) {
        R due;
        const int read = ArchiveGet(handle, 0, isam::kReadKey, carriedFrom.substr(slash + 1), due);
        if (read == isam::kNotFound) text = ", riportata dal " + year + ", è stata cancellata nel " + year;
        else if (read == 0 && !due.PaymentDate.empty()) text = ", riportata dal " + year + PaidWords(due, year);
        ArchiveClose(handle);
    }
    s.ArchiveStatus = status;
    return text;
}

}  // namespace

std::string CarriedGoneText(bool customers, const std::string &carriedFrom) {
    return customers ? GoneText<CustomerDueDate>(kCustomers, carriedFrom)
                     : GoneText<SupplierDueDate>(kSuppliers, carriedFrom);
}

CarriedDuesStep::~CarriedDuesStep() { Close(); }

void CarriedDuesStep::Close() {
    auto &s = State();
    const int status = s.ArchiveStatus;
    for (const std::int32_t handle : opened_) ArchiveClose(handle);
    opened_.clear();
    customers_ = suppliers_ = 0;
    s.ArchiveStatus = status;
}


bool CarriedDuesStep::Begin(PostingTurns &turns, const char *refusedText) {
    auto &s = State();
    if (s.AccountingYear.empty() || s.CompanyCode.empty() || !s.hCt) return true;
    const int status = s.ArchiveStatus;
    // A year is carried under the posting lock of the year before (the carry-over declares that year's
    // schedules), so what is read here stands until this posting ends: the year after, under this
    // year's lock; the one after that, under the next year's lock, taken first.
    years_ = {s.AccountingYear};
    bool taken = true;
    while (taken && years_.size() < kYearsCarriedOn) {
        const std::string next = YearFrom(years_.back(), 1);
        // A next year whose control record cannot be read may hold carried dues: nothing of the posting
        // lands in this year alone.
        const CarriedLink link = ReadCarriedLink(s.CompanyCode, next);
        if (const int read = link.status; read != 0) {
            if (read != isam::kTurnGivenUp) {
                told_ = true;
                if (const std::string cause = UnreachableCause(read, next); !cause.empty()) {
                    ShowMessage(RefusalText(refusedText, cause), kStyleExclamation, "Attenzione");
                } else {
                    s.ArchiveStatus = read;
                    CheckArchiveStatus(kOpRead, "ct", kControlPosition);
                }
            }
            taken = false;
            break;
        }
        if (!link.holds) break;
        years_.push_back(next);
        taken = turns.Take({CompanyYearPath(years_.back(), s.CompanyCode, "pr")});
    }
    s.ArchiveStatus = status;
    return taken;
}

void CarriedDuesStep::Watch() {
    if (years_.size() < 2) return;
    auto &s = State();
    const int status = s.ArchiveStatus;
    for (auto [name, handle] : {std::pair{"sd", &customers_}, std::pair{"sf", &suppliers_}}) {
        if (isam::VmxOpen(ArchivePath(name), 0, 3, *handle) != 0) {
            *handle = 0;
            continue;
        }
        opened_.push_back(*handle);
        isam::VmxWatchPosting(*handle);
    }
    s.ArchiveStatus = status;
}

bool CarriedDuesStep::Keep(const char *refusedText) {
    if (years_.size() < 2 || PostingRefused()) return true;
    auto &s = State();
    const int status = s.ArchiveStatus;
    Keeper keeper(years_, opened_, refusedText);
    const bool kept = (!customers_ || keeper.KeepSide<CustomerDueDate>(kCustomers, customers_)) &&
                      (!suppliers_ || keeper.KeepSide<SupplierDueDate>(kSuppliers, suppliers_));
    if (kept) s.ArchiveStatus = status;
    return kept;
}

}  // namespace core
