// The window of amounts outside VAT (mcyy): its controls, the one line it writes into the register
// chosen, field by field, the question about a missing account, the refusals, and a key already taken.
#include "entry_forms_fixture.h"

namespace {

using registrations::mcyy;
using salestest::ExpectRecord;
using salestest::Message;

class NonVat : public salestest::EntryFormsFixture {
protected:
    void SetUp() override {
        EntryFormsFixture::SetUp();
        SetCounter("iv", 300);
        form = Open<mcyy>("mcyy");
        ASSERT_NE(form, nullptr);
    }

    // Types the fields with Tab from the date to the account; the focus ends on "&Registra".
    void TypeAmount(const QString &dayMonth, const QString &reason, const QString &amount, const QString &account) {
        Enter(form->text1);
        Type(dayMonth);
        Tab();
        Retype(reason);
        Tab();
        Retype(amount);
        Tab();
        Retype(account);
        Tab();
    }

    void ExpectNothingWritten() {
        EXPECT_TRUE(PurchaseLines().empty());
        EXPECT_TRUE(Lines().empty());
        EXPECT_TRUE(ReceiptsLines().empty());
        EXPECT_EQ(Counter("iv"), 300);
    }

    const Message noAccount{"Non è stato inserito il conto. Registrare lo stesso?", 292, "Attenzione"};
    mcyy *form = nullptr;
};

TEST_F(NonVat, TheFormHasItsNamedControlsInTheirTabOrder) {
    EXPECT_EQ(form->windowTitle(), "Registrazione importi non soggetti a registrazione iva");
    EXPECT_EQ(form->Option1->text(), "Acquisti");
    EXPECT_EQ(form->Option2->text(), "Vendite");
    EXPECT_EQ(form->Option3->text(), "Corrispettivi");
    EXPECT_TRUE(form->Option1->isChecked());
    for (const auto &[name, caption] : std::vector<std::pair<QString, QString>>{
             {"Label1", "Data reg.:"}, {"Label2", "Causale:"}, {"Label3", "Importo:"}, {"Label4", "Conto:"}}) {
        auto *label = form->findChild<QLabel *>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->text(), caption);
    }
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    QStringList order;
    for (int i = 0; i < 7; ++i) {
        order << Focused()->objectName();
        Tab();
    }
    EXPECT_EQ(order, (QStringList{"text1", "text20", "text6", "text5", "command1", "Command2", "Option1"}));
}

TEST_F(NonVat, APurchaseSideAmountIsOneLineOfIaUnderTheNextNumber) {
    TypeAmount("1503", "BOLLI", "16", "COSTI VARI");
    ASSERT_EQ(form->text6->text(), "16,00");
    Click(form->command1);

    EXPECT_TRUE(Messages().empty());
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines.begin()->first, " 301");
    core::PurchaseVatLine expected;
    expected.Month = "03";
    expected.RegistrationDate = "15/03/2024";
    expected.OutsideVatAmount = 16.0;
    expected.CostAccount = "00057";
    expected.Reason = "BOLLI";
    expected.DateProtocolKey = "2024031599999";
    expected.RegistrationNumber = "00000301";
    ExpectRecord(lines.begin()->second, expected, "ia 301");
    EXPECT_EQ(Counter("iv"), 301);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(ReceiptsLines().empty());
    EXPECT_TRUE(Rows().empty());

    // Ready for the next amount in the same register.
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    EXPECT_EQ(form->text20->text(), "");
    EXPECT_EQ(form->text6->text(), "");
    EXPECT_EQ(form->text5->text(), "");
}

TEST_F(NonVat, TheSalesAndReceiptsSidesWriteTheirOwnLines) {
    Click(form->Option2);
    TypeAmount("1503", "RIMBORSO SPESE", "-5,5", "RICAVI VENDITE");
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    const auto sales = Lines();
    ASSERT_EQ(sales.size(), 1u);
    ASSERT_EQ(sales.begin()->first, " 301");
    core::SalesVatLine sale;
    sale.Month = "03";
    sale.RegistrationDate = "15/03/2024";
    sale.OutsideVatAmount = -5.5;  // stored as typed, negative
    sale.RevenueAccount = "00053";
    sale.Reason = "RIMBORSO SPESE";
    sale.DateDocumentKey = "20240315";
    sale.RegistrationNumber = "00000301";
    ExpectRecord(sales.begin()->second, sale, "iv 301");
    EXPECT_TRUE(form->Option2->isChecked());

    Click(form->Option3);
    TypeAmount("1603", "ARROTONDAMENTI", "0,50", "RICAVI VENDITE");
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    const auto receipts = ReceiptsLines();
    ASSERT_EQ(receipts.size(), 1u);
    ASSERT_EQ(receipts.begin()->first, " 302");
    core::ReceiptsVatLine receipt;
    receipt.Month = "03";
    receipt.RegistrationDateKey = "20240316";
    receipt.Description = "ARROTONDAMENTI";
    receipt.OutsideVatAmount = 0.5;
    receipt.RevenueAccount = "00053";
    receipt.RegistrationNumber = "00000302";
    ExpectRecord(receipts.begin()->second, receipt, "ic 302");
    EXPECT_EQ(Counter("iv"), 302);
    EXPECT_TRUE(PurchaseLines().empty());
}

TEST_F(NonVat, WithoutAnAccountItAsksFirstAndWritesNothingOnNo) {
    TypeAmount("1503", "BOLLI", "16", "");
    const int before = beeps.count();
    Click(form->command1);  // answered No
    EXPECT_EQ(Messages(), std::vector<Message>{noAccount});
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(Focused(), form->text5);
    ExpectNothingWritten();

    messages.clear();
    messages.answer(6);
    Click(form->command1);
    EXPECT_EQ(Messages(), std::vector<Message>{noAccount});
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.begin()->second.CostAccount, "");
    EXPECT_EQ(lines.begin()->second.RegistrationNumber, "00000301");
}

TEST_F(NonVat, TheChecksRefuseInTheirOrder) {
    struct Case {
        const char *what;
        const char *reason, *amount, *account;
        std::vector<int> answers;
        std::vector<Message> messages;
        std::function<QWidget *(mcyy *)> focus;
    };
    const Message noReason{"NON E' STATA INSERITA LA CAUSALE", 48, "Errore"};
    const Message noAmount{"NON E' STATO INSERITO L'IMPORTO", 48, "Errore"};
    const std::vector<Case> cases = {
        {"no account, no reason: the question comes first",
         "",
         "16",
         "",
         {6},
         {noAccount, noReason},
         [](mcyy *f) -> QWidget * { return f->text20; }},
        {"no reason", "", "16", "COSTI VARI", {}, {noReason}, [](mcyy *f) -> QWidget * { return f->text20; }},
        {"no amount", "BOLLI", "", "COSTI VARI", {}, {noAmount}, [](mcyy *f) -> QWidget * { return f->text6; }},
        {"an amount of 0", "BOLLI", "0", "COSTI VARI", {}, {noAmount}, [](mcyy *f) -> QWidget * { return f->text6; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TypeAmount("1503", c.reason, c.amount, c.account);
        messages.clear();
        for (int answer : c.answers) messages.answer(answer);
        Click(form->command1);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Focused(), c.focus(form));
        ExpectNothingWritten();
    }

    // Put into the fields by the program, not typed: the posting checks the date and the account again.
    TypeAmount("1503", "BOLLI", "16", "COSTI VARI");
    form->text1->setDateText("31/04/2024");
    messages.clear();
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text1);
    TypeAmount("1503", "BOLLI", "16", "COSTI VARI");
    form->text5->setText("ROSSI MARIO");
    messages.clear();
    const int before = beeps.count();
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(Focused(), form->text5);
    ExpectNothingWritten();
}

TEST_F(NonVat, TheAccountFieldTakesOrdinaryAccountsOnly) {
    for (const char *name : {"ROSSI MARIO", "ROSSETTI FORNITURE", "CLIENTI", "COSTI"}) {
        Enter(form->text5);
        Retype(name);
        const int before = beeps.count();
        Tab();
        EXPECT_EQ(beeps.count(), before + 1) << name;
        EXPECT_EQ(Focused(), form->text5) << name;
    }
    Retype("COSTI VARI");
    Tab();
    EXPECT_EQ(Focused(), form->command1);
    EXPECT_TRUE(Messages().empty());
}

// A key already taken in the register moves the line on, and its registration number with it.
TEST_F(NonVat, WhenTheCounterIsBehindTheNumberIsTheFirstFreeKey) {
    core::PurchaseVatLine other;
    other.RegistrationNumber = "00000042";
    PutRecord("ia", " 301", other);
    PutRecord("ia", " 302", other);
    TypeAmount("1503", "BOLLI", "16", "COSTI VARI");
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_TRUE(lines.count(" 303"));
    EXPECT_EQ(lines.at(" 303").RegistrationNumber, "00000303");
    EXPECT_EQ(lines.at(" 303").Reason, "BOLLI");
    EXPECT_EQ(lines.at(" 301").RegistrationNumber, "00000042");
    EXPECT_EQ(Counter("iv"), 303);
}

TEST_F(NonVat, AnArchiveFailureIsReportedTakesNoNumberAndKeepsTheForm) {
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("ia")), 0);
    TypeAmount("1503", "BOLLI", "16", "COSTI VARI");
    Click(form->command1);
    EXPECT_EQ(Messages(),
              (std::vector<Message>{{"ERRORE DOS", 16, "Errore"},
                                    {"Errore:  13\rOperazione: apertura file\rArchivio: iva acquisti\rPosizione:  23",
                                     48, "Errore durante operazione sugli archivi"}}));
    EXPECT_EQ(Counter("iv"), 300);
    EXPECT_EQ(form->text20->text(), "BOLLI");
    EXPECT_EQ(form->text6->text(), "16,00");
    EXPECT_EQ(form->text5->text(), "COSTI VARI");

    CreateArchives({"ia"});
    messages.clear();
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PurchaseLines().size(), 1u);
}

}  // namespace
