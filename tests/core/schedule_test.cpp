// The payment schedule: instalment amounts and due dates from payment terms, and the dues written into
// the customer and supplier schedules.
#include "core/schedule.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/state.h"
#include "support.h"

#include <utility>

namespace {

// Tests the schedule in two layers. The plan tests pass terms straight to
// core::PlanPaymentSchedule and compare the returned amounts and dates with tables. The fixture
// tests store terms and parties in archives, call core::BuildPaymentSchedule by party name, then
// read back the customer or supplier schedule, its counter, the messages and the beeps. A party
// finds its terms by their description, so both must carry the same text.
core::PaymentTermsRecord Terms(const std::string &type, int instalments, int months, int dueDay, int augustDecember = 0,
                               int skipAugust = 0) {
    core::PaymentTermsRecord t;
    t.Description = "terms";
    t.PaymentType = type;
    t.Instalments = static_cast<std::int16_t>(instalments);
    t.FirstDueMonths = static_cast<std::int16_t>(months);
    t.DueDayRule = static_cast<std::int16_t>(dueDay);
    t.AugustDecemberRule = static_cast<std::int16_t>(augustDecember);
    t.SkipAugust = static_cast<std::int16_t>(skipAugust);
    return t;
}

using Dues = std::vector<std::pair<double, std::string>>;

// Reduces a plan to amount and date pairs in plan order, so that one EXPECT_EQ covers the number,
// order and contents of the dues. Amounts are compared as exact doubles, with no tolerance.
Dues Planned(const core::PaymentPlan &plan) {
    Dues out;
    for (const auto &d : plan.Dues) out.emplace_back(d.Amount, d.DueDate);
    return out;
}

struct PlanCase {
    const char *what;
    core::PaymentTermsRecord terms;
    double total;
    const char *documentDate;
    Dues expected;
};

// Each share is cut to the cent and what is left over goes on the first due. For 1000.10 in three
// the share 333.366... becomes 333.36; three of those make 1000.08, and the missing 0.02 turns the
// first into 333.38. The 0.58 row guards the cut: as a double, 0.29 times 100 is
// 28.999999999999996, which plain truncation would make 28 cents.
TEST(SchedulePlan, AmountsKeepTheRemainderOnTheFirstInstalment) {
    const PlanCase cases[] = {
        {"100.00 in three",
         Terms("rd", 3, 1, 0),
         100.00,
         "20160115",
         {{33.34, "20160215"}, {33.33, "20160315"}, {33.33, "20160415"}}},
        {"100.01 in two", Terms("rd", 2, 1, 0), 100.01, "20160115", {{50.01, "20160215"}, {50.00, "20160315"}}},
        {"0.58 in two: 0.29 is not cut to 0.28",
         Terms("rd", 2, 1, 0),
         0.58,
         "20160115",
         {{0.29, "20160215"}, {0.29, "20160315"}}},
        {"1000.10 in three",
         Terms("rb", 3, 1, 0),
         1000.10,
         "20160115",
         {{333.38, "20160215"}, {333.36, "20160315"}, {333.36, "20160415"}}},
        {"zero in three",
         Terms("rd", 3, 1, 0),
         0.0,
         "20160115",
         {{0.0, "20160215"}, {0.0, "20160315"}, {0.0, "20160415"}}},
        {"at sight: the whole total, unrounded, on the document date whatever the months say",
         Terms("rd", 0, 2, 30),
         123.456789,
         "20160131",
         {{123.456789, "20160131"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Planned(core::PlanPaymentSchedule(c.terms, c.total, c.documentDate)), c.expected);
    }
}

// Dates count months from the document and keep its day where the month has it. A missing day is
// shortened for that due only: from 31 January, 28 February is followed by 31 March. Day rule 30
// gives the month's last day, so 30 April is followed by 31 May. With rule 10, 25 March plus one
// month is 25 April, already past the 10th, hence 10 May; with rule 15, 15 April stays.
TEST(SchedulePlan, DueDaysAndMonths) {
    const PlanCase cases[] = {
        {"31 January, day 0: end of February, then the 31st carries on",
         Terms("rd", 2, 1, 0),
         2.0,
         "20150131",
         {{1.0, "20150228"}, {1.0, "20150331"}}},
        {"31 January of a leap year", Terms("rd", 1, 1, 0), 1.0, "20160131", {{1.0, "20160229"}}},
        {"1900 is not a leap year", Terms("rd", 1, 1, 0), 1.0, "19000131", {{1.0, "19000228"}}},
        {"2000 is a leap year", Terms("rd", 1, 1, 0), 1.0, "20000131", {{1.0, "20000229"}}},
        {"end of month across February",
         Terms("rd", 2, 1, 30),
         2.0,
         "20150115",
         {{1.0, "20150228"}, {1.0, "20150331"}}},
        {"end of month across February of a leap year",
         Terms("rd", 2, 1, 30),
         2.0,
         "20160115",
         {{1.0, "20160229"}, {1.0, "20160331"}}},
        {"end of month in April and May",
         Terms("rd", 2, 1, 30),
         2.0,
         "20160310",
         {{1.0, "20160430"}, {1.0, "20160531"}}},
        {"day 10 past the 10th moves a month on",
         Terms("rd", 2, 1, 10),
         2.0,
         "20160325",
         {{1.0, "20160510"}, {1.0, "20160610"}}},
        {"day 15 on or before the 15th stays", Terms("rd", 1, 1, 15), 1.0, "20160315", {{1.0, "20160415"}}},
        {"day 20 moved on from December into January", Terms("rd", 1, 1, 20), 1.0, "20161125", {{1.0, "20170120"}}},
        {"60 days from November reach January", Terms("rd", 1, 2, 0), 1.0, "20161115", {{1.0, "20170115"}}},
        {"instalments across the year end",
         Terms("rd", 4, 1, 15),
         4.0,
         "20161015",
         {{1.0, "20161115"}, {1.0, "20161215"}, {1.0, "20170115"}, {1.0, "20170215"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Planned(core::PlanPaymentSchedule(c.terms, c.total, c.documentDate)), c.expected);
    }
}

// A change made for August or December carries into the next instalment: a skipped August gives 10
// September, then 10 October rather than September twice. The order of the rules shows too. 25
// June plus one month is 25 July, which passes the August skip; only then does day 20 push it to
// 20 August, where it stays. Rule 2 looks at the date after that push, and so turns it into 15
// September.
TEST(SchedulePlan, AugustAndDecemberRules) {
    const PlanCase cases[] = {
        {"skip August: September, then October",
         Terms("rd", 2, 1, 0, 0, 1),
         2.0,
         "20160710",
         {{1.0, "20160910"}, {1.0, "20161010"}}},
        {"skip August is tested before day 20 moves the due into August",
         Terms("rd", 1, 1, 20, 0, 1),
         1.0,
         "20160625",
         {{1.0, "20160820"}}},
        {"rule 2 moves that August due to 15 September",
         Terms("rd", 1, 1, 20, 2),
         1.0,
         "20160625",
         {{1.0, "20160915"}}},
        {"rule 1: August at month end; the 31st carries on",
         Terms("rd", 2, 2, 0, 1),
         2.0,
         "20160610",
         {{1.0, "20160831"}, {1.0, "20160930"}}},
        {"rule 2: December becomes 15 January, the next falls in February",
         Terms("rd", 2, 1, 0, 2),
         2.0,
         "20161110",
         {{1.0, "20170115"}, {1.0, "20170215"}}},
        {"rule 2 leaves other months alone", Terms("rd", 1, 1, 0, 2), 1.0, "20160910", {{1.0, "20161010"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Planned(core::PlanPaymentSchedule(c.terms, c.total, c.documentDate)), c.expected);
    }
}

// A negative total overrides the terms altogether: they ask for three dues, two months on, at
// month end and with both August settings, yet one due stays on 17 August and the type changes
// from rb to rd.
TEST(SchedulePlan, CreditNoteGivesOneDirectRemittanceOnTheDocumentDate) {
    const auto plan = core::PlanPaymentSchedule(Terms("rb", 3, 2, 30, 2, 1), -50.0, "20160817");
    EXPECT_EQ(plan.PaymentType, "rd");
    EXPECT_TRUE(plan.AtSight);
    EXPECT_EQ(Planned(plan), (Dues{{-50.0, "20160817"}}));
}

// The empty payment type alone stops the dues, since the terms still ask for 3 instalments. The
// negative total shows that this case comes before the credit note, which would otherwise give one
// due.
TEST(SchedulePlan, DescriptionOnlyTermsGiveNoDue) {
    EXPECT_TRUE(core::PlanPaymentSchedule(Terms("", 3, 1, 0), 100.0, "20160115").Dues.empty());
    EXPECT_TRUE(core::PlanPaymentSchedule(Terms("", 3, 1, 0), -100.0, "20160115").Dues.empty());
}

class ScheduleTest : public testsupport::CompanyYearFixture {
protected:
    // The archives must exist before AddTerms opens cpag. A counter holds the last number used, so
    // setting both to 0 makes 00000001 the first key of either schedule.
    void SetUp() override {
        CompanyYearFixture::SetUp();
        CreateArchives({"pr", "pc", "cpag", "sd", "sf"});
        OpenCounters();
        OpenChartOfAccounts();
        AddTerms(Terms("rb", 3, 1, 30), "30-60-90 fm");
        AddTerms(Terms("rd", 1, 1, 0), "30 gg");
        AddTerms(Terms("", 0, 0, 0), "da concordare");
        SetCounter("scaclird", 0);  // seeded with the company year
        SetCounter("scafornrd", 0);
    }

    // The description becomes both key and field, replacing the text that Terms put there. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void AddTerms(core::PaymentTermsRecord t, const std::string &description) {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cpag"), h), 0);
        t.Description = description;
        ASSERT_EQ(core::ArchivePut(h, description, t, isam::kPutAddOnly), 0);
        core::ArchiveClose(h);
    }
    // The kind decides where dues go: c to the customer schedule, f and ag to the supplier one, cc
    // to neither. The terms are a description, or empty for none.
    void AddParty(const std::string &code, const std::string &name, const std::string &kind, const std::string &terms) {
        AddAccount(code, name, kind, terms);
    }
    // Every record of a schedule archive with its key, in key order.
    template <class R>
    std::vector<std::pair<std::string, R>> Stored(const char *archive) {
        std::vector<std::pair<std::string, R>> out;
        std::int32_t h = 0;
        if (core::ArchiveOpen(core::ArchivePath(archive), h) != 0) return out;
        // Each read refills this one record and leaves its key in the shared state, so both are
        // copied into the list before the next ArchiveGet replaces them.
        R r;
        while (core::ArchiveGet(h, 0, isam::kReadNext, "", r) == 0) out.emplace_back(core::State().PrimaryKeyOut, r);
        core::ArchiveClose(h);
        return out;
    }
};

TEST_F(ScheduleTest, CustomerInstalmentsAreWrittenOpenUnderConsecutiveKeys) {
    AddParty("00051", "Rossi Mario", "c", "30-60-90 fm");
    core::BuildPaymentSchedule("Rossi Mario", 1000.10, "00012", "20160115");
    const auto dues = Stored<core::CustomerDueDate>("sd");
    ASSERT_EQ(dues.size(), 3u);
    const std::pair<double, const char *> expected[] = {
        {333.38, "20160229"}, {333.36, "20160331"}, {333.36, "20160430"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto &[key, due] = dues[i];
        EXPECT_EQ(key, core::EightDigitKey(static_cast<std::int32_t>(i + 1)));
        // Fields not set below keep their defaults, and ToRecord compares whole records, so a
        // field filled unexpectedly fails the test as much as a wrong one.
        core::CustomerDueDate want;
        want.DocumentNumber = "00012";
        want.DocumentDate = "20160115";
        want.PartyCode = "00051";
        want.Amount = expected[i].first;
        want.DueDate = expected[i].second;
        // Party code followed by date, as in 0005120160229, which sorts by party and then by due
        // date.
        want.PartyDueDateKey = std::string("00051") + expected[i].second;
        want.PaymentType = "rb";
        EXPECT_EQ(core::ToRecord(due), core::ToRecord(want));
    }
    EXPECT_EQ(Counter("scaclird"), 3);
    EXPECT_TRUE(Stored<core::SupplierDueDate>("sf").empty());
    EXPECT_TRUE(messages.messages().empty());
}

// The counter says 5 but 6, 7 and 8 are taken, so the due passes over them to 9 without
// overwriting any and without a message. The counter must follow to 9, not stop at 6.
TEST_F(ScheduleTest, ATakenKeyMovesTheDueToTheNextFreeNumber) {
    auto &s = core::State();
    AddParty("00051", "Rossi Mario", "c", "30 gg");
    SetCounter("scaclird", 5);
    core::OpenCustomerScheduleArchive();
    for (int k = 6; k <= 8; ++k) {
        core::CustomerDueDate old;
        old.DocumentNumber = "old";
        ASSERT_EQ(core::ArchivePut(s.hCustomerSchedule, core::EightDigitKey(k), old, isam::kPutAddOnly), 0);
    }
    core::CloseCustomerScheduleArchive();

    core::BuildPaymentSchedule("Rossi Mario", 10.0, "00003", "20160310");
    const auto dues = Stored<core::CustomerDueDate>("sd");
    ASSERT_EQ(dues.size(), 4u);
    EXPECT_EQ(dues[3].first, "00000009");
    EXPECT_EQ(dues[3].second.DocumentNumber, "00003");
    EXPECT_EQ(dues[3].second.DueDate, "20160410");
    EXPECT_EQ(Counter("scaclird"), 9);
    EXPECT_TRUE(messages.messages().empty());
}

// Both f and ag parties share the supplier schedule and its counter. Their terms would give three
// dues, but the negative total leaves one each.
TEST_F(ScheduleTest, SupplierCreditNoteGivesOneNegativeDirectRemittance) {
    for (const char *kind : {"f", "ag"}) {
        SCOPED_TRACE(kind);
        AddParty(std::string(kind) == "f" ? "00060" : "00061", std::string("Fornitore ") + kind, kind, "30-60-90 fm");
        core::BuildPaymentSchedule(std::string("Fornitore ") + kind, -50.0, "A/77", "20160817");
    }
    const auto dues = Stored<core::SupplierDueDate>("sf");
    ASSERT_EQ(dues.size(), 2u);
    EXPECT_EQ(dues[0].first, "00000001");
    EXPECT_EQ(dues[1].first, "00000002");
    const auto &due = dues[1].second;
    EXPECT_EQ(due.DocumentNumber, "A/77");
    EXPECT_EQ(due.DocumentDate, "20160817");
    EXPECT_EQ(due.PartyCode, "00061");
    EXPECT_EQ(due.Amount, -50.0);
    EXPECT_EQ(due.DueDate, "20160817");
    EXPECT_EQ(due.PartyDueDateKey, "0006120160817");
    EXPECT_EQ(due.PaymentType, "rd");
    EXPECT_EQ(Counter("scafornrd"), 2);
    EXPECT_TRUE(Stored<core::CustomerDueDate>("sd").empty());
    EXPECT_TRUE(messages.messages().empty());
}

// No terms, terms with an empty payment type, and a kind without a schedule are all ordinary
// cases, not errors: hence neither message nor beep.
TEST_F(ScheduleTest, PartiesThatGetNoDue) {
    AddParty("00051", "Senza termini", "c", "");
    AddParty("00052", "Solo descrizione", "c", "da concordare");
    AddParty("00053", "Conto", "cc", "30 gg");
    for (const char *name : {"Senza termini", "Solo descrizione", "Conto"})
        core::BuildPaymentSchedule(name, 100.0, "00001", "20160115");
    EXPECT_TRUE(Stored<core::CustomerDueDate>("sd").empty());
    EXPECT_TRUE(Stored<core::SupplierDueDate>("sf").empty());
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

// Terms deleted after the posting checked them: no due, and false, so that the document is taken back
// rather than landing without its dues; the words say whose terms are missing and what to do.
TEST_F(ScheduleTest, MissingTermsWriteNothingAndRefuseTheDocument) {
    AddParty("00051", "Rossi Mario", "c", "120 gg");
    AddParty("00061", "Agente", "ag", "Bonifico 90 gg");
    const struct {
        const char *party, *words;
    } cases[] = {
        {"Rossi Mario",
         "La condizione di pagamento 120 gg non risulta più registrata: le scadenze del cliente Rossi Mario non si "
         "possono scrivere e il documento non è stato registrato. Reinserire la condizione da \"Condizioni "
         "pagamento\" (menu Varie) o sceglierne un'altra in \"Variazione scheda cliente\", poi registrare di nuovo "
         "il documento."},
        {"Agente",
         "La condizione di pagamento Bonifico 90 gg non risulta più registrata: le scadenze del fornitore Agente non "
         "si possono scrivere e il documento non è stato registrato. Reinserire la condizione da \"Condizioni "
         "pagamento\" (menu Varie) o sceglierne un'altra in \"Variazione scheda fornitore\", poi registrare di "
         "nuovo il documento."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.party);
        messages.clear();
        const int beepsBefore = beeps.count();
        EXPECT_FALSE(core::BuildPaymentSchedule(c.party, 100.0, "00001", "20160115"));
        EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{c.words, 48, "Errore"}}));
        EXPECT_EQ(beeps.count() - beepsBefore, 1);
    }
    EXPECT_TRUE(Stored<core::CustomerDueDate>("sd").empty());
    EXPECT_TRUE(Stored<core::SupplierDueDate>("sf").empty());
    EXPECT_EQ(Counter("scaclird"), 0);
    EXPECT_EQ(Counter("scafornrd"), 0);
}

// The party just read before is not taken for one that cannot be read.
TEST_F(ScheduleTest, APartyThatCannotBeReadWritesNoDue) {
    AddParty("00051", "Rossi Mario", "c", "30 gg");
    core::BuildPaymentSchedule("Rossi Mario", 100.0, "00001", "20160115");
    ASSERT_EQ(Stored<core::CustomerDueDate>("sd").size(), 1u);

    // No account has this name. If the record read for Rossi Mario were used instead, a second due
    // would appear and the counter would reach 2.
    core::BuildPaymentSchedule("Bianchi Luca", 100.0, "00002", "20160115");
    EXPECT_EQ(Stored<core::CustomerDueDate>("sd").size(), 1u);
    EXPECT_EQ(Counter("scaclird"), 1);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              "Errore:  1\rOperazione: lettura dati\rArchivio: piano conti\rPosizione:  64");
}

// A schedule archive that cannot be opened spends no counter value.
TEST_F(ScheduleTest, AnUnopenableScheduleSpendsNoNumber) {
    AddParty("00060", "Fornitore", "f", "30-60-90 fm");
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("sf")), 0);
    core::BuildPaymentSchedule("Fornitore", 300.0, "7", "20160115");
    // The archive has to be open before a number is drawn, or the failed posting would leave a gap
    // in the keys.
    EXPECT_EQ(Counter("scafornrd"), 0);
    // Status 13 brings a short message of its own before the general one, so the last message is
    // the one compared.
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back().text,
              "Errore:  13\rOperazione: apertura file\rArchivio: scad. fornitori\rPosizione:  33");
}

}  // namespace
