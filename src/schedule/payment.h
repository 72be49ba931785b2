// The payment of open dues: the open dues of one party as the payment window lists them, and the
// registration of a payment (one cash or bank movement, the dues it closes and the account's balance,
// all or nothing), with the residual it may leave for a new due.
#pragma once

#include "core/money.h"
#include "core/schedule.h"
#include "schedule/schedulelist.h"

#include <optional>
#include <string>
#include <vector>

namespace schedule {

// One open due of the list: its line, its amount and what the line shows of it.
struct OpenDueLine {
    std::string line;             // fixed columns, the due's key in the last 8
    core::Money amount;
    std::string key;
    std::string documentNumber;   // as shown: "12" for a customer's "00012"; a supplier's as stored
    std::string documentDate;     // "dd/mm/yyyy"
    std::string dueDate;          // "dd/mm/yyyy"
    ListedDue listed;             // the due as it was read for the list: what the payment must find again
};

struct OpenDueList {
    std::vector<OpenDueLine> lines;
    core::Money total;
};

// The heading above the list.
inline constexpr const char *kOpenDuesHeading = "  N. fatt.         Data fatt.        Importo  Scadenza ";

// Every open due (no payment date) of the party `partyCode`, in due-date order: the whole schedule of
// customers (sd) or suppliers (sf) is scanned.
OpenDueList LoadOpenDues(bool customers, const std::string &partyCode);

// The description a ticked line gives: "Incasso fattura 12 10/01/2024" for a customer, "Pagamento "
// and the trimmed party name for a supplier.
std::string PaymentDescription(bool customers, const OpenDueLine &due, const std::string &partyName);

// What the payment window holds when "&Registra" is pressed.
struct Payment {
    bool customers = true;
    std::vector<OpenDueLine> ticked;          // the ticked lines, in list order
    std::string date;                         // "dd/mm/yyyy" as its box reads it
    double amount = 0;                        // the amount paid
    std::string description;
    bool bank = false;                        // "Conto corrente" (else "Contanti")
    std::optional<std::string> account;       // the chosen bank account's key; nothing when none is
    // The due the payment leaves open, as the residual-due window took it: written open into the same
    // schedule with the payment, linked to its movement (ResidualOf), its key, amount and due date noted
    // in the movement, so that the movement's cancellation takes exactly that due back.
    std::optional<core::OpenDue> residual;
};

enum class PaymentOutcome {
    Accepted,      // the checks passed (CheckPayment); nothing written yet
    Stored,
    Refused,       // told (or beeped); nothing written
    BadDate,       // the payment date is not valid (told); the focus goes to it
    DuesChanged,   // a ticked due is gone, paid or changed meanwhile (told); the list must be loaded again
    Failed,        // an archive failure, reported; nothing written
};

// The checks of "&Registra", before the residual is offered: a negative amount is told ("Importo
// negativo"), a zero amount beeps, a bank payment without a listed account is told ("Non è stato
// inserito il conto corrente"), the date is checked; every ticked due is read again and must still stand
// as listed: open, with the amount and due date the user saw. A due deleted, paid or changed meanwhile is
// told in the words of the change window's refusal, naming it as it now stands (GoneSinceListed,
// ChangedSinceListed). Accepted when all pass.
PaymentOutcome CheckPayment(const Payment &payment);

// "&Registra": the checks of CheckPayment again, then the movement is added under the next "mcc" number
// (origin 1), the ticked dues are closed with the payment date and that number, the residual (if any) is
// written with its link and its key noted in the movement, and the movement is posted to its account's
// balance, as one posting. Each ticked due is read again under the posting's lock and must stand as
// listed (as CheckPayment tells it): one that does not refuses the whole payment and nothing is written.
// `number` receives the movement's key.
PaymentOutcome RegisterPayment(const Payment &payment, std::string *number = nullptr);

// The part of the ticked total that the amount paid leaves open, to the cent.
core::Money ResidualOf(core::Money tickedTotal, double amountPaid);

// The question that offers the residual as a new due: "Registrare la differenza di 300,00 come nuova
// scadenza ?".
std::string ResidualQuestion(core::Money residual);

// The question asked before a payment lands with an amount or a description that the user typed for
// dues that a refusal for dues changed meanwhile left no longer all ticked (`amount`: the amount paid, when
// it differs from the ticked total; `description`: a description was typed), `tickedTotal` the total of
// the dues that stand ticked, `anyTicked` whether any does: "L'importo pagato di 800,00 e la descrizione
// erano stati inseriti per scadenze che ora non sono più tutte selezionate: il totale delle scadenze
// selezionate è di 1.000,00. Registrare ugualmente il pagamento ?".
std::string KeptTypingQuestion(std::optional<core::Money> amount, bool description, core::Money tickedTotal,
                               bool anyTicked);

// Fills the residual values of the program state that the residual due window takes when it opens:
// the party, the amount and, when exactly one due was ticked, its invoice number as stored and its
// dates (read again from the schedule); else "0" and empty dates.
void SetResidualValues(bool customers, const std::string &partyName, core::Money residual,
                       const std::vector<OpenDueLine> &ticked);

}  // namespace schedule
