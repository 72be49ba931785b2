// A document whose party's payment terms were deleted since never lands without its dues: every sales
// and purchase entry window refuses it whole in words that say what to do, keeping what was typed; a
// revision window leaves such a registration in the books as it stood, and refuses "&Registra" when the
// terms go while it is open (at another workstation), in words that say where the document is meanwhile:
// closing the window then leaves the registration as it stood, and the revision opened again once the
// terms stand lands it with its dues. "&Elimina", and a close without a refusal, still cancel.
#include "masterdata/paymentterms.h"
#include "other_workstation.h"
#include "purchase_fixture.h"
#include "revision_fixture.h"

#include <QTest>

namespace {

using registrations::PurchaseDocumentKind;
using registrations::RowsForm;
using registrations::SalesDocumentKind;
using salestest::Message;

struct Window {
    const char *name;
    bool purchase;
    std::size_t dues;  // the dues of the document once registered
    SalesDocumentKind salesKind = SalesDocumentKind::Invoice;
    PurchaseDocumentKind purchaseKind = PurchaseDocumentKind::Invoice;
};

void PrintTo(const Window &w, std::ostream *os) { *os << w.name; }

// The words of the refusals, of ROSSINI SRL (kTerms) and BIANCHI SPA (kSupplierTerms).
std::string RegistrationWords(bool purchase) {
    if (!purchase)
        return "La condizione di pagamento Ri.Ba. 30-60-90 gg f.m. non risulta più registrata: le scadenze del cliente "
               "ROSSINI SRL non si possono scrivere e il documento non è stato registrato. Reinserire la condizione "
               "da \"Condizioni pagamento\" (menu Varie) o sceglierne un'altra in \"Variazione scheda cliente\", poi "
               "registrare di nuovo il documento.";
    return "La condizione di pagamento Rimessa diretta 30 gg f.m. non risulta più registrata: le scadenze del "
           "fornitore BIANCHI SPA non si possono scrivere e il documento non è stato registrato. Reinserire la "
           "condizione da \"Condizioni pagamento\" (menu Varie) o sceglierne un'altra in \"Variazione scheda "
           "fornitore\", poi registrare di nuovo il documento.";
}
// The words of "&Registra" refused in a revision window.
std::string RevisedRegistrationWords(bool purchase) {
    const std::string whose = purchase ? "Rimessa diretta 30 gg f.m. non risulta più registrata: le scadenze del "
                                         "fornitore BIANCHI SPA"
                                       : "Ri.Ba. 30-60-90 gg f.m. non risulta più registrata: le scadenze del "
                                         "cliente ROSSINI SRL";
    return "La condizione di pagamento " + whose +
           " non si possono scrivere e il documento non è stato registrato. La registrazione resta negli archivi "
           "com'era finché questa finestra non la registra di nuovo: chiudendola, resta com'era, senza le "
           "modifiche inserite; con \"Elimina\" viene annullata. Dopo la chiusura, reinserire la condizione da "
           "\"Condizioni pagamento\" (menu Varie) o sceglierne un'altra in \"Variazione scheda " +
           (purchase ? "fornitore" : "cliente") + "\", poi aprire di nuovo la revisione.";
}
std::string RevisionWords(bool purchase) {
    if (!purchase)
        return "La condizione di pagamento Ri.Ba. 30-60-90 gg f.m. non risulta più registrata: registrato di nuovo, il "
               "documento resterebbe senza le scadenze del cliente ROSSINI SRL, perciò la registrazione è rimasta "
               "com'era. Reinserire la condizione da \"Condizioni pagamento\" (menu Varie) o sceglierne un'altra in "
               "\"Variazione scheda cliente\", poi aprire di nuovo la revisione.";
    return "La condizione di pagamento Rimessa diretta 30 gg f.m. non risulta più registrata: registrato di nuovo, il "
           "documento resterebbe senza le scadenze del fornitore BIANCHI SPA, perciò la registrazione è rimasta "
           "com'era. Reinserire la condizione da \"Condizioni pagamento\" (menu Varie) o sceglierne un'altra in "
           "\"Variazione scheda fornitore\", poi aprire di nuovo la revisione.";
}

class DeletedTerms : public salestest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // Credit notes put their due into the schedule.
        core::State().ParamRec.CreditNoteDueNegative = 1;
    }

    // Deletes every row of the party's terms as "&Elimina" of the payment terms window does (the
    // installation and the fixture both hold the supplier's), here or at another workstation; the row
    // as it stood.
    core::PaymentTermsRecord DeleteTerms(bool purchase, bool elsewhere = false) {
        const std::string &description = purchase ? salestest::kSupplierTerms : salestest::kTerms;
        const auto row = masterdata::ReadPaymentTerms(description);
        EXPECT_TRUE(row);
        if (elsewhere) {
            testsupport::OtherWorkstation other([&description](const testsupport::Channel &) {
                while (masterdata::DeletePaymentTerms(description)) {}
            });
            EXPECT_EQ(other.Told(), std::vector<std::string>{});
        } else {
            while (masterdata::DeletePaymentTerms(description)) {}
        }
        for (const auto &[key, terms] : All<core::PaymentTermsRecord>("cpag"))
            EXPECT_NE(terms.Description, description);
        return row.value_or(core::PaymentTermsRecord{});
    }

    // What the books hold: both registers, both schedules, the row copies and the counters.
    struct Books {
        std::map<std::string, isam::Record> sales, purchases, customerDues, supplierDues, rows;
        std::vector<std::int32_t> counters;
    };
    template <class R>
    static std::map<std::string, isam::Record> Stored(const std::map<std::string, R> &records) {
        std::map<std::string, isam::Record> out;
        for (const auto &[key, record] : records) out[key] = core::ToRecord(record);
        return out;
    }
    Books Now() {
        return {Stored(Lines()),
                Stored(PurchaseLines()),
                Stored(Dues()),
                Stored(SupplierDues()),
                Stored(Rows()),
                {Counter("iv"), Counter("dati"), Counter("prot1"), Counter("scaclird"), Counter("scafornrd")}};
    }
    void ExpectBooks(const Books &before) {
        const Books now = Now();
        EXPECT_TRUE(now.sales == before.sales);
        EXPECT_TRUE(now.purchases == before.purchases);
        EXPECT_TRUE(now.customerDues == before.customerDues);
        EXPECT_TRUE(now.supplierDues == before.supplierDues);
        EXPECT_TRUE(now.rows == before.rows);
        EXPECT_EQ(now.counters, before.counters);
        EXPECT_EQ(core::CounterLocksHeld(), 0);
    }

    // The dues of the document's party: ROSSINI SRL's or BIANCHI SPA's.
    std::size_t PartyDues(bool purchase) {
        std::size_t n = 0;
        if (purchase) {
            for (const auto &[key, due] : SupplierDues()) n += due.PartyCode == "00123";
        } else {
            for (const auto &[key, due] : Dues()) n += due.PartyCode == "00052";
        }
        return n;
    }

    // Deleted terms refuse "&Registra": their words alone (`words`), after a beep, the focus on the
    // party, the window open with the rows as they were typed, and `before` as it was.
    void ExpectRefused(RowsForm *form, const std::string &words, const Books &before) {
        const int beepsBefore = beeps.count();
        Click(form->command1);
        EXPECT_EQ(Messages(), (std::vector<Message>{{words, 48, "Errore"}}));
        EXPECT_EQ(beeps.count() - beepsBefore, 1);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Focused(), form->findChild<QWidget *>("text5"));
        EXPECT_EQ(form->imponibile[0]->text(), "100,00");
        ExpectBooks(before);
        messages.clear();
    }
};

class EntryAfterDeletedTerms : public DeletedTerms, public ::testing::WithParamInterface<Window> {};

TEST_P(EntryAfterDeletedTerms, IsRefusedWholeAndLandsWithItsDuesOnceTheTermsStandAgain) {
    const Window &w = GetParam();
    auto *form = testsupport::OpenAsTheMenuDoes<RowsForm>(w.name);
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeEntryHeader(form, w.purchase));
    if (form->controp[0]) {
        Enter(form->controp[0]);
        Retype(w.purchase ? "ACQUISTO MERCI" : "RICAVI VENDITE");
        Tab();
    } else {
        Enter(form->imponibile[0]);
    }
    Retype("100,00");
    Tab();
    Retype("22");
    Tab();
    if (form->findChild<QWidget *>("Text2x")) {  // the self-invoice's VAT code
        Enter(form->codiva[registrations::kSelfInvoicedPurchaseRows]);
        Retype("22");
        Tab();
    }
    ASSERT_TRUE(Messages().empty());
    const core::PaymentTermsRecord terms = DeleteTerms(w.purchase);
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(form, RegistrationWords(w.purchase), Now()));

    ASSERT_EQ(masterdata::InsertPaymentTerms(terms), masterdata::TermsInsert::Stored);
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PartyDues(w.purchase), w.dues);
    EXPECT_FALSE(w.purchase ? PurchaseLines().empty() : Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(EntryWindows, EntryAfterDeletedTerms,
                         ::testing::Values(Window{"mcfv", false, 3}, Window{"mcfvw", false, 3},
                                           Window{"mccv", false, 1}, Window{"MCFA", true, 1}, Window{"MCFAW", true, 1},
                                           Window{"MCCA", true, 1}, Window{"MCREVERSE", true, 1},
                                           Window{"MCINTRA", true, 1}),
                         [](const ::testing::TestParamInfo<Window> &info) { return std::string(info.param.name); });

class RevisionAfterDeletedTerms : public DeletedTerms, public ::testing::WithParamInterface<Window> {
protected:
    std::string PostOriginal() {
        const Window &w = GetParam();
        return PostPartyDocument(w.purchase, w.salesKind, w.purchaseKind);
    }
};

TEST_P(RevisionAfterDeletedTerms, LeavesTheRegistrationAsItStoodUntilTheTermsStandAgain) {
    const Window &w = GetParam();
    const std::string number = PostOriginal();
    ASSERT_FALSE(number.empty());
    ASSERT_EQ(PartyDues(w.purchase), w.dues);
    const core::PaymentTermsRecord terms = DeleteTerms(w.purchase);
    const Books before = Now();
    const int beepsBefore = beeps.count();
    EXPECT_TRUE(salestest::ClosesByItself(w.name, number));
    EXPECT_EQ(Messages(), (std::vector<Message>{{RevisionWords(w.purchase), 48, "Attenzione"}}));
    EXPECT_EQ(beeps.count() - beepsBefore, 1);
    ExpectBooks(before);

    messages.clear();
    ASSERT_EQ(masterdata::InsertPaymentTerms(terms), masterdata::TermsInsert::Stored);
    ASSERT_TRUE(salestest::ReviseWith<RowsForm>(w.name, number, [](RowsForm *form) {
        Click(form->command1);
        EXPECT_FALSE(form->isVisible());
    }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PartyDues(w.purchase), w.dues);
    EXPECT_EQ(before.sales.size() + before.purchases.size(), Lines().size() + PurchaseLines().size());
}

// Terms deleted at another workstation while the window is open: "&Registra" refuses it, again at the
// same button, and Esc then leaves the registration as it stood (lines, dues, row copies and counters,
// field by field); once the terms stand again, the revision opened anew lands it.
TEST_P(RevisionAfterDeletedTerms, TermsDeletedElsewhereWhileOpenRefuseRegistraAndClosingLeavesTheRegistration) {
    const Window &w = GetParam();
    const std::string number = PostOriginal();
    ASSERT_FALSE(number.empty());
    const Books before = Now();
    core::PaymentTermsRecord terms;
    bool refused = false;
    ASSERT_TRUE(salestest::ReviseWith<RowsForm>(w.name, number, [&](RowsForm *form) {
        terms = DeleteTerms(w.purchase, true);
        const Books out = Now();
        ASSERT_NO_FATAL_FAILURE(ExpectRefused(form, RevisedRegistrationWords(w.purchase), out));
        ASSERT_NO_FATAL_FAILURE(ExpectRefused(form, RevisedRegistrationWords(w.purchase), out));
        refused = true;
        QTest::keyClick(Focused(), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(Messages(), std::vector<Message>{salestest::LeftStandingMessage(number)});
    ExpectBooks(before);

    messages.clear();
    ASSERT_EQ(masterdata::InsertPaymentTerms(terms), masterdata::TermsInsert::Stored);
    ASSERT_TRUE(salestest::ReviseWith<RowsForm>(w.name, number, [](RowsForm *form) {
        Click(form->command1);
        EXPECT_FALSE(form->isVisible());
    }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PartyDues(w.purchase), w.dues);
    EXPECT_EQ(before.sales.size() + before.purchases.size(), Lines().size() + PurchaseLines().size());
    for (const auto &[key, line] : Lines()) EXPECT_NE(line.RegistrationNumber, number);
    for (const auto &[key, line] : PurchaseLines()) EXPECT_NE(line.RegistrationNumber, number);
}

// "&Elimina" after a refused "&Registra", and the close box with no refusal, cancel the registration
// without a word: its lines and dues are gone.
TEST_P(RevisionAfterDeletedTerms, EliminaAfterARefusalAndAnyCloseWithoutOneStillCancel) {
    const Window &w = GetParam();
    const struct {
        const char *what;
        bool refused;
    } roads[] = {{"Elimina after a refusal", true}, {"the close box without a refusal", false}};
    for (const auto &road : roads) {
        SCOPED_TRACE(road.what);
        const std::string number = PostOriginal();
        ASSERT_FALSE(number.empty());
        core::PaymentTermsRecord terms;
        ASSERT_TRUE(salestest::ReviseWith<RowsForm>(w.name, number, [&](RowsForm *form) {
            if (road.refused) {
                terms = DeleteTerms(w.purchase);
                Click(form->command1);
                messages.clear();
                Click(form->Command2);
            } else {
                form->window()->close();
            }
            EXPECT_FALSE(form->isVisible());
        }));
        EXPECT_EQ(Messages(), std::vector<Message>{});
        EXPECT_EQ(PartyDues(w.purchase), 0u);
        for (const auto &[key, line] : Lines()) EXPECT_NE(line.RegistrationNumber, number);
        for (const auto &[key, line] : PurchaseLines()) EXPECT_NE(line.RegistrationNumber, number);
        if (road.refused) {
            ASSERT_EQ(masterdata::InsertPaymentTerms(terms), masterdata::TermsInsert::Stored);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RevisionWindows, RevisionAfterDeletedTerms,
                         ::testing::Values(Window{"mcfv2", false, 3, SalesDocumentKind::Invoice},
                                           Window{"mcfv2w", false, 3, SalesDocumentKind::InvoiceWithoutAccount},
                                           Window{"mccv2", false, 1, SalesDocumentKind::CreditNote},
                                           Window{"MCFA2", true, 1, {}, PurchaseDocumentKind::Invoice},
                                           Window{"MCFAW2", true, 1, {}, PurchaseDocumentKind::InvoiceWithoutAccount},
                                           Window{"MCCA2", true, 1, {}, PurchaseDocumentKind::CreditNote}),
                         [](const ::testing::TestParamInfo<Window> &info) { return std::string(info.param.name); });

}  // namespace
