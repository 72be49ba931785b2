// The posting of the other sales documents through the same function: invoices without revenue
// accounts and customer credit notes, where they differ from the invoice.
#include "books_fixture.h"

#include <functional>

namespace {

using registrations::PostingOutcome;
using registrations::SalesDocumentKind;
using registrations::SalesField;
using salestest::Message;

// Posts typed documents straight through PostSalesDocument, with no form, and checks what reaches
// the archives. Each test builds a valid one-row document with Document, alters it if needed and
// hands it to Post, which sets the options for its kind. The tests then read back the lines, row
// copies and dues, or the refusal with its message, beep and field. Messages pile up in the
// fixture, so a test that posts repeatedly has to clear them between cases.
class Kinds : public salestest::BooksFixture {
protected:
    // Amounts are held twice, as text with a decimal comma and as a number, and the total agrees
    // with the row: 100 + 22 = 122. A change to one form has to be made to the other too, unless
    // the difference is what a case is about.
    static registrations::SalesDocument Document(const std::string &customer, const std::string &account) {
        registrations::SalesDocument doc;
        doc.registrationDate = "15/03/2024";
        doc.number = "5";
        doc.documentDate = "10/03/2024";
        doc.customer = customer;
        doc.rows[0] = {account, "100,00", 100, "22", "22,00", 22};
        doc.totalText = "122,00";
        doc.total = 122;
        return doc;
    }
    // The document is taken by value, so a caller can alter its own copy and post it again. The
    // counter lock is asked for with invoices without account only, and entry defaults are saved
    // for neither kind.
    static registrations::PostingResult Post(registrations::SalesDocument doc, SalesDocumentKind kind) {
        registrations::PostingOptions options;
        options.kind = kind;
        options.counterLock = kind == SalesDocumentKind::InvoiceWithoutAccount;
        options.saveEntryDefaults = false;
        return registrations::PostSalesDocument(doc, options);
    }
};

TEST_F(Kinds, AnInvoiceWithoutAccountFlagsItsLinesAndCopiesEveryTaxableRow) {
    const auto result = Post(Document("ROSSINI SRL", ""), SalesDocumentKind::InvoiceWithoutAccount);
    ASSERT_EQ(result.outcome, PostingOutcome::Posted);
    EXPECT_TRUE(Messages().empty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const auto &line = lines.begin()->second;
    EXPECT_EQ(lines.begin()->first, " 102");
    EXPECT_EQ(line.RevenueAccount, "");
    EXPECT_EQ(line.NoAccountFlag, 1.0);
    EXPECT_EQ(line.CustomerCode, "00052");
    EXPECT_EQ(line.DocumentDate, "10/03/2024");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.begin()->second.AccountDescription, "");
    EXPECT_EQ(rows.begin()->second.TaxableAmountText, "100,00");
    // An invoice to this customer is split into three dues, while the credit note to the same
    // customer in the next test gives one.
    EXPECT_EQ(Dues().size(), 3u);
    EXPECT_FALSE(Defaults("FV00052").has_value());
}

TEST_F(Kinds, ACreditNoteStoresItsAmountsNegatedWithOneNegativeDue) {
    // The negative due depends on this parameter; the end of the test sets it to 0 and posts
    // again.
    core::State().ParamRec.CreditNoteDueNegative = 1;
    auto doc = Document("ROSSINI SRL", "RICAVI VENDITE");
    doc.priorYear = true;
    ASSERT_EQ(Post(doc, SalesDocumentKind::CreditNote).outcome, PostingOutcome::Posted);
    EXPECT_TRUE(Messages().empty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const auto &line = lines.begin()->second;
    EXPECT_EQ(line.TaxableAmount, -100.0);
    EXPECT_EQ(line.VatAmount, -22.0);
    EXPECT_EQ(line.PriorYearFlag, 1.0);
    EXPECT_EQ(line.NoAccountFlag, 0.0);
    EXPECT_EQ(line.RevenueAccount, "00053");
    EXPECT_EQ(Rows().begin()->second.TaxableAmountText, "100,00");  // the row copy as typed
    const auto dues = Dues();
    ASSERT_EQ(dues.size(), 1u);
    EXPECT_EQ(dues.begin()->second.Amount, -122.0);
    // The due falls on the document date, 10/03/2024, not on the registration date of 15/03/2024.
    EXPECT_EQ(dues.begin()->second.DueDate, "20240310");
    EXPECT_EQ(dues.begin()->second.PaymentType, "rd");

    // Without the parameter, no due.
    core::State().ParamRec.CreditNoteDueNegative = 0;
    doc.number = "6";
    ASSERT_EQ(Post(doc, SalesDocumentKind::CreditNote).outcome, PostingOutcome::Posted);
    // Still the one due of the first posting: number 6 was posted but added none.
    EXPECT_EQ(Dues().size(), 1u);
}

TEST_F(Kinds, TheChecksOfTheKindsWithoutATaxableCheck) {
    // One refusal: the change made to an otherwise valid document, then the message and the field
    // expected back.
    struct Case {
        const char *what;
        SalesDocumentKind kind;
        std::function<void(registrations::SalesDocument &)> change;
        Message message;
        SalesField focus;
    };
    const Case cases[] = {
        {"no total",
         SalesDocumentKind::InvoiceWithoutAccount,
         [](auto &d) { d.totalText.clear(); },
         {"NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", 48, "Errore"},
         SalesField::Total},
        {"total 0",
         SalesDocumentKind::CreditNote,
         [](auto &d) {
             // Text and number both become zero here, whereas "no total" empties the text alone
             // and leaves the number at 122.
             d.totalText = "0,00";
             d.total = 0;
         },
         {"NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", 48, "Errore"},
         SalesField::Total},
        {"VAT code without taxable",
         SalesDocumentKind::InvoiceWithoutAccount,
         [](auto &d) { d.rows[1].vatCode = "10"; },
         {"NON E' STATO INSERITO L'IMPONIBILE", 48, "Errore"},
         SalesField::None},
        {"VAT without VAT code",
         SalesDocumentKind::InvoiceWithoutAccount,
         [](auto &d) {
             // The total goes up with the VAT, 100 + 22 + 1 = 123, so the missing code is the only
             // thing wrong.
             d.rows[1].vat = 1;
             d.total = 123;
         },
         {"E' STATO INSERITO UN IMPORTO IVA MA NON IL CODICE IVA", 48, "Errore"},
         SalesField::VatCode},
        {"taxable without account",
         SalesDocumentKind::CreditNote,
         [](auto &d) { d.rows[0].account.clear(); },
         {"E' STATO INSERITO L'IMPONIBILE MA NON IL CONTO ", 48, "Errore"},
         SalesField::Account},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Credit notes need an account on a taxable row and the other kind does not, so each
        // starts from a document that lacks nothing before its change.
        auto doc = Document("ROSSI MARIO", c.kind == SalesDocumentKind::CreditNote ? "RICAVI VENDITE" : "");
        c.change(doc);
        const int before = beeps.count();
        const auto result = Post(doc, c.kind);
        EXPECT_EQ(result.outcome, PostingOutcome::Refused);
        EXPECT_EQ(result.focus.field, c.focus);
        EXPECT_EQ(Messages(), std::vector<Message>{c.message});
        EXPECT_EQ(beeps.count(), before + 1);
        messages.clear();
    }
    EXPECT_TRUE(Lines().empty());
    // Refused documents use up no number: the counter is where it was before the first case.
    EXPECT_EQ(Counter("iv"), 100);
}

}  // namespace
