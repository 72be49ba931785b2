// The purchase invoice window MCFA driven as a user drives it: what one invoice writes, the refusals
// in their order with their exact messages, the protocol box, the rows' VAT codes, the supplier field
// and its entry defaults, and what changed in the books after a field was left.
#include "core/counters.h"
#include "core/message.h"
#include "purchase_fixture.h"
#include "shell/menu.h"
#include "shell/popups.h"

#include <QClipboard>
#include <QLabel>


namespace {

using salestest::ExpectRecord;
using salestest::Message;

using PurchaseForm = salestest::PurchaseFixture;

TEST_F(PurchaseForm, TheMenuOpensTheWindowWithItsCaptionFourteenRowsAndTheHeaderInItsTabOrder) {
    shell::DispatchMenuKey("b3");  // "Fattura acquisto"; toolbar button 14 shows the same form
    auto *form = qobject_cast<registrations::MCFA *>(shell::OpenForm("MCFA"));
    ASSERT_NE(form, nullptr);
    // Tab moves the focus inside the active window, so the walk through the header further down
    // needs the form active first.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(form->windowTitle(), "Registrazione fattura acquisto");
    EXPECT_EQ(form->rowCount(), 14);
    // Row cells are numbered from 0, so finding index 13 by object name shows that the last of the
    // fourteen rows was built.
    EXPECT_NE(form->findChild<QLineEdit *>("controp_13"), nullptr);
    EXPECT_NE(form->findChild<QLineEdit *>("importoiva_13"), nullptr);
    EXPECT_EQ(form->findChild<QLabel *>("Label11")->text(), "Protocollo:");
    EXPECT_EQ(form->findChild<QLabel *>("Label5")->text(), "Fornitore:");
    Enter(form->text1);
    // The walk starts in text1 and names where each Tab must land: protocol, text2, invoice date,
    // supplier, then the first row's account. The total, text6, is not a stop on this way. The
    // casts give the mixed widget types one common type for the list.
    for (QWidget *next : {static_cast<QWidget *>(form->text7), static_cast<QWidget *>(form->text2),
                          static_cast<QWidget *>(form->text3), static_cast<QWidget *>(form->text5),
                          static_cast<QWidget *>(form->controp[0])}) {
        Tab();
        EXPECT_EQ(Focused(), next) << next->objectName().toStdString();
    }
}

// The fixture types a complete invoice totalling 421,00 and the button posts it. The test then
// checks three things: what was written, the document image request left in the shared state, and
// a form emptied for the next invoice.
TEST_F(PurchaseForm, AnInvoiceWritesItsLinesRowsCountersAndDefaultsAndTheFormStartsAgain) {
    auto *form = TypePurchaseInvoice();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text6->text(), "421,00");
    Click(form->command1);

    EXPECT_TRUE(Messages().empty());
    ExpectPurchaseInvoicePosted();
    // Posting leaves the flag and the number 12 in the shared state; 12 is also the protocol the
    // typed invoice carries.
    EXPECT_EQ(core::State().DocImageFlag, 1);
    EXPECT_EQ(core::State().DocImageNumber, 12.0);

    EXPECT_EQ(Focused(), form->text1);
    // The registration date comes back with day and month blank but the year filled in, so the
    // next date needs four digits, as in "1503".
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    for (QLineEdit *box : {static_cast<QLineEdit *>(form->text7), form->text2, static_cast<QLineEdit *>(form->text3),
                           form->text5, static_cast<QLineEdit *>(form->text6)})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    // The invoice date, unlike the registration date, goes back to a plain empty box. With a mask
    // still on, its text would not be the empty string the loop above expects.
    EXPECT_FALSE(form->text3->isMasked());
    for (int i = 0; i < form->rowCount(); ++i) {
        EXPECT_EQ(form->controp[i]->text(), "") << i;
        EXPECT_EQ(form->imponibile[i]->text(), "") << i;
        EXPECT_EQ(form->codiva[i]->text(), "") << i;
        EXPECT_EQ(form->importoiva[i]->text(), "") << i;
    }
}

TEST_F(PurchaseForm, TheChecksRefuseInTheirOrderWithTheirMessages) {
    using Form = registrations::MCFA;
    // Every case takes the complete invoice and spoils it in one respect. Where the change touches
    // an amount, the total is moved along with it; otherwise the imbalance would be reported
    // instead of the refusal the case is about.
    const std::vector<salestest::Refusal<Form>> cases = {
        {"registration date refused", [](Form *f) { f->text1->setDateText("31/02/2024"); },
         Message{"La data inserita non è valida", 48, "Errore"}, true, [](Form *f) { return f->text1; }},
        {"invoice date refused", [](Form *f) { f->text3->setDateText("30/02/2024"); },
         Message{"La data inserita non è valida", 48, "Errore"}, true, [](Form *f) { return f->text3; }},
        {"invoice after registration", [](Form *f) { f->text3->setDateText("16/03/2024"); },
         Message{"La data di registrazione è precedente alla data del documento", 48, ""}, true, nullptr},
        {"no supplier", [](Form *f) { f->text5->clear(); }, Message{"NON E' STATO INSERITO IL FORNITORE", 48, "Errore"},
         true, [](Form *f) { return f->text5; }},
        {"no protocol", [](Form *f) { f->text7->clear(); },
         Message{"NON E' STATO INSERITO IL NUMERO DI PROTOCOLLO", 48, "Errore"}, true,
         [](Form *f) { return f->text7; }},
        {"no taxable amount",
         [](Form *f) {
             // Rows 0, 3 and 7 are the ones the typed invoice fills. The total is emptied with
             // them, so it agrees with the empty rows and the lack of a taxable amount is what
             // remains to refuse.
             for (int i : {0, 3, 7}) {
                 f->controp[i]->clear();
                 f->imponibile[i]->clear();
                 f->importoiva[i]->clear();
             }
             f->text6->clear();
         },
         Message{"Non è stato inserito nessun imponibile", 48, "Errore"}, false, nullptr},
        {"total 0,50 off", [](Form *f) { f->text6->setValue(421.5); }, Message{"0,50", 48, "SBILANCIO"}, true, nullptr},
        {"account without taxable",
         [](Form *f) {
             // Row 7 holds a taxable amount of 50,00. Without it the rows add up to 421 - 50 =
             // 371, and the row's VAT stays in that sum.
             f->imponibile[7]->clear();
             f->text6->setValue(371);
         },
         Message{"E' STATO INSERITO IL CONTO MA NON L'IMPONIBILE", 48, "Errore"}, true,
         [](Form *f) { return f->imponibile[7]; }},
        {"taxable without account", [](Form *f) { f->controp[3]->clear(); },
         Message{"E' STATO INSERITO L'IMPONIBILE MA NON IL CONTO ", 48, "Errore"}, true,
         [](Form *f) { return f->controp[3]; }},
        {"taxable without VAT code", [](Form *f) { f->codiva[7]->clear(); },
         Message{"E' STATO INSERITO L'IMPONIBILE MA NON IL CODICE IVA", 48, "Errore"}, true,
         [](Form *f) { return f->codiva[7]; }},
        {"VAT without account",
         [](Form *f) {
             // Row 13 is otherwise empty, so 1,00 of VAT there has no account beside it. The total
             // follows: 421 + 1 = 422.
             f->importoiva[13]->setValue(1);
             f->text6->setValue(422);
         },
         Message{"E' STATO INSERITO UN IMPORTO IVA MA NON IL CONTO", 48, "Errore"}, true,
         [](Form *f) { return f->controp[13]; }},
        {"VAT without VAT code",
         [](Form *f) {
             // Row 13 is given an account, an amount and a code so that it passes. Row 12 has
             // 10,00 taxable and 1,00 VAT without a code, and is the one refused. The total is 421
             // + 10 + 10 + 1 = 442. As row 12 has a taxable amount too, the message is the one
             // about the taxable amount.
             f->controp[13]->setText("CANONI");
             f->imponibile[13]->setValue(10);
             f->codiva[13]->setText("10");
             f->importoiva[12]->setValue(1);
             f->controp[12]->setText("CANONI");
             f->imponibile[12]->setValue(10);
             f->text6->setValue(442);
         },
         Message{"E' STATO INSERITO L'IMPONIBILE MA NON IL CODICE IVA", 48, "Errore"}, true,
         [](Form *f) { return f->codiva[12]; }},
    };
    ExpectRefusals<Form>(cases, [this] { return TypePurchaseInvoice(); }, [this] {
        ExpectNoPurchasePosted();
    });
}

// Alt+R presses the button while the date box still has the focus, without a Tab out of it. The
// wrong date could be caught both on leaving the box and on posting, so the exact list of one
// message is the point here.
TEST_F(PurchaseForm, ADateTypedWrongAndPostedByAltRIsRefused) {
    auto *form = TypePurchaseInvoice();
    ASSERT_NE(form, nullptr);
    Enter(form->text1);
    Type("3102");
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    // Refused once, and the invoice is not posted.
    EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text1);
    ExpectNoPurchasePosted();
}

TEST_F(PurchaseForm, TheProtocolBoxProposesChecksAndTakesDigitsOnly) {
    // The counter holds the last protocol used, so the box proposes 41 + 1 = 42 when the focus
    // arrives from the date.
    SetCounter("prot1", 41);
    auto *form = OpenPurchaseForm();
    ASSERT_NE(form, nullptr);
    Enter(form->text1);
    Type("1503");
    Tab();
    EXPECT_EQ(Focused(), form->text7);
    EXPECT_EQ(form->text7->text(), "42");

    // A protocol already in the register: refused where it is typed.
    PutPurchaseLine(" 90", "00007");
    // The register line put above stores its protocol as "00007", and a typed 7 must be recognised
    // as the same number despite the leading zeros.
    Retype("7");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Protocollo già registrato", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text7);
    // Messages pile up until cleared, and the comparisons are against the exact list, so every
    // step starts from an empty one.
    messages.clear();

    // A free protocol of a month whose purchase register is printed: a warning, and the focus goes on.
    SetCounter("regia1", 0, "03");
    Retype("8");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il registro iva acquisti è stato stampato al mese di Marzo", 48,
                                                 "ATTENZIONE"}}));
    EXPECT_EQ(Focused(), form->text2);
    messages.clear();

    // Digits only, however they come.
    Enter(form->text7);
    form->text7->clear();
    Type("1a2");
    EXPECT_EQ(form->text7->text(), "12");
    form->text7->clear();
    // Typed keys are filtered one by one, so "1a2" leaves 12, but a pasted text is refused whole:
    // "12a" leaves the box empty rather than 12.
    QApplication::clipboard()->setText("12a");
    QTest::keyClick(form->text7, Qt::Key_V, Qt::ControlModifier);
    shell::PopupItemSelected("popc");
    EXPECT_EQ(form->text7->text(), "");
    EXPECT_EQ(Messages(), (std::vector<Message>(2, {"Il numero inserito non è valido", 48, "Errore"})));
    messages.clear();
    // A protocol past five digits is kept whole as typed and refused when the box is left, the box keeping
    // it as typed, for correction (no protocol proposed over it as the focus comes back); one within them
    // is taken as typed.
    Type("123456");
    EXPECT_EQ(form->text7->text(), "123456");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il valore deve essere compreso tra 0 e 99.999", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text7);
    EXPECT_EQ(form->text7->text(), "123456");
    messages.clear();
    // Five digits are the limit, 99.999. The March warning appears again because the register is
    // still printed to that month, and as a warning it lets the focus go on.
    Retype("12345");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il registro iva acquisti è stato stampato al mese di Marzo", 48,
                                                 "ATTENZIONE"}}));
    EXPECT_EQ(Focused(), form->text2);
    EXPECT_EQ(form->text7->text(), "12345");

    // The invoice date too: a letter beeps.
    Enter(form->text3);
    // Beeps are counted as a difference, since earlier steps of the same test may have added some.
    // The letter is dropped and the digits around it join up as day 15, with the month still
    // blank.
    const int beepsBefore = beeps.count();
    Type("1a5");
    EXPECT_EQ(beeps.count() - beepsBefore, 1);
    EXPECT_EQ(form->text3->dateText(), "15/__/2024");
}

TEST_F(PurchaseForm, LeavingTheRegistrationDateWarnsOfAPrintedJournal) {
    // The journal's date is kept as year, month, day. 15/03/2024 lies before 31/03/2024, so
    // leaving the date box warns, and the focus still moves to the protocol.
    SetCounter("giornale", 0, "20240331");
    auto *form = OpenPurchaseForm();
    ASSERT_NE(form, nullptr);
    Enter(form->text1);
    Type("1503");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il giornale di contabilità è stato stampato al 31/03/2024", 48,
                                                 "ATTENZIONE"}}));
    EXPECT_EQ(Focused(), form->text7);
}

TEST_F(PurchaseForm, TheRowsTakeNonDeductibleAndZeroRateCodes) {
    auto *form = OpenPurchaseForm();
    ASSERT_NE(form, nullptr);
    // VAT that cannot be deducted is still part of what the supplier is owed: 22% of 100,00 is
    // computed and counted, giving 122,00.
    TypePurchaseRow(form, 0, {"ACQUISTO MERCI", "100,00", "I2"});
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Iva indetraibile", 64, "CODICE IVA"}}));
    EXPECT_EQ(form->importoiva[0]->text(), "22,00");
    EXPECT_EQ(form->text6->text(), "122,00");
    messages.clear();

    TypePurchaseRow(form, 1, {"CANONI", "50,00", "10"});
    // The second row adds 50,00 and its 10%, 5,00: 122 + 55 = 177.
    EXPECT_EQ(form->text6->text(), "177,00");
    // Changing the code of a finished row must take its old VAT back out of the total. At rate 0
    // the 5,00 goes, the VAT cell is emptied rather than showing zero, and 177 - 5 = 172 remains.
    Enter(form->codiva[1]);
    Retype("E");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Esente art. 10", 64, "CODICE IVA"}}));
    EXPECT_EQ(form->importoiva[1]->text(), "");
    EXPECT_EQ(form->text6->text(), "172,00");
}

TEST_F(PurchaseForm, TheSupplierFieldCompletesRefusesOtherKindsAndProposesRowZero) {
    auto *form = OpenPurchaseForm();
    ASSERT_NE(form, nullptr);
    Enter(form->text5);
    Type("VER");
    EXPECT_EQ(form->text5->text(), "VERDI SRL");

    form->text5->clear();
    // This is a customer's name, so the supplier field refuses it with a beep and keeps the focus,
    // without a message.
    Type("ROSSI MARIO");
    const int beepsBefore = beeps.count();
    Tab();
    EXPECT_EQ(beeps.count() - beepsBefore, 1);
    EXPECT_EQ(Focused(), form->text5);
    EXPECT_TRUE(Messages().empty());

    PutDefaults("FA00124", "00202", "10");
    form->text5->clear();
    // The amount goes in before the supplier, with the code left empty. Leaving the supplier field
    // must then fill account and code and also compute the VAT of an amount already there: 10% of
    // 100,00, total 110,00.
    Enter(form->imponibile[0]);
    Retype("100,00");
    Tab();  // to the row's VAT code, left empty
    Enter(form->text5);
    Type("VERDI SRL");
    Tab();
    EXPECT_EQ(form->controp[0]->text(), "SPESE TELEFONICHE");
    EXPECT_EQ(form->codiva[0]->text(), "10");
    EXPECT_EQ(form->importoiva[0]->text(), "10,00");
    EXPECT_EQ(form->text6->text(), "110,00");
}

TEST_F(PurchaseForm, AnAccountDeletedAfterItWasTypedIsRefusedAtPostingInWords) {
    auto *form = TypePurchaseInvoice();
    ASSERT_NE(form, nullptr);
    // The account is removed behind the form's back while row 3 still shows its name. Posting
    // therefore has to look the account up again, not rely on the check made when it was typed.
    ASSERT_EQ(core::ArchiveDelete(core::State().hChartOfAccounts, "00202"), 0);
    const int beepsBefore = beeps.count();
    Click(form->command1);
    EXPECT_EQ(beeps.count() - beepsBefore, 0);
    EXPECT_EQ(Focused(), form->controp[3]);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il conto SPESE TELEFONICHE è stato cancellato nel frattempo da un'altra postazione: non è stato registrato nulla", 48, "Attenzione"}}));
    ExpectNoPurchasePosted();
}

TEST_F(PurchaseForm, AnArchiveFailureKeepsTheFormFilledAndWritesNothing) {
    auto *form = TypePurchaseInvoice();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("tt")), 0);
    std::vector<int> locksWhileShown;
    const core::MessageAnswerer recording = core::CurrentMessageAnswerer();
    // The wrapper notes how many counter locks are held at the moment a message is shown, then
    // hands over to the previous answerer, which goes on recording.
    core::SetMessageAnswerer([&](const std::string &text, int style, const std::string &title) {
        locksWhileShown.push_back(core::CounterLocksHeld());
        return recording(text, style, title);
    });
    Click(form->command1);
    // The wrapper refers to local variables of this test, so it is taken out before they go out of
    // scope.
    core::SetMessageAnswerer(recording);
    EXPECT_FALSE(Messages().empty());
    // One zero per message: the counters are unlocked before the user is asked anything, so an
    // open message does not hold up other workstations.
    EXPECT_EQ(locksWhileShown, std::vector<int>(Messages().size(), 0));
    EXPECT_TRUE(PurchaseLines().empty());
    // The protocol counter has not moved, so the 12 still in the box stays valid for the second
    // attempt below, which posts the same three rows without retyping.
    EXPECT_EQ(Counter("prot1"), 11);
    EXPECT_EQ(form->text7->text(), "12");
    EXPECT_EQ(form->text5->text(), "VERDI SRL");
    EXPECT_EQ(form->imponibile[7]->text(), "50,00");

    CreateArchives({"tt"});
    messages.clear();
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PurchaseLines().size(), 3u);
    EXPECT_EQ(Rows().size(), 3u);
}

// Registered by another workstation after the protocol box was left.
TEST_F(PurchaseForm, AProtocolRegisteredMeanwhileIsRefusedAtPosting) {
    auto *form = TypePurchaseInvoice();
    ASSERT_NE(form, nullptr);
    // The form already holds protocol 12, accepted when its box was left. A line with the same
    // protocol now appears in the register, so the check has to be made again at posting.
    PutPurchaseLine(" 90", "00012");
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Protocollo già registrato", 48, ""}}));
    EXPECT_EQ(PurchaseLines().size(), 1u);
    // The refusal comes before a registration number is taken and leaves no counter locked. The
    // one purchase line found is the line put there by the test.
    EXPECT_EQ(Counter("iv"), 100);
    EXPECT_EQ(core::CounterLocksHeld(), 0);
    EXPECT_EQ(form->text7->text(), "12");
}

}  // namespace
