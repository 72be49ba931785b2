// The schedule on screen and on paper: the lines of the dues listed from a start date (the view of the
// open dues, the list of the change window, the printed lists and the party cards share one scan and
// the columns of their lines), and the change and deletion of the due a change line leads back to.
#pragma once

#include "core/money.h"
#include "core/writeback.h"

#include <functional>
#include <tuple>
#include <string>
#include <vector>

namespace core {
struct CustomerDueDate;
struct SupplierDueDate;
}  // namespace core

namespace schedule {

// The columns the schedule's lines share (a stored date is shown by core::KeyToDate): a document number
// in its 16 columns (a customer's "00012" as "12", none as blanks; a supplier's as stored, cut or padded);
// an amount "###,###,##0.00" right-aligned in 14 (a longer one is never cut).
std::string DocumentNumberColumn(bool customers, const std::string &stored);
std::string AmountColumn(double amount);

// The groups of the view: open customer dues by payment type, or open supplier dues.
enum class ViewGroup { CustomerDirect, CustomerBankReceipt, Suppliers };

// The lines of the view, from the start date ("dd/mm/yyyy", as its box reads it): the due read exactly
// on the start date in the due-date index, then at most 500 further open dues of the group in due-date
// order. Columns: document number (16), blank, document date, blank, party name (30), blank, amount
// (14, right aligned), blank, due date; a supplier line read after the exact one ends with a blank and the payment
// type. A document number or name longer than its column is cut; an amount is never cut and pushes the
// rest of the line right.
std::vector<std::string> ListOpenDues(ViewGroup group, const std::string &startDate);

// The due of a change line or of a payment's list as it was read when the list was built (dates
// yyyymmdd, the document number as stored; ListedOf): what the change, the deletion and the payment find
// again at their write, or tell has changed.
struct ListedDue {
    std::string documentNumber;
    std::string documentDate;
    double amount = 0;
    std::string dueDate;
    std::string paymentDate;
    std::string paymentMovement;
    std::string carriedFrom;   // a carried due's link to the due it came from (core::CarriedFromText), else ""
    // What this run had landed when the due was read (core::LandingMark): tells a landing of another
    // window since from one before. Not part of the due: every mark equals every other.
    struct Mark {
        core::ReadMark at = core::LandingMark();
        bool operator==(const Mark &) const { return true; }
    } listedAt{};   // taken as the due is built, its fields named or not
    // A due read again stands as listed when every field is as listed: the comparison is the compiler's
    // over every member, so a field added later is never left out of it.
    bool operator==(const ListedDue &) const = default;
};
// The due as a list reads it.
ListedDue ListedOf(const core::CustomerDueDate &due);
ListedDue ListedOf(const core::SupplierDueDate &due);

// Why the due listed as `listed` may not be acted on as the user saw it, in the words told at a refusal
// (ending ": non è stato registrato nulla"): as it stands now (`now`) it was paid, reopened, or its
// amount or due date changed since ("La scadenza di 244,00 del 15/02/2024 della fattura 5 del 10/01/2024
// è stata modificata nel frattempo da un'altra postazione e ora è di 300,00 del 15/02/2024: non è stato
// registrato nulla"); empty when it stands as listed. GoneSinceListed: it was deleted since (a carried due
// taken out by the year it came from, where its due was paid or deleted, is told so: core::CarriedGoneText).
// `by` names who did it, told the fields the words name (the payment's date and movement, or the amount
// and due date changed): another workstation, another window of this desk ("… nel frattempo in un'altra
// finestra …"), or either ("… nel frattempo …"), as core::ChangedMeanwhileBy judges them
// (core::WhoChangedMeanwhile); for a due deleted, core::DeletedMeanwhileBy.
std::string ChangedSinceListed(bool customers, const ListedDue &listed, const core::CustomerDueDate &now,
                               const core::WhoChanged &by);
std::string ChangedSinceListed(bool customers, const ListedDue &listed, const core::SupplierDueDate &now,
                               const core::WhoChanged &by);
std::string GoneSinceListed(bool customers, const ListedDue &listed, core::MeanwhileBy by = core::MeanwhileBy::AnotherDesk);

// What the due of a change line gives the window's commands, kept beside the line: its amount as shown
// ("###,###,##0.00", without blanks), its due date "dd/mm/yyyy", its key and the due as listed.
struct ChangeLineFields {
    std::string amount;
    std::string dueDate;
    std::string key;
    ListedDue listed;
};
struct ChangeLine {
    std::string text;
    ChangeLineFields fields;
};

// The lines of the change window: every due of the customers or of the suppliers, open or paid, from
// the start date (the exact read and at most 1,000 more). The view line without payment type, a blank,
// the payment date (ten blanks while open), nine blanks (customers) or seven (suppliers) and the due's
// eight-digit key; each with the fields of its due.
std::vector<ChangeLine> ListDuesForChange(bool customers, const std::string &startDate);

// The printed schedule list of one side: which dues it takes.
enum class PaymentFilter { All, Unpaid, Paid };

// Its page head: the rule's width (92 customers, 101 suppliers: as long as a line), the heading line with
// the page number ("Data: " today's date, the title, "Pag. " and the number with one blank before it) and
// the columns.
int ScheduleListRuleWidth(bool customers);
std::string ScheduleListHeading(bool customers, int page);
std::string ScheduleListColumns(bool customers);

// Lists the dues of the side whose due date lies from `fromKey` to `toKey` (yyyymmdd, both included) and
// that pass the filter, in due-date order: `line` gets each detail line; `scanned` is called after each
// due read after the one read exactly on the start date, listed or not (where the list tests its page
// length). The scan reads on to the end of the index. Returns the total of the amounts listed.
core::Money ListScheduleDues(bool customers, PaymentFilter filter, const std::string &fromKey,
                             const std::string &toKey, const std::function<void(const std::string &)> &line, const std::function<void()> &scanned);

// "Totale importo: " and the total.
std::string ScheduleListTotal(core::Money total);

// The schedule card of one party: its rule's width, the heading line (page 1 names the party, the later
// pages carry the title and the page number) and the columns.
constexpr int kPartyCardRuleWidth = 87;
std::string PartyCardHeading(bool customers, const std::string &partyName, int page);
std::string PartyCardColumns(bool customers);

// The dues of the party named `partyName` (its name in the chart of accounts) from `fromKey` to `toKey`:
// an open due gives one line with its amount under "Dare", a paid one a second line with the amount
// under "Avere". `due` is called after the lines of each due read after the exact one. Returns the
// balance: the amounts of the open dues listed.
core::Money ListPartyCardDues(bool customers, const std::string &partyName, const std::string &fromKey,
                              const std::string &toKey, const std::function<void(const std::string &)> &line,
                              const std::function<void()> &due);

// "Totale a debito: " and the balance, or "Totale a credito: " and its opposite when it is negative.
std::string PartyCardTotal(core::Money balance);

// The field a refused change puts the focus into.
enum class ChangeField { None, Amount, DueDate };

struct ChangeOutcome {
    bool refused = false;                   // a check failed: nothing was tried
    ChangeField focus = ChangeField::None;  // after a refusal
    bool meanwhile = false;                 // refused (told) for what was done to the due since it was listed
};

// "&Varia" on the due of a change line: amount 0 is told ("Non è stato inserito l'importo"), an empty
// due date too ("Non è stata inserita la data"), then the date is checked as a date. Then, as one posting
// under the year's posting lock, the due is read as it stands and only what the user changed of its
// amount and due date (against `due.listed`) is laid over it, the party-and-date key rebuilt and the
// spare fields emptied; the rest (the payment, the link of a residual to its payment) stays as it stands.
// Refused, told in words naming the due as listed (Attenzione, style 48) and with nothing written, when
// since the list was read the due was deleted, paid or its payment cancelled, or the amount or due date
// the user left as listed was changed at another workstation (the words say what stands): the two are
// one instalment, and neither is set beside the other's new value unseen (`meanwhile`).
ChangeOutcome UpdateScheduleEntry(bool customers, const ChangeLineFields &due, double amount, const std::string &dueDate);

// "&Elimina" once confirmed: deletes the due of a change line as one posting, read again under the
// year's posting lock: one deleted, paid, reopened or changed since the list was read is told in words
// as UpdateScheduleEntry tells it, and stays (`*meanwhile` set, when given). False when it was not
// deleted (any other failure: a beep and "L'operazione non è stata effettuata").
bool DeleteScheduleEntry(bool customers, const ChangeLineFields &due, bool *meanwhile = nullptr);

}  // namespace schedule
