// The account windows driven by the user: registration with its checks, the change that keeps the
// balance, the view with the balance, and the deletion.
#include "bank_forms_fixture.h"
#include "meanwhile_roads.h"

#include "bank/bank.h"

#include <QLabel>
#include <QRegion>
#include <QTabWidget>
#include <QTextEdit>

namespace {

using banktest::Message;

class AccountForms : public banktest::BankForms {};

TEST_F(AccountForms, REGCCStoresTheAccountAndEmptiesItsBoxes) {
    auto *form = Open<bank::BankAccountWindow>("REGCC");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Registrazione conto corrente");
    EXPECT_EQ(form->TabPro1->tabText(0), "Dati");
    EXPECT_EQ(form->TabPro1->tabText(1), "Note");
    Type(form->text1, " Banca A ", form->text2);
    Type(form->text2, "Via Roma 1");
    Type(form->text5, "01a23");       // digits only
    Type(form->text7, "0123");
    Type(form->text9, "second");
    Type(form->Text8, "0456");
    form->RichTextBox1->setPlainText("Note\nsu due righe");
    Click(form->command1);

    const auto a = Account("00008");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Description, "Banca A");
    EXPECT_EQ(a->Address, "Via Roma 1");
    EXPECT_EQ(a->Abi, "0123");
    EXPECT_EQ(a->Phone, "0123");
    EXPECT_EQ(a->ExtraLine, "second");   // the line under the telephone is field 8
    EXPECT_EQ(a->Fax, "0456");           // the fax is field 9
    EXPECT_EQ(a->Notes, "Note\nsu due righe");
    EXPECT_TRUE(form->text1->text().isEmpty());
    EXPECT_TRUE(form->RichTextBox1->toPlainText().isEmpty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count(), 1);   // the letter typed into "Abi"

    // Leaving the description with an account's, in other letter case.
    Type(form->text1, "banca a", form->text2);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Conto corrente già registrato", 48, ""}}));
    QApplication::processEvents();
    EXPECT_TRUE(form->text1->hasFocus());

    // "&Registra" clicked straight from the refused description: told once, nothing written.
    messages.clear();
    Type(form->text1, "BANCA A");
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Conto corrente già registrato", 48, ""}}));
    QApplication::processEvents();
    EXPECT_TRUE(form->text1->hasFocus());
    EXPECT_EQ(AccountKeys(), (std::vector<std::string>{"00008", "99999"}));

    messages.clear();
    form->text1->setText("   ");
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Non è stata inserita la descrizione ", 48, ""}}));
    EXPECT_EQ(AccountKeys(), (std::vector<std::string>{"00008", "99999"}));
}

// By keys alone: "Abi" and "Cab" take only digits, and Return there is dropped with a beep as a letter is,
// the focus and the code staying, in the registration as in the change; Tab goes on.
TEST_F(AccountForms, ReturnInAbiAndCabBeepsAndStaysAsALetterDoes) {
    PutAccount("00008", "Banca A");
    for (const char *name : {"REGCC", "VARCC"}) {
        SCOPED_TRACE(name);
        auto *form = Open<bank::BankAccountWindow>(name);
        ASSERT_NE(form, nullptr);
        if (form->Combo1) Choose(form->Combo1, "Banca A");
        for (QLineEdit *box : {form->text5, form->text6}) {
            box->setFocus(Qt::TabFocusReason);
            box->selectAll();
            QTest::keyClicks(box, "03x069");
            const int before = beeps.count();
            for (const auto &key : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                                   std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}}})
                QTest::keyClick(QApplication::focusWidget(), key.first, key.second);
            EXPECT_EQ(beeps.count(), before + 2);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(box->text(), "03069");
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->text7);
        EXPECT_TRUE(Messages().empty());
        form->closeForm();
        QApplication::processEvents();
    }
}

TEST_F(AccountForms, VARCCChangesTheChosenAccountAndKeepsItsBalance) {
    PutAccount("00008", "Banca A", 70);
    PutAccount("00009", "Banca B");
    auto *form = Open<bank::BankAccountWindow>("VARCC");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Combo1->count(), 2);   // the cash account is not listed
    Choose(form->Combo1, "banca a");
    EXPECT_EQ(form->text1->text(), "Banca A");
    Type(form->text1, "BANCA A", form->text2);   // its own description passes
    Type(form->text2, "Corso 2");
    PutAccount("00008", "Banca A", 100);   // a movement posted meanwhile
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    const auto a = Account("00008");
    EXPECT_EQ(a->Description, "BANCA A");
    EXPECT_EQ(a->Address, "Corso 2");
    EXPECT_EQ(a->Balance, 100);
    EXPECT_TRUE(form->text1->text().isEmpty());
    EXPECT_EQ(form->Combo1->itemText(0), "BANCA A");
}

// "Variazione conto corrente" shows account 00008 and its number is typed over, while the ABI and the CAB,
// which go with the number, are changed by another workstation or by another window of this desk, and a
// deposit on the account lands at the other: "&Registra" is refused in words naming who changed the ABI and
// the CAB, whoever wrote the account last (the deposit rewrites it whole). The card then shows the ABI and
// the CAB as they stand and keeps the number typed, so that "&Registra" again lands what it shows.
TEST_F(AccountForms, VARCCRefusedNamesWhoChangedTheFieldsItNamesAndRegistraAgainLandsWhatItShows) {
    const auto branchMoved = [](const char *abi, const char *cab) {
        return [abi, cab] {
            const auto loaded = bank::ReadBankAccount("00008");
            ASSERT_TRUE(loaded);
            core::BankAccountRecord moved = *loaded;
            if (abi) moved.Abi = abi;
            if (cab) moved.Cab = cab;
            EXPECT_EQ(bank::UpdateBankAccount("00008", *loaded, moved), bank::Outcome::Done);
        };
    };
    const auto deposit = [] {
        EXPECT_EQ(bank::RegisterBankMovement("00008", "10/12/2024", "Versamento", 500, 0).outcome, bank::Outcome::Done);
    };
    const auto there = [](std::function<void()> work) { return testsupport::AtTheOtherDesk(std::move(work)); };
    const std::string changed = "Il conto corrente n. 00008 è stato modificato nel frattempo";
    const std::string named = " (ABI 02008, CAB 11111): non è stato registrato nulla";
    const struct {
        const char *what;
        std::function<void()> otherDesk, otherWindow;
        std::string told;
        double balance;   // once both landed
    } roads[] = {
        {"the branch moved there, a deposit here", there(branchMoved("02008", "11111")), deposit,
         changed + " da un'altra postazione" + named, 1500},
        {"the branch moved here, a deposit there", there(deposit), branchMoved("02008", "11111"),
         changed + " in un'altra finestra" + named, 1500},
        {"the CAB changed there, the ABI here", there(branchMoved(nullptr, "11111")), branchMoved("02008", nullptr),
         changed + named, 1000},
    };
    for (const auto &road : roads)
        for (const testsupport::Moment &moment : testsupport::EveryMoment()) {
            SCOPED_TRACE(std::string(road.what) + ", " + testsupport::Named(moment));
            core::BankAccountRecord stored;
            stored.Description = "Banca A";
            stored.Abi = "03069";
            stored.Cab = "01600";
            stored.AccountNumber = "000011112222";
            stored.Balance = 1000;
            Put("cc", "00008", stored);
            auto *form = Open<bank::BankAccountWindow>("VARCC");
            ASSERT_NE(form, nullptr);
            Choose(form->Combo1, "Banca A");
            Type(form->text4, "000099887766", form->text2);
            messages.clear();
            const testsupport::Meeting meeting =
                testsupport::MeetAtMoment(moment, road.otherDesk, road.otherWindow, [&] { Click(form->command1); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(Messages(), (std::vector<Message>{{road.told, 48, "Attenzione"}}));
            EXPECT_EQ(Account("00008")->AccountNumber, "000011112222");
            EXPECT_EQ(form->text5->text(), "02008");
            EXPECT_EQ(form->text6->text(), "11111");
            EXPECT_EQ(form->text4->text(), "000099887766");

            messages.clear();
            Click(form->command1);
            EXPECT_EQ(Messages(), std::vector<Message>{});
            const auto a = Account("00008");
            ASSERT_TRUE(a);
            EXPECT_EQ(a->Abi + "|" + a->Cab + "|" + a->AccountNumber, "02008|11111|000099887766");
            EXPECT_EQ(a->Balance, road.balance);
            shell::CloseAllForms();
            QApplication::processEvents();
        }
}

TEST_F(AccountForms, VISCCShowsTheFieldsAndTheBalance) {
    core::BankAccountRecord a;
    a.Description = "Banca A";
    a.ExtraLine = "second";
    a.Fax = "0456";
    a.Balance = 1234.5;
    a.OpeningBalance = 1000;
    a.Notes = "Nota";
    Put("cc", "00008", a);
    auto *form = Open<bank::BankAccountWindow>("VISCC");
    ASSERT_NE(form, nullptr);
    Choose(form->Combo1, "Banca A");
    EXPECT_EQ(form->Label[1]->text(), "Banca A");
    EXPECT_EQ(form->Label[8]->text(), "0456");
    EXPECT_EQ(form->Label[9]->text(), "second");
    EXPECT_EQ(form->Label[10]->text(), "2.234,50");
    EXPECT_EQ(form->RichTextBox1->toPlainText(), "Nota");
    // "Saldo" and its amount under the data, in sight on the page: nothing of them clipped by the page.
    for (const QWidget *shown : {form->findChild<QWidget *>("LabelSaldo"), static_cast<QWidget *>(form->Label[10])}) {
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->visibleRegion(), QRegion(shown->rect())) << shown->objectName().toStdString();
        EXPECT_GT(shown->y(), form->Label[9]->geometry().bottom());
    }
}

TEST_F(AccountForms, ANNCCDeletesOnlyAListedAccountWithoutMovements) {
    PutAccount("00008", "Banca A");
    PutAccount("00009", "Banca B");
    PutMovement("00000001", "00009", "20240105", 100, 0);
    auto *form = Open<bank::ANNCC>("ANNCC");
    ASSERT_NE(form, nullptr);
    Choose(form->Combo1, "Cassa contante");
    Click(form->command1);
    Choose(form->Combo1, "Banca B");
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{
                              {"Non è stato inserito nessun conto corrente", 48, ""},
                              {"Il conto corrente non può essere cancellato perchè già movimentato", 48, ""}}));
    EXPECT_EQ(AccountKeys(), (std::vector<std::string>{"00008", "00009", "99999"}));
    EXPECT_EQ(shell::OpenForm("ANNCC"), form);

    Choose(form->Combo1, "Banca A");
    Click(form->command1);
    EXPECT_EQ(AccountKeys(), (std::vector<std::string>{"00009", "99999"}));
    EXPECT_EQ(shell::OpenForm("ANNCC"), nullptr);
}

}  // namespace
