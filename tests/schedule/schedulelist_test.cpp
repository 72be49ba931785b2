// The schedule on screen, on paper and its changes: which dues the view, the change list and the prints
// hold, in which order and up to which limit, the columns of their lines, and what a change or a deletion writes.
#include "schedule/schedulelist.h"
#include "listed_due.h"
#include "schedule_fixture.h"

#include "core/archives.h"
#include "core/state.h"
#include "core/text.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using schedule::ChangeField;
using schedule::ListDuesForChange;
using schedule::ListOpenDues;
using schedule::ViewGroup;
using testsupport::Message;

// Each test fills the archives through the fixture, lists them from a start date typed as
// dd/mm/yyyy, and compares either whole lines or, where only choice and order matter, the document
// numbers alone. Change lines carry a text and separate fields, so they pass through Texts before
// Numbers can read them.
class ScheduleList : public testsupport::ScheduleFixture {
protected:
    // The document numbers (the first word) of the lines.
    static std::vector<std::string> Numbers(const std::vector<std::string> &lines) {
        std::vector<std::string> numbers;
        // The cut is at the first blank, so this suits only numbers without blanks: "00001" is
        // listed as "1" and comes back as "1", but "FT 2024/15" would give "FT" and a line with a
        // blank number an empty string.
        for (const std::string &line : lines) numbers.push_back(line.substr(0, line.find(' ')));
        return numbers;
    }
    // The texts of change lines.
    static std::vector<std::string> Texts(const std::vector<schedule::ChangeLine> &lines) {
        std::vector<std::string> texts;
        for (const auto &line : lines) texts.push_back(line.text);
        return texts;
    }
    // `count` open "rd" dues of Rossi from 02/01/2025, due on days 2 to 29 of each month, under keys from `firstKey`.
    template <class R>
    void PutMany(const char *archive, int firstKey, int count) {
        // R must be the record type of `archive`, since the records are written to it directly.
        // The ASSERTs need a function returning void, and a failed one leaves only this helper,
        // not the calling test.
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0);
        for (int i = 0; i < count; ++i) {
            R due;
            due.DocumentNumber = "00001";
            due.PartyCode = kRossiCode;
            due.Amount = 1;
            // Adding to the number 20250101 keeps the yyyymmdd form: i % 28 moves the day, i / 28
            // the month and i / 336 (12 months of 28 dues) the year. So i = 0 gives 20250102, i =
            // 28 gives 20250202, i = 336 gives 20260102 and i = 1099 gives 20280409. Every due has
            // a date of its own, rising with its key, and none falls on the 1st or the 30th, which
            // the limit test relies on.
            due.DueDate = std::to_string(20250101 + (i % 28) + 1 + 100 * (i / 28 % 12) + 10000 * (i / 336));
            due.PaymentType = "rd";
            char key[16];
            std::snprintf(key, sizeof key, "%08d", firstKey + i);
            ASSERT_EQ(core::ArchivePut(handle, key, due, isam::kPutAddOnly), 0);
        }
        core::ArchiveClose(handle);
    }
};

// Six dues over three days, each of the last three barred from the direct view for one reason: 4
// is paid, 5 is of type "rb" and 6 has a blank type.
TEST_F(ScheduleList, SameDateDuesComeInIndexOrderAndOnlyOpenDuesOfTheGroup) {
    PutCustomerDue("00000001", CustomerDueOf("00001", "20240110", kRossiCode, 10, "20240305"));
    PutCustomerDue("00000002", CustomerDueOf("00002", "20240110", kRossiCode, 20, "20240305"));
    PutCustomerDue("00000003", CustomerDueOf("00003", "20240110", kVerdiCode, 30, "20240306"));
    PutCustomerDue("00000004", CustomerDueOf("00004", "20240110", kRossiCode, 40, "20240305", "20240301", "rd", "00000009"));
    PutCustomerDue("00000005", CustomerDueOf("00005", "20240110", kRossiCode, 50, "20240305", "", "rb"));
    PutCustomerDue("00000006", CustomerDueOf("00006", "20240110", kRossiCode, 60, "20240304", "", ""));

    const std::vector<std::string> direct{"1", "2", "3"};
    EXPECT_EQ(Numbers(ListOpenDues(ViewGroup::CustomerDirect, "05/03/2024")), direct);
    // The only due on 04/03/2024 is number 6, which is not of this group. The view must pass over
    // it and go on to the later dates, not stop or show it.
    EXPECT_EQ(Numbers(ListOpenDues(ViewGroup::CustomerDirect, "04/03/2024")), direct);
    EXPECT_EQ(Numbers(ListOpenDues(ViewGroup::CustomerBankReceipt, "01/03/2024")), std::vector<std::string>{"5"});
    EXPECT_TRUE(ListOpenDues(ViewGroup::CustomerDirect, "07/03/2024").empty());
    // The change list takes every due, paid or of any type.
    EXPECT_EQ(Numbers(Texts(ListDuesForChange(true, "04/03/2024"))),
              (std::vector<std::string>{"6", "1", "2", "4", "5", "3"}));
    EXPECT_TRUE(messages.messages().empty());
}

// The line of a due found on the start date itself is built without the payment type, while the
// supplier lines scanned after it end with theirs. The expected texts therefore differ between the
// first line and the rest, and customer lines show no type.
TEST_F(ScheduleList, ViewLinesHaveFixedColumnsAndSupplierLinesAfterTheFirstTheirType) {
    PutCustomerDue("00000007", CustomerDueOf("00012", "20240110", kRossiCode, 1234.56, "20240305"));
    PutSupplierDue("00000001", SupplierDueOf("FT 2024/14", "20240110", kBianchiCode, 200, "20240305", "", "rb"));
    PutSupplierDue("00000002", SupplierDueOf("FT 2024/15", "20240110", kBianchiCode, 300, "20240310"));
    PutSupplierDue("00000003", SupplierDueOf("", "20240110", "00999", -5, "20240311", "", "rb"));

    EXPECT_EQ(ListOpenDues(ViewGroup::CustomerDirect, "05/03/2024"),
              std::vector<std::string>{
                  "12               10/01/2024 Rossi Mario                          1.234,56 05/03/2024"});
    EXPECT_EQ(ListOpenDues(ViewGroup::Suppliers, "05/03/2024"),
              (std::vector<std::string>{
                  "FT 2024/14       10/01/2024 Bianchi Srl                            200,00 05/03/2024",
                  "FT 2024/15       10/01/2024 Bianchi Srl                            300,00 10/03/2024 rd",
                  // A party code without an account leaves the name blank.
                  "                 10/01/2024                                         -5,00 11/03/2024 rb"}));
    // Without a due on the start date every line is a scanned one.
    EXPECT_EQ(ListOpenDues(ViewGroup::Suppliers, "06/03/2024").front(),
              "FT 2024/15       10/01/2024 Bianchi Srl                            300,00 10/03/2024 rd");
}

// The due is of 2023, so a start in 1985 must list it and a start in 2024 must not. Were the year
// reduced to its last two digits and placed in a later century, the first list would come out
// empty.
TEST_F(ScheduleList, AFourDigitYearStartsTheListWhateverTheCentury) {
    PutCustomerDue("00000001", CustomerDueOf("00001", "20230110", kRossiCode, 10, "20230305"));
    EXPECT_EQ(Numbers(ListOpenDues(ViewGroup::CustomerDirect, "01/01/1985")), std::vector<std::string>{"1"});
    EXPECT_TRUE(ListOpenDues(ViewGroup::CustomerDirect, "01/01/2024").empty());
}

// The limits count the scanned lines only, and the due found on the start date comes on top: 1 +
// 500 in the view, 1 + 1000 in the change list. The archive holds 1101 dues, so both lists are cut
// by their limit and not by running out of dues.
TEST_F(ScheduleList, TheViewStopsAfter500LinesAndTheChangeListAfter1000) {
    PutCustomerDue("00000001", CustomerDueOf("00001", "20240110", kRossiCode, 10, "20250101"));
    PutMany<core::CustomerDueDate>("sd", 2, 1100);
    EXPECT_EQ(ListOpenDues(ViewGroup::CustomerDirect, "01/01/2025").size(), 501u);
    EXPECT_EQ(ListDuesForChange(true, "01/01/2025").size(), 1001u);
    // PutMany places 28 dues in January, on days 2 to 29, so 1072 are left after this date, still
    // more than the limit. With none on the 30th itself, the extra first line is missing and the
    // count is exactly 1000.
    EXPECT_EQ(ListDuesForChange(true, "30/01/2025").size(), 1000u);  // no due on the start date
}

TEST_F(ScheduleList, ChangeLinesEndWithThePaymentDateAndTheKey) {
    PutCustomerDue("00000007", CustomerDueOf("00012", "20240110", kRossiCode, 1234.56, "20240305"));
    PutCustomerDue("00000008", CustomerDueOf("00013", "20240110", kRossiCode, 10, "20240306", "20240301", "rb", "00000002"));
    PutSupplierDue("00000003", SupplierDueOf("FT 2024/15", "20240110", kBianchiCode, 300, "20240310"));

    const auto changes = ListDuesForChange(true, "05/03/2024");
    const auto customers = Texts(changes);
    ASSERT_EQ(customers.size(), 2u);
    EXPECT_EQ(customers[0],
              "12               10/01/2024 Rossi Mario                          1.234,56 05/03/2024                    00000007");
    EXPECT_EQ(customers[0].size(), 112u);
    // The due date ends at column 84. After it come a blank, ten columns for the payment date,
    // nine blanks and the eight digits of the key: 84 + 28 = 112, the length checked above. An
    // open due keeps the ten columns blank, so its key stays in the same place.
    EXPECT_EQ(customers[1].substr(84), " 01/03/2024         00000008");
    // On a supplier line the key stands two columns further left than on a customer line, 18
    // blanks after the due date instead of 20. One fixed offset for the key would not serve both.
    EXPECT_EQ(Texts(ListDuesForChange(false, "05/03/2024")),
              std::vector<std::string>{
                  "FT 2024/15       10/01/2024 Bianchi Srl                            300,00 10/03/2024                  00000003"});

    // The due's fields are kept beside its line.
    const auto &fields = changes[0].fields;
    EXPECT_EQ(fields.amount, "1.234,56");
    EXPECT_EQ(fields.dueDate, "05/03/2024");
    EXPECT_EQ(fields.key, "00000007");
}

TEST_F(ScheduleList, LongTextsAreCutToTheirColumnAndALongAmountPushesTheLineRight) {
    AddAccount("00090", "Società Cooperativa Agricola del Nord", "c");
    PutCustomerDue("00000001", CustomerDueOf("00001", "20240110", "00090", 1234567890.5, "20240305"));
    PutSupplierDue("00000002", SupplierDueOf("FT-2024/000123456789", "20240110", kBianchiCode, 1, "20240305"));

    const auto change = ListDuesForChange(true, "05/03/2024").at(0);
    EXPECT_EQ(change.text, "1                10/01/2024 Società Cooperativa Agricola d  1.234.567.890,50 05/03/2024"
                        "                    00000001");
    // The fields must still be whole although the line has shifted. Cutting them out of the text
    // at the usual columns would return pieces of the amount and of the date, which is why callers
    // take the key from here.
    const auto &fields = change.fields;
    EXPECT_EQ(fields.amount, "1.234.567.890,50");
    EXPECT_EQ(fields.dueDate, "05/03/2024");
    EXPECT_EQ(fields.key, "00000001");
    EXPECT_EQ(ListOpenDues(ViewGroup::Suppliers, "05/03/2024").at(0),
              "FT-2024/00012345 10/01/2024 Bianchi Srl                              1,00 05/03/2024");
}

class ScheduleChange : public testsupport::ScheduleFixture {
protected:
    // The customer's due is already paid and is itself the difference of another movement, with a
    // value in each field whose fate after a change the tests check. The supplier's is a plain
    // open one.
    void SetUp() override {
        ScheduleFixture::SetUp();
        auto due = CustomerDueOf("00012", "20240110", kRossiCode, 1234.56, "20240305", "20240301", "rb", "00000004");
        due.ResidualOf = "00000002";
        due.Spare3 = 7;
        PutCustomerDue("00000007", due);
        PutSupplierDue("00000003", SupplierDueOf("FT 2024/15", "20240110", kBianchiCode, 300, "20240310"));
    }
};

TEST_F(ScheduleChange, AChangeRewritesAmountAndDueDateAndKeepsTheRest) {
    // A negative amount is accepted, only zero being refused as missing, and a paid due can be
    // changed like an open one.
    const auto outcome = schedule::UpdateScheduleEntry(true, testsupport::ListedDue(true, "00000007"), -99.5, "20/03/2024");
    EXPECT_FALSE(outcome.refused);
    const auto due = CustomerDue("00000007");
    ASSERT_TRUE(due);
    // The payment date, type, movement and the link to the other movement are kept. The seventh
    // field joins party code and due date, so it follows the new date: 00074 and 20240320 give
    // 0007420240320. Spare3, stored as 7, reads 0 after a change. The tests below use that to tell
    // a rewritten due from an untouched one.
    EXPECT_EQ(Fields(*due), "00012|20240110|00074|-99.5|20240320|20240301|0007420240320|rb|00000004|00000002||0|0");

    EXPECT_FALSE(schedule::UpdateScheduleEntry(false, testsupport::ListedDue(false, "00000003"), 12, "01/04/2024").refused);
    EXPECT_EQ(Fields(*SupplierDue("00000003")), "FT 2024/15|20240110|00080|12|20240401||0008020240401|rd||");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ScheduleChange, RefusedChangesWriteNothing) {
    const std::string before = Fields(*CustomerDue("00000007"));
    struct Case {
        double amount;
        const char *date;
        ChangeField focus;
        Message message;
    } cases[] = {
        {0, "20/03/2024", ChangeField::Amount, {"Non è stato inserito l'importo", 48, "Errore"}},
        {5, "__/__/____", ChangeField::DueDate, {"Non è stata inserita la data", 48, "Errore"}},
        {5, "__/__/2024", ChangeField::DueDate, {"Non è stata inserita la data", 48, "Errore"}},
        {5, "", ChangeField::DueDate, {"Non è stata inserita la data", 48, "Errore"}},
        {5, "31/02/2024", ChangeField::DueDate, {"La data inserita non è valida", 48, "Errore"}},
    };
    // Each case has one wrong input, so the message and the focus can come only from that. A date
    // mask left partly blank, such as "__/__/2024", counts as not entered, while 31/02/2024 is
    // complete but no real day and gets the other message.
    for (const Case &c : cases) {
        messages.clear();
        const auto outcome = schedule::UpdateScheduleEntry(true, testsupport::ListedDue(true, "00000007"), c.amount, c.date);
        EXPECT_TRUE(outcome.refused) << c.date;
        EXPECT_EQ(outcome.focus, c.focus) << c.date;
        EXPECT_EQ(messages.messages(), std::vector<Message>{c.message}) << c.date;
    }
    // Checked once after all the cases: a write by any of them would show here, if only through
    // Spare3 falling to 0.
    EXPECT_EQ(Fields(*CustomerDue("00000007")), before);
}

// The change and the deletion of a due deleted since it was listed: told in words naming it as listed,
// and naming another window, since this run deleted it.
TEST_F(ScheduleChange, AChangeOrDeletionOfADueGoneMeanwhileIsToldAndWritesNothing) {
    const std::string customerGone =
        "La scadenza di 1.234,56 del 05/03/2024 della fattura 12 del 10/01/2024 è stata cancellata nel frattempo in "
        "un'altra finestra: non è stato registrato nulla";
    const std::string supplierGone =
        "La scadenza di 300,00 del 10/03/2024 della fattura FT 2024/15 del 10/01/2024 è stata cancellata nel "
        "frattempo in un'altra finestra: non è stato registrato nulla";
    // Both dues are listed before they are deleted. ListedDue gives only the key of a due already
    // gone, and the messages need the amount, the dates and the document number as the user saw
    // them.
    const auto customerDue = testsupport::ListedDue(true, "00000007");
    const auto supplierDue = testsupport::ListedDue(false, "00000003");
    EXPECT_TRUE(schedule::DeleteScheduleEntry(true, customerDue));
    EXPECT_TRUE(schedule::DeleteScheduleEntry(false, supplierDue));
    EXPECT_TRUE(messages.messages().empty());

    // `refused` speaks only of wrong input that sends the user back to a field. It stays false
    // here although nothing is stored, so a caller must not read false as "written".
    EXPECT_FALSE(schedule::UpdateScheduleEntry(true, customerDue, 10, "20/03/2024").refused);
    EXPECT_FALSE(schedule::UpdateScheduleEntry(false, supplierDue, 10, "20/03/2024").refused);
    EXPECT_FALSE(schedule::DeleteScheduleEntry(true, customerDue));
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{customerGone, 48, "Attenzione"},
                                                         {supplierGone, 48, "Attenzione"},
                                                         {customerGone, 48, "Attenzione"}}));
    EXPECT_EQ(beeps.count(), 3);
    // A change must not put the deleted due back: the counts stay at zero after both attempts.
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(SupplierDueCount(), 0);
}

// The due changed at another workstation between its listing and "&Varia" (here written straight into
// sd): its amount and due date must stand as listed or as the user typed them, and the payment must be as
// listed.
TEST_F(ScheduleChange, AChangeIsLaidOnlyOverTheDueAsListed) {
    // In the first case the stored date, 20/03, is neither the listed nor the typed 05/03, so the
    // change is refused although the user touched only the amount. In the third, the stored 1000
    // is neither 1234.56 nor 900. In the last, the stored 1000 is what the user typed, so the
    // change lands and moves the date. The reopened due is refused with amount and date untouched,
    // because its payment differs from the listing.
    const std::string due = "La scadenza di 1.234,56 del 05/03/2024 della fattura 12 del 10/01/2024";
    struct Case {
        const char *what;
        std::function<void(core::CustomerDueDate &)> meanwhile;
        double amount;
        const char *date;
        std::string told;     // empty: the change lands
        std::string stands;
    } cases[] = {
        {"due date changed there, amount here", [](auto &d) { d.DueDate = "20240320"; }, 1000, "05/03/2024",
         due + " è stata modificata nel frattempo da un'altra postazione e ora è di 1.234,56 del 20/03/2024: non è "
               "stato registrato nulla",
         "00012|20240110|00074|1234.56|20240320|20240301|0007420240305|rb|00000004|00000002||7|0"},
        {"payment cancelled there", [](auto &d) { d.PaymentDate.clear(), d.PaymentMovement.clear(); }, 1000,
         "05/03/2024", due + " è stata riaperta nel frattempo da un'altra postazione: non è stato registrato nulla",
         "00012|20240110|00074|1234.56|20240305||0007420240305|rb||00000002||7|0"},
        {"amount changed there, both here", [](auto &d) { d.Amount = 1000; }, 900, "31/03/2024",
         due + " è stata modificata nel frattempo da un'altra postazione e ora è di 1.000,00 del 05/03/2024: non è "
               "stato registrato nulla",
         "00012|20240110|00074|1000|20240305|20240301|0007420240305|rb|00000004|00000002||7|0"},
        {"amount changed there, the same amount and the date here", [](auto &d) { d.Amount = 1000; }, 1000,
         "31/03/2024", "", "00012|20240110|00074|1000|20240331|20240301|0007420240331|rb|00000004|00000002||0|0"},
    };
    const core::CustomerDueDate before = *CustomerDue("00000007");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), handle), 0);
        // Puts the due back as it was, since the case before may have left it changed. The order
        // matters: restore, list, then write the other desk's change, so that `listed` holds the
        // state before that change.
        ASSERT_EQ(core::ArchivePut(handle, "00000007", before, isam::kPutWrite), 0);
        const schedule::ChangeLineFields listed = testsupport::ListedDue(true, "00000007");
        core::CustomerDueDate changed = before;
        c.meanwhile(changed);
        ASSERT_EQ(core::ArchivePut(handle, "00000007", changed, isam::kPutWrite), 0);
        core::ArchiveClose(handle);
        EXPECT_FALSE(schedule::UpdateScheduleEntry(true, listed, c.amount, c.date).refused);
        EXPECT_EQ(messages.messages(),
                  (c.told.empty() ? std::vector<Message>{} : std::vector<Message>{{c.told, 48, "Attenzione"}}));
        // Where the change was refused, the text still shows Spare3 as 7 and the seventh field
        // with the old date 20240305, even in the case whose due date was altered directly:
        // nothing was written over the other desk's record. Where it landed, Spare3 is 0 and the
        // seventh field follows the new date.
        EXPECT_EQ(Fields(*CustomerDue("00000007")), c.stands);
    }
}

}  // namespace
