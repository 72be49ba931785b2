// The payment schedule of a registered document: the payment terms of its customer or supplier turned
// into dues of the customer schedule (sd) or the supplier schedule (sf).
#pragma once

#include "core/records.h"

#include <string>
#include <vector>

namespace core {

struct PlannedDue {
    double Amount = 0;
    std::string DueDate;   // yyyymmdd
};

struct PaymentPlan {
    std::string PaymentType;        // "rd" or "rb"; the due of a credit note is always "rd"
    bool AtSight = false;           // one due of the whole total on the document date
    std::vector<PlannedDue> Dues;   // empty for terms that are a description only
};

// The dues that the terms give a document of `total` dated `documentDate` (yyyymmdd).
//
// Amounts: the total divided by the number of instalments, kept to four decimals (ties to even) and
// cut to the cent toward minus infinity; what is left over goes to the first instalment (100.00 in three
// gives 33.34, 33.33, 33.33). Terms at sight, and any negative total (a credit note), give one due of
// the total as passed on the document date; a credit note's due is of type "rd".
//
// Dates: the first due falls FirstDueMonths after the document's month, each further one a month
// later. The day starts as the document's day and carries over from one instalment to the next:
//  - SkipAugust 1 moves a due that would fall in August to September (tested before the due day moves
//    a due on, so a due day of 20 can still bring a due to August);
//  - DueDayRule 30 takes the month's last day; 10, 15 and 20 take that day, in the next month when the
//    working day is past it;
//  - AugustDecemberRule 1 puts an August due on the 31st; rule 2 moves an August due to 15 September and
//    a December due to 15 January;
//  - a day past the end of its month becomes the month's last day (28 or 29 February by the Gregorian
//    leap years).
PaymentPlan PlanPaymentSchedule(const PaymentTermsRecord &terms, double total, const std::string &documentDate);

// The checks of one due's writing: the counter's read and write, the due's write.
struct DuePositions {
    int counterRead;
    int counterWrite;
    int dueWrite;
};

// One open due as it is written: texts as stored (dates yyyymmdd), the payment type "rd" or "rb".
struct OpenDue {
    std::string DocumentNumber;
    std::string DocumentDate;
    std::string PartyCode;
    double Amount = 0;
    std::string DueDate;
    std::string PaymentType;
    std::string ResidualOf;   // the payment's movement that leaves it as its residual; "" for any other
};

// A due as the messages name it: "la scadenza di 40,00 del 10/02/2024 della fattura 12 del 10/01/2024"
// (`amount` "###,##0.00", the dates stored yyyymmdd; no document date, none named). The document number
// as shown (ShownDocumentNumber): a customer's without its leading zeros, a supplier's without blanks.
std::string ShownDocumentNumber(bool customers, const std::string &stored);
std::string DueAmountText(double amount);
std::string DueWords(double amount, const std::string &dueDate, const std::string &shownNumber,
                     const std::string &documentDate);

// Writes one open due into sd (a customer) or sf (a supplier) under the next value of the counter
// "scaclird" or "scafornrd" (eight digits), a taken key moving on to the next value. Opens and closes
// the schedule itself. Failures are reported through CheckArchiveStatus at `positions` (the schedule
// as archive "sd" or "sf"). The key the due was written under; empty when a failure happened.
std::string WriteOpenDue(bool customer, const OpenDue &due, const DuePositions &positions);

// The payment terms of `description` read from cpag, which is opened and closed here (an open that
// fails is reported by the open): Found with the row in `terms`, Missing when no row holds the
// description (as the description index compares it), Failed when cpag could not be opened or read
// (a read that fails for the archive is reported at 65).
enum class TermsLookup { Found, Missing, Failed };
TermsLookup LookUpPaymentTerms(const std::string &description, PaymentTermsRecord &terms);

// Whether the dues of a document of `party` (its record of the chart) can be written: Found when its
// terms stand in cpag, and also when it names none or is of a kind that gets no dues; Missing when cpag
// no longer holds them; Failed when cpag could not be opened or read (reported).
TermsLookup PartyTermsStanding(const AccountRecord &party);

// Where a document whose party's terms are missing was refused: at its registration (a new document), at
// a revision's "&Registra", whose window stays open on the registration as it stands, or at the opening of
// its revision.
enum class MissingTermsRoad { Registration, RevisedRegistration, Revision };

// The words of that refusal (style 48): the terms missing, whose they are, what was left undone and
// what to do. "La condizione di pagamento Rimessa diretta 60 gg f.m. non risulta più registrata: le
// scadenze del fornitore BIANCHI SPA non si possono scrivere e il documento non è stato registrato. …"
std::string MissingTermsText(const AccountRecord &party, MissingTermsRoad road);

// Writes the dues of a registered document into sd (a customer, kind "c") or sf (a supplier, kind "f"
// or "ag"); a party of another kind gets none. The party is read by its name from the open chart of
// accounts; a party that cannot be read, or that has no payment terms, gets no due. Terms that are
// missing from cpag (deleted since the posting checked them) are told after a beep (MissingTermsText,
// title "Errore") and give false: a document never lands without the dues its terms promise. Each due
// is written open under the next value of the counter "scaclird" or "scafornrd" (eight digits), a taken
// key moving on to the next value. Failures are reported through CheckArchiveStatus; a failed due does
// not stop the following ones. Opens and closes cpag and the target schedule itself. False when an
// archive failed or the terms are missing (the posting that wrote the document is then taken back).
bool BuildPaymentSchedule(const std::string &partyName, double total, const std::string &documentNumber,
                          const std::string &documentDate);

}  // namespace core
