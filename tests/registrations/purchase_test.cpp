// The postings of the purchase documents without their windows: what an invoice writes into ia, tt,
// sf, nx and the counters, the protocol counter that never goes back, the protocol checked again under
// the lock, an archive failure in the middle, and two workstations registering at once; what a supplier
// credit note and an invoice without cost account write and check otherwise; a purchase with its
// self-invoice, whose two halves stand or fall together.
#include "books_fixture.h"
#include "core/counters.h"
#include "core/message.h"
#include "isam/vmx.h"
#include "registrations/purchase.h"

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

namespace {

using registrations::PostingOutcome;
using salestest::ExpectRecord;
using salestest::Message;
using salestest::OpenYear;

// Fixture on the company year of BooksFixture with the purchase archives added. The tests rely on
// its starting counters: iv at 100, prot1 at 11, dati at 50. The first registration therefore
// becomes 101, and protocol 12 is the next after prot1.
class PurchasePosting : public salestest::BooksFixture {
protected:
    // The base set-up has to run first, because the purchase books are added to the year it
    // builds. A fatal failure inside AddPurchaseBooks() ends only that function, so the wrapper is
    // what stops the set-up here as well.
    void SetUp() override {
        BooksFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
    }
};

// A purchase with its self-invoice: the purchase half and the sales half in one posting.
class PurchaseTwoHalves : public PurchasePosting {};

// One counter, iv, gives both the registration number and the line keys: the document takes 101,
// and its three taxable rows take keys 102 to 104. The protocol comes back padded to five digits.
// The record by record comparison is done in ExpectPurchaseInvoicePosted().
TEST_F(PurchasePosting, AnInvoiceWritesOneLinePerTaxableRowInRowOrderItsRowsCountersAndDefaults) {
    auto doc = PurchaseInvoice();
    const auto result = registrations::PostPurchaseInvoice(doc);
    ASSERT_EQ(result.outcome, PostingOutcome::Posted);
    EXPECT_EQ(result.registrationNumber, "00000101");
    EXPECT_EQ(result.protocol, "00012");
    EXPECT_TRUE(Messages().empty());

    ExpectPurchaseInvoicePosted();
}

// Protocol 13 is below the 15 already in prot1. It is accepted and stored as "00013", but the
// counter stays at 15: posting raises prot1 only when the document's protocol is higher. The
// credit note test shows the other case, 11 raised to 13.
TEST_F(PurchasePosting, ASupplierWithTermsGetsItsDueUnderTheInvoiceNumberAsTypedAndProt1NeverGoesBack) {
    SetCounter("prot1", 15);
    registrations::PurchaseInvoice doc;
    doc.registrationDate = "15/03/2024";
    doc.protocol = "13";
    doc.number = "77";
    doc.documentDate = "15/01/2024";
    doc.supplier = "BIANCHI SPA";
    doc.rows[0] = {"ACQUISTO MERCI", "100,00", 100, "22", "22,00", 22};
    // Only the numeric total is set, not totalText, and the due still gets its 122: its amount
    // does not depend on the typed text.
    doc.total = 122;
    ASSERT_EQ(registrations::PostPurchaseInvoice(doc).outcome, PostingOutcome::Posted);

    const auto dues = SupplierDues();
    ASSERT_EQ(dues.size(), 1u);
    ASSERT_TRUE(dues.count("00000001"));
    // The due stores its dates as year, month, day, while the VAT lines keep them with slashes as
    // typed. Its party key joins the supplier code and the due date, "00123" and "20240229", so
    // keys sort by supplier and then by date.
    const core::SupplierDueDate &due = dues.at("00000001");
    EXPECT_EQ(due.DocumentNumber, "77");
    EXPECT_EQ(due.DocumentDate, "20240115");
    EXPECT_EQ(due.PartyCode, "00123");
    EXPECT_EQ(due.Amount, 122.0);
    EXPECT_EQ(due.DueDate, "20240229");
    EXPECT_EQ(due.PaymentDate, "");
    EXPECT_EQ(due.PartyDueDateKey, "0012320240229");
    EXPECT_EQ(due.PaymentType, "rd");
    EXPECT_EQ(Counter("prot1"), 15);
    EXPECT_EQ(PurchaseLines().begin()->second.ProtocolNumber, "00013");
}

// The code "I2" is not itself a rate, so the rate text " 22" has to come from the VAT table. Row 7
// is the last taxable row of the invoice, hence the third line key, 104.
TEST_F(PurchasePosting, ANonDeductibleCodeIsPostedWithItsRate) {
    auto doc = PurchaseInvoice();
    doc.rows[7] = {"CANONI", "50,00", 50, "I2", "11,00", 11};
    doc.total = 427;
    ASSERT_EQ(registrations::PostPurchaseInvoice(doc).outcome, PostingOutcome::Posted);
    const auto lines = PurchaseLines();
    ASSERT_TRUE(lines.count(" 104"));
    EXPECT_EQ(lines.at(" 104").VatCode, "I2");
    EXPECT_EQ(lines.at(" 104").VatRateText, " 22");
    EXPECT_EQ(lines.at(" 104").VatAmount, 11.0);
}

// The digits are checked on the text as typed, without trimming: " 12" is refused although the
// number in it would be valid. "00000" has a permitted length but is zero, and "123456" is one
// digit too long.
TEST_F(PurchasePosting, AProtocolIsOneToFiveDigitsNotZero) {
    for (const char *protocol : {"", "0", "00000", "1a", "123456", " 12"}) {
        SCOPED_TRACE(protocol);
        auto doc = PurchaseInvoice();
        doc.protocol = protocol;
        const auto result = registrations::PostPurchaseInvoice(doc);
        EXPECT_EQ(result.outcome, PostingOutcome::Refused);
        EXPECT_EQ(result.focus.field, registrations::SalesField::Protocol);
        EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATO INSERITO IL NUMERO DI PROTOCOLLO", 48, "Errore"}}));
        ExpectNoPurchasePosted();
        // The message list grows over the whole test, and each pass compares it with exactly one
        // message, so it has to be emptied before the next protocol.
        messages.clear();
    }
}

// Posting looks the typed names and codes up again itself, instead of relying on a check made
// before the call. Such a refusal is signalled by one beep and the focus to return to, with no
// message, unlike the refusals for a bad protocol or a missing amount.
TEST_F(PurchasePosting, NamesAndCodesAreReadAgainBeforeAnythingIsWritten) {
    // `row` is the zero-based document row the focus must name; it is 0 when the wrong field
    // belongs to the document head, as with the supplier.
    struct Case {
        const char *what;
        std::function<void(registrations::PurchaseInvoice &)> change;
        registrations::SalesField field;
        int row;
    };
    const Case cases[] = {
        {"a customer as supplier", [](auto &d) { d.supplier = "ROSSI MARIO"; }, registrations::SalesField::Supplier, 0},
        {"a master as account", [](auto &d) { d.rows[3].account = "COSTI"; }, registrations::SalesField::Account, 3},
        {"a supplier as account", [](auto &d) { d.rows[7].account = "VERDI SRL"; }, registrations::SalesField::Account,
         7},
        {"a code not in the table", [](auto &d) { d.rows[3].vatCode = "99"; }, registrations::SalesField::VatCode, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = PurchaseInvoice();
        c.change(doc);
        // The beep count runs on through all the cases, so each case measures its own difference.
        const int beepsBefore = beeps.count();
        const auto result = registrations::PostPurchaseInvoice(doc);
        EXPECT_EQ(result.outcome, PostingOutcome::Refused);
        EXPECT_EQ(result.focus.field, c.field);
        EXPECT_EQ(result.focus.row, c.row);
        EXPECT_EQ(beeps.count() - beepsBefore, 1);
        EXPECT_TRUE(Messages().empty());
        ExpectNoPurchasePosted();
    }
}

// The cost row is a registration of one line whose number is also its key: when the key is taken (a
// counter behind its lines), both move on together, so no registration number is given twice.
TEST_F(PurchasePosting, ACostRowWhoseKeyIsTakenMovesItsRegistrationNumberOnWithIt) {
    core::PurchaseVatLine earlier;
    earlier.RegistrationDate = "01/03/2024";
    earlier.OutsideVatAmount = 5;
    earlier.RegistrationNumber = "00000101";
    // The line is written straight into ia and iv stays at 100, which makes 101 the next number
    // although its key is already there. Posting must step over it to 102 and leave the counter at
    // 102.
    PutRecord("ia", " 101", earlier);
    const registrations::NonDeductibleCostRow row{"15/03/2024", "12", "ACQUISTO MERCI", 10, "IVA INDETRAIBILE"};
    ASSERT_EQ(registrations::PostNonDeductibleCostRow(row), registrations::CostRowOutcome::Posted);
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines.count(" 102"));
    EXPECT_EQ(lines.at(" 102").RegistrationNumber, "00000102");
    EXPECT_EQ(lines.at(" 101").RegistrationNumber, "00000101");
    EXPECT_EQ(Counter("iv"), 102);
    EXPECT_TRUE(Messages().empty());
}

// The duplicate is found by the check made under the counter lock. That check gives its message an
// empty title and sets no focus field, while the credit note's own earlier check shows the same
// text titled "Errore" and points at the protocol.
TEST_F(PurchasePosting, AProtocolRegisteredMeanwhileIsRefusedUnderTheLockWithEveryLockReleased) {
    PutPurchaseLine(" 90", "00012");
    auto doc = PurchaseInvoice();
    std::vector<int> locksWhileShown;
    const core::MessageAnswerer recording = core::CurrentMessageAnswerer();
    // Wraps the fixture's answerer: it notes how many counter locks are held when a message
    // appears, then passes the message on so that Messages() still fills. The count must be 0,
    // since a message waits for the user and a lock held meanwhile would keep other workstations
    // from posting.
    core::SetMessageAnswerer([&](const std::string &text, int style, const std::string &title) {
        locksWhileShown.push_back(core::CounterLocksHeld());
        return recording(text, style, title);
    });
    const auto result = registrations::PostPurchaseInvoice(doc);
    // The wrapper refers to local variables of this test, so the fixture's answerer is put back
    // before they go out of scope.
    core::SetMessageAnswerer(recording);
    EXPECT_EQ(result.outcome, PostingOutcome::Refused);
    EXPECT_EQ(result.focus.field, registrations::SalesField::None);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Protocollo già registrato", 48, ""}}));
    EXPECT_EQ(locksWhileShown, std::vector<int>{0});
    EXPECT_EQ(PurchaseLines().size(), 1u);
    EXPECT_TRUE(Rows().empty());
    // The refusal comes before any number is used up: iv is still 100 and prot1 still 11, so the
    // next document takes 101 as if nothing had been tried.
    EXPECT_EQ(Counter("iv"), 100);
    EXPECT_EQ(Counter("prot1"), 11);
    EXPECT_EQ(core::CounterLocksHeld(), 0);
}

// Deleting tt makes the posting fail halfway, after its lines are already in ia. The lines must be
// taken out again, prot1 must stay at 11 and no defaults may be stored for the supplier, whose
// entry has the key "FA" followed by the supplier code.
TEST_F(PurchasePosting, AnArchiveFailureLeavesNoLineNoRowNoCounterRaiseAndNoMessageUnderTheLock) {
    // The lines are written, then the row copies cannot be: tt is missing.
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("tt")), 0);
    std::vector<int> locksWhileShown;
    const core::MessageAnswerer recording = core::CurrentMessageAnswerer();
    core::SetMessageAnswerer([&](const std::string &text, int style, const std::string &title) {
        locksWhileShown.push_back(core::CounterLocksHeld());
        return recording(text, style, title);
    });
    auto doc = PurchaseInvoice();
    const auto result = registrations::PostPurchaseInvoice(doc);
    core::SetMessageAnswerer(recording);
    EXPECT_EQ(result.outcome, PostingOutcome::Failed);
    EXPECT_FALSE(Messages().empty());
    // How many messages the failure shows is left open; the expected list has one 0 for each of
    // them, so every message must have appeared with the locks released.
    EXPECT_EQ(locksWhileShown, std::vector<int>(Messages().size(), 0));
    EXPECT_TRUE(PurchaseLines().empty());
    EXPECT_EQ(Counter("prot1"), 11);
    EXPECT_FALSE(Defaults("FA00124").has_value());
    EXPECT_EQ(core::CounterLocksHeld(), 0);
}

// ProposeProtocol() returns prot1 plus one as text and leaves the series key, the last protocol
// and the proposed one in the shared state. `s` is a reference, so the checks below see what the
// call has just written.
TEST_F(PurchasePosting, TheProposedProtocolFollowsProt1UpTo99999) {
    auto &s = core::State();
    SetCounter("prot1", 41);
    EXPECT_EQ(registrations::ProposeProtocol(), "42");
    EXPECT_EQ(s.ProtocolSeriesKey, "prot1");
    EXPECT_EQ(s.LastProtocol, 41);
    EXPECT_EQ(s.ProposedProtocol, 42);
    SetCounter("prot1", 99998);
    EXPECT_EQ(registrations::ProposeProtocol(), "99999");
    SetCounter("prot1", 99999);
    // An exhausted series gives an empty proposal and shows no message. Posting refuses an empty
    // protocol, so the field cannot simply be left as proposed.
    EXPECT_EQ(registrations::ProposeProtocol(), "");  // 100000 does not fit the five digits
    EXPECT_TRUE(Messages().empty());
}

// The supplier credit note "NC5" of 20/03/2024, protocol 13, BIANCHI SPA, on invoices of an earlier
// year: 100,00 at "22" on ACQUISTO MERCI, typed positive (122,00 in all).
registrations::PurchaseInvoice CreditNote() {
    registrations::PurchaseInvoice doc;
    // Gives the document its full set of empty rows before single ones are filled.
    doc.rows = registrations::DocumentRows(registrations::kRows);
    doc.registrationDate = "20/03/2024";
    doc.protocol = "13";
    doc.number = "NC5";
    doc.documentDate = "20/03/2024";
    doc.supplier = "BIANCHI SPA";
    // Each amount is given twice, as text and as number, and the two go different ways: the number
    // is stored in the VAT line, negated for a credit note, and the text goes into the row copy as
    // typed.
    doc.rows[0] = {"ACQUISTO MERCI", "100,00", 100, "22", "22,00", 22};
    doc.totalText = "122,00";
    doc.total = 122;
    doc.priorYear = true;
    return doc;
}

// The invoice without cost account "W1" of 15/03/2024, protocol 12, BIANCHI SPA: rows 0 and 4 of
// 100,00 at "22" and 50,00 at "10" (177,00 in all).
registrations::PurchaseInvoice InvoiceWithoutAccount() {
    registrations::PurchaseInvoice doc;
    doc.rows = registrations::DocumentRows(registrations::kRows);
    doc.registrationDate = "15/03/2024";
    doc.protocol = "12";
    doc.number = "W1";
    doc.documentDate = "15/03/2024";
    doc.supplier = "BIANCHI SPA";
    doc.rows[0] = {"", "100,00", 100, "22", "22,00", 22};
    doc.rows[4] = {"", "50,00", 50, "10", "5,00", 5};
    doc.totalText = "177,00";
    doc.total = 177;
    return doc;
}

// The sign is changed by posting, not by the user: 100 and 22 typed positive are stored as -100
// and -22 in ia, and the due is -122. The parameter is set before posting because it decides
// whether a credit note gets a due at all.
TEST_F(PurchasePosting, ACreditNoteIsStoredNegatedWithItsPriorYearFlagAndANegativeDueWhenAsked) {
    core::State().ParamRec.CreditNoteDueNegative = 1;
    auto doc = CreditNote();
    const auto result = registrations::PostPurchaseDocument(doc, registrations::PurchaseDocumentKind::CreditNote);
    ASSERT_EQ(result.outcome, PostingOutcome::Posted);
    EXPECT_EQ(result.registrationNumber, "00000101");
    EXPECT_TRUE(Messages().empty());

    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines.count(" 102"));
    // The whole record is compared, so a field filled by mistake fails too. DateProtocolKey is the
    // registration date turned round followed by the padded protocol: 20/03/2024 and 13 give
    // "2024032000013".
    core::PurchaseVatLine expected;
    expected.Month = "03";
    expected.ProtocolNumber = "00013";
    expected.SupplierInvoiceNumber = "NC5";
    expected.DocumentDate = "20/03/2024";
    expected.SupplierCode = "00123";
    expected.TaxableAmount = -100.0;
    expected.VatCode = "22";
    expected.VatRateText = " 22";
    expected.VatAmount = -22.0;
    expected.RegistrationDate = "20/03/2024";
    expected.CostAccount = "00201";
    expected.DateProtocolKey = "2024032000013";
    expected.RegistrationNumber = "00000101";
    expected.NoAccountFlag = 0;
    expected.PriorYearFlag = 1.0;
    ExpectRecord(lines.at(" 102"), expected, "ia 102");

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // The row copy keeps the texts as they were typed, so its amounts stay positive although the
    // VAT line is negative.
    const core::RegistrationRow &row = rows.begin()->second;
    EXPECT_EQ(row.AccountDescription, "ACQUISTO MERCI");
    EXPECT_EQ(row.TaxableAmountText, "100,00");
    EXPECT_EQ(row.VatAmountText, "22,00");
    EXPECT_EQ(Counter("prot1"), 13);
    // A credit note leaves no entry defaults for its supplier, and neither does an invoice without
    // cost account; the ordinary purchase invoice does.
    EXPECT_FALSE(Defaults("FA00123").has_value());
    EXPECT_EQ(core::CounterLocksHeld(), 0);

    const auto dues = SupplierDues();
    ASSERT_EQ(dues.size(), 1u);
    const core::SupplierDueDate &due = dues.begin()->second;
    EXPECT_EQ(due.DocumentNumber, "NC5");
    EXPECT_EQ(due.DocumentDate, "20240320");
    // The due falls on the document's own date. An invoice of this same supplier gets a later one:
    // 15/01/2024 became 29/02/2024 above.
    EXPECT_EQ(due.DueDate, "20240320");
    EXPECT_EQ(due.Amount, -122.0);
    EXPECT_EQ(due.PaymentType, "rd");
    EXPECT_EQ(due.PartyCode, "00123");
}

// With the parameter at 0 the credit note is still posted with its line; only the due is left out.
TEST_F(PurchasePosting, ACreditNoteGetsNoDueUnlessTheParametersAskForIt) {
    core::State().ParamRec.CreditNoteDueNegative = 0;
    auto doc = CreditNote();
    ASSERT_EQ(registrations::PostPurchaseDocument(doc, registrations::PurchaseDocumentKind::CreditNote).outcome,
              PostingOutcome::Posted);
    EXPECT_EQ(PurchaseLines().size(), 1u);
    EXPECT_TRUE(SupplierDues().empty());
}

// In the second case both faults are present at once, a taken protocol and a zero total. The one
// message shown and the focus tell which check ran first.
TEST_F(PurchasePosting, ACreditNoteChecksItsProtocolBeforeItsTotalAndNeedsATotal) {
    struct Case {
        const char *what;
        bool protocolTaken;
        const char *message;
        registrations::SalesField focus;
    };
    // Every row empty, so that the total is 0.
    const Case cases[] = {
        {"protocol free", false, "NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", registrations::SalesField::Total},
        {"protocol taken", true, "Protocollo già registrato", registrations::SalesField::Protocol},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.protocolTaken) PutPurchaseLine(" 90", "00013");
        auto doc = CreditNote();
        doc.rows = registrations::DocumentRows(registrations::kRows);
        doc.totalText = "0,00";
        doc.total = 0;
        const auto result = registrations::PostPurchaseDocument(doc, registrations::PurchaseDocumentKind::CreditNote);
        EXPECT_EQ(result.outcome, PostingOutcome::Refused);
        EXPECT_EQ(result.focus.field, c.focus);
        EXPECT_EQ(Messages(), (std::vector<Message>{{c.message, 48, "Errore"}}));
        EXPECT_EQ(PurchaseLines().size(), c.protocolTaken ? 1u : 0u);
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(Counter("iv"), 100);
        EXPECT_EQ(Counter("dati"), 50);
        EXPECT_EQ(Counter("prot1"), 11);
        messages.clear();
    }
}

// Without an account the lines carry an empty CostAccount and the flag 1, and the row copies an
// empty description. A row is therefore recognised by its taxable amount: both rows are copied, in
// row order. The due is the full 177, from 100 + 22 + 50 + 5.
TEST_F(PurchasePosting, AnInvoiceWithoutAccountFlagsItsLinesAndCopiesEveryTaxableRow) {
    auto doc = InvoiceWithoutAccount();
    const auto result =
        registrations::PostPurchaseDocument(doc, registrations::PurchaseDocumentKind::InvoiceWithoutAccount);
    ASSERT_EQ(result.outcome, PostingOutcome::Posted);
    EXPECT_TRUE(Messages().empty());

    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines.count(" 102") && lines.count(" 103"));
    for (const auto &[key, line] : lines) {
        SCOPED_TRACE(key);
        EXPECT_EQ(line.RegistrationNumber, "00000101");
        EXPECT_EQ(line.CostAccount, "");
        EXPECT_EQ(line.NoAccountFlag, 1.0);
        EXPECT_EQ(line.PriorYearFlag, 0.0);
        EXPECT_EQ(line.SupplierCode, "00123");
    }
    EXPECT_EQ(lines.at(" 103").TaxableAmount, 50.0);
    EXPECT_EQ(lines.at(" 103").VatRateText, " 10");

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> taxables;
    for (const auto &[key, row] : rows) {
        EXPECT_EQ(row.AccountDescription, "") << key;
        taxables.push_back(row.TaxableAmountText);
    }
    EXPECT_EQ(taxables, (std::vector<std::string>{"100,00", "50,00"}));

    const auto dues = SupplierDues();
    ASSERT_EQ(dues.size(), 1u);
    EXPECT_EQ(dues.begin()->second.Amount, 177.0);
    EXPECT_EQ(dues.begin()->second.DocumentNumber, "W1");
    EXPECT_EQ(Counter("prot1"), 12);
    EXPECT_FALSE(Defaults("FA00123").has_value());
    EXPECT_EQ(core::CounterLocksHeld(), 0);
}

// Accounts are not asked for here, but amount and code must still come together in a row, and the
// document needs a total. Each case must stop with exactly one message and without using a number
// from iv.
TEST_F(PurchasePosting, AnInvoiceWithoutAccountChecksItsRowsWithoutAccounts) {
    struct Case {
        const char *what;
        std::function<void(registrations::PurchaseInvoice &)> change;
        Message message;
        registrations::SalesField field;
        int row;
    };
    // Only the missing code sends the focus to its row, here 4. A code without taxable amount
    // gives no focus field and row 0, although the wrong row is 2. The last case empties the rows
    // as well, so that no row check can stop the document before the total is looked at.
    const Case cases[] = {
        {"a code without taxable amount",
         [](auto &d) {
             d.rows[2] = {"", "", 0, "22", "", 0};
         },
         {"NON E' STATO INSERITO L'IMPONIBILE", 48, "Errore"}, registrations::SalesField::None, 0},
        {"a taxable amount without code",
         [](auto &d) {
             d.rows[4].vatCode = "";
         },
         {"E' STATO INSERITO L'IMPONIBILE MA NON IL CODICE IVA", 48, "Errore"}, registrations::SalesField::VatCode, 4},
        {"no total",
         [](auto &d) {
             d.rows = registrations::DocumentRows(registrations::kRows);
             d.totalText = "";
             d.total = 0;
         },
         {"NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", 48, "Errore"}, registrations::SalesField::Total, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = InvoiceWithoutAccount();
        c.change(doc);
        const auto result =
            registrations::PostPurchaseDocument(doc, registrations::PurchaseDocumentKind::InvoiceWithoutAccount);
        EXPECT_EQ(result.outcome, PostingOutcome::Refused);
        EXPECT_EQ(result.focus.field, c.field);
        EXPECT_EQ(result.focus.row, c.row);
        EXPECT_EQ(Messages(), std::vector<Message>{c.message});
        EXPECT_TRUE(PurchaseLines().empty());
        EXPECT_EQ(Counter("iv"), 100);
        messages.clear();
    }
}

// "I2" is valid on a purchase row, as an earlier test shows, so the refusal comes from the sales
// side's own check. It has to run before the purchase half is written, which is why ia is empty
// and iv still 100.
TEST_F(PurchaseTwoHalves, ASelfInvoiceCodeTheSalesSideDoesNotTakeIsRefusedBeforeAnythingIsWritten) {
    auto doc = SelfInvoicedPurchase();
    doc.salesRow.vatCode = "I2";  // non-deductible: a purchase code only
    const auto result = registrations::PostPurchaseDocument(doc, registrations::PurchaseDocumentKind::SelfInvoiced);
    EXPECT_EQ(result.outcome, PostingOutcome::Refused);
    EXPECT_EQ(result.focus.field, registrations::SalesField::VatCode);
    // The focus counts the sales row after the purchase rows, so its index equals the number of
    // purchase rows.
    EXPECT_EQ(result.focus.row, registrations::kSelfInvoicedPurchaseRows);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(PurchaseLines().empty());
    EXPECT_EQ(Counter("iv"), 100);
}

// The failure comes from the second half, when the first is already in its archives. Lines, row
// copies, due and protocol must all go back, or the purchase would stand without its self-invoice.
TEST_F(PurchaseTwoHalves, ASelfInvoiceThatCannotBeWrittenTakesBackThePurchaseHalf) {
    // The purchase half is written, then its self-invoice cannot be: iv is missing.
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("iv")), 0);
    auto doc = SelfInvoicedPurchase();
    doc.supplier = "BIANCHI SPA";  // a supplier with payment terms: its due is taken back too
    const auto result = registrations::PostPurchaseDocument(doc, registrations::PurchaseDocumentKind::SelfInvoiced);
    EXPECT_EQ(result.outcome, PostingOutcome::Failed);
    EXPECT_FALSE(Messages().empty());
    EXPECT_TRUE(PurchaseLines().empty());
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(SupplierDues().empty());
    EXPECT_EQ(Counter("prot1"), 11);
    EXPECT_EQ(core::CounterLocksHeld(), 0);
}

// Both halves draw on iv, one after the other: 101 for the purchase, 102 and 103 for its lines,
// 104 for the self-invoice and 105 for its line. The result reports the purchase's number, not the
// 104 of the self-invoice, whose own document number is stored padded as "00007".
TEST_F(PurchaseTwoHalves, TheSelfInvoiceFollowsThePurchaseLinesUnderANumberOfItsOwn) {
    auto doc = SelfInvoicedPurchase();
    const auto result = registrations::PostPurchaseDocument(doc, registrations::PurchaseDocumentKind::SelfInvoiced);
    ASSERT_EQ(result.outcome, PostingOutcome::Posted);
    EXPECT_EQ(result.registrationNumber, "00000101");
    EXPECT_EQ(PurchaseLines().size(), 2u);  // N = 101, lines 102 and 103
    const auto sales = Lines();
    ASSERT_EQ(sales.size(), 1u);
    ASSERT_TRUE(sales.count(" 105"));  // M = N + 2 + 1
    EXPECT_EQ(sales.at(" 105").RegistrationNumber, "00000104");
    EXPECT_EQ(sales.at(" 105").DocumentNumber, "00007");
    EXPECT_EQ(sales.at(" 105").DocumentDate, "15/03/2024");
    EXPECT_EQ(Counter("iv"), 105);
}

// Two program processes on one company year, each posting twenty purchase invoices with protocols of
// its own.
class TwoPurchaseWorkstations : public PurchasePosting {
protected:
    // The year is closed again at the end, so a child forked before the parent calls OpenYear()
    // starts with no archive open and opens them all itself, as a separate workstation would. For
    // the same reason a test must call OpenYear() before it reads any results.
    void SetUp() override {
        PurchasePosting::SetUp();
        CreateArchives({"nx"});
        CloseEverything();
    }

    // A child posting the invoices of protocols `first` to `first + count - 1`; its exit status is the
    // number not posted plus the number of messages shown.
    static pid_t Workstation(int first, int count,
                             registrations::PurchaseDocumentKind kind = registrations::PurchaseDocumentKind::Invoice) {
        // Output still in the buffers would be copied into the child and could be written twice.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        // The parent leaves here, also with -1 when the fork failed; the tests that start two
        // children check for a positive number before waiting.
        if (pid != 0) return pid;
        int failures = 0;
        // No user answers in the child, so each message is counted and answered with 1. A refused
        // document with its message thus adds 2 to the exit status, and twenty of them 40, still
        // apart from the 100 used when the year cannot be opened.
        core::SetMessageAnswerer([&failures](const std::string &, int, const std::string &) {
            ++failures;
            return 1;
        });
        if (!OpenYear()) ::_exit(100);
        for (int n = first; n < first + count; ++n) {
            auto doc = kind == registrations::PurchaseDocumentKind::CreditNote ? CreditNote() : PurchaseInvoice();
            doc.protocol = std::to_string(n);
            // The invoice number repeats the protocol, so the parent can later tell from the
            // stored lines whether the two still belong together.
            doc.number = "F" + std::to_string(n);
            if (registrations::PostPurchaseDocument(doc, kind).outcome != PostingOutcome::Posted) ++failures;
        }
        // `_exit` runs no destructors and none of the test framework's clean-up, which belongs to
        // the parent, so the archives have to be closed explicitly first.
        isam::VmxCloseAll();
        ::_exit(failures);
    }
};

// Both children are started before either is waited for, so their postings can interleave. The
// exact order is open; the totals are not: 40 invoices of three lines give 120 lines.
TEST_F(TwoPurchaseWorkstations, InvoicesPostedAtOnceKeepTheirRegistrationNumbersApart) {
    const pid_t a = Workstation(1, 20);
    const pid_t b = Workstation(21, 20);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(salestest::ChildExitStatus(a), 0);
    EXPECT_EQ(salestest::ChildExitStatus(b), 0);

    ASSERT_TRUE(OpenYear());
    // Collects, for each registration number, the protocol and invoice number found on its lines.
    // Had two processes received the same number, its set would hold two pairs.
    std::map<std::string, std::set<std::pair<std::string, std::string>>> invoicesOfRegistration;
    const auto lines = PurchaseLines();
    EXPECT_EQ(lines.size(), 120u);
    for (const auto &[key, line] : lines)
        invoicesOfRegistration[line.RegistrationNumber].insert({line.ProtocolNumber, line.SupplierInvoiceNumber});
    EXPECT_EQ(invoicesOfRegistration.size(), 40u);
    std::set<std::string> protocols;
    for (const auto &[number, invoices] : invoicesOfRegistration) {
        ASSERT_EQ(invoices.size(), 1u) << number;  // its own invoice's lines, no other's
        const auto &[protocol, invoiceNumber] = *invoices.begin();
        // Converting to a number drops the padding: "00007" gives 7, which matches "F7".
        EXPECT_EQ("F" + std::to_string(std::stoi(protocol)), invoiceNumber) << number;
        protocols.insert(protocol);
    }
    EXPECT_EQ(protocols.size(), 40u);
    // The highest protocol wins whichever process finishes last, because prot1 is never lowered.
    // Each invoice takes four values from iv, one for its number and three for its lines, so 100
    // becomes 260.
    EXPECT_EQ(Counter("prot1"), 40);
    EXPECT_EQ(Counter("iv"), 100 + 40 * 4);
}

// Another workstation registers protocol 12 while this one waits for the counter lock: refused with
// nothing written, and the other can post again at once.
TEST_F(TwoPurchaseWorkstations, AProtocolRegisteredByAnotherProcessIsRefusedAndTheLockIsFree) {
    // The child is waited for before this process posts, so the result does not depend on timing:
    // protocol 12 is already in the archives when the check under the lock reads them.
    ASSERT_EQ(salestest::ChildExitStatus(Workstation(12, 1)), 0);
    ASSERT_TRUE(OpenYear());
    auto doc = PurchaseInvoice();
    const auto result = registrations::PostPurchaseInvoice(doc);
    EXPECT_EQ(result.outcome, PostingOutcome::Refused);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Protocollo già registrato", 48, ""}}));
    EXPECT_EQ(PurchaseLines().size(), 3u);
    EXPECT_EQ(Counter("iv"), 104);
    // The second child posts while this process is still running with the year open. It would not
    // come back with 0 if the refusal above had kept the counter lock.
    EXPECT_EQ(salestest::ChildExitStatus(Workstation(13, 1)), 0);
    EXPECT_EQ(PurchaseLines().size(), 6u);
}

// Each credit note has a single taxable row, so 40 documents give 40 lines, and both the
// registration numbers and the protocols must then be all different.
TEST_F(TwoPurchaseWorkstations, CreditNotesPostedAtOnceKeepTheirRegistrationNumbersApart) {
    const pid_t a = Workstation(1, 20, registrations::PurchaseDocumentKind::CreditNote);
    const pid_t b = Workstation(21, 20, registrations::PurchaseDocumentKind::CreditNote);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(salestest::ChildExitStatus(a), 0);
    EXPECT_EQ(salestest::ChildExitStatus(b), 0);

    ASSERT_TRUE(OpenYear());
    const auto lines = PurchaseLines();
    EXPECT_EQ(lines.size(), 40u);
    std::set<std::string> registrations, protocols;
    for (const auto &[key, line] : lines) {
        registrations.insert(line.RegistrationNumber);
        protocols.insert(line.ProtocolNumber);
    }
    EXPECT_EQ(registrations.size(), 40u);
    EXPECT_EQ(protocols.size(), 40u);
    EXPECT_EQ(Counter("prot1"), 40);
}

// Both workstations post a credit note under protocol 12 at the same moment: one is registered, the
// other is told (one refusal, one message) and writes nothing.
TEST_F(TwoPurchaseWorkstations, ACreditNoteProtocolTypedOnTwoWorkstationsAtOnceIsRegisteredOnce) {
    const pid_t a = Workstation(12, 1, registrations::PurchaseDocumentKind::CreditNote);
    const pid_t b = Workstation(12, 1, registrations::PurchaseDocumentKind::CreditNote);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Either process may be the one that registers, so the two statuses are compared as smaller
    // and larger instead of by child.
    const int statusA = salestest::ChildExitStatus(a), statusB = salestest::ChildExitStatus(b);
    EXPECT_EQ(std::min(statusA, statusB), 0);
    EXPECT_EQ(std::max(statusA, statusB), 2);  // not posted, and "Protocollo già registrato" shown

    ASSERT_TRUE(OpenYear());
    EXPECT_EQ(PurchaseLines().size(), 1u);
    EXPECT_EQ(Rows().size(), 1u);
}

}  // namespace
