#include "schedule/schedulelist.h"


#include "core/revisionmark.h"
#include "core/archives.h"
#include "core/carried.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/moment.h"
#include "core/posting.h"
#include "core/schedule.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "core/writeback.h"
#include "masterdata/chart.h"
#include "platform/beep.h"

#include <cstdlib>
#include <optional>

namespace schedule {

namespace {

constexpr int kDocumentNumberWidth = 16, kNameWidth = 30, kAmountWidth = 14;
constexpr const char *kAmountMask = "###,###,##0.00";
constexpr int kViewLimit = 500, kChangeLimit = 1000;
// The index of the dues by due date.
constexpr int kDueDateIndex = 5;

// The checks of the change (read, rewrite) and the landing of a deletion.
struct ChangePositions {
    int read;
    int rewrite;
    int deletion;
};
constexpr ChangePositions kCustomerChange{1801, 1802, 1803};
constexpr ChangePositions kSupplierChange{1805, 1806, 1807};

// What the one scan of the schedule lists, and how.
struct ScanSettings {
    bool customers;
    bool openOnly;                 // only dues without a payment date
    const char *paymentType;       // only dues of this type; nullptr for any
    bool typeAfterScannedLines;    // lines of the sequential reads end with the payment type
    bool paymentDateAndKey;        // lines end with the payment date and the due's key
    int limit;                     // further lines after the exact read
};

// The text cut or padded with blanks to `width` characters.
std::string Column(const std::string &text, int width) {
    return core::PadRight(isam::CutToLength(text, width), static_cast<std::size_t>(width));
}

// Reads the chart of accounts: the key-outs of the last read are gone afterwards.
std::string PartyName(const std::string &code) {
    auto &s = core::State();
    s.AccountRec.Description.clear();
    const int status = s.ArchiveStatus;  // the look-up is neither kept nor reported
    const bool found = masterdata::ReadByCode(code);
    s.ArchiveStatus = status;
    return found ? s.AccountRec.Description : std::string();
}

template <class R>
bool Passes(const ScanSettings &settings, const R &due) {
    if (settings.openOnly && !due.PaymentDate.empty()) return false;
    return !settings.paymentType || due.PaymentType == settings.paymentType;
}

// The payment date in its 10 columns, 10 blanks while the due is open.
std::string PaymentDateColumn(const std::string &stored) {
    const std::string paid = core::KeyToDate(stored);
    const bool hasDate = !paid.empty() && paid[0] >= '0' && paid[0] <= '9';
    return hasDate ? Column(paid, 10) : std::string(10, ' ');
}

// The document number in `width` columns: a customer's "00012" as "12", none as blanks; a supplier's
// as stored, cut or padded.
std::string NumberColumn(bool customers, const std::string &stored, int width) {
    if (!customers) return Column(stored, width);
    const long long n = std::atoll(stored.c_str());
    return Column(n == 0 ? std::string() : core::FormatNumber(static_cast<double>(n), "######"), width);
}

// `key` is the due's own (a copy: the name look-up reads another archive).
template <class R>
std::string LineOf(const ScanSettings &settings, const R &due, const std::string &key, bool exactRead) {
    std::string line = DocumentNumberColumn(settings.customers, due.DocumentNumber) + " " +
                       core::KeyToDate(due.DocumentDate) + " " + Column(PartyName(due.PartyCode), kNameWidth) +
                       " " + AmountColumn(due.Amount) + " " + core::KeyToDate(due.DueDate);
    if (settings.typeAfterScannedLines && !exactRead) line += " " + due.PaymentType;
    if (settings.paymentDateAndKey) {
        line += " " + PaymentDateColumn(due.PaymentDate);
        line += std::string(settings.customers ? 9 : 7, ' ') + key;
    }
    return line;
}

// The one scan of the schedule: opens the side's archive, reads the due-date index exactly on the start
// key and then on to the end of the index (a read that fails ends it like the end), and closes it.
// `visit(due, key, exact)` gets the due found exactly on the start key with `exact` true and every due
// read after it; it returns false to end the scan. Nothing is read when the archive does not open.
template <class R, class Visit>
void ForEachDue(bool customers, const std::string &startKey, Visit visit) {
    auto &s = core::State();
    const std::int32_t &handle = customers ? s.hCustomerSchedule : s.hSupplierSchedule;
    if (customers) core::OpenCustomerScheduleArchive();
    else core::OpenSupplierScheduleArchive();
    if (s.ArchiveStatus != 0) return;  // reported by the open
    R due;
    bool going = true;
    if (core::ArchiveGet(handle, kDueDateIndex, isam::kReadKey, startKey, due) == 0)
        going = visit(due, std::string(s.PrimaryKeyOut), true);
    while (going && core::ArchiveGet(handle, kDueDateIndex, isam::kReadNext, std::string(), due) == 0)
        going = visit(due, std::string(s.PrimaryKeyOut), false);
    if (customers) core::CloseCustomerScheduleArchive();
    else core::CloseSupplierScheduleArchive();
}

template <class R>
std::vector<ChangeLine> Scan(const ScanSettings &settings, const std::string &startKey) {
    std::vector<ChangeLine> lines;
    int counted = 0;
    ForEachDue<R>(settings.customers, startKey, [&](const R &due, const std::string &key, bool exact) {
        if (!Passes(settings, due)) return true;
        lines.push_back({LineOf(settings, due, key, exact),
                         {core::FormatNumber(due.Amount, kAmountMask), core::KeyToDate(due.DueDate), key,
                          ListedOf(due)}});
        if (!exact) ++counted;
        return counted < settings.limit;
    });
    return lines;
}

bool PassesFilter(PaymentFilter filter, const std::string &paymentDate) {
    return filter == PaymentFilter::All || (filter == PaymentFilter::Unpaid) == paymentDate.empty();
}

// The printed list's line of a due.
template <class R>
std::string PrintedLineOf(bool customers, const R &due) {
    return NumberColumn(customers, due.DocumentNumber, customers ? 6 : kDocumentNumberWidth) + " " +
           core::KeyToDate(due.DocumentDate) + "  " + Column(PartyName(due.PartyCode), kNameWidth) + " " +
           AmountColumn(due.Amount) + "  " + core::KeyToDate(due.DueDate) + " " + PaymentDateColumn(due.PaymentDate) +
           std::string(customers ? 3 : 2, ' ') + due.PaymentType;
}

template <class R>
core::Money ListDues(bool customers, PaymentFilter filter, const std::string &fromKey, const std::string &toKey,
                     const std::function<void(const std::string &)> &line, const std::function<void()> &scanned) {
    core::Money total;
    ForEachDue<R>(customers, fromKey, [&](const R &due, const std::string &, bool exact) {
        if (PassesFilter(filter, due.PaymentDate) && (exact || due.DueDate <= toKey)) {
            line(PrintedLineOf(customers, due));
            total += core::Money::FromDouble(due.Amount);
        }
        if (!exact) scanned();
        return true;
    });
    return total;
}

// A line of the card: the amount under "Dare" or under "Avere".
template <class R>
std::string CardLineOf(bool customers, const R &due, bool credit) {
    const std::string amount = AmountColumn(due.Amount), blank(kAmountWidth, ' ');
    return NumberColumn(customers, due.DocumentNumber, customers ? 6 : kDocumentNumberWidth) + " " +
           core::KeyToDate(due.DocumentDate) + " " + (credit ? blank + amount : amount + blank) + "  " +
           core::KeyToDate(due.DueDate) + "  " + PaymentDateColumn(due.PaymentDate) + "   " + due.PaymentType;
}

template <class R>
core::Money CardDues(bool customers, const std::string &partyCode, const std::string &fromKey,
                     const std::string &toKey, const std::function<void(const std::string &)> &line,
                     const std::function<void()> &printed) {
    core::Money balance;
    ForEachDue<R>(customers, fromKey, [&](const R &due, const std::string &, bool exact) {
        if (due.PartyCode != partyCode || (!exact && due.DueDate > toKey)) return true;
        line(CardLineOf(customers, due, false));
        if (due.PaymentDate.empty()) balance += core::Money::FromDouble(due.Amount);
        else line(CardLineOf(customers, due, true));
        if (!exact) printed();
        return true;
    });
    return balance;
}

// "Pag. " and the page number with one blank before it.
std::string PageNumber(int page) { return "Pag.  " + std::to_string(page); }

const char *const kCustomerTitle = "     SCADENZARIO CLIENTI           ";
const char *const kSupplierTitle = "SCADENZARIO FORNITORI";

std::vector<ChangeLine> Scan(const ScanSettings &settings, const std::string &startDate) {
    const std::string startKey = core::DateToKey(startDate);
    std::vector<ChangeLine> lines;
    // The dues and their parties' names are read at one moment of the books.
    core::ReadAtOneMoment([&] {
        lines = settings.customers ? Scan<core::CustomerDueDate>(settings, startKey)
                                   : Scan<core::SupplierDueDate>(settings, startKey);
    });
    return lines;
}

using LineSink = std::function<void(const std::string &)>;

// A printed list read at one moment of the books: what `list` hands to its line and its page check is
// kept, and given to `line` and `scanned` in its order once the moment stood, so that a list read again
// prints once.
core::Money AtOneMoment(const std::function<core::Money(const LineSink &, const std::function<void()> &)> &list,
                        const LineSink &line, const std::function<void()> &scanned) {
    std::vector<std::optional<std::string>> given;   // a line, or nothing for a check of the page
    core::Money total;
    core::ReadAtOneMoment([&] {
        given.clear();
        total = list([&](const std::string &text) { given.emplace_back(text); },
                     [&] { given.emplace_back(std::nullopt); });
    });
    for (const auto &item : given) {
        if (item) line(*item);
        else scanned();
    }
    return total;
}

// A box that holds no date: empty, the empty mask, or the year mask alone.
bool NoDate(const std::string &date) {
    return date.empty() || date == "__/__/____" || date == core::State().YearDateMask;
}

bool SameAmount(double a, double b) { return core::Money::FromDouble(a) == core::Money::FromDouble(b); }

// What the user's window holds of the due's amount and due date (yyyymmdd), which go together.
struct Shown {
    double amount = 0;
    std::string dueDate;
};

// The due as its line named it, opening a sentence.
std::string ListedWords(bool customers, const ListedDue &listed) {
    std::string words = core::DueWords(listed.amount, listed.dueDate,
                                       core::ShownDocumentNumber(customers, listed.documentNumber), listed.documentDate);
    words[0] = 'L';
    return words;
}

const char *const kNothingStored = ": non è stato registrato nulla";

// Why the due as it stands (`now`) may not be changed or deleted as the user saw it listed: its document
// is under revision in a window of this or another workstation, whose posting will take it out; it was
// paid, or its payment cancelled, since; or its amount or due date was changed since to other than the
// user's window holds (`shown`). Empty when it may.
template <class R>
std::string ChangedSinceListed(bool customers, const ListedDue &listed, const R &now, const Shown &shown,
                               const core::WhoChanged &by) {
    const std::string due = ListedWords(customers, listed);
    if (const core::MarkedAt at = core::DueDocumentInRevision(customers, now.PartyCode, now.DocumentNumber,
                                                              now.DocumentDate, now.ResidualOf);
        at != core::MarkedAt::Nowhere)
        return due + " appartiene a un documento in revisione " + core::MarkedAtWords(at) +
               " e non si può usare finché la revisione resta aperta" + kNothingStored;
    std::vector<core::FieldElement> changed;
    const auto note = [&](bool differs, auto member) {
        if (differs) changed.push_back(core::ElementOf(member));
    };
    note(now.PaymentDate != listed.paymentDate, &R::PaymentDate);
    note(now.PaymentMovement != listed.paymentMovement, &R::PaymentMovement);
    if (!changed.empty()) {
        const std::string meanwhile = core::MeanwhileWords(by(changed));
        if (now.PaymentDate.empty()) return due + " è stata riaperta" + meanwhile + kNothingStored;
        std::string paid = due + " è stata pagata" + meanwhile + ", il " + core::KeyToDate(now.PaymentDate);
        if (!now.PaymentMovement.empty()) paid += " con il movimento " + now.PaymentMovement;
        return paid + kNothingStored;
    }
    note(!SameAmount(now.Amount, listed.amount) && !SameAmount(now.Amount, shown.amount), &R::Amount);
    note(now.DueDate != listed.dueDate && now.DueDate != shown.dueDate, &R::DueDate);
    if (!changed.empty())
        return due + " è stata modificata" + core::MeanwhileWords(by(changed)) + " e ora è di " +
               core::DueAmountText(now.Amount) + " del " + core::KeyToDate(now.DueDate) + kNothingStored;
    return {};
}

// The due as listed, in its record's fields.
template <class R>
R ListedRecord(const ListedDue &listed) {
    R due{};
    due.DocumentNumber = listed.documentNumber;
    due.DocumentDate = listed.documentDate;
    due.Amount = listed.amount;
    due.DueDate = listed.dueDate;
    due.PaymentDate = listed.paymentDate;
    due.PaymentMovement = listed.paymentMovement;
    return due;
}

// Within the posting: reads the due as it stands and lays over it the amount and due date the user
// changed; the archive must be open. `told` gets the words of a refusal.
template <class R>
bool RewriteDue(std::int32_t handle, bool customers, const ChangePositions &positions, const ChangeLineFields &line,
                double amount, const std::string &dueKey, std::string &told) {
    const R loaded = ListedRecord<R>(line.listed);
    R edited = loaded, written;
    const Shown shown{amount, dueKey};
    if (!SameAmount(amount, loaded.Amount)) edited.Amount = amount;
    edited.DueDate = dueKey;
    return core::RewriteChanges(
        handle, line.key, loaded, edited, written, customers ? "sd" : "sf", positions.read, positions.rewrite,
        [&](R &due, const R &standing) {
            told = ChangedSinceListed(customers, line.listed, standing, shown,
                                      core::WhoChangedMeanwhile(handle, line.key, standing, line.listed.listedAt.at));
            due.PartyDueDateKey = due.PartyCode + due.DueDate;
            if constexpr (requires { due.Spare2; }) {
                due.Spare2.clear();
                due.Spare3 = 0;
                due.Spare4 = 0;
            }
            return told.empty();
        },
        [&] { told = GoneSinceListed(customers, line.listed, core::DeletedMeanwhileBy(handle, line.key, line.listed.listedAt.at)); });
}

// Within the posting: the words refusing the deletion of the due as it stands, empty when it may go.
template <class R>
std::string DeletionRefused(std::int32_t handle, bool customers, const ChangeLineFields &line, int readPosition) {
    R now;
    if (core::ArchiveGet(handle, 0, isam::kReadKey, line.key, now) == 0)
        return ChangedSinceListed(customers, line.listed, now,
                                  core::WhoChangedMeanwhile(handle, line.key, now, line.listed.listedAt.at));
    if (core::State().ArchiveStatus == isam::kNotFound)
        return GoneSinceListed(customers, line.listed, core::DeletedMeanwhileBy(handle, line.key, line.listed.listedAt.at));
    core::CheckArchiveStatus(core::kOpRead, customers ? "sd" : "sf", readPosition);
    return {};
}

// A change or deletion refused for what another workstation did meanwhile.
void TellRefused(const std::string &text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "Attenzione");
}

template <class R>
ListedDue ListedDueOf(const R &due) {
    return {.documentNumber = due.DocumentNumber, .documentDate = due.DocumentDate, .amount = due.Amount,
            .dueDate = due.DueDate, .paymentDate = due.PaymentDate, .paymentMovement = due.PaymentMovement,
            .carriedFrom = core::IsCarriedFrom(due.ResidualOf) ? due.ResidualOf : std::string()};
}

}  // namespace

ListedDue ListedOf(const core::CustomerDueDate &due) { return ListedDueOf(due); }
ListedDue ListedOf(const core::SupplierDueDate &due) { return ListedDueOf(due); }

std::string ChangedSinceListed(bool customers, const ListedDue &listed, const core::CustomerDueDate &now,
                               const core::WhoChanged &by) {
    return ChangedSinceListed(customers, listed, now, Shown{listed.amount, listed.dueDate}, by);
}

std::string ChangedSinceListed(bool customers, const ListedDue &listed, const core::SupplierDueDate &now,
                               const core::WhoChanged &by) {
    return ChangedSinceListed(customers, listed, now, Shown{listed.amount, listed.dueDate}, by);
}

std::string GoneSinceListed(bool customers, const ListedDue &listed, core::MeanwhileBy by) {
    if (const std::string gone = core::CarriedGoneText(customers, listed.carriedFrom); !gone.empty())
        return ListedWords(customers, listed) + gone + kNothingStored;
    return core::DeletedMeanwhileText({ListedWords(customers, listed), core::RecordWords::Feminine}, by);
}

std::string DocumentNumberColumn(bool customers, const std::string &stored) {
    return NumberColumn(customers, stored, kDocumentNumberWidth);
}

std::string AmountColumn(double amount) {
    return core::RightField(core::FormatNumber(amount, kAmountMask), kAmountWidth);
}

std::vector<std::string> ListOpenDues(ViewGroup group, const std::string &startDate) {
    const bool customers = group != ViewGroup::Suppliers;
    const char *type = group == ViewGroup::CustomerDirect ? "rd" : group == ViewGroup::CustomerBankReceipt ? "rb" : nullptr;
    std::vector<std::string> lines;
    for (ChangeLine &line : Scan(ScanSettings{customers, true, type, !customers, false, kViewLimit}, startDate))
        lines.push_back(std::move(line.text));
    return lines;
}

std::vector<ChangeLine> ListDuesForChange(bool customers, const std::string &startDate) {
    return Scan(ScanSettings{customers, false, nullptr, false, true, kChangeLimit}, startDate);
}

int ScheduleListRuleWidth(bool customers) { return customers ? 92 : 101; }

std::string ScheduleListHeading(bool customers, int page) {
    return "Data: " + core::State().TodayDate + std::string(10, ' ') + (customers ? kCustomerTitle : kSupplierTitle) +
           std::string(customers ? 15 : 40, ' ') + PageNumber(page);
}

std::string ScheduleListColumns(bool customers) {
    if (customers)
        return " N. e data fatt.   Cliente                               Importo  Scadenza   Data pag.  Tipo";
    return "N. fatt.         Data fatt.  Fornitore                             Importo  Scadenza   Data pag.  Tipo";
}

core::Money ListScheduleDues(bool customers, PaymentFilter filter, const std::string &fromKey,
                             const std::string &toKey, const std::function<void(const std::string &)> &line,
                             const std::function<void()> &scanned) {
    return AtOneMoment(
        [&](const LineSink &kept, const std::function<void()> &check) {
            return customers ? ListDues<core::CustomerDueDate>(true, filter, fromKey, toKey, kept, check)
                             : ListDues<core::SupplierDueDate>(false, filter, fromKey, toKey, kept, check);
        },
        line, scanned);
}

std::string ScheduleListTotal(core::Money total) { return "Totale importo: " + core::FormatNumber(total, "###,###,##0.00"); }

std::string PartyCardHeading(bool customers, const std::string &partyName, int page) {
    const std::string start = "Data: " + core::State().TodayDate + std::string(10, ' ');
    if (page == 1) return start + (customers ? "CLIENTE: " : "Fornitore: ") + partyName;
    return start + (customers ? kCustomerTitle : kSupplierTitle) + std::string(customers ? 15 : 20, ' ') +
           PageNumber(page);
}

std::string PartyCardColumns(bool customers) {
    return customers ? "N. e data fatt.             Dare         Avere  Scadenza    Data pag.    Tipo"
                     : "N. fatt.         Data fatt.           Dare         Avere  Scadenza    Data pag.    Tipo";
}

core::Money ListPartyCardDues(bool customers, const std::string &partyName, const std::string &fromKey,
                              const std::string &toKey, const std::function<void(const std::string &)> &line,
                              const std::function<void()> &due) {
    // A name that no account bears leaves the code empty, which no due carries; a name of the other side
    // gives a code that no due of this side carries.
    auto &s = core::State();
    return AtOneMoment(
        [&](const LineSink &kept, const std::function<void()> &check) {
            const int status = s.ArchiveStatus;
            const std::string code = masterdata::ReadByDescription(partyName) ? s.PrimaryKeyOut : std::string();
            s.ArchiveStatus = status;
            return customers ? CardDues<core::CustomerDueDate>(true, code, fromKey, toKey, kept, check)
                             : CardDues<core::SupplierDueDate>(false, code, fromKey, toKey, kept, check);
        },
        line, due);
}

std::string PartyCardTotal(core::Money balance) {
    const bool debit = balance >= core::Money();
    return (debit ? "Totale a debito: " : "Totale a credito: ") +
           core::FormatNumber(debit ? balance : -balance, "###,###,##0.00");
}

ChangeOutcome UpdateScheduleEntry(bool customers, const ChangeLineFields &due, double amount, const std::string &dueDate) {
    if (amount == 0) {
        platform::Beep();
        core::ShowMessage("Non è stato inserito l'importo", core::kStyleExclamation, "Errore");
        return {true, ChangeField::Amount};
    }
    if (NoDate(dueDate)) {
        platform::Beep();
        core::ShowMessage("Non è stata inserita la data", core::kStyleExclamation, "Errore");
        return {true, ChangeField::DueDate};
    }
    // A click on the button may follow a date refused when its box was left.
    std::string date = dueDate;
    if (!core::ValidateDate(date)) return {true, ChangeField::DueDate};

    auto &s = core::State();
    const char *archive = customers ? "sd" : "sf";
    const ChangePositions &positions = customers ? kCustomerChange : kSupplierChange;
    std::string told;
    {
        core::Posting posting;
        if (customers) core::OpenCustomerScheduleArchive();
        else core::OpenSupplierScheduleArchive();
        if (s.ArchiveStatus != 0) return {};  // reported by the open; the posting is taken back
        const std::string dueKey = core::DateToKey(date);
        const bool written =
            customers
                ? RewriteDue<core::CustomerDueDate>(s.hCustomerSchedule, true, positions, due, amount, dueKey, told)
                : RewriteDue<core::SupplierDueDate>(s.hSupplierSchedule, false, positions, due, amount, dueKey, told);
        if (customers) core::CloseCustomerScheduleArchive();
        else core::CloseSupplierScheduleArchive();
        if (!written ||
            !posting.Commit(archive, positions.rewrite, core::SavedWork("La scadenza n. " + due.key + " è stata modificata")))
            posting.Abandon();
    }
    if (told.empty()) return {};
    TellRefused(told);
    return {false, ChangeField::None, true};
}

bool DeleteScheduleEntry(bool customers, const ChangeLineFields &due, bool *meanwhile) {
    auto &s = core::State();
    const ChangePositions &positions = customers ? kCustomerChange : kSupplierChange;
    bool deleted = false;
    bool left = false;   // a wait for another workstation left
    bool reported = false;
    std::string told;
    {
        core::Posting posting;
        if (customers) core::OpenCustomerScheduleArchive();
        else core::OpenSupplierScheduleArchive();
        if (s.ArchiveStatus != 0) return false;  // reported by the open
        const std::int32_t handle = customers ? s.hCustomerSchedule : s.hSupplierSchedule;
        told = customers ? DeletionRefused<core::CustomerDueDate>(handle, true, due, positions.read)
                         : DeletionRefused<core::SupplierDueDate>(handle, false, due, positions.read);
        const bool read = s.ArchiveStatus == 0;
        reported = !read;   // a wait left is told by the posting's end, a failed read by its check
        if (read && told.empty()) {
            const int status = core::ArchiveDelete(handle, due.key);
            deleted = status == 0;
            left = status == isam::kTurnGivenUp;
        }
        if (customers) core::CloseCustomerScheduleArchive();
        else core::CloseSupplierScheduleArchive();
        if (deleted && !posting.Commit(customers ? "sd" : "sf", positions.deletion, {core::Landed::Deleted, {due.key}}))
            return false;
        if (!deleted) posting.Abandon();
    }
    if (meanwhile) *meanwhile = !told.empty();
    if (!told.empty()) TellRefused(told);
    // A wait left was told by the posting's end: nothing more to say.
    else if (!deleted && !left && !reported) {
        platform::Beep();
        core::ShowMessage("L'operazione non è stata effettuata", core::kStyleExclamation, "Errore");
    }
    return deleted;
}

}  // namespace schedule
