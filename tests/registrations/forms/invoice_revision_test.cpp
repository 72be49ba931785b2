// The revision of sales invoices (mcfv2, mcfv2w): the load reads the registration and shows it, leaving
// it in the books; "&Registra" registers it again under a new number and takes the old one out in the same
// posting; "&Elimina" and the close box cancel it, the close box after a refused "&Registra" leaves it as
// it stands; a paid due keeps the whole document from its revision.
#include "core/counters.h"
#include "core/posting.h"
#include "isam/vmx.h"
#include "annulla_on_wait.h"
#include "held_elsewhere.h"
#include "revision_fixture.h"

#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

using registrations::SalesDocumentForm;
using registrations::SalesDocumentKind;
using salestest::ExpectRecord;
using salestest::Message;

class InvoiceRevision : public salestest::RevisionFixture {
protected:
    void SetUp() override {
        RevisionFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    }
};

TEST_F(InvoiceRevision, OpeningShowsTheInvoiceLeftInTheBooksAndRegistraPostsItAgainUnderANewNumber) {
    const auto rowsBefore = Rows();
    const auto linesBefore = Lines();
    const auto duesBefore = Dues();
    bool checked = false;
    ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2", "00000101", [&](SalesDocumentForm *form) {
        // Read while loading: the lines, the dues and the row copies all stand as they were.
        salestest::ExpectRecords(Lines(), linesBefore, "iv");
        salestest::ExpectRecords(Dues(), duesBefore, "sd");
        EXPECT_EQ(Rows().size(), rowsBefore.size());

        EXPECT_EQ(form->window()->windowTitle(), "Revisione fattura vendita");
        EXPECT_EQ(form->command1->text(), "&Registra");
        EXPECT_EQ(form->Command2->text(), "&Elimina");
        EXPECT_EQ(form->text1->dateText(), "15/03/2024");
        EXPECT_EQ(form->text2->text(), "12");
        EXPECT_EQ(form->text3->text(), "15/03/2024");
        EXPECT_EQ(form->text5->text(), "ROSSINI SRL");
        const std::vector<std::array<QString, 4>> rows = {{"RICAVI VENDITE", "100,00", "22", "22,00"},
                                                          {"RICAVI VENDITE", "50,00", "10", "5,00"}};
        for (std::size_t r = 0; r < registrations::kRows; ++r) {
            const auto expected = r < rows.size() ? rows[r] : std::array<QString, 4>{};
            EXPECT_EQ(form->controp[r]->text(), expected[0]) << r;
            EXPECT_EQ(form->imponibile[r]->text(), expected[1]) << r;
            EXPECT_EQ(form->codiva[r]->text(), expected[2]) << r;
            EXPECT_EQ(form->importoiva[r]->text(), expected[3]) << r;
        }
        EXPECT_EQ(form->text6->text(), "177,00");
        // Entering the dates keeps what they show (no year mask in a revision).
        form->text1->setFocus(Qt::TabFocusReason);
        form->text3->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form->text1->dateText(), "15/03/2024");
        EXPECT_EQ(form->text3->dateText(), "15/03/2024");
        checked = true;

        Click(form->command1);
        EXPECT_FALSE(form->isVisible());  // closed by the posting
    }));
    ASSERT_TRUE(checked);

    EXPECT_TRUE(Messages().empty());
    // The registration number one above the counter, then one key per line; nothing remembered in nx
    // beyond what the entry form wrote.
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines.count(" 105") && lines.count(" 106"));
    ExpectRecord(lines.at(" 105"), InvoiceLine(100.0, "22", " 22", 22.0, "00052", "00000104"), "iv 105");
    ExpectRecord(lines.at(" 106"), InvoiceLine(50.0, "10", " 10", 5.0, "00052", "00000104"), "iv 106");
    EXPECT_EQ(Counter("iv"), 106);
    // The old rows stay under the old number; the new ones come under the new number.
    const auto oldRows = RowsOf("00000101"), newRows = RowsOf("00000104");
    ASSERT_EQ(oldRows.size(), 2u);
    ASSERT_EQ(newRows.size(), 2u);
    ExpectRecord(newRows[0], InvoiceRow("00000104", "100,00", "22", "22,00"), "tt new 0");
    ExpectRecord(newRows[1], InvoiceRow("00000104", "50,00", "10", "5,00"), "tt new 1");
    // The dues built anew, all open.
    const auto dues = Dues();
    ASSERT_EQ(dues.size(), 3u);
    double sum = 0;
    for (const auto &[key, due] : dues) {
        EXPECT_GT(key, std::string("00000003")) << key;
        EXPECT_EQ(due.DocumentNumber, "00012") << key;
        EXPECT_EQ(due.DocumentDate, "20240315") << key;
        EXPECT_EQ(due.PartyCode, "00052") << key;
        EXPECT_EQ(due.PaymentDate, "") << key;
        sum += due.Amount;
    }
    EXPECT_NEAR(sum, 177.0, 1e-9);
    EXPECT_EQ(shell::OpenForm("mcfv2"), nullptr);
}

// "&Elimina" and the close box: the registration is cancelled, nothing is asked.
TEST_F(InvoiceRevision, EliminaAndTheCloseBoxLeaveTheInvoiceCancelled) {
    const std::vector<std::pair<const char *, std::function<void(SalesDocumentForm *)>>> ways = {
        {"Elimina", [](SalesDocumentForm *form) { Click(form->Command2); }},
        {"close box", [](SalesDocumentForm *form) { form->window()->close(); }},
        {"Escape", [](SalesDocumentForm *form) { QTest::keyClick(form->text5, Qt::Key_Escape); }},
    };
    std::string number = "00000101";
    for (const auto &[way, close] : ways) {
        SCOPED_TRACE(way);
        bool closed = false;
        ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2", number, [&](SalesDocumentForm *form) {
            form->text5->setFocus(Qt::TabFocusReason);
            close(form);
            closed = !form->window()->isVisible();
        }));
        EXPECT_TRUE(closed);
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(Lines().empty());
        EXPECT_TRUE(Dues().empty());
        EXPECT_EQ(RowsOf(number).size(), 2u);  // the copies are never deleted
        // The next round revises a fresh copy of the invoice.
        auto doc = Invoice("ROSSINI SRL");
        number = PostEntry(doc);
        ASSERT_FALSE(number.empty());
    }
}

TEST_F(InvoiceRevision, OnlyTheDuesOfTheDocumentItselfLeaveAndAPaidOneKeepsTheWholeDocument) {
    // Same customer and number, dated in the previous year: another document's due.
    core::CustomerDueDate older;
    older.DocumentNumber = "00012";
    older.DocumentDate = "20231115";
    older.PartyCode = "00052";
    older.Amount = 80;
    older.DueDate = "20240115";
    older.PartyDueDateKey = "2024011500052";
    older.PaymentType = "rb";
    PutDue("00000050", older);
    // Another customer's due with the same number and date.
    core::CustomerDueDate other = older;
    other.DocumentDate = "20240315";
    other.PartyCode = "00051";
    PutDue("00000051", other);

    // One due of the document paid: nothing is deleted and the window closes by itself.
    auto dues = Dues();
    dues.at("00000002").PaymentDate = "20240420";
    PutDue("00000002", dues.at("00000002"));
    const auto linesBefore = Lines();
    const auto rowsBefore = Rows();
    EXPECT_TRUE(ReviseClosingByItself("mcfv2", "00000101"));
    EXPECT_EQ(Messages(), (std::vector<Message>{{registrations::kPaidDuesText, 48, "Attenzione"}}));
    EXPECT_EQ(Lines().size(), linesBefore.size());
    for (const auto &[key, line] : linesBefore) ExpectRecord(Lines().at(key), line, "iv " + key);
    EXPECT_EQ(Dues().size(), dues.size());
    for (const auto &[key, due] : dues) ExpectRecord(Dues().at(key), due, "sd " + key);
    EXPECT_EQ(Rows().size(), rowsBefore.size());
    EXPECT_EQ(shell::OpenForm("mcfv2"), nullptr);
    messages.clear();

    // A paid due of the other document is no obstacle; the open dues of this one all go.
    dues.at("00000002").PaymentDate = "";
    PutDue("00000002", dues.at("00000002"));
    older.PaymentDate = "20240115";
    PutDue("00000050", older);
    ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2", "00000101", [](SalesDocumentForm *form) { Click(form->Command2); }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Lines().empty());
    const auto left = Dues();
    ASSERT_EQ(left.size(), 2u);
    ExpectRecord(left.at("00000050"), older, "sd 50");
    ExpectRecord(left.at("00000051"), other, "sd 51");
}

TEST_F(InvoiceRevision, ACustomerScheduleThatCannotBeOpenedKeepsTheWholeDocument) {
    const auto linesBefore = Lines();
    ASSERT_EQ(isam::VmxKill(core::ArchivePath("sd")), 0);
    EXPECT_TRUE(ReviseClosingByItself("mcfv2", "00000101"));
    EXPECT_FALSE(Messages().empty());
    EXPECT_EQ(Lines().size(), linesBefore.size());
    EXPECT_EQ(shell::OpenForm("mcfv2"), nullptr);
}

TEST_F(InvoiceRevision, ThePostingKeepsItsChecksAndAFailedCheckKeepsTheWindowOpen) {
    // Another invoice of the year, number 13.
    auto second = Invoice("ROSSI MARIO");
    second.number = "13";
    ASSERT_EQ(PostEntry(second), "00000104");
    messages.clear();

    struct Case {
        const char *what;
        std::function<void(SalesDocumentForm *)> change;
        Message message;
        std::function<QWidget *(SalesDocumentForm *)> focus;
    };
    const std::vector<Case> cases = {
        {"the number of another invoice",
         [](SalesDocumentForm *form) { form->text2->setText("13"); },
         {"Fattura già registrata", 48, "Errore"},
         [](SalesDocumentForm *form) -> QWidget * { return form->text2; }},
        {"a registration date of another year",
         [](SalesDocumentForm *form) { form->text1->setDateText("15/03/2023"); },
         {"La data inserita non è valida", 48, "Errore"},
         [](SalesDocumentForm *form) -> QWidget * { return form->text1; }},
        {"a document date after the registration",
         [](SalesDocumentForm *form) { form->text3->setDateText("16/03/2024"); },
         {"La data di registrazione è precedente alla data del documento", 48, ""},
         nullptr},
        {"no customer",
         [](SalesDocumentForm *form) { form->text5->clear(); },
         {"NON E' STATO INSERITO IL CLIENTE", 48, "Errore"},
         [](SalesDocumentForm *form) -> QWidget * { return form->text5; }},
    };
    const std::string number = "00000101";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = Lines();
        const auto dues = Dues();
        const int counter = Counter("iv");
        bool stayedOpen = false;
        ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2", number, [&](SalesDocumentForm *form) {
            // The button takes the focus first, so that no field is left with the changed text.
            form->command1->setFocus(Qt::TabFocusReason);
            c.change(form);
            messages.clear();
            Click(form->command1);
            EXPECT_EQ(Messages(), (std::vector<Message>{c.message}));
            stayedOpen = form->isVisible();
            if (c.focus) {
                EXPECT_EQ(Focused(), c.focus(form));
            }
            messages.clear();
        }));
        EXPECT_TRUE(stayedOpen);
        // Nothing written; once refused, the window closed leaves the registration as it stands, and it is
        // revised again.
        EXPECT_EQ(Counter("iv"), counter);
        EXPECT_EQ(Messages(), (std::vector<Message>{salestest::LeftStandingMessage(number)}));
        salestest::ExpectRecords(Lines(), lines, "iv");
        salestest::ExpectRecords(Dues(), dues, "sd");
        messages.clear();
    }
}

// "&Registra" stopped by an archive failure (the row copies' archive gone meanwhile): after the report,
// the window says that the registration stands as it was and what closing does; the close leaves it so.
TEST_F(InvoiceRevision, ARegistraThatFailsSaysTheRegistrationStandsAndClosingLeavesIt) {
    const auto lines = Lines();
    const auto dues = Dues();
    bool failed = false;
    ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2", "00000101", [&](SalesDocumentForm *form) {
        ASSERT_EQ(core::ArchiveKill(core::ArchivePath("tt")), 0);
        Click(form->command1);
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().front(), (Message{"ERRORE DOS", 16, "Errore"}));
        EXPECT_EQ(Messages().back(), (Message{core::kRevisionStandingText, 48, "Attenzione"}));
        EXPECT_EQ(std::string(core::kRevisionStandingText),
                  "La registrazione resta negli archivi com'era finché questa finestra non la registra di nuovo: "
                  "chiudendola, resta com'era, senza le modifiche inserite; con \"Elimina\" viene annullata.");
        salestest::ExpectRecords(Lines(), lines, "iv");
        failed = form->isVisible();
        messages.clear();
        CreateArchives({"tt"});
    }));
    EXPECT_TRUE(failed);
    EXPECT_EQ(Messages(), (std::vector<Message>{salestest::LeftStandingMessage("00000101")}));
    salestest::ExpectRecords(Lines(), lines, "iv");
    salestest::ExpectRecords(Dues(), dues, "sd");
}

// "&Registra" whose taking out of the registration fails (the schedule's archive gone meanwhile): reported,
// then the words that the registration stands as it was; nothing is written.
TEST_F(InvoiceRevision, ARegistraWhoseTakeOutFailsSaysTheRegistrationStands) {
    const auto lines = Lines();
    const int counter = Counter("iv");
    ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2", "00000101", [&](SalesDocumentForm *form) {
        ASSERT_EQ(core::ArchiveKill(core::ArchivePath("sd")), 0);
        Click(form->command1);
        ASSERT_GE(Messages().size(), 2u);
        EXPECT_EQ(Messages().back(), (Message{core::kRevisionStandingText, 48, "Attenzione"}));
        EXPECT_TRUE(form->isVisible());
        messages.clear();
        CreateArchives({"sd"});
    }));
    EXPECT_EQ(Messages(), (std::vector<Message>{salestest::LeftStandingMessage("00000101")}));
    salestest::ExpectRecords(Lines(), lines, "iv");
    EXPECT_EQ(Counter("iv"), counter);
}

// The close that cancels the invoice meets another workstation holding the register, and the wait is left
// ("Annulla"): nothing is written and the window stays; the user's next close leaves the invoice as it
// stands, and "&Elimina" would still cancel it.
TEST_F(InvoiceRevision, AWaitLeftAsTheCloseCancelsTheInvoiceKeepsItAndTheWindow) {
    const auto lines = Lines();
    const auto dues = Dues();
    ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2", "00000101", [&](SalesDocumentForm *form) {
        {
            testsupport::HeldElsewhere held(core::ArchivePath("iv"), testsupport::HeldElsewhere::Hold::Write);
            ASSERT_TRUE(held.holding());
            testsupport::AnnullaOnEveryWait annulla;
            QTest::keyClick(form->text1, Qt::Key_Escape);
            EXPECT_EQ(annulla.pressed, 1);
        }
        EXPECT_EQ(Messages(), (std::vector<Message>{{core::kCancellationRefusedText, 48, "Attenzione"}}));
        EXPECT_TRUE(form->isVisible());
        messages.clear();
        // The user's next action, in an operation of its own.
        QEventLoop next;
        QTimer::singleShot(0, form, [&] {
            salestest::ExpectRecords(Lines(), lines, "iv");
            salestest::ExpectRecords(Dues(), dues, "sd");
            QTest::keyClick(form->text1, Qt::Key_Escape);
            next.quit();
        });
        next.exec();
        EXPECT_FALSE(form->isVisible());
    }));
    EXPECT_EQ(Messages(), std::vector<Message>{salestest::LeftStandingMessage("00000101")});
    salestest::ExpectRecords(Lines(), lines, "iv");
    salestest::ExpectRecords(Dues(), dues, "sd");
}

TEST_F(InvoiceRevision, RowsArePackedFromTheTopAndANumberWithoutLinesLoadsNothing) {
    // Rows 0 and 3 of an invoice come back as rows 0 and 1.
    auto doc = Invoice("ROSSI MARIO");
    doc.number = "20";
    doc.rows[3] = doc.rows[1];
    doc.rows[1] = {};
    const std::string number = PostEntry(doc);
    ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2", number, [](SalesDocumentForm *form) {
        EXPECT_EQ(form->imponibile[0]->text(), "100,00");
        EXPECT_EQ(form->imponibile[1]->text(), "50,00");
        EXPECT_EQ(form->codiva[1]->text(), "10");
        EXPECT_EQ(form->imponibile[3]->text(), "");
        EXPECT_EQ(form->text6->text(), "177,00");
    }));

    // A number no line carries: an empty header, nothing deleted; rows still in tt are shown.
    const auto lines = Lines();
    const auto dues = Dues();
    ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2", number, [](SalesDocumentForm *form) {
        EXPECT_EQ(form->text1->dateText(), "__/__/____");
        EXPECT_EQ(form->text2->text(), "");
        EXPECT_EQ(form->text5->text(), "");
        EXPECT_EQ(form->imponibile[0]->text(), "100,00");
    }));
    EXPECT_EQ(Lines().size(), lines.size());
    EXPECT_EQ(Dues().size(), dues.size());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(InvoiceRevision, AnInvoiceWithoutAccountsIsRevisedWithoutAccountsAndKeepsItsFlag) {
    auto doc = Invoice("ROSSI MARIO", "");
    doc.number = "30";
    const std::string number = PostEntry(doc, SalesDocumentKind::InvoiceWithoutAccount);
    ASSERT_EQ(number, "00000104");
    ASSERT_TRUE(Revise<SalesDocumentForm>("mcfv2w", number, [](SalesDocumentForm *form) {
        EXPECT_EQ(form->window()->windowTitle(), "Revisione fattura vendita senza indicazione del conto");
        EXPECT_EQ(form->findChild<QLineEdit *>("controp_0"), nullptr);
        EXPECT_EQ(form->imponibile[1]->text(), "50,00");
        EXPECT_EQ(form->text6->text(), "177,00");
        // The total is typed here: a tab stop after the customer.
        form->text5->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->text5, Qt::Key_Tab);
        EXPECT_EQ(Focused(), form->text6);
        Click(form->command1);
    }));
    EXPECT_TRUE(Messages().empty());
    std::vector<core::SalesVatLine> reposted;
    for (const auto &[key, line] : Lines())
        if (line.DocumentNumber == "00030") reposted.push_back(line);
    ASSERT_EQ(reposted.size(), 2u);
    for (const auto &line : reposted) {
        EXPECT_EQ(line.RegistrationNumber, "00000107");
        EXPECT_EQ(line.NoAccountFlag, 1.0);
        EXPECT_EQ(line.RevenueAccount, "");
    }
    EXPECT_EQ(RowsOf("00000107").size(), 2u);
}

}  // namespace
