#include "core/schedule.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/money.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "platform/beep.h"

#include <algorithm>
#include <cstdio>

namespace core {

namespace {

// The report of a read of cpag that failed for the archive.
constexpr int kTermsReadPosition = 65;

// The number formed by the leading digits of a slice of the text (0 when there are none).
int LeadingNumber(const std::string &text, std::size_t from, std::size_t length) {
    int n = 0;
    for (std::size_t i = from; i < text.size() && i < from + length; ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

std::string DateKey(int year, int month, int day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    return buf;
}

// One month on; December goes to January of the next year.
void NextMonth(int &year, int &month) {
    if (++month > 12) {
        month -= 12;
        ++year;
    }
}

// The instalment amounts of a positive number of instalments.
std::vector<Money> InstalmentAmounts(double total, int instalments) {
    const Money q = Money::FromDouble(total / instalments).floorToCent();
    std::vector<Money> amounts(static_cast<std::size_t>(instalments), q);
    Money sum;
    for (const Money &a : amounts) sum += a;
    amounts[0] += Money::FromDouble(total) - sum;
    return amounts;
}

// Where the dues of one kind of party go.
struct Target {
    const char *counter;
    const char *archive;
    std::int32_t ProgramState::*handle;
    void (*open)();
    void (*close)();
    void (*nextNumber)();
    DuePositions atSight;
    DuePositions instalments;
};

constexpr Target kCustomerTarget{"scaclird",
                                 "sd",
                                 &ProgramState::hCustomerSchedule,
                                 OpenCustomerScheduleArchive,
                                 CloseCustomerScheduleArchive,
                                 NextCustomerScheduleNumber,
                                 {66, 67, 68},
                                 {69, 70, 71}};
constexpr Target kSupplierTarget{"scafornrd",
                                 "sf",
                                 &ProgramState::hSupplierSchedule,
                                 OpenSupplierScheduleArchive,
                                 CloseSupplierScheduleArchive,
                                 NextSupplierScheduleNumber,
                                 {78, 79, 80},
                                 {81, 82, 83}};

// Where the dues of a party go by its kind: customers "c", suppliers "f" and "ag"; none for another.
const Target *TargetOf(const AccountRecord &party) {
    if (party.Kind == "c") return &kCustomerTarget;
    if (party.Kind == "f" || party.Kind == "ag") return &kSupplierTarget;
    return nullptr;
}

struct DueContent {
    const std::string &documentNumber;
    const std::string &documentDate;
    const std::string &partyCode;
    const std::string &paymentType;
    std::string residualOf = {};   // the movement of the payment that leaves it as its residual
};

// Fills the target's write buffer completely with one open due and adds it under the next counter value:
// the key it was added under, empty when it was not.
template <class R>
std::string WriteDue(const Target &target, R &buffer, const DueContent &content, const PlannedDue &due,
              const DuePositions &positions) {
    auto &s = State();
    buffer = R{};
    buffer.DocumentNumber = content.documentNumber;
    buffer.DocumentDate = content.documentDate;
    buffer.PartyCode = content.partyCode;
    buffer.Amount = due.Amount;
    buffer.DueDate = due.DueDate;
    buffer.PaymentDate.clear();
    buffer.PartyDueDateKey = content.partyCode + due.DueDate;
    buffer.PaymentType = content.paymentType;
    buffer.PaymentMovement.clear();
    buffer.ResidualOf = content.residualOf;

    const auto value = AdvanceCounter(target.counter, positions.counterRead, positions.counterWrite);
    if (value) {
        ArchivePut(s.*(target.handle), EightDigitKey(*value), buffer, isam::kPutAddOnly);
        if (s.ArchiveStatus == isam::kDuplicateKey) target.nextNumber();
    }
    const bool written = value && s.ArchiveStatus == 0;
    // A counter that gave no number was reported by its own checks.
    if (value) CheckArchiveStatus(kOpWrite, target.archive, positions.dueWrite);
    return written ? EightDigitKey(*value) : std::string();
}

}  // namespace

std::string ShownDocumentNumber(bool customers, const std::string &stored) {
    if (!customers) return TrimBlanks(stored);
    const std::size_t first = stored.find_first_not_of('0');
    return first == std::string::npos ? std::string() : stored.substr(first);
}

std::string DueAmountText(double amount) { return FormatNumber(Money::FromDouble(amount), "###,##0.00"); }

std::string DueWords(double amount, const std::string &dueDate, const std::string &shownNumber,
                     const std::string &documentDate) {
    std::string words = "la scadenza di " + DueAmountText(amount) + " del " + KeyToDate(dueDate) + " della fattura " +
                        shownNumber;
    if (!documentDate.empty()) words += " del " + KeyToDate(documentDate);
    return words;
}

std::string WriteOpenDue(bool customer, const OpenDue &due, const DuePositions &positions) {
    auto &s = State();
    const Target &target = customer ? kCustomerTarget : kSupplierTarget;
    target.open();
    if (s.ArchiveStatus != 0) return {};  // reported by the open; no counter value is spent
    const DueContent content{due.DocumentNumber, due.DocumentDate, due.PartyCode, due.PaymentType, due.ResidualOf};
    const PlannedDue planned{due.Amount, due.DueDate};
    std::string key = customer ? WriteDue(target, s.CustomerDueRecW, content, planned, positions)
                               : WriteDue(target, s.SupplierDueRecW, content, planned, positions);
    target.close();
    return key;
}

PaymentPlan PlanPaymentSchedule(const PaymentTermsRecord &terms, double total, const std::string &documentDate) {
    PaymentPlan plan;
    if (terms.PaymentType.empty()) return plan;  // terms that are only a description

    int year = LeadingNumber(documentDate, 0, 4);
    int month = LeadingNumber(documentDate, 4, 2);
    int day = LeadingNumber(documentDate, 6, 2);

    int instalments = std::max<int>(terms.Instalments, 0);
    plan.PaymentType = terms.PaymentType;
    if (total < 0) {  // a credit note: one due of the whole amount
        instalments = 0;
        plan.PaymentType = "rd";
    }

    if (instalments == 0) {
        plan.AtSight = true;
        plan.Dues.push_back({total, DateKey(year, month, day)});
        return plan;
    }

    const std::vector<Money> amounts = InstalmentAmounts(total, instalments);

    month += std::max<int>(terms.FirstDueMonths, 0);
    while (month > 12) {
        month -= 12;
        ++year;
    }
    const int dueDay = terms.DueDayRule;
    for (const Money &amount : amounts) {
        if (terms.SkipAugust == 1 && month == 8) month = 9;
        if (dueDay == 30) day = DaysInMonth(year, month);
        for (const int fixedDay : {10, 15, 20}) {
            if (dueDay != fixedDay) continue;
            if (day > fixedDay) NextMonth(year, month);
            day = fixedDay;
        }
        if (month == 8 && terms.AugustDecemberRule == 1) day = 31;
        if (terms.AugustDecemberRule == 2) {
            if (month == 8) {
                month = 9;
                day = 15;
            }
            if (month == 12) {
                month = 1;
                day = 15;
                ++year;
            }
        }
        plan.Dues.push_back({amount.toDouble(), DateKey(year, month, std::min(day, DaysInMonth(year, month)))});
        NextMonth(year, month);
    }
    return plan;
}

TermsLookup LookUpPaymentTerms(const std::string &description, PaymentTermsRecord &terms) {
    OpenPaymentTermsArchive();
    if (State().ArchiveStatus != 0) return TermsLookup::Failed;  // reported by the open
    const int status = ArchiveGet(State().hPaymentTerms, 1, isam::kReadKey, description, terms);
    // A read that fails for the archive (not for a missing row) says nothing of the terms.
    if (status != 0 && status != isam::kNotFound) CheckArchiveStatus(kOpRead, "cpag", kTermsReadPosition);
    ClosePaymentTermsArchive();
    if (status == 0) return TermsLookup::Found;
    return status == isam::kNotFound ? TermsLookup::Missing : TermsLookup::Failed;
}

TermsLookup PartyTermsStanding(const AccountRecord &party) {
    if (party.PaymentTerms.empty() || !TargetOf(party)) return TermsLookup::Found;
    PaymentTermsRecord terms;
    return LookUpPaymentTerms(party.PaymentTerms, terms);
}

std::string MissingTermsText(const AccountRecord &party, MissingTermsRoad road) {
    const bool opening = road == MissingTermsRoad::Revision;
    const std::string kind = TargetOf(party) == &kCustomerTarget ? "cliente" : "fornitore";
    const std::string whose = "del " + kind + " " + TrimBlanks(party.Description);
    std::string text = "La condizione di pagamento " + party.PaymentTerms + " non risulta più registrata: ";
    text += opening ? "registrato di nuovo, il documento resterebbe senza le scadenze " + whose +
                          ", perciò la registrazione è rimasta com'era."
                    : "le scadenze " + whose + " non si possono scrivere e il documento non è stato registrato.";
    // The windows named are out of reach while the revision's window is open.
    if (road == MissingTermsRoad::RevisedRegistration)
        text += std::string(" ") + kRevisionStandingText + " Dopo la chiusura, reinserire";
    else text += " Reinserire";
    text += " la condizione da \"Condizioni pagamento\" (menu Varie) o sceglierne un'altra in ";
    text += "\"Variazione scheda " + kind + "\", poi ";
    text += road == MissingTermsRoad::Registration ? "registrare di nuovo il documento."
                                                   : "aprire di nuovo la revisione.";
    return text;
}

bool BuildPaymentSchedule(const std::string &partyName, double total, const std::string &documentNumber,
                          const std::string &documentDate) {
    auto &s = State();

    AccountRecord party;
    ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, partyName, party);
    CheckArchiveStatus(kOpRead, "pc", 64);
    if (s.ArchiveStatus != 0) return false;  // reported; without the party there are no terms to apply
    const std::string partyCode = s.PrimaryKeyOut;
    const Target *target = TargetOf(party);
    if (party.PaymentTerms.empty() || !target) return true;

    PaymentTermsRecord terms;
    switch (LookUpPaymentTerms(party.PaymentTerms, terms)) {
    case TermsLookup::Found: break;
    case TermsLookup::Failed: return false;
    case TermsLookup::Missing:
        // Deleted since the posting checked them: the document does not land without its dues.
        platform::Beep();
        ShowMessage(MissingTermsText(party, MissingTermsRoad::Registration), kStyleExclamation, "Errore");
        return false;
    }

    const PaymentPlan plan = PlanPaymentSchedule(terms, total, documentDate);
    if (plan.Dues.empty()) return true;

    target->open();
    if (s.ArchiveStatus != 0) return false;  // reported by the open; no counter value is spent
    const DueContent content{documentNumber, documentDate, partyCode, plan.PaymentType};
    const DuePositions &positions = plan.AtSight ? target->atSight : target->instalments;
    bool written = true;
    for (const PlannedDue &due : plan.Dues) {
        if (target == &kCustomerTarget)
            written = !WriteDue(*target, s.CustomerDueRecW, content, due, positions).empty() && written;
        else written = !WriteDue(*target, s.SupplierDueRecW, content, due, positions).empty() && written;
    }
    target->close();
    return written;
}

}  // namespace core
