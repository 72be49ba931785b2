// The revision of purchase documents (MCFA2, MCCA2, MCFAW2): the load reads the registration and its
// dues and shows them, leaving them in the books; "&Registra" registers it again under a new number, the
// old registration leaving ia and sf in the same posting; the close box cancels it, or after a refused
// "&Registra" leaves it as it stands.
#include "isam/vmx.h"
#include "purchase_fixture.h"
#include "revision_fixture.h"

#include <QCheckBox>
#include <QLabel>

namespace {

using salestest::ExpectRecord;
using salestest::Message;

// Every test starts from an invoice already in the books, typed and posted through MCFA as
// registration "00000101" with three VAT lines. A test then opens the revision window on it and
// passes a function that acts on the form while it is open; what the books hold afterwards depends
// on whether that function posted, was refused or did nothing.
class PurchaseRevision : public salestest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        auto *form = TypePurchaseInvoice();
        ASSERT_NE(form, nullptr);
        Click(form->command1);
        // A fatal failure in SetUp keeps the test body from running, so no test works on an
        // invoice that was not fully posted.
        ASSERT_EQ(PurchaseLines().size(), 3u);
        form->close();
        ASSERT_TRUE(Messages().empty());
    }

    // Old and new registrations stand side by side in the row archive after a revision, so the
    // rows are picked by registration number.
    std::vector<core::RegistrationRow> RowsOf(const std::string &number) {
        std::vector<core::RegistrationRow> out;
        for (const auto &[key, row] : Rows())
            if (row.RegistrationNumber == number) out.push_back(row);
        return out;
    }

    // The short form revises the invoice posted in SetUp.
    bool Revise(const QString &name, const std::function<void(registrations::PurchaseDocumentForm *)> &act) {
        return Revise("00000101", name, act);
    }
    // When the function leaves the form open, the window is closed afterwards as by its close box.
    // An empty function therefore tests the cancelling.
    bool Revise(const std::string &number, const QString &name,
                const std::function<void(registrations::PurchaseDocumentForm *)> &act) {
        return salestest::ReviseWith<registrations::PurchaseDocumentForm>(name, number, act);
    }
};

TEST_F(PurchaseRevision, OpeningShowsTheInvoiceAndRegistraPostsItAgainPackedUnderANewNumber) {
    const auto rowsBefore = Rows();
    const auto linesBefore = PurchaseLines();
    // Set inside the function passed to Revise, and asserted outside it, to prove that the checks
    // on the open window really ran.
    bool checked = false;
    ASSERT_TRUE(Revise("MCFA2", [&](registrations::PurchaseDocumentForm *form) {
        // Loading only reads: with the window open, the register must still equal the copy taken
        // before.
        salestest::ExpectRecords(PurchaseLines(), linesBefore, "ia");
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
            // Rows 0, 3 and 7 come back packed as 0, 1 and 2. From row 3 on the expected texts are
            // empty, so the loop also proves that nothing is left over.
            const auto expected = r < 3 ? rows[static_cast<std::size_t>(r)] : std::array<QString, 3>{};
            EXPECT_EQ(form->controp[r]->text(), expected[0]) << r;
            EXPECT_EQ(form->imponibile[r]->text(), expected[1]) << r;
            EXPECT_EQ(form->codiva[r]->text(), expected[2]) << r;
        }
        // 122,00 and 244,00 and 55,00 make 421,00.
        EXPECT_EQ(form->text6->text(), "421,00");
        // Entering the protocol keeps the loaded one.
        form->text7->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form->text7->text(), "12");
        checked = true;
        Click(form->command1);
        EXPECT_FALSE(form->isVisible());
    }));
    ASSERT_TRUE(checked);
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 3u);
    // Registration and line keys follow one count: 101 was the first registration and its three
    // lines took the next three numbers, so the new registration is 105 and its lines are 106 to
    // 108.
    for (const char *key : {" 106", " 107", " 108"}) {
        ASSERT_TRUE(lines.count(key)) << key;
        EXPECT_EQ(lines.at(key).RegistrationNumber, "00000105");
        EXPECT_EQ(lines.at(key).ProtocolNumber, "00012");
    }
    // The invoice keeps protocol 12, so posting it again does not move the protocol counter.
    EXPECT_EQ(Counter("prot1"), 12);
    EXPECT_EQ(RowsOf("00000105").size(), 3u);
    // Only the register and the schedule lose the old registration; its row copies stay beside the
    // new ones.
    EXPECT_EQ(RowsOf("00000101").size(), 3u);
}

TEST_F(PurchaseRevision, TheCloseBoxLeavesTheInvoiceCancelledAndItsProtocolFree) {
    // Nothing is done in the window, so it closes without a posting and without a refusal: this is
    // the path that cancels the document.
    ASSERT_TRUE(Revise("MCFA2", [](registrations::PurchaseDocumentForm *) {}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(PurchaseLines().empty());
    EXPECT_FALSE(registrations::ProtocolRegistered("12"));
}

TEST_F(PurchaseRevision, TheRepostKeepsItsChecksAndARefusalWritesNothingAndKeepsTheWindowOpen) {
    // Protocol 30 now belongs to another registration. The invoice's own 12 is also in the
    // register while it is revised, and must not count as taken.
    PutPurchaseLine(" 900", "00030");
    using Form = registrations::PurchaseDocumentForm;
    const std::vector<salestest::Refusal<Form>> cases = {
        {"the protocol of another registration", [](Form *f) { f->text7->setText("30"); },
         Message{"Protocollo già registrato", 48, "Errore"}, true, [](Form *f) { return f->text7; }},
        {"a registration date that is no date", [](Form *f) { f->text1->setDateText("31/02/2024"); },
         Message{"La data inserita non è valida", 48, "Errore"}, true, [](Form *f) { return f->text1; }},
    };
    const std::string number = "00000101";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Counter and lines are read again for each case. The second case can revise the same
        // number only because the first one left it standing.
        const int counter = Counter("iv");
        const auto lines = PurchaseLines();
        bool stayedOpen = false;
        ASSERT_TRUE(Revise(number, "MCFA2", [&](Form *form) {
            // The button takes the focus first, so that no field is left with the changed text.
            form->command1->setFocus(Qt::TabFocusReason);
            c.change(form);
            messages.clear();
            const int beepsBefore = beeps.count();
            Click(form->command1);
            EXPECT_EQ(Messages(), std::vector<Message>{*c.message});
            EXPECT_EQ(beeps.count() - beepsBefore, c.beep ? 1 : 0);
            EXPECT_EQ(Focused(), c.focus(form));
            // Read while the function runs, since the window is closed by the time Revise returns.
            stayedOpen = form->isVisible();
            // The refusal has been checked; clearing it leaves the message about the registration
            // left standing as the only one to compare after closing.
            messages.clear();
        }));
        EXPECT_TRUE(stayedOpen);
        // Nothing written; once refused, the window closed leaves the registration as it stands.
        EXPECT_EQ(Counter("iv"), counter);
        EXPECT_EQ(Messages(), std::vector<Message>{salestest::LeftStandingMessage(number)});
        salestest::ExpectRecords(PurchaseLines(), lines, "ia");
        messages.clear();
    }
}

TEST_F(PurchaseRevision, OnlyTheDuesOfTheDocumentItselfLeaveAndAPaidOneKeepsTheWholeDocument) {
    // Taken from the posted line, so that the dues made below carry the very code the register
    // holds.
    const std::string supplier = PurchaseLines().begin()->second.SupplierCode;
    // Number and amount are the same for all the dues; party, document date and payment date vary,
    // being what decides whether a due belongs to the invoice and whether it blocks the revision.
    const auto due = [&](const std::string &party, const std::string &date, const std::string &paid) {
        core::SupplierDueDate d;
        d.DocumentNumber = "A/12";
        d.DocumentDate = date;
        d.PartyCode = party;
        d.Amount = 421;
        d.PaymentDate = paid;
        return d;
    };
    // This due matches the invoice in number, date and supplier, and is paid. That alone must stop
    // the revision, with lines and due both kept.
    PutRecord("sf", "00000001", due(supplier, "20240310", "20240401"));
    registrations::OpenRevision("MCFA2", "00000101");  // closes by itself
    QApplication::processEvents();
    EXPECT_EQ(Messages(), (std::vector<Message>{{registrations::kPaidDuesText, 48, "Attenzione"}}));
    EXPECT_EQ(PurchaseLines().size(), 3u);
    EXPECT_EQ(SupplierDues().size(), 1u);

    // kPutWrite writes over the record already under this key; the payment date is now empty, so
    // the due no longer blocks.
    PutRecord("sf", "00000001", due(supplier, "20240310", ""), isam::kPutWrite);
    // Same number and supplier but a document of the year before; the next one has the right date
    // and another party. Neither belongs to this invoice.
    PutRecord("sf", "00000002", due(supplier, "20230310", ""));
    PutRecord("sf", "00000003", due("FA99999", "20240310", ""));
    ASSERT_TRUE(Revise("MCFA2", [](registrations::PurchaseDocumentForm *) {}));
    EXPECT_TRUE(PurchaseLines().empty());
    const auto dues = SupplierDues();
    // Of three dues one leaves. The count alone would not tell which, so the key of the matching
    // one is looked up as well.
    EXPECT_EQ(dues.size(), 2u);
    EXPECT_FALSE(dues.count("00000001"));
}

TEST_F(PurchaseRevision, ASupplierScheduleThatCannotBeOpenedKeepsTheWholeDocument) {
    const auto before = PurchaseLines();
    // With the schedule's archive removed, the dues cannot be read. The revision must then stop
    // before it touches the register.
    ASSERT_EQ(isam::VmxKill(core::ArchivePath("sf")), 0);
    registrations::OpenRevision("MCFA2", "00000101");  // reported, and closes by itself
    QApplication::processEvents();
    EXPECT_FALSE(Messages().empty());
    EXPECT_EQ(PurchaseLines().size(), before.size());
    // The lookup by name finds nothing, so the window did not stay open half loaded.
    EXPECT_EQ(shell::OpenForm("MCFA2"), nullptr);
}

TEST_F(PurchaseRevision, AnUnknownRegistrationOpensEmptyAndDeletesNothing) {
    ASSERT_TRUE(salestest::ReviseWith<registrations::PurchaseDocumentForm>(
        "MCFA2", "00000999", [](registrations::PurchaseDocumentForm *form) { EXPECT_EQ(form->text5->text(), ""); }));
    EXPECT_TRUE(Messages().empty());
    // The number matched no line, so closing the empty window had nothing to cancel.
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
        // Ticked before the posting, so that the flag is stored and the revision has something to
        // bring back.
        Click(form->Check1);
        Click(form->command1);
        ASSERT_EQ(PurchaseLines().size(), 1u);
        ASSERT_EQ(SupplierDues().size(), 1u);
        form->close();
        ASSERT_TRUE(Messages().empty());
    }
};

TEST_F(CreditNoteRevision, ComesBackTickedAndPositiveAndIsPostedNegatedWithOneNewDue) {
    // The new due has the same amount as the old one; only its key tells them apart.
    const std::string oldDue = SupplierDues().begin()->first;
    ASSERT_TRUE(salestest::ReviseWith<registrations::PurchaseDocumentForm>(
        "MCCA2", "00000101", [&](registrations::PurchaseDocumentForm *form) {
            EXPECT_EQ(SupplierDues().size(), 1u);
            EXPECT_EQ(form->window()->windowTitle(), "Revisione nota di credito fornitore");
            // A fatal failure here leaves just this function, not the test, but it keeps the next
            // line from using a null pointer.
            ASSERT_NE(form->Check1, nullptr);
            EXPECT_TRUE(form->Check1->isChecked());
            EXPECT_EQ(form->text2->text(), "NC5");
            // The register holds -100,00 and the window shows 100,00. Loading has to turn the sign
            // and posting has to turn it back; missing either step would end in +100,00.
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
    // A different key shows that the old due was replaced and not merely left in place.
    EXPECT_NE(dues.begin()->first, oldDue);
    EXPECT_EQ(dues.begin()->second.Amount, -122.0);
}

TEST_F(CreditNoteRevision, AnEmptiedCreditNoteIsRefusedForItsTotalWithNothingWritten) {
    const auto lines = PurchaseLines();
    const auto dues = SupplierDues();
    ASSERT_TRUE(salestest::ReviseWith<registrations::PurchaseDocumentForm>(
        "MCCA2", "00000101", [&](registrations::PurchaseDocumentForm *form) {
            form->controp[0]->clear();
            form->imponibile[0]->clear();
            form->codiva[0]->clear();
            form->importoiva[0]->clear();
            // The boxes were emptied in code, so the total is worked out again explicitly; without
            // this it could still read 122,00 and the note might be accepted.
            form->RecomputeTotal();
            Click(form->command1);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(Focused(), form->text6);
            // Compared while the window is still open, right after the refusal, and once more
            // after closing, so that a record taken out and later put back would be noticed.
            salestest::ExpectRecords(PurchaseLines(), lines, "ia");
            salestest::ExpectRecords(SupplierDues(), dues, "sf");
        }));
    // Closed after the refusal: the credit note as it stood.
    EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", 48, "Errore"},
                                                salestest::LeftStandingMessage("00000101")}));
    salestest::ExpectRecords(PurchaseLines(), lines, "ia");
    salestest::ExpectRecords(SupplierDues(), dues, "sf");
}

// Documents registered through the purchase posting, then revised.
class PostedPurchaseRevision : public salestest::PurchaseFixture {
protected:
    // Posts without any window, so that a test can set up documents with exact rows. The number
    // returned is the one to pass to the revision.
    std::string Post(registrations::PurchaseInvoice doc, registrations::PurchaseDocumentKind kind) {
        const auto result = registrations::PostPurchaseDocument(doc, kind);
        EXPECT_EQ(result.outcome, registrations::PostingOutcome::Posted);
        EXPECT_TRUE(Messages().empty());
        return result.registrationNumber;
    }
};

TEST_F(PostedPurchaseRevision, ElevenRowsComeBackInTheOrderTheyWereWrittenWithTheirGroupedAmounts) {
    // Row copies " 1" to " 11": in key order " 10" and " 11" would come before " 2".
    SetCounter("dati", 0);
    auto doc = PurchaseInvoice();
    // The rows are emptied but their number is kept, so the document still has as many rows as the
    // fixture's.
    doc.rows.assign(doc.rows.size(), {});
    doc.total = 0;
    for (int i = 0; i < 10; ++i) {
        const int taxable = 10 * (i + 1);
        // Each amount is given as text and as number, and the two must agree: the first row is
        // 10,00 with VAT 1,00, the tenth 100,00 with VAT 10,00.
        doc.rows[static_cast<std::size_t>(i)] = {"CANONI", std::to_string(taxable) + ",00",      double(taxable),
                                                 "10",     std::to_string(taxable / 10) + ",00", taxable / 10.0};
        // The ten rows come to 550,00 and, with a tenth added, 605,00.
        doc.total += taxable * 1.1;
    }
    doc.rows[10] = {"ACQUISTO MERCI", "1.234,56", 1234.56, "E", "", 0};
    doc.total += 1234.56;  // 1.839,56 in all
    const std::string number = Post(doc, registrations::PurchaseDocumentKind::Invoice);
    ASSERT_EQ(Rows().size(), 11u);
    // Makes sure that the keys really reach two digits, without which the order would not be
    // tested at all.
    ASSERT_TRUE(Rows().count(" 11"));

    ASSERT_TRUE(salestest::ReviseWith<registrations::PurchaseDocumentForm>(
        "MCFA2", number, [](registrations::PurchaseDocumentForm *form) {
            for (int i = 0; i < 10; ++i) {
                EXPECT_EQ(form->controp[i]->text(), "CANONI") << i;
                // Row 1 must read 20,00. Read in key order, " 10" would follow " 1" and put 100,00
                // there.
                EXPECT_EQ(form->imponibile[i]->text(), QString::number(10 * (i + 1)) + ",00") << i;
            }
            EXPECT_EQ(form->controp[10]->text(), "ACQUISTO MERCI");
            EXPECT_EQ(form->imponibile[10]->text(), "1.234,56");
            EXPECT_EQ(form->codiva[10]->text(), "E");
            EXPECT_EQ(form->imponibile[11]->text(), "");
            EXPECT_EQ(form->text6->text(), "1.839,56");
            Click(form->command1);
            EXPECT_FALSE(form->isVisible());
        }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PurchaseLines().size(), 11u);
    // The eleven old row copies stay and eleven new ones are added, while the register above still
    // has eleven lines.
    EXPECT_EQ(Rows().size(), 22u);
}

TEST_F(PostedPurchaseRevision, AnInvoiceWithoutAccountIsPostedAgainFlaggedAndAZeroTotalIsRefused) {
    // The invoice "W1" of BIANCHI SPA without cost accounts: 100,00 at "22" and 50,00 at "10", one due.
    auto doc = PurchaseInvoice();
    doc.number = "W1";
    doc.supplier = "BIANCHI SPA";
    doc.rows.assign(doc.rows.size(), {});
    doc.rows[0] = {"", "100,00", 100, "22", "22,00", 22};
    doc.rows[4] = {"", "50,00", 50, "10", "5,00", 5};
    // Total text and total number are set together, since the document carries both.
    doc.totalText = "177,00";
    doc.total = 177;
    const std::string number = Post(doc, registrations::PurchaseDocumentKind::InvoiceWithoutAccount);
    ASSERT_EQ(SupplierDues().size(), 1u);
    const auto posted = PurchaseLines();
    const auto postedDues = SupplierDues();

    bool stayedOpen = false;
    ASSERT_TRUE(salestest::ReviseWith<
                registrations::PurchaseDocumentForm>("MCFAW2", number, [&](registrations::PurchaseDocumentForm *form) {
        EXPECT_EQ(form->window()->windowTitle(), "Revisione fattura acquisto senza indicazione del conto");
        EXPECT_EQ(form->controp[0], nullptr);
        // Posted in row 4, shown in row 1: the revision packs the rows here too.
        EXPECT_EQ(form->imponibile[1]->text(), "50,00");
        EXPECT_EQ(form->text6->text(), "177,00");
        // With the focus already on the button, the click leaves no field, so nothing runs between
        // setting the total to zero and posting.
        form->command1->setFocus(Qt::TabFocusReason);
        // The rows still add up to 177,00; only the total box is zero, and that is enough for the
        // refusal.
        form->text6->setValue(0);
        Click(form->command1);
        EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", 48, "Errore"}}));
        EXPECT_EQ(Focused(), form->text6);
        stayedOpen = form->isVisible();
        messages.clear();
    }));
    EXPECT_TRUE(stayedOpen);
    // Closed after the refusal: the registration back as it stood.
    EXPECT_EQ(Messages(), std::vector<Message>{salestest::LeftStandingMessage(number)});
    salestest::ExpectRecords(PurchaseLines(), posted, "ia");
    salestest::ExpectRecords(SupplierDues(), postedDues, "sf");
    messages.clear();

    // The same number can be opened a second time because the refused attempt left the
    // registration in the books. This time it is posted unchanged.
    ASSERT_TRUE(salestest::ReviseWith<registrations::PurchaseDocumentForm>(
        "MCFAW2", number, [](registrations::PurchaseDocumentForm *form) {
            Click(form->command1);
            EXPECT_FALSE(form->isVisible());
        }));
    EXPECT_TRUE(Messages().empty());
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto &[key, line] : lines) {
        // The old lines are gone from the register: what is found carries the new registration
        // number and still the supplier's own "W1".
        EXPECT_NE(line.RegistrationNumber, number) << key;
        EXPECT_EQ(line.SupplierInvoiceNumber, "W1") << key;
        EXPECT_EQ(line.NoAccountFlag, 1.0) << key;
        EXPECT_EQ(line.CostAccount, "") << key;
    }
    const auto dues = SupplierDues();
    ASSERT_EQ(dues.size(), 1u);
    EXPECT_EQ(dues.begin()->second.Amount, 177.0);
}

TEST_F(PostedPurchaseRevision, ThePurchaseHalfOfAReverseChargeLeavesTheBooksAndItsSelfInvoiceStays) {
    // The invoice "A/12" of BIANCHI SPA (one due) with its self-invoice 7 to ROSSI MARIO.
    auto doc = SelfInvoicedPurchase();
    doc.supplier = "BIANCHI SPA";
    // The number is asserted because the revision below asks for it literally.
    ASSERT_EQ(Post(doc, registrations::PurchaseDocumentKind::SelfInvoiced), "00000101");
    ASSERT_EQ(PurchaseLines().size(), 2u);
    ASSERT_EQ(SupplierDues().size(), 1u);
    // These are the sales lines, a register apart from PurchaseLines; the copy is what the
    // self-invoice is compared with at the end.
    const auto salesLines = Lines();
    ASSERT_EQ(salesLines.size(), 1u);
    const auto rows = Rows();

    // The function only looks, so closing the window cancels the purchase registration.
    ASSERT_TRUE(salestest::ReviseWith<registrations::PurchaseDocumentForm>(
        "MCFA2", "00000101", [](registrations::PurchaseDocumentForm *form) {
            EXPECT_EQ(form->text5->text(), "BIANCHI SPA");
            EXPECT_EQ(form->imponibile[1]->text(), "50,00");
            EXPECT_EQ(form->text6->text(), "177,00");
        }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(PurchaseLines().empty());
    EXPECT_TRUE(SupplierDues().empty());
    const auto salesAfter = Lines();
    ASSERT_EQ(salesAfter.size(), 1u);
    // The content is compared as well as the count, since the line could have stayed and been
    // altered.
    ExpectRecord(salesAfter.begin()->second, salesLines.begin()->second, "the self-invoice's line");
    EXPECT_EQ(Rows().size(), rows.size());
}

}  // namespace
