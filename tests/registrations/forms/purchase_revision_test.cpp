// The revision of purchase documents (MCFA2, MCCA2, MCFAW2): the load takes the registration out of ia
// and its dues out of sf and shows it; "&Registra" registers it again under a new number; the close box
// leaves it cancelled.
#include "purchase_fixture.h"
#include "revision_fixture.h"

#include <QCheckBox>
#include <QLabel>

namespace {

using salestest::Message;

class PurchaseRevision : public salestest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        auto *form = TypePurchaseInvoice();
        ASSERT_NE(form, nullptr);
        Click(form->command1);
        ASSERT_EQ(PurchaseLines().size(), 3u);
        form->close();
        ASSERT_TRUE(Messages().empty());
    }

    std::vector<core::RegistrationRow> RowsOf(const std::string &number) {
        std::vector<core::RegistrationRow> out;
        for (const auto &[key, row] : Rows())
            if (row.RegistrationNumber == number) out.push_back(row);
        return out;
    }

    bool Revise(const QString &name, const std::function<void(registrations::PurchaseDocumentForm *)> &act) {
        return salestest::ReviseWith<registrations::PurchaseDocumentForm>(name, "00000101", act);
    }
};

TEST_F(PurchaseRevision, OpeningTakesTheInvoiceOutAndRegistraPostsItAgainPackedUnderANewNumber) {
    const auto rowsBefore = Rows();
    bool checked = false;
    ASSERT_TRUE(Revise("MCFA2", [&](registrations::PurchaseDocumentForm *form) {
        EXPECT_TRUE(PurchaseLines().empty());
        EXPECT_EQ(Rows().size(), rowsBefore.size());
        EXPECT_EQ(form->window()->windowTitle(), "Revisione fattura acquisto");
        EXPECT_EQ(form->rowCount(), 14);
        EXPECT_EQ(form->Command2->text(), "&Elimina");
        EXPECT_EQ(form->text1->dateText(), "15/03/2024");
        EXPECT_EQ(form->text7->text(), "12");
        EXPECT_EQ(form->text2->text(), "A/12");
        EXPECT_EQ(form->text3->dateText(), "10/03/2024");
        EXPECT_EQ(form->text5->text(), "VERDI SRL");
        const std::vector<std::array<QString, 3>> rows = {
            {"ACQUISTO MERCI", "100,00", "22"}, {"SPESE TELEFONICHE", "200,00", "22"}, {"CANONI", "50,00", "10"}};
        for (int r = 0; r < form->rowCount(); ++r) {
            const auto expected = r < 3 ? rows[static_cast<std::size_t>(r)] : std::array<QString, 3>{};
            EXPECT_EQ(form->controp[r]->text(), expected[0]) << r;
            EXPECT_EQ(form->imponibile[r]->text(), expected[1]) << r;
            EXPECT_EQ(form->codiva[r]->text(), expected[2]) << r;
        }
        EXPECT_EQ(form->text6->text(), "421,00");
        // Entering the protocol keeps the loaded one.
        form->text7->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form->text7->text(), "12");
        checked = true;
        Click(form->command1);
        EXPECT_FALSE(form->isVisible());
    }));
    ASSERT_TRUE(checked);
    EXPECT_TRUE(Messages().empty());
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const char *key : {" 106", " 107", " 108"}) {
        ASSERT_TRUE(lines.count(key)) << key;
        EXPECT_EQ(lines.at(key).RegistrationNumber, "00000105");
        EXPECT_EQ(lines.at(key).ProtocolNumber, "00012");
    }
    EXPECT_EQ(Counter("prot1"), 12);
    EXPECT_EQ(RowsOf("00000105").size(), 3u);
    EXPECT_EQ(RowsOf("00000101").size(), 3u);
}

TEST_F(PurchaseRevision, TheCloseBoxLeavesTheInvoiceCancelledAndItsProtocolFree) {
    ASSERT_TRUE(Revise("MCFA2", [](registrations::PurchaseDocumentForm *) {}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(PurchaseLines().empty());
    EXPECT_FALSE(registrations::ProtocolRegistered("12"));
}

TEST_F(PurchaseRevision, AProtocolOfAnotherRegistrationIsRefusedWithNothingWritten) {
    PutPurchaseLine(" 900", "00030");
    ASSERT_TRUE(Revise("MCFA2", [&](registrations::PurchaseDocumentForm *form) {
        form->text7->setText("30");
        Click(form->command1);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Focused(), form->text7);
    }));
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Protocollo già registrato", 48, "Errore"}}));
    EXPECT_EQ(PurchaseLines().size(), 1u);
}

TEST_F(PurchaseRevision, OnlyTheDuesOfTheDocumentItselfLeaveAndAPaidOneKeepsTheWholeDocument) {
    const std::string supplier = PurchaseLines().begin()->second.SupplierCode;
    const auto due = [&](const std::string &party, const std::string &date, const std::string &paid) {
        core::SupplierDueDate d;
        d.DocumentNumber = "A/12";
        d.DocumentDate = date;
        d.PartyCode = party;
        d.Amount = 421;
        d.PaymentDate = paid;
        return d;
    };
    PutRecord("sf", "00000001", due(supplier, "20240310", "20240401"));
    registrations::OpenRevision("MCFA2", "00000101");  // closes by itself
    QApplication::processEvents();
    EXPECT_EQ(Messages(), (std::vector<Message>{{registrations::kPaidDuesText, 48, "Attenzione"}}));
    EXPECT_EQ(PurchaseLines().size(), 3u);
    EXPECT_EQ(SupplierDues().size(), 1u);

    PutRecord("sf", "00000001", due(supplier, "20240310", ""), isam::kPutWrite);
    PutRecord("sf", "00000002", due(supplier, "20230310", ""));
    PutRecord("sf", "00000003", due("FA99999", "20240310", ""));
    ASSERT_TRUE(Revise("MCFA2", [](registrations::PurchaseDocumentForm *) {}));
    EXPECT_TRUE(PurchaseLines().empty());
    const auto dues = SupplierDues();
    EXPECT_EQ(dues.size(), 2u);
    EXPECT_FALSE(dues.count("00000001"));
}

TEST_F(PurchaseRevision, AnUnknownRegistrationOpensEmptyAndDeletesNothing) {
    ASSERT_TRUE(salestest::ReviseWith<registrations::PurchaseDocumentForm>(
        "MCFA2", "00000999", [](registrations::PurchaseDocumentForm *form) { EXPECT_EQ(form->text5->text(), ""); }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PurchaseLines().size(), 3u);
}

// The credit note "NC5" of 20/03/2024, protocol 13, BIANCHI SPA: 100,00 at "22", for an earlier year,
// registered as "00000101" with its due of -122,00.
class CreditNoteRevision : public salestest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        core::State().ParamRec.CreditNoteDueNegative = 1;
        auto *form = Open<registrations::MCCA>("MCCA");
        ASSERT_NE(form, nullptr);
        TypePurchaseHeader(form, "2003", "13", "NC5", "2003", "BIANCHI SPA");
        TypePurchaseRow(form, 0, {"ACQUISTO MERCI", "100,00", "22"});
        Click(form->Check1);
        Click(form->command1);
        ASSERT_EQ(PurchaseLines().size(), 1u);
        ASSERT_EQ(SupplierDues().size(), 1u);
        form->close();
        ASSERT_TRUE(Messages().empty());
    }
};

TEST_F(CreditNoteRevision, ComesBackTickedAndPositiveAndIsPostedNegatedWithOneNewDue) {
    const std::string oldDue = SupplierDues().begin()->first;
    ASSERT_TRUE(salestest::ReviseWith<registrations::PurchaseDocumentForm>(
        "MCCA2", "00000101", [&](registrations::PurchaseDocumentForm *form) {
            EXPECT_TRUE(SupplierDues().empty());
            EXPECT_EQ(form->window()->windowTitle(), "Revisione nota di credito fornitore");
            ASSERT_NE(form->Check1, nullptr);
            EXPECT_TRUE(form->Check1->isChecked());
            EXPECT_EQ(form->text2->text(), "NC5");
            EXPECT_EQ(form->imponibile[0]->text(), "100,00");
            EXPECT_EQ(form->text6->text(), "122,00");
            Click(form->command1);
            EXPECT_FALSE(form->isVisible());
        }));
    EXPECT_TRUE(Messages().empty());
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 1u);
    const core::PurchaseVatLine &line = lines.begin()->second;
    EXPECT_EQ(line.TaxableAmount, -100.0);
    EXPECT_EQ(line.VatAmount, -22.0);
    EXPECT_EQ(line.PriorYearFlag, 1.0);
    const auto dues = SupplierDues();
    ASSERT_EQ(dues.size(), 1u);
    EXPECT_NE(dues.begin()->first, oldDue);
    EXPECT_EQ(dues.begin()->second.Amount, -122.0);
}

TEST_F(CreditNoteRevision, AnEmptiedCreditNoteIsRefusedForItsTotalWithNothingWritten) {
    ASSERT_TRUE(salestest::ReviseWith<registrations::PurchaseDocumentForm>(
        "MCCA2", "00000101", [&](registrations::PurchaseDocumentForm *form) {
            form->controp[0]->clear();
            form->imponibile[0]->clear();
            form->codiva[0]->clear();
            form->importoiva[0]->clear();
            form->RecomputeTotal();
            Click(form->command1);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(Focused(), form->text6);
        }));
    EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", 48, "Errore"}}));
    EXPECT_TRUE(PurchaseLines().empty());
    EXPECT_TRUE(SupplierDues().empty());
}

}  // namespace
