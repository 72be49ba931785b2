// A due typed by hand: the checks in their order, the record written, the counters, and what a refusal
// or an archive failure leaves.
#include "schedule/dueentry.h"
#include "schedule_fixture.h"

#include "core/archives.h"
#include "core/state.h"


namespace {

using schedule::EntryField;
using schedule::RegisterScheduleEntry;
using schedule::ScheduleEntry;
using testsupport::Message;

// Hands entries to RegisterScheduleEntry and checks the outcome, the stored due, the counters and
// what the user is told. Customer and Supplier each give an entry that would be accepted, and a
// test alters the fields it is about, so that a refusal can be traced to them. The outcome tells
// whether the due was stored and which field should get the focus, None when no field is to blame.
// PartyNameAccepted is the check made when a name is chosen, before registration; a name it has
// accepted is reported differently if it is gone later.
class DueEntry : public testsupport::ScheduleFixture {
protected:
    static ScheduleEntry Customer() {
        ScheduleEntry e;
        e.customers = true;
        e.bankReceipts = true;
        e.partyName = kRossi;
        e.customerInvoiceNumber = 7;
        e.invoiceDate = "10/01/2024";
        e.amount = 1220;
        e.dueDate = "05/03/2024";
        return e;
    }
    // Has no invoice number, which a supplier's due may lack, and a negative amount, which is
    // accepted too.
    static ScheduleEntry Supplier() {
        ScheduleEntry e;
        e.customers = false;
        e.partyName = kBianchi;
        e.invoiceDate = "10/01/2024";
        e.amount = -50;
        e.dueDate = "05/03/2024";
        return e;
    }
    // Nothing written, no counter moved.
    void ExpectNothingWritten() {
        EXPECT_EQ(CustomerDueCount(), 0);
        EXPECT_EQ(SupplierDueCount(), 0);
        EXPECT_EQ(Counter("scaclird"), 0);
        EXPECT_EQ(Counter("scafornrd"), 0);
    }
};

TEST_F(DueEntry, ACustomerDueIsWrittenOpenUnderTheNextNumber) {
    const auto outcome = RegisterScheduleEntry(Customer());
    EXPECT_TRUE(outcome.stored);
    const auto due = CustomerDue("00000001");
    ASSERT_TRUE(due);
    // The number 7 is filled up to "00007" and the dates become yyyymmdd. 00074 is the party's
    // code, repeated in front of the due date as the index key, and "rb" comes from bankReceipts.
    EXPECT_EQ(Fields(*due), "00007|20240110|00074|1220|20240305||0007420240305|rb||||0|0");
    EXPECT_EQ(Counter("scaclird"), 1);
    EXPECT_EQ(Counter("scafornrd"), 0);
    EXPECT_EQ(SupplierDueCount(), 0);
    EXPECT_TRUE(messages.messages().empty());
}

// The party taken by the window and deleted meanwhile at another workstation: told in words that name
// it, no beep, nothing written.
TEST_F(DueEntry, APartyDeletedMeanwhileIsToldInWordsAndNothingIsWritten) {
    // This step makes the difference: the name has been found once, so its absence later is told
    // as a deletion. Without it the same entry would only beep and send the focus to the party.
    ASSERT_TRUE(schedule::PartyNameAccepted(kRossi, true));
    ASSERT_EQ(core::ArchiveDelete(core::State().hChartOfAccounts, kRossiCode), 0);
    const auto outcome = RegisterScheduleEntry(Customer());
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(outcome.focus, EntryField::None);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Il cliente Rossi Mario è stato cancellato nel frattempo da "
                                                          "un'altra postazione: non è stato registrato nulla",
                                                          48, "Attenzione"}}));
    EXPECT_EQ(beeps.count(), 0);
    ExpectNothingWritten();
}

// A name found in one company's chart says nothing of another company's: there a name its chart lacks
// is unknown (a beep), never a party deleted meanwhile.
TEST_F(DueEntry, ANameReadInAnotherCompanyIsNoPartyDeletedMeanwhileHere) {
    ASSERT_TRUE(schedule::PartyNameAccepted(kRossi, true));
    auto &s = core::State();
    // The chart of the first company is closed before the code changes, as OpenChartOfAccounts
    // then opens the new company's chart in its place. That chart is created empty, so the name is
    // not in it.
    core::ArchiveClose(s.hChartOfAccounts);
    s.CompanyCode = "AC";
    CreateArchives({"pc"});
    OpenChartOfAccounts();
    EXPECT_FALSE(schedule::PartyNameAccepted(kRossi, true));
    // Any other message would be accepted; only the words about a deletion must not appear.
    for (const Message &m : messages.messages()) EXPECT_EQ(m.text.find("nel frattempo"), std::string::npos) << m.text;
    EXPECT_GT(beeps.count(), 0);
}

TEST_F(DueEntry, TakenNumbersArePassedOverWithoutAMessage) {
    AddSampleDues();             // sd holds 00000001 to 00000003
    // The next number would be 2; 2 and 3 are taken, so the due gets 4, and the counter jumps from
    // 1 to 4 with it.
    SetCounter("scaclird", 1);   // behind them
    ASSERT_TRUE(RegisterScheduleEntry(Customer()).stored);
    const auto due = CustomerDue("00000004");
    ASSERT_TRUE(due);
    // The amount proves that 00000004 is the due entered here and not one of the samples.
    EXPECT_EQ(due->Amount, 1220.0);
    EXPECT_EQ(Counter("scaclird"), 4);
    EXPECT_EQ(CustomerDueCount(), 4);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(DueEntry, ASupplierDueKeepsItsInvoiceNumberAsTypedAndANegativeAmount) {
    ASSERT_TRUE(RegisterScheduleEntry(Supplier()).stored);
    const auto due = SupplierDue("00000001");
    ASSERT_TRUE(due);
    // The first field is empty because no invoice number was typed. The kind is "rd", as
    // bankReceipts is not set for this entry.
    EXPECT_EQ(Fields(*due), "|20240110|00080|-50|20240305||0008020240305|rd||");
    EXPECT_EQ(Counter("scafornrd"), 1);
    EXPECT_EQ(Counter("scaclird"), 0);
    EXPECT_EQ(CustomerDueCount(), 0);

    ScheduleEntry typed = Supplier();
    typed.supplierInvoiceNumber = "A/12-bis";
    // A customer's entry with 0 here would be refused.
    typed.customerInvoiceNumber = 0;   // ignored for a supplier
    ASSERT_TRUE(RegisterScheduleEntry(typed).stored);
    EXPECT_EQ(SupplierDue("00000002")->DocumentNumber, "A/12-bis");
}

TEST_F(DueEntry, ADueDateOfAnotherYearIsTaken) {
    ScheduleEntry e = Customer();
    // The fixture's accounting year is 2024; the due date is not held to it.
    e.dueDate = "15/01/2025";
    ASSERT_TRUE(RegisterScheduleEntry(e).stored);
    EXPECT_EQ(CustomerDue("00000001")->DueDate, "20250115");
}

// Several cases have a second fault besides the one named, to fix the order of the checks: number
// above 99999, party, invoice number, invoice date, amount, due date, and only then the search in
// the chart. "no due date", for example, also has an unknown name, yet the date is what is
// reported.
TEST_F(DueEntry, EachCheckRefusesInTurnAndWritesNothing) {
    struct Case {
        const char *what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*change)(ScheduleEntry &);
        const char *message;   // "" when the check only beeps
        EntryField focus;
    };
    // A date counts as missing when it is empty or still the bare mask, with or without the year.
    // "__/03/2024" has a month typed in, so it is an invalid date and not a missing one.
    const Case cases[] = {
        {"number above 99999", [](ScheduleEntry &e) { e.customerInvoiceNumber = 100000; e.partyName.clear(); }, "",
         EntryField::CustomerInvoiceNumber},
        {"no party", [](ScheduleEntry &e) { e.partyName.clear(); e.amount = 0; }, "NON E' STATO INSERITO IL CLIENTE",
         EntryField::Party},
        {"no invoice number", [](ScheduleEntry &e) { e.customerInvoiceNumber = 0; e.invoiceDate.clear(); },
         "NON E' STATO INSERITO IL NUMERO DELLA FATTURA", EntryField::CustomerInvoiceNumber},
        {"no invoice date", [](ScheduleEntry &e) { e.invoiceDate = ""; }, "NON E' STATA INSERITA LA DATA DELLA FATTURA",
         EntryField::InvoiceDate},
        {"invoice date of the empty mask", [](ScheduleEntry &e) { e.invoiceDate = "__/__/____"; e.amount = 0; },
         "NON E' STATA INSERITA LA DATA DELLA FATTURA", EntryField::InvoiceDate},
        {"invoice date of the year mask", [](ScheduleEntry &e) { e.invoiceDate = "__/__/2024"; },
         "NON E' STATA INSERITA LA DATA DELLA FATTURA", EntryField::InvoiceDate},
        {"no amount", [](ScheduleEntry &e) { e.amount = 0; e.dueDate.clear(); }, "NON E' STATO INSERITO L'IMPORTO",
         EntryField::Amount},
        {"no due date", [](ScheduleEntry &e) { e.dueDate = "__/__/2024"; e.partyName = "Nessuno"; },
         "NON E' STATA INSERITA LA DATA DELLA SCADENZA", EntryField::DueDate},
        {"name not in the chart", [](ScheduleEntry &e) { e.partyName = "Nessuno"; }, "", EntryField::Party},
        {"a supplier's name for a customer", [](ScheduleEntry &e) { e.partyName = kBianchi; }, "",
         EntryField::Party},
        {"a customer's name for a supplier",
         [](ScheduleEntry &e) { e.customers = false; e.partyName = kRossi; }, "", EntryField::Party},
        {"an invoice date that does not exist", [](ScheduleEntry &e) { e.invoiceDate = "31/02/2024"; },
         "La data inserita non è valida", EntryField::InvoiceDate},
        {"a due date that does not exist", [](ScheduleEntry &e) { e.dueDate = "31/02/2024"; },
         "La data inserita non è valida", EntryField::DueDate},
        {"a due date without its day", [](ScheduleEntry &e) { e.dueDate = "__/03/2024"; },
         "La data inserita non è valida", EntryField::DueDate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The beeps cannot be judged by their total, as they add up over the cases; the difference
        // to this value is the case's own.
        const int beepsBefore = beeps.count();
        // Each case starts from a fresh entry, so no change carries over into the next one.
        ScheduleEntry e = Customer();
        c.change(e);
        const auto outcome = RegisterScheduleEntry(e);
        EXPECT_FALSE(outcome.stored);
        EXPECT_EQ(outcome.focus, c.focus);
        if (*c.message) {
            EXPECT_EQ(messages.messages(), (std::vector<Message>{{c.message, 48, "Errore"}}));
        } else {
            EXPECT_TRUE(messages.messages().empty());
            EXPECT_EQ(beeps.count(), beepsBefore + 1);
        }
        ExpectNothingWritten();
    }
}

TEST_F(DueEntry, ASupplierNeedsNoInvoiceNumberButEverythingElse) {
    // The entry also lacks an invoice number, and a customer's would be stopped there first. That
    // the focus goes to the due date shows that this check is skipped for suppliers.
    ScheduleEntry e = Supplier();
    e.dueDate.clear();
    const auto outcome = RegisterScheduleEntry(e);
    EXPECT_EQ(outcome.focus, EntryField::DueDate);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"NON E' STATA INSERITA LA DATA DELLA SCADENZA"});
    ExpectNothingWritten();
}

TEST_F(DueEntry, AnArchiveFailureIsReportedAndLeavesNothing) {
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("sd")), 0);
    const auto outcome = RegisterScheduleEntry(Customer());
    EXPECT_FALSE(outcome.stored);
    // The entry itself is in order, so no field is pointed out for correction.
    EXPECT_EQ(outcome.focus, EntryField::None);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"ERRORE DOS", 16, "Errore"},
                                    {"Errore:  13\rOperazione: apertura file\rArchivio: scad. clienti rd\rPosizione:  32", 48,
                                     "Errore durante operazione sugli archivi"}}));
    // The number that was to be used is not spent: the counter stays where it was.
    EXPECT_EQ(Counter("scaclird"), 0);
}

TEST_F(DueEntry, APartyNameIsAcceptedOnlyOfTheChosenKind) {
    // An empty name passes without a beep here; it is refused only on registration, with the
    // message about the missing party.
    EXPECT_TRUE(schedule::PartyNameAccepted("", true));
    EXPECT_TRUE(schedule::PartyNameAccepted(kRossi, true));
    EXPECT_TRUE(schedule::PartyNameAccepted(kRossini, false));
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_FALSE(schedule::PartyNameAccepted(kRossini, true));
    EXPECT_FALSE(schedule::PartyNameAccepted(kRossi, false));
    // Part of a name is not enough: "Rossi" is refused although kRossi is accepted above.
    EXPECT_FALSE(schedule::PartyNameAccepted("Rossi", true));
    // One beep for each of the three refusals, and no message box.
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
