// A document's rows may carry negative amounts, its total may not: every sales and purchase document
// window, entry and revision alike, refuses a document whose rows sum below zero with its message and
// writes nothing (no line, no row copy, no due, no counter value); its total box shows the negative
// total whole before the message. So a credit note never writes a due of the sign of an invoice. A
// revision window's registration stands as it stood meanwhile, and closed after the refusal the window
// leaves it so.
#include "field_fit.h"
#include "purchase_fixture.h"
#include "revision_fixture.h"

namespace {

using registrations::PurchaseDocumentKind;
using registrations::RowsForm;
using registrations::SalesDocumentKind;
using salestest::Message;

const Message kNegativeTotal{"Il totale del documento non può essere negativo", 48, "Errore"};

struct Window {
    const char *name;
    bool purchase;
    bool revision;  // a revision window, on a document posted first with the kind below
    SalesDocumentKind salesKind = SalesDocumentKind::Invoice;
    PurchaseDocumentKind purchaseKind = PurchaseDocumentKind::Invoice;
};

void PrintTo(const Window &w, std::ostream *os) { *os << w.name; }

class NegativeTotal : public salestest::PurchaseFixture, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // Credit notes would put their due into the schedule.
        core::State().ParamRec.CreditNoteDueNegative = 1;
    }

    // A document of one row of -100,00 at "22" typed into an entry window, the header first.
    static void TypeNegativeDocument(RowsForm *form, bool purchase) {
        TypeEntryHeader(form, purchase);
        if (!purchase) TypeRows(form, {{"RICAVI VENDITE", "-100,00", "22"}});
        else TypePurchaseRow(static_cast<registrations::PurchaseDocumentForm *>(form), 0, {"ACQUISTO MERCI", "-100,00", "22"});
    }

    // The document a revision window takes out of the books (it has dues); its registration number.
    std::string PostOriginal(const Window &w) { return PostPartyDocument(w.purchase, w.salesKind, w.purchaseKind); }

    // "&Registra" on a negative total: the total box shows the sum of the rows whole, with its sign,
    // before the message; its message alone; the window open.
    void ExpectRefused(RowsForm *form, const QString &total) {
        auto *box = form->findChild<shell::NumberBox *>("text6");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), total);
        EXPECT_TRUE(testsupport::ShowsWhole(box, box->text()));
        Click(form->command1);
        EXPECT_EQ(Messages(), std::vector<Message>{kNegativeTotal});
        EXPECT_TRUE(form->isVisible());
    }

    // What a posting would change besides the registers and the schedules.
    struct Books {
        std::size_t rows;
        std::int32_t iv, dati, prot1;
        bool operator==(const Books &) const = default;
    };
    Books Now() { return {Rows().size(), Counter("iv"), Counter("dati"), Counter("prot1")}; }

    // No line in either register, no due of either side, and the row copies and counters as `before`.
    void ExpectNothingWrittenSince(const Books &before) {
        EXPECT_TRUE(Lines().empty());
        EXPECT_TRUE(PurchaseLines().empty());
        EXPECT_TRUE(Dues().empty());
        EXPECT_TRUE(SupplierDues().empty());
        EXPECT_TRUE(Now() == before);
        EXPECT_EQ(core::CounterLocksHeld(), 0);
    }
};

TEST_P(NegativeTotal, IsRefusedWithNothingWritten) {
    const Window &w = GetParam();
    if (!w.revision) {
        const Books before = Now();
        auto *form = testsupport::OpenAsTheMenuDoes<RowsForm>(w.name);
        ASSERT_NE(form, nullptr);
        ASSERT_NO_FATAL_FAILURE(TypeNegativeDocument(form, w.purchase));
        ASSERT_TRUE(Messages().empty());
        ExpectRefused(form, "-122,00");
        ExpectNothingWrittenSince(before);
        return;
    }
    const std::string number = PostOriginal(w);
    ASSERT_FALSE(number.empty());
    const Books before = Now();
    const auto sales = Lines();
    const auto purchases = PurchaseLines();
    const auto customerDues = Dues();
    const auto supplierDues = SupplierDues();
    // Row 0 of the document turned into a credit larger than the rest.
    ASSERT_TRUE(salestest::ReviseWith<RowsForm>(w.name, number, [&](RowsForm *form) {
        Enter(form->imponibile[0]);
        Retype("-1000,00");
        Tab();
        ASSERT_EQ(Focused(), form->codiva[0]);
        Tab();
        ASSERT_TRUE(Messages().empty());
        core::Money sum;
        for (const registrations::DocumentRow &row : form->rows())
            sum = sum + core::Money::FromDouble(row.taxable) + core::Money::FromDouble(row.vat);
        ASSERT_LT(sum, core::Money());
        ExpectRefused(form, shell::NumberBox::Format(sum.toDouble(), 2));
        salestest::ExpectRecords(Lines(), sales, "iv");
        salestest::ExpectRecords(PurchaseLines(), purchases, "ia");
        salestest::ExpectRecords(Dues(), customerDues, "sd");
        salestest::ExpectRecords(SupplierDues(), supplierDues, "sf");
        EXPECT_TRUE(Now() == before);
        EXPECT_EQ(core::CounterLocksHeld(), 0);
    }));
    // Closed after the refusal: the document as it stood.
    EXPECT_EQ(Messages(), (std::vector<Message>{kNegativeTotal, salestest::LeftStandingMessage(number)}));
    salestest::ExpectRecords(Lines(), sales, "iv");
    salestest::ExpectRecords(PurchaseLines(), purchases, "ia");
    salestest::ExpectRecords(Dues(), customerDues, "sd");
    salestest::ExpectRecords(SupplierDues(), supplierDues, "sf");
}

INSTANTIATE_TEST_SUITE_P(
    DocumentWindows, NegativeTotal,
    ::testing::Values(Window{"mcfv", false, false}, Window{"mcfvw", false, false}, Window{"mccv", false, false},
                      Window{"MCFA", true, false}, Window{"MCFAW", true, false}, Window{"MCCA", true, false},
                      Window{"MCREVERSE", true, false}, Window{"MCINTRA", true, false},
                      Window{"mcfv2", false, true, SalesDocumentKind::Invoice},
                      Window{"mcfv2w", false, true, SalesDocumentKind::InvoiceWithoutAccount},
                      Window{"mccv2", false, true, SalesDocumentKind::CreditNote},
                      Window{"MCFA2", true, true, {}, PurchaseDocumentKind::Invoice},
                      Window{"MCFAW2", true, true, {}, PurchaseDocumentKind::InvoiceWithoutAccount},
                      Window{"MCCA2", true, true, {}, PurchaseDocumentKind::CreditNote}),
    [](const ::testing::TestParamInfo<Window> &info) { return std::string(info.param.name); });

}  // namespace
