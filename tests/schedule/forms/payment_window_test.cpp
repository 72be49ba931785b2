// The payment window driven as the user drives it: the party and its open dues, the ticks and their
// totals, the refusals, the payment (movement, closed dues, balance) and the residual it offers.
#include "schedule/forms/dueentrywindow.h"
#include "schedule/forms/paymentwindow.h"
#include "bank/forms/register.h"
#include "schedule_window_fixture.h"
#include "ink.h"
#include "../listed_due.h"
#include "keyed_answers.h"
#include "saves_meeting.h"

#include "bank/bank.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/state.h"
#include "isam/numbers.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "schedule/schedulelist.h"
#include "shell/numberbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

namespace {

using schedule::DueEntryWindow;
using schedule::PaymentWindow;
using testsupport::Message;

constexpr const char *kCash = "99999", *kOtherBank = "00060", *kOtherBankName = "Conto Unico";

class PaymentWindowTest : public testsupport::ScheduleWindowFixture {
protected:
    void SetUp() override {
        ScheduleWindowFixture::SetUp();
        CreateArchives({"cx"});
        SetCounter("mcc", 0);
        PutBankAccount(kCash, "Cassa contante", 250);
        PutBankAccount(kOtherBank, kOtherBankName, 1000);
        PutCustomerDue("00000003", CustomerDueOf("00012", "20240110", kRossiCode, 1000, "20240210"));
        PutCustomerDue("00000004", CustomerDueOf("00015", "20240115", kRossiCode, 500, "20240215"));
        PutCustomerDue("00000005", CustomerDueOf("00009", "20240105", kRossiCode, 70, "20240120", "20240120"));
        PutCustomerDue("00000006", CustomerDueOf("00016", "20240116", kVerdiCode, 90, "20240201"));
        PutSupplierDue("00000001", SupplierDueOf("A/12", "20240301", kBianchiCode, 800, "20240430"));
    }

    static void DeleteRecord(const char *archive, const char *key) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0);
        ASSERT_EQ(core::ArchiveDelete(handle, key), 0);
        core::ArchiveClose(handle);
    }
    static void DeleteCustomerDue(const char *key) { DeleteRecord("sd", key); }
    static double Balance(const char *key) {
        core::BankAccountRecord account;
        std::int32_t handle = 0;
        if (core::ArchiveOpen(core::ArchivePath("cc"), handle) != 0) return -1;
        const int status = core::ArchiveGet(handle, 0, isam::kReadKey, key, account);
        core::ArchiveClose(handle);
        return status == 0 ? account.Balance : -1;
    }
    // The movement under `key` as "account|date|account and date|description|dare|avere|field 7|origin",
    // or "" when there is none.
    static std::string Movement(const char *key) {
        core::CashMovementRecord m;
        std::int32_t handle = 0;
        if (core::ArchiveOpen(core::ArchivePath("cx"), handle) != 0) return "";
        const int status = core::ArchiveGet(handle, 0, isam::kReadKey, key, m);
        core::ArchiveClose(handle);
        if (status != 0) return "";
        const std::string amounts = isam::DoubleText(m.Dare, std::chars_format::fixed, 2) + "|" +
                                    isam::DoubleText(m.Avere, std::chars_format::fixed, 2) + "|";
        return m.Account + "|" + m.DateKey + "|" + m.AccountDate + "|" + m.Description + "|" + amounts + m.Spare1 +
               "|" + isam::DoubleText(m.FromPayment, std::chars_format::fixed, 6);
    }

    PaymentWindow *Open() { return Activated<PaymentWindow>(shell::ShowForm("REGPF")); }

    static void ChooseParty(PaymentWindow *form, const QString &name) {
        Enter(form->text1);
        Type(name);
        Tab();
    }
    static QStringList Lines(PaymentWindow *form) {
        QStringList lines;
        for (int row = 0; row < form->List1->count(); ++row) lines << form->List1->item(row)->text();
        return lines;
    }
    // A click on the check box of a line.
    static void Tick(PaymentWindow *form, int row) { TickLine(form->List1, row); }
    static void SetDate(PaymentWindow *form, const QString &date) {
        form->text2->setDateText(date);
    }
    // The window as a payment of Rossi's invoice 15 (and of invoice 12 first, when `both`) on 01/03/2024
    // leaves it, refused by "Registra" for the due of invoice 15 deleted meanwhile; `type` types into it
    // before. Nothing when it did not open.
    PaymentWindow *RefusedForADueDeleted(bool both, const std::function<void(PaymentWindow *)> &type) {
        if (CustomerDue("00000004")) DeleteCustomerDue("00000004");
        PutCustomerDue("00000004", CustomerDueOf("00015", "20240115", kRossiCode, 500, "20240215"));
        auto *form = Open();
        if (!form) return nullptr;
        ChooseParty(form, kRossi);
        if (both) Tick(form, 0);
        Tick(form, 1);
        SetDate(form, "01/03/2024");
        type(form);
        DeleteCustomerDue("00000004");
        QTest::mouseClick(form->command1, Qt::LeftButton);
        return form;
    }
    // Clicks "&Registra"; when REGSCA2 opens meanwhile, `drive` runs on it while it is open.
    static bool RegisterWithResidual(PaymentWindow *form, const std::function<void(DueEntryWindow *)> &drive) {
        bool shown = false;
        QObject watch;  // the turns of the wait end with the call, the window shown or not
        std::function<void(int)> wait = [&](int turns) {
            auto *dialog = qobject_cast<DueEntryWindow *>(shell::OpenForm("REGSCA2"));
            if (!dialog) {
                if (turns > 0) QTimer::singleShot(10, &watch, [&, turns] { wait(turns - 1); });
                return;
            }
            shown = true;
            dialog->window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog->window()));
            drive(dialog);
            if (shell::OpenForm("REGSCA2")) dialog->closeForm();
        };
        QTimer::singleShot(0, &watch, [&] { wait(100); });
        QTest::mouseClick(form->command1, Qt::LeftButton);
        QApplication::processEvents();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return shown;
    }
};

TEST_F(PaymentWindowTest, OpensWithItsControlsInTheirFirstState) {
    auto *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Registrazione pagamenti");
    EXPECT_EQ(form->Option1->text(), "Clienti ");
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_TRUE(form->Option5->isChecked());
    EXPECT_FALSE(form->combo4->isEnabled());
    EXPECT_FALSE(form->Label12->isEnabled());
    EXPECT_EQ(form->Label2->text(), "  N. fatt.         Data fatt.        Importo  Scadenza ");
    EXPECT_EQ(form->text2->dateText(), QString::fromStdString(core::State().TodayDate));
    // The bank accounts in description order, without the cash.
    QStringList accounts;
    for (int i = 0; i < form->combo4->count(); ++i) accounts << form->combo4->itemText(i);
    EXPECT_EQ(accounts, (QStringList{"Banca Popolare", kOtherBankName}));
    Click(form->Option6);
    EXPECT_TRUE(form->combo4->isEnabled());
    EXPECT_TRUE(form->Label12->isEnabled());
    Click(form->Option3);
    EXPECT_EQ(form->Label9->text(), "Fornitore");
}

TEST_F(PaymentWindowTest, LeavingThePartyListsItsOpenDuesInDueDateOrder) {
    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    EXPECT_EQ(Lines(form), (QStringList{"12               10/01/2024       1.000,00 10/02/2024         00000003",
                                        "15               15/01/2024         500,00 15/02/2024         00000004"}));
    EXPECT_EQ(form->Label5->text(), "1.500,00");
    EXPECT_EQ(Focused(), form->List1);   // Tab goes on to the dues

    // Entering the party field again keeps the window; another name left empties it first.
    Enter(form->text1);
    EXPECT_EQ(form->List1->count(), 2);
    EXPECT_EQ(form->Label5->text(), "1.500,00");

    // A supplier's name while "Clienti" is chosen: a beep, the focus kept, nothing listed.
    form->text1->clear();
    Type(kBianchi);
    Tab();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->List1->count(), 0);

    // A supplier line keeps the invoice number as stored and ends after seven blanks.
    Click(form->Option3);
    ChooseParty(form, kBianchi);
    EXPECT_EQ(Lines(form), (QStringList{"A/12             01/03/2024         800,00 30/04/2024       00000001"}));
    // A party whose dues are all paid: nothing listed, a total of 0.
    ChooseParty(form, kRossini);
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_EQ(form->Label5->text(), "0,00");
}

// The heading's first column ("N. fatt.") stands over the first character of the lines, past their check
// boxes.
TEST_F(PaymentWindowTest, TheHeadingStandsOverItsColumns) {
    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    ASSERT_GT(form->List1->count(), 0);
    form->List1->clearSelection();   // the line drawn as the user reads it, not highlighted
    const int headingAt = testsupport::FirstInkColumn(form->Label2, form->Label2->rect());
    const int lineAt =
        testsupport::FirstInkColumn(form->List1->viewport(), form->List1->visualItemRect(form->List1->item(0)));
    ASSERT_GE(headingAt, 0);
    EXPECT_NEAR(lineAt, headingAt, 3);
}

TEST_F(PaymentWindowTest, TicksSetTheDescriptionAndTheTotals) {
    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    Tick(form, 0);
    Tick(form, 1);
    EXPECT_EQ(form->text5->text(), "Incasso fattura 15 15/01/2024");
    EXPECT_EQ(form->text70->text(), "1.500,00");
    EXPECT_EQ(form->text4->text(), "1.500,00");
    Tick(form, 0);
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_EQ(form->text70->text(), "500,00");
    EXPECT_EQ(form->text4->text(), "500,00");
    // The space bar ticks too.
    form->List1->setFocus();
    form->List1->setCurrentRow(0);
    QTest::keyClick(form->List1, Qt::Key_Space);
    EXPECT_EQ(form->List1->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form->text70->text(), "1.500,00");
    EXPECT_EQ(form->text5->text(), "Incasso fattura 12 10/01/2024");
}

// The keyboard alone: Tab from the party reaches its dues, the arrows and Space tick them, Tab and
// Shift+Tab go on to the date and back without emptying the window, and Space on "&Registra" registers.
TEST_F(PaymentWindowTest, TheKeyboardAloneTicksTheDuesAndRegistersThePayment) {
    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    ASSERT_EQ(Focused(), form->List1);
    QTest::keyClick(form->List1, Qt::Key_Space);
    QTest::keyClick(form->List1, Qt::Key_Down);
    QTest::keyClick(form->List1, Qt::Key_Space);
    EXPECT_EQ(form->List1->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form->List1->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(form->text4->text(), "1.500,00");
    Tab();
    EXPECT_EQ(Focused(), form->text2);
    QTest::keyClick(Focused(), Qt::Key_Backtab);
    EXPECT_EQ(Focused(), form->List1);
    Tab();
    ASSERT_EQ(form->List1->count(), 2);
    EXPECT_EQ(form->List1->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(form->text1->text(), kRossi);
    form->text2->setDateText("15/03/2024");
    // On through the amount and the description (the bank account is off) to "&Registra", pressed by Space.
    for (int i = 0; i < 3; ++i) Tab();
    ASSERT_EQ(Focused(), form->command1);
    QTest::keyClick(form->command1, Qt::Key_Space);
    EXPECT_EQ(Movement("00000001"),
              "99999|20240315|9999920240315|Incasso fattura 15 15/01/2024|1500.00|0.00||1.000000");
    EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "20240315");
    EXPECT_EQ(CustomerDue("00000004")->PaymentDate, "20240315");
    EXPECT_TRUE(messages.messages().empty());
}

// Tab from the payment's options goes round to the party: left as it was, it keeps the tick, the amount
// and the description, and the payment registers them. Another name left there lists its own dues.
TEST_F(PaymentWindowTest, ThePartyLeftUnchangedKeepsTheTickTheAmountAndTheDescription) {
    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    ASSERT_EQ(Focused(), form->List1);
    QTest::keyClick(form->List1, Qt::Key_Space);
    ASSERT_EQ(form->List1->item(0)->checkState(), Qt::Checked);
    SetDate(form, "15/03/2024");
    TypeInto(form->text4, "800");
    TypeInto(form->text5, "Acconto fattura 12");
    Enter(form->Option5);
    for (int i = 0; i < 12 && Focused() != form->text1; ++i) Tab();
    ASSERT_EQ(Focused(), form->text1);
    Tab();
    EXPECT_EQ(Focused(), form->List1);
    ASSERT_EQ(form->List1->count(), 2);
    EXPECT_EQ(form->List1->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form->text70->text(), "1.000,00");
    EXPECT_EQ(form->text4->text(), "800,00");
    EXPECT_EQ(form->text5->text(), "Acconto fattura 12");

    messages.answer(core::kResultNo);   // the residual is not kept as a due
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(Movement("00000001"), "99999|20240315|9999920240315|Acconto fattura 12|800.00|0.00||1.000000");
    EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "20240315");
    EXPECT_EQ(CustomerDue("00000004")->PaymentDate, "");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Registrare la differenza di 200,00 come nuova scadenza ?"});

    // Another party typed over a loaded one and left: its own dues, nothing ticked or typed.
    ChooseParty(form, kRossi);
    QTest::keyClick(form->List1, Qt::Key_Space);
    TypeInto(form->text5, "Saldo");
    Enter(form->text1);
    form->text1->clear();
    Type(kVerdi);
    Tab();
    EXPECT_EQ(Lines(form).size(), 1);
    EXPECT_EQ(form->List1->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_EQ(form->text4->text(), "");
}

TEST_F(PaymentWindowTest, ACashPaymentWritesTheMovementClosesTheDuesAndOffersTheResidual) {
    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    Tick(form, 0);
    Tick(form, 1);
    TypeInto(form->text4, "1200");
    SetDate(form, "15/03/2024");
    messages.answer(6);
    const bool shown = RegisterWithResidual(form, [&](DueEntryWindow *dialog) {
        EXPECT_TRUE(dialog->Option1->isChecked());
        EXPECT_EQ(dialog->text1->text(), "Rossi Mario");
        EXPECT_EQ(dialog->text2->text(), "0");
        EXPECT_TRUE(dialog->text3->isBlank());
        EXPECT_TRUE(dialog->text5->isBlank());
        EXPECT_EQ(dialog->text4->text(), "300,00");
        Click(dialog->command1);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(Movement("00000001"),
              "99999|20240315|9999920240315|Incasso fattura 15 15/01/2024|1200.00|0.00||1.000000");
    EXPECT_EQ(Fields(*CustomerDue("00000003")), "00012|20240110|00074|1000|20240210|20240315|0007420240210|rd|00000001|||0|0");
    EXPECT_EQ(Fields(*CustomerDue("00000004")), "00015|20240115|00074|500|20240215|20240315|0007420240215|rd|00000001|||0|0");
    EXPECT_EQ(Fields(*CustomerDue("00000006")), "00016|20240116|00075|90|20240201||0007520240201|rd||||0|0");
    EXPECT_DOUBLE_EQ(Balance(kCash), 1450.0);
    EXPECT_EQ(Counter("mcc"), 1);
    ASSERT_GE(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0], (Message{"Registrare la differenza di 300,00 come nuova scadenza ?", 292, ""}));
    EXPECT_EQ(messages.messages()[1].text, "NON E' STATO INSERITO IL NUMERO DELLA FATTURA");
    // Afterwards the party, list, totals and description are empty; the rest keeps its state.
    EXPECT_EQ(form->text1->text(), "");
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_EQ(form->text70->text(), "");
    EXPECT_EQ(form->text4->text(), "");
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_EQ(form->Label5->text(), "");
    EXPECT_TRUE(form->Option5->isChecked());
    EXPECT_EQ(form->text2->dateText(), "15/03/2024");
}

TEST_F(PaymentWindowTest, TheResidualOfOneDueIsRoundedToTheCentAndFilledIn) {
    DeleteCustomerDue("00000003");
    DeleteCustomerDue("00000004");
    PutCustomerDue("00000003", CustomerDueOf("00012", "20240110", kRossiCode, 1000.10, "20240210"));
    SetCounter("scaclird", 6);
    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    ASSERT_EQ(form->List1->count(), 1);
    Tick(form, 0);
    TypeInto(form->text4, "600,05");
    messages.answer(6);
    const bool shown = RegisterWithResidual(form, [&](DueEntryWindow *dialog) {
        EXPECT_EQ(dialog->text2->text(), "12");
        EXPECT_EQ(dialog->text3->dateText(), "10/01/2024");
        EXPECT_EQ(dialog->text5->dateText(), "10/02/2024");
        EXPECT_EQ(dialog->text4->text(), "400,05");
        EXPECT_TRUE(dialog->Option3->isChecked());
        Enter(dialog->text5);
        Tab();
        EXPECT_EQ(dialog->text5->dateText(), "10/02/2024");
        Click(dialog->command1);
        EXPECT_EQ(shell::OpenForm("REGSCA2"), nullptr);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages.messages().at(0).text, "Registrare la differenza di 400,05 come nuova scadenza ?");
    const auto residual = CustomerDue("00000007");
    ASSERT_TRUE(residual);
    EXPECT_EQ(Fields(*residual), "00012|20240110|00074|400.05|20240210||0007420240210|rd||00000001||0|0");
    EXPECT_EQ(residual->Amount, 400.05);
}

// The question of the difference answered on the real box by the keyboard: NO is preselected; the focus
// moved to SI (Left, Tab) and Return or the keypad's Enter answer SI, and the difference lands as a new due
// of the supplier; Return alone answers NO and leaves none.
TEST_F(PaymentWindowTest, TheDifferenceIsRegisteredWhenTheKeysAnswerTheButtonTheyFocused) {
    using namespace testsupport;
    const KeyedCase cases[] = {{"Left Return", {kLeft, kReturn}, true},
                          {"Left keypad Enter", {kLeft, kKeypadEnter}, true},
                          {"Tab Return", {kTabKey, kReturn}, true},
                          {"Return", {kReturn}, false}};
    for (const KeyedCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &key : testsupport::StoredKeys<core::SupplierDueDate>("sf")) DeleteRecord("sf", key.c_str());
        PutSupplierDue("00000001", SupplierDueOf("A/12", "20240301", kBianchiCode, 2605, "20240430"));
        messages.clear();
        auto *form = Open();
        ASSERT_TRUE(form);
        Click(form->Option3);
        ChooseParty(form, kBianchi);
        ASSERT_EQ(form->List1->count(), 1);
        Tick(form, 0);
        TypeInto(form->text4, "2000");
        KeyedAnswers keyed;
        keyed.answer(c.keys);
        const bool shown = RegisterWithResidual(form, [&](DueEntryWindow *dialog) {
            EXPECT_EQ(dialog->text4->text(), "605,00");
            Click(dialog->command1);
        });
        EXPECT_EQ(shown, c.yes);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"Registrare la differenza di 605,00 come nuova scadenza ?"});
        EXPECT_EQ(keyed.pressedOn(), std::vector<std::string>{c.yes ? "SI" : "NO"});
        std::vector<std::string> open;
        for (const std::string &key : testsupport::StoredKeys<core::SupplierDueDate>("sf"))
            if (const auto due = SupplierDue(key); due && due->PaymentDate.empty())
                open.push_back(due->DocumentNumber + " " + isam::DoubleText(due->Amount, std::chars_format::fixed, 2));
        EXPECT_EQ(open, c.yes ? std::vector<std::string>{"A/12 605.00"} : std::vector<std::string>{});
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

TEST_F(PaymentWindowTest, CancellingTheResidualWritesNothingAndAFullPaymentAsksNothing) {
    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    Tick(form, 0);
    TypeInto(form->text4, "400");
    messages.answer(6);
    EXPECT_TRUE(RegisterWithResidual(form, [&](DueEntryWindow *dialog) { Click(dialog->Command2); }));
    EXPECT_EQ(CustomerDueCount(), 4);

    messages.clear();
    ChooseParty(form, kRossi);
    Tick(form, 0);
    TypeInto(form->text4, "600");   // more than the ticked 500,00
    Click(form->command1);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_NE(Movement("00000002").find("|600.00|0.00|"), std::string::npos) << Movement("00000002");
}

TEST_F(PaymentWindowTest, ASupplierPaymentThroughABankGoesInAvereAndLowersItsBalance) {
    auto *form = Open();
    ASSERT_TRUE(form);
    Click(form->Option3);
    ChooseParty(form, kBianchi);
    Tick(form, 0);
    EXPECT_EQ(form->text5->text(), "Pagamento Bianchi Srl");
    Click(form->Option6);
    form->combo4->setCurrentIndex(1);
    SetDate(form, "30/04/2024");
    Click(form->command1);
    EXPECT_EQ(Movement("00000001"), "00060|20240430|0006020240430|Pagamento Bianchi Srl|0.00|800.00||1.000000");
    EXPECT_DOUBLE_EQ(Balance(kOtherBank), 200.0);
    EXPECT_DOUBLE_EQ(Balance(kCash), 250.0);
    EXPECT_EQ(Fields(*SupplierDue("00000001")), "A/12|20240301|00080|800|20240430|20240430|0008020240430|rd|00000001|");
}

TEST_F(PaymentWindowTest, RefusalsWriteNothing) {
    struct Case {
        const char *amount;
        bool bank;
        const char *account;
        const char *date;
        std::vector<Message> told;
        int beeps;
    };
    const std::vector<Case> cases{
        {"-5", false, "", "15/03/2024", {{"Importo negativo", 48, ""}}, 1},
        {"0", false, "", "15/03/2024", {}, 1},
        {"100", true, "", "15/03/2024", {{"Non è stato inserito il conto corrente", 48, ""}}, 1},
        {"100", true, "Banca inesistente", "15/03/2024", {{"Non è stato inserito il conto corrente", 48, ""}}, 1},
        {"100", false, "", "31/02/2024", {{"La data inserita non è valida", 48, "Errore"}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.account + " " + c.date);
        auto *form = Open();
        ASSERT_TRUE(form);
        ChooseParty(form, kRossi);
        Tick(form, 0);
        TypeInto(form->text4, QString::fromUtf8(c.amount));
        if (c.bank) {
            Click(form->Option6);
            form->combo4->setEditText(QString::fromUtf8(c.account));
        }
        SetDate(form, c.date);
        messages.clear();
        const int before = beeps.count();
        Click(form->command1);
        EXPECT_EQ(messages.messages(), c.told);
        EXPECT_GE(beeps.count() - before, c.beeps);
        EXPECT_EQ(Counter("mcc"), 0);
        EXPECT_EQ(Movement("00000001"), "");
        EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "");
        EXPECT_EQ(form->List1->count(), 2);   // the window keeps its content
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

TEST_F(PaymentWindowTest, ATakenMovementNumberMovesOnAndTheDuesCarryTheNumberUsed) {
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cx"), handle), 0);
    core::CashMovementRecord existing;
    existing.Account = "00001";
    existing.Dare = 10;
    ASSERT_EQ(core::ArchivePut(handle, "00000001", existing, isam::kPutAddOnly), 0);
    core::ArchiveClose(handle);

    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    Tick(form, 1);
    SetDate(form, "15/03/2024");
    Click(form->command1);
    EXPECT_EQ(Movement("00000002"), "99999|20240315|9999920240315|Incasso fattura 15 15/01/2024|500.00|0.00||1.000000");
    EXPECT_EQ(CustomerDue("00000004")->PaymentMovement, "00000002");
    EXPECT_EQ(Counter("mcc"), 2);
    EXPECT_DOUBLE_EQ(Balance(kCash), 750.0);

    // What the payment leaves is what the movement's cancellation undoes.
    ASSERT_TRUE(bank::CancelMovement("00000002"));
    EXPECT_EQ(Fields(*CustomerDue("00000004")), "00015|20240115|00074|500|20240215||0007420240215|rd||||0|0");
    EXPECT_DOUBLE_EQ(Balance(kCash), 250.0);
}

TEST_F(PaymentWindowTest, ADuePaidOrDeletedMeanwhileRefusesThePayment) {
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "paid");
        DeleteCustomerDue("00000004");
        PutCustomerDue("00000004", CustomerDueOf("00015", "20240115", kRossiCode, 500, "20240215"));
        auto *form = Open();
        ASSERT_TRUE(form);
        ChooseParty(form, kRossi);
        Tick(form, 0);
        Tick(form, 1);
        DeleteCustomerDue("00000004");
        if (!deleted) {
            PutCustomerDue("00000004",
                           CustomerDueOf("00015", "20240115", kRossiCode, 500, "20240215", "20240301", "rd", "00000009"));
        }
        messages.clear();
        Click(form->command1);
        ASSERT_EQ(messages.texts().size(), 1u);
        EXPECT_EQ(messages.texts()[0],
                  deleted ? "La scadenza di 500,00 del 15/02/2024 della fattura 15 del 15/01/2024 è stata cancellata nel "
                            "frattempo da un'altra postazione: non è stato registrato nulla"
                          : "La scadenza di 500,00 del 15/02/2024 della fattura 15 del 15/01/2024 è stata pagata nel "
                            "frattempo da un'altra postazione, il 01/03/2024 con il movimento 00000009: non è stato "
                            "registrato nulla");
        EXPECT_EQ(Counter("mcc"), 0);
        EXPECT_EQ(Movement("00000001"), "");
        EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "");
        EXPECT_DOUBLE_EQ(Balance(kCash), 250.0);
        // Listed again: the due that stands as listed stays ticked, and the amount paid and the description
        // that followed the ticks follow it alone.
        ASSERT_EQ(Lines(form).size(), 1);
        EXPECT_EQ(form->List1->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(form->text70->text(), "1.000,00");
        EXPECT_EQ(form->text4->text(), "1.000,00");
        EXPECT_EQ(form->text5->text(), "Incasso fattura 12 10/01/2024");
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

}  // namespace

namespace {

// A refusal that leaves fewer dues ticked, or none: an amount that followed the ticks follows those that
// stand (none: the box is emptied and "Registra" only beeps); a typed amount, or a typed description, is
// asked about at the next "Registra" in words that say what the payment would close. Yes lands it; No
// writes nothing.
TEST_F(PaymentWindowTest, WhatWasTypedForDuesNoLongerTickedIsAskedAboutBeforeItLands) {
    struct Case {
        const char *name;
        bool both;                 // invoices 12 and 15 ticked, else invoice 15 alone
        const char *amount;        // typed, or nothing (as the ticks give it)
        const char *description;   // typed, or nothing
        const char *amountAfter, *descriptionAfter;
        const char *question;      // asked at the next "Registra", or nothing
        int answer;
        const char *movement;      // landed, or nothing
    };
    const Case cases[] = {
        {"the only due, as ticked", false, nullptr, nullptr, "", "", nullptr, 0, nullptr},
        {"the only due, amount typed", false, "300", nullptr, "300,00", "",
         "L'importo pagato di 300,00 era stato inserito per scadenze che ora non sono più selezionate. Registrare "
         "ugualmente il pagamento senza chiudere alcuna scadenza ?",
         core::kResultYes, "99999|20240301|9999920240301||300.00|0.00||1.000000"},
        {"two dues, description typed", true, nullptr, "Saldo Rossi", "1.000,00", "Saldo Rossi",
         "La descrizione era stata inserita per scadenze che ora non sono più tutte selezionate: il totale delle "
         "scadenze selezionate è di 1.000,00. Registrare ugualmente il pagamento ?",
         core::kResultNo, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *form = RefusedForADueDeleted(c.both, [&c](PaymentWindow *window) {
            if (c.amount) TypeInto(window->text4, c.amount);
            if (c.description) TypeInto(window->text5, c.description);
        });
        ASSERT_TRUE(form);
        EXPECT_EQ(form->text4->text().toStdString(), c.amountAfter);
        EXPECT_EQ(form->text5->text().toStdString(), c.descriptionAfter);

        messages.clear();
        const int before = beeps.count();
        messages.answer(c.answer);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{});
        if (!c.question) {
            EXPECT_EQ(beeps.count() - before, 1);
        }
        EXPECT_EQ(Movement("00000001"), c.movement ? c.movement : "");
        EXPECT_EQ(Counter("mcc"), c.movement ? 1 : 0);
        EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "");
        if (c.movement) DeleteRecord("cx", "00000001");
        SetCounter("mcc", 0);
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

// After No to the question about what was typed for dues no longer ticked (answered on the message box by
// Return, No being preselected), the box asked about has the focus with its whole text selected: what is
// typed there replaces it, and "Registra" lands what was typed.
TEST_F(PaymentWindowTest, AfterNoTheBoxAskedAboutTakesWhatIsTypedInPlaceOfItsText) {
    struct Case {
        const char *name;
        bool both;                  // invoices 12 and 15 ticked, else invoice 15 alone
        bool amountAsked;           // the amount is asked about, else the description
        const char *typedFirst;     // before the refusal
        const char *typedAfterNo;
        const char *movement;       // landed by the next "Registra"
    };
    const Case cases[] = {
        {"amount", false, true, "200", "123,45", "99999|20240301|9999920240301||123.45|0.00||1.000000"},
        {"description", true, false, "Bonifico due fatture", "Bonifico 9003",
         "99999|20240301|9999920240301|Bonifico 9003|1000.00|0.00||1.000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit *box = nullptr;
        auto *form = RefusedForADueDeleted(c.both, [&](PaymentWindow *window) {
            box = c.amountAsked ? static_cast<QLineEdit *>(window->text4) : window->text5;
            TypeInto(box, c.typedFirst);
        });
        ASSERT_TRUE(form);

        messages.clear();
        {
            testsupport::KeyedAnswers keyed;
            keyed.answer({testsupport::kReturn});
            Click(form->command1);
            EXPECT_EQ(keyed.pressedOn(), std::vector<std::string>{"NO"});
        }
        ASSERT_EQ(messages.messages().size(), 1u);
        QApplication::processEvents();
        EXPECT_EQ(Focused(), box);
        Type(c.typedAfterNo);
        EXPECT_EQ(box->text().toStdString(), c.typedAfterNo);
        EXPECT_EQ(Movement("00000001"), "");

        messages.clear();
        Click(form->command1);
        EXPECT_TRUE(messages.messages().empty()) << messages.texts()[0];
        EXPECT_EQ(Movement("00000001"), c.movement);
        if (!Movement("00000001").empty()) DeleteRecord("cx", "00000001");
        SetCounter("mcc", 0);
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

// A payment whose account was deleted meanwhile is told in words and leaves nothing: no movement, no
// number, no closed due; the window keeps its content.
TEST_F(PaymentWindowTest, AnAccountThatCannotBeReadLeavesNothingOfThePayment) {
    DeleteRecord("cc", kCash);

    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    Tick(form, 0);
    SetDate(form, "15/03/2024");
    Click(form->command1);
    ASSERT_FALSE(messages.texts().empty());
    EXPECT_EQ(messages.texts()[0], "Il conto corrente n. 99999 è stato cancellato nel frattempo da un'altra "
                                   "postazione: non è stato registrato nulla");
    EXPECT_EQ(Movement("00000001"), "");
    EXPECT_EQ(Counter("mcc"), 0);
    EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "");
    EXPECT_EQ(CustomerDue("00000003")->PaymentMovement, "");
    EXPECT_EQ(form->List1->count(), 2);
    EXPECT_EQ(form->text4->text(), "1.000,00");
}

// "&Registra" clicked straight from a party or a date refused as it is left: told once, nothing written.
TEST_F(PaymentWindowTest, RegistraClickedFromARefusedFieldTellsItOnceAndWritesNothing) {
    auto *form = Open();
    ASSERT_TRUE(form);
    ChooseParty(form, kRossi);
    Tick(form, 0);
    TypeInto(form->text4, "1000");
    TypeInto(form->text2, "31022024");
    Click(form->command1);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Focused(), form->text2);
    EXPECT_EQ(Counter("mcc"), 0);

    TypeInto(form->text2, "15032024");
    messages.clear();
    TypeInto(form->text1, "Nessuno");
    Click(form->command1);
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(Counter("mcc"), 0);
    EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "");
}

// The payment's movement cancelled in ANNMOVCA takes back the residual REGPF registered with it; a
// residual paid since is named there and nothing is cancelled.
class PaymentCancellationTest : public PaymentWindowTest {
protected:
    void SetUp() override {
        PaymentWindowTest::SetUp();
        bank::RegisterBankForms();
    }
    // Pays the first open due of Rossi with `amount` on `date`, the residual registered as REGSCA2 fills it.
    void Pay(const char *amount, const char *date, bool residual) { PayDue(true, kRossi, "", amount, date, residual); }
    // Pays the open due under `key` (the first listed when "") of the customer or supplier `party`.
    void PayDue(bool customers, const char *party, const char *key, const char *amount, const char *date,
                bool residual) {
        auto *form = Open();
        ASSERT_TRUE(form);
        if (!customers) Click(form->Option3);
        ChooseParty(form, party);
        int row = *key ? -1 : 0;
        for (int i = 0; i < form->List1->count() && row < 0; ++i)
            if (form->List1->item(i)->text().endsWith(QLatin1String(key))) row = i;
        ASSERT_GE(row, 0) << key;
        Tick(form, row);
        TypeInto(form->text4, amount);
        SetDate(form, date);
        if (residual) {
            messages.answer(6);
            EXPECT_TRUE(RegisterWithResidual(form, [&](DueEntryWindow *dialog) { Click(dialog->command1); }));
        } else {
            Click(form->command1);
        }
        form->closeForm();
    }
    // Selects the movement `number` in ANNMOVCA listing from 01/01/2024 and clicks "&Elimina", answering
    // Yes, then `then` to the questions that follow (No when none is left).
    void Cancel(const std::string &number, std::initializer_list<int> then = {}) {
        auto *form = Activated<shell::Form>(shell::ShowForm("ANNMOVCA"));
        ASSERT_TRUE(form);
        auto *date = form->findChild<shell::DateBox *>("text1");
        auto *list = form->findChild<QListWidget *>("List1");
        auto *button = form->findChild<QPushButton *>("command1");
        ASSERT_TRUE(date && list && button);
        Enter(date);
        date->setCursorPosition(0);
        Type("0101");
        Tab();
        bool found = false;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().endsWith(QString::fromStdString(number))) {
                list->item(row)->setSelected(true);
                found = true;
            }
        ASSERT_TRUE(found) << number;
        messages.answer(6);
        for (int answer : then) messages.answer(answer);
        QTest::mouseClick(button, Qt::LeftButton);
        form->closeForm();
    }
    // The fields of a due of sd (customers) or sf.
    static std::string SideDueFields(bool customers, const char *number, const char *date, const char *party,
                                     double amount, const char *dueDate, const char *paid, const char *type,
                                     const char *movement, const std::string &residualOf) {
        if (customers) {
            auto due = CustomerDueOf(number, date, party, amount, dueDate, paid, type, movement);
            due.ResidualOf = residualOf;
            return Fields(due);
        }
        auto due = SupplierDueOf(number, date, party, amount, dueDate, paid, type, movement);
        due.ResidualOf = residualOf;
        return Fields(due);
    }
    // The key of the difference the movement under `number` noted, "none" without the movement.
    static std::string ResidualKeyOf(const char *number) {
        const auto movement = testsupport::StoredRecord<core::CashMovementRecord>("cx", number);
        return movement ? movement->ResidualKey : "none";
    }
    // One step of a road: `act` with the messages it shows (`told`), then every due as `expected` holds it
    // and the cash moved by `cash` from its 250,00.
    void Step(const char *name, const std::function<void()> &act, const std::vector<std::string> &told,
              const std::map<std::string, std::string> &expected, double cash) {
        SCOPED_TRACE(name);
        messages.clear();
        act();
        EXPECT_EQ(messages.texts(), told);
        EXPECT_EQ(Books(), expected);
        EXPECT_DOUBLE_EQ(Balance(kCash), 250 + cash);
    }
    // Every due of sd and sf, "sd 00000010" to its fields.
    std::map<std::string, std::string> Books() {
        std::map<std::string, std::string> books;
        for (const std::string &key : testsupport::StoredKeys<core::CustomerDueDate>("sd"))
            books["sd " + key] = Fields(*CustomerDue(key));
        for (const std::string &key : testsupport::StoredKeys<core::SupplierDueDate>("sf"))
            books["sf " + key] = Fields(*SupplierDue(key));
        return books;
    }
    // The open dues of Rossi's invoice 12: "key amount".
    std::vector<std::string> OpenOfInvoice12() {
        std::vector<std::string> open;
        for (const std::string &key : testsupport::StoredKeys<core::CustomerDueDate>("sd"))
            if (const auto due = CustomerDue(key); due->DocumentNumber == "00012" && due->PaymentDate.empty())
                open.push_back(key + " " + isam::DoubleText(due->Amount, std::chars_format::fixed, 2));
        return open;
    }
};

TEST_F(PaymentCancellationTest, TheCancelledPaymentTakesItsResidualWithItUnlessItWasPaid) {
    SetCounter("scaclird", 6);
    Pay("600", "01/03/2024", true);
    EXPECT_EQ(OpenOfInvoice12(), std::vector<std::string>{"00000007 400.00"});
    messages.clear();
    Cancel("00000001");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cancellare il movimento selezionato?"});
    EXPECT_EQ(OpenOfInvoice12(), std::vector<std::string>{"00000003 1000.00"});
    EXPECT_FALSE(CustomerDue("00000007"));
    EXPECT_EQ(Movement("00000001"), "");
    EXPECT_DOUBLE_EQ(Balance(kCash), 250.0);

    // Paid again, and its residual paid too (listed first, due on 10/02/2024): named, nothing cancelled.
    Pay("600", "01/03/2024", true);
    ASSERT_EQ(OpenOfInvoice12(), std::vector<std::string>{"00000008 400.00"});
    Pay("400", "05/03/2024", false);
    ASSERT_TRUE(OpenOfInvoice12().empty());
    messages.clear();
    Cancel("00000002");
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Cancellare il movimento selezionato?", 292, "Attenzione"},
                                    {"Il movimento non può essere annullato: la scadenza di 400,00 del 10/02/2024 "
                                     "della fattura 12 del 10/01/2024, registrata come differenza di questo "
                                     "pagamento, è stata pagata il 05/03/2024 con il movimento 00000003. Annullare "
                                     "prima quel movimento",
                                     48, "Attenzione"}}));
    EXPECT_NE(Movement("00000002"), "");
    EXPECT_TRUE(OpenOfInvoice12().empty());
    Cancel("00000003");
    Cancel("00000002");
    EXPECT_EQ(OpenOfInvoice12(), std::vector<std::string>{"00000003 1000.00"});
    EXPECT_DOUBLE_EQ(Balance(kCash), 250.0);
}

// A residual changed since the payment is named in a question: No cancels nothing, Yes takes both back.
TEST_F(PaymentCancellationTest, AResidualChangedSinceIsAskedAbout) {
    SetCounter("scaclird", 6);
    Pay("600", "01/03/2024", true);
    ASSERT_FALSE(schedule::UpdateScheduleEntry(true, testsupport::ListedDue(true, "00000007"), 350, "20/03/2024").refused);
    const std::string question =
        "La scadenza di 350,00 del 20/03/2024 della fattura 12 del 10/01/2024, registrata come differenza di "
        "questo pagamento per 400,00 con scadenza 10/02/2024, è stata modificata in seguito. Annullare il "
        "movimento ed eliminare anche questa scadenza?";
    messages.clear();
    Cancel("00000001");
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Cancellare il movimento selezionato?", 292, "Attenzione"},
                                                         {question, 292, "Attenzione"}}));
    EXPECT_NE(Movement("00000001"), "");
    EXPECT_EQ(OpenOfInvoice12(), std::vector<std::string>{"00000007 350.00"});

    Cancel("00000001", {6});
    EXPECT_EQ(Movement("00000001"), "");
    EXPECT_EQ(OpenOfInvoice12(), std::vector<std::string>{"00000003 1000.00"});
}

// Two parties of one side owe one invoice each: A's 122,00 is paid in full, B's 244,00 is paid 200,00 with
// its difference of 44,00 registered; then both payments are cancelled. Registered through REGPF and
// REGSCA2 and cancelled through ANNMOVCA in every order, customers and suppliers, in one run of the
// program: after each step every due of both schedules stands as it must, field by field, and the
// cancellations leave every due as it stood before its payment.
struct PaymentsOrder {
    const char *name;
    bool customers;
    bool fullFirst;         // A's payment is registered before B's
    bool cancelFullFirst;   // A's payment is cancelled before B's
};

void PrintTo(const PaymentsOrder &order, std::ostream *out) { *out << order.name; }

class PaymentsCancelledInAnyOrder : public PaymentCancellationTest,
                                    public testing::WithParamInterface<PaymentsOrder> {
protected:
    void SetUp() override {
        PaymentCancellationTest::SetUp();
        if (customers()) {
            PutCustomerDue(kDueA, CustomerDueOf("00005", "20240105", kVerdiCode, 122, "20240315", "", "rb"));
            PutCustomerDue(kDueB, CustomerDueOf("00006", "20240106", kRossiCode, 244, "20240320", "", "rb"));
            SetCounter("scaclird", 11);
        } else {
            PutSupplierDue(kDueA, SupplierDueOf("F/5", "20240105", kRossiniCode, 122, "20240315", "", "rb"));
            PutSupplierDue(kDueB, SupplierDueOf("F/6", "20240106", kBianchiCode, 244, "20240320", "", "rb"));
            SetCounter("scafornrd", 11);
        }
    }
    static bool customers() { return GetParam().customers; }
    static constexpr const char *kDueA = "00000010", *kDueB = "00000011", *kResidual = "00000012";

    static std::string Entry(const char *key) { return std::string(customers() ? "sd " : "sf ") + key; }
    // The fields of a due of this side.
    static std::string DueFields(const char *number, const char *date, const char *party, double amount,
                                 const char *dueDate, const char *paid, const char *type, const char *movement,
                                 const std::string &residualOf) {
        return SideDueFields(customers(), number, date, party, amount, dueDate, paid, type, movement, residualOf);
    }
};

TEST_P(PaymentsCancelledInAnyOrder, EveryDueStandsAsItMustAfterEachStepAndAsItWasAtTheEnd) {
    const PaymentsOrder &order = GetParam();
    const char *partyA = customers() ? kVerdi : kRossini, *codeA = customers() ? kVerdiCode : kRossiniCode;
    const char *partyB = customers() ? kRossi : kBianchi, *codeB = customers() ? kRossiCode : kBianchiCode;
    const char *numberA = customers() ? "00005" : "F/5", *numberB = customers() ? "00006" : "F/6";
    const std::string movementA = order.fullFirst ? "00000001" : "00000002";
    const std::string movementB = order.fullFirst ? "00000002" : "00000001";
    const std::map<std::string, std::string> before = Books();
    ASSERT_EQ(before.size(), 7u);
    std::map<std::string, std::string> expected = before;
    const double sign = customers() ? 1 : -1;
    double paid = 0;

    const std::vector<std::string> none, residualAsked{"Registrare la differenza di 44,00 come nuova scadenza ?"},
        cancelAsked{"Cancellare il movimento selezionato?"};
    // One step: `act` with the messages it shows, then every due as `expected` holds it and the cash.
    const auto step = [&](const char *name, const std::function<void()> &act, const std::vector<std::string> &told,
                          double cash) {
        paid += cash;
        Step(name, act, told, expected, sign * paid);
    };
    const auto payA = [&] {
        expected[Entry(kDueA)] =
            DueFields(numberA, "20240105", codeA, 122, "20240315", "20240301", "rb", movementA.c_str(), "");
        step("A paid in full", [&] { PayDue(customers(), partyA, kDueA, "122", "01/03/2024", false); }, none, 122);
    };
    const auto payB = [&] {
        expected[Entry(kDueB)] =
            DueFields(numberB, "20240106", codeB, 244, "20240320", "20240301", "rb", movementB.c_str(), "");
        expected[Entry(kResidual)] = DueFields(numberB, "20240106", codeB, 44, "20240320", "", "rd", "", movementB);
        step("B paid in part, its difference registered", [&] { PayDue(customers(), partyB, kDueB, "200", "01/03/2024", true); },
             residualAsked, 200);
    };
    const auto cancelA = [&] {
        expected[Entry(kDueA)] = before.at(Entry(kDueA));
        step("A's payment cancelled", [&] { Cancel(movementA); }, cancelAsked, -122);
    };
    const auto cancelB = [&] {
        expected[Entry(kDueB)] = before.at(Entry(kDueB));
        expected.erase(Entry(kResidual));
        step("B's payment cancelled", [&] { Cancel(movementB); }, cancelAsked, -200);
    };

    if (order.fullFirst) payA(), payB();
    else payB(), payA();
    if (order.cancelFullFirst) cancelA(), cancelB();
    else cancelB(), cancelA();
    EXPECT_EQ(Books(), before);
    EXPECT_TRUE(testsupport::StoredKeys<core::CashMovementRecord>("cx").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PaymentsCancelledInAnyOrder,
    testing::Values(PaymentsOrder{"Customers_PaidAB_CancelledAB", true, true, true},
                    PaymentsOrder{"Customers_PaidAB_CancelledBA", true, true, false},
                    PaymentsOrder{"Customers_PaidBA_CancelledAB", true, false, true},
                    PaymentsOrder{"Customers_PaidBA_CancelledBA", true, false, false},
                    PaymentsOrder{"Suppliers_PaidAB_CancelledAB", false, true, true},
                    PaymentsOrder{"Suppliers_PaidAB_CancelledBA", false, true, false},
                    PaymentsOrder{"Suppliers_PaidBA_CancelledAB", false, false, true},
                    PaymentsOrder{"Suppliers_PaidBA_CancelledBA", false, false, false}),
    [](const testing::TestParamInfo<PaymentsOrder> &info) { return std::string(info.param.name); });

// Two invoices of one party, 800,00 and 200,00, paid together with 900,00 in REGPF, the difference of 100,00
// registered in REGSCA2 under the number its user types (a customer's 99) or the "0" it fills in (a
// supplier's). The payment's cancellation in ANNMOVCA takes back exactly that difference, whatever was
// done to it since: moved in VARSCA (asked about), moved and paid by a later payment (refused, naming that
// payment, until it is cancelled), deleted (nothing of it to take back). Customers and suppliers, every
// due of both schedules read field by field after each step.
class SeveralDuesDifference : public PaymentCancellationTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PaymentCancellationTest::SetUp();
        if (customers()) {
            PutCustomerDue(kFirst, CustomerDueOf("00021", "20240201", kVerdiCode, 800, "20240310"));
            PutCustomerDue(kSecond, CustomerDueOf("00022", "20240205", kVerdiCode, 200, "20240320"));
            SetCounter("scaclird", 11);
        } else {
            PutSupplierDue(kFirst, SupplierDueOf("A/21", "20240201", kRossiniCode, 800, "20240310"));
            PutSupplierDue(kSecond, SupplierDueOf("A/22", "20240205", kRossiniCode, 200, "20240320"));
            SetCounter("scafornrd", 11);
        }
    }
    static bool customers() { return GetParam(); }
    static constexpr const char *kFirst = "00000010", *kSecond = "00000011";
    static const char *Party() { return customers() ? kVerdi : kRossini; }
    static const char *Code() { return customers() ? kVerdiCode : kRossiniCode; }
    static std::string Entry(const std::string &key) { return (customers() ? "sd " : "sf ") + key; }

    // Ticks both invoices, pays 900,00 on 01/03/2024 and registers the difference dated 01/03/2024, due
    // 31/03/2024.
    void PayBoth() {
        auto *form = Open();
        ASSERT_TRUE(form);
        if (!customers()) Click(form->Option3);
        ChooseParty(form, Party());
        for (int row = 0; row < form->List1->count(); ++row) {
            const QString line = form->List1->item(row)->text();
            if (line.endsWith(QLatin1String(kFirst)) || line.endsWith(QLatin1String(kSecond))) Tick(form, row);
        }
        TypeInto(form->text4, "900");
        SetDate(form, "01/03/2024");
        messages.answer(6);
        EXPECT_TRUE(RegisterWithResidual(form, [&](DueEntryWindow *dialog) {
            EXPECT_EQ(dialog->text4->text(), "100,00");
            if (customers()) dialog->text2->setText("99");
            else EXPECT_EQ(dialog->Text2F->text(), "0");
            dialog->text3->setDateText("01/03/2024");
            dialog->text5->setDateText("31/03/2024");
            Click(dialog->command1);
        }));
        form->closeForm();
    }
    // The two invoices paid on `paid` by `movement`, or open ("", "").
    void Invoices(std::map<std::string, std::string> &books, const char *paid, const char *movement) {
        books[Entry(kFirst)] = SideDueFields(customers(), customers() ? "00021" : "A/21", "20240201", Code(), 800,
                                             "20240310", paid, "rd", movement, "");
        books[Entry(kSecond)] = SideDueFields(customers(), customers() ? "00022" : "A/22", "20240205", Code(), 200,
                                              "20240320", paid, "rd", movement, "");
    }
    static std::string Difference(const char *dueDate, const char *paid, const char *movement, const char *of) {
        return SideDueFields(customers(), customers() ? "00099" : "0", "20240301", Code(), 100, dueDate, paid, "rd",
                             movement, of);
    }
    // "la scadenza di 100,00 del 30/04/2024 della fattura 99 del 01/03/2024", or the supplier's "fattura 0".
    static std::string DifferenceWords(const char *dueDate) {
        return std::string("la scadenza di 100,00 del ") + dueDate + " della fattura " + (customers() ? "99" : "0") +
               " del 01/03/2024";
    }
    static std::string MovedQuestion() {
        return "L" + DifferenceWords("30/04/2024").substr(1) +
               ", registrata come differenza di questo pagamento per 100,00 con scadenza 31/03/2024, è stata "
               "modificata in seguito. Annullare il movimento ed eliminare anche questa scadenza?";
    }
    void Move(const char *key) {
        ASSERT_FALSE(schedule::UpdateScheduleEntry(customers(), testsupport::ListedDue(customers(), key), 100,
                                                   "30/04/2024").refused);
    }
};

TEST_P(SeveralDuesDifference, TheCancellationTakesExactlyTheDifferenceThePaymentRegistered) {
    const std::map<std::string, std::string> before = Books();
    std::map<std::string, std::string> expected = before;
    const std::string cancelAsked = "Cancellare il movimento selezionato?";
    const double sign = customers() ? 1 : -1;
    const auto step = [&](const char *name, const std::function<void()> &act, const std::vector<std::string> &told,
                          double cash) { Step(name, act, told, expected, sign * cash); };
    const std::vector<std::string> residualAsked{"Registrare la differenza di 100,00 come nuova scadenza ?"};

    // Moved, then cancelled: asked about; No leaves everything, Yes takes the difference with the payment.
    Invoices(expected, "20240301", "00000001");
    expected[Entry("00000012")] = Difference("20240331", "", "", "00000001");
    step("paid with its difference", [&] { PayBoth(); }, residualAsked, 900);
    EXPECT_EQ(ResidualKeyOf("00000001"), "00000012");
    expected[Entry("00000012")] = Difference("20240430", "", "", "00000001");
    step("the difference moved", [&] { Move("00000012"); }, {}, 900);
    step("the cancellation answered No", [&] { Cancel("00000001", {7}); }, {cancelAsked, MovedQuestion()}, 900);
    expected = before;
    step("the cancellation answered Yes", [&] { Cancel("00000001", {6}); }, {cancelAsked, MovedQuestion()}, 0);

    // Moved and paid by a later payment: refused, naming it, until that payment is cancelled.
    Invoices(expected, "20240301", "00000002");
    expected[Entry("00000013")] = Difference("20240331", "", "", "00000002");
    step("paid again with its difference", [&] { PayBoth(); }, residualAsked, 900);
    EXPECT_EQ(ResidualKeyOf("00000002"), "00000013");
    Move("00000013");
    expected[Entry("00000013")] = Difference("20240430", "20240305", "00000003", "00000002");
    step("the moved difference paid", [&] { PayDue(customers(), Party(), "00000013", "100", "05/03/2024", false); },
         {}, 1000);
    step("the first payment cancelled", [&] { Cancel("00000002"); },
         {cancelAsked, "Il movimento non può essere annullato: " + DifferenceWords("30/04/2024") +
                           ", registrata come differenza di questo pagamento, è stata pagata il 05/03/2024 con il "
                           "movimento 00000003. Annullare prima quel movimento"},
         1000);
    expected[Entry("00000013")] = Difference("20240430", "", "", "00000002");
    step("the later payment cancelled", [&] { Cancel("00000003"); }, {cancelAsked}, 900);
    expected = before;
    step("then the first", [&] { Cancel("00000002", {6}); }, {cancelAsked, MovedQuestion()}, 0);

    // Deleted since: the payment alone is taken back.
    Invoices(expected, "20240301", "00000004");
    expected[Entry("00000014")] = Difference("20240331", "", "", "00000004");
    step("paid a third time", [&] { PayBoth(); }, residualAsked, 900);
    expected.erase(Entry("00000014"));
    step("the difference deleted",
         [&] { EXPECT_TRUE(schedule::DeleteScheduleEntry(customers(), testsupport::ListedDue(customers(), "00000014"))); },
         {}, 900);
    expected = before;
    step("the payment cancelled", [&] { Cancel("00000004"); }, {cancelAsked}, 0);
    EXPECT_TRUE(testsupport::StoredKeys<core::CashMovementRecord>("cx").empty());
}

INSTANTIATE_TEST_SUITE_P(CustomerAndSupplier, SeveralDuesDifference, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Customer" : "Supplier"; });

// Two desks on one data folder. Desk B lists the party's invoice 5 in REGPF and ticks it; desk A, another
// run of the program, lists it in VARSCA too and changes it (a full payment: 244,00 raised to 300,00; a
// partial one: 610,00 listed, 500,00 typed, the due set to 500,00 and moved to 31/03/2024), or deletes it.
// A's change lands before B presses "&Registra", or is held in its commit while B's payment waits for it
// (so does its deletion); or B's payment lands first. The payment pays the due only as B listed it, the change changes it only while
// open as A listed it: the later of the two is refused in words and writes nothing, and B's list is read
// again. Customers and suppliers, every due read field by field.
enum class Desks { ChangeLandsFirst, ChangeHeldInItsCommit, DeletionHeldInItsCommit, PaymentLandsFirst };
struct DesksCase {
    const char *name;
    bool customers;
    bool partial;
    Desks when;
};
void PrintTo(const DesksCase &c, std::ostream *out) { *out << c.name; }

class PaymentAgainstScheduleChange : public PaymentCancellationTest, public testing::WithParamInterface<DesksCase> {
protected:
    void SetUp() override {
        PaymentCancellationTest::SetUp();
        const double listed = GetParam().partial ? 610 : 244;
        if (customers()) {
            PutCustomerDue(kDue, CustomerDueOf("00005", "20240105", kVerdiCode, listed, "20240315"));
            SetCounter("scaclird", 10);
        } else {
            PutSupplierDue(kDue, SupplierDueOf("F/5", "20240105", kRossiniCode, listed, "20240315"));
            SetCounter("scafornrd", 10);
        }
    }
    static bool customers() { return GetParam().customers; }
    static constexpr const char *kDue = "00000010";
    static std::string Entry(const std::string &key) { return (customers() ? "sd " : "sf ") + key; }
    static std::string Due(double amount, const char *dueDate, const char *paid, const char *type,
                           const char *movement, const char *of) {
        return SideDueFields(customers(), customers() ? "00005" : "F/5", "20240105",
                             customers() ? kVerdiCode : kRossiniCode, amount, dueDate, paid, type, movement, of);
    }
};

TEST_P(PaymentAgainstScheduleChange, TheLaterOfThePaymentAndTheChangeIsRefusedAndWritesNothing) {
    const DesksCase &c = GetParam();
    const double listed = c.partial ? 610 : 244, changed = c.partial ? 500 : 300;
    const char *typed = c.partial ? "500" : "244";
    const char *newDate = c.partial ? "31/03/2024" : "15/03/2024";
    const std::string shown = customers() ? "5" : "F/5";
    std::map<std::string, std::string> expected = Books();

    // Both desks list the due.
    const schedule::ChangeLineFields seenAtA = testsupport::ListedDue(customers(), kDue);
    auto *form = Open();
    ASSERT_TRUE(form);
    if (!customers()) Click(form->Option3);
    ChooseParty(form, customers() ? kVerdi : kRossini);
    int row = -1;
    for (int i = 0; i < form->List1->count(); ++i)
        if (form->List1->item(i)->text().endsWith(QLatin1String(kDue))) row = i;
    ASSERT_GE(row, 0);
    Tick(form, row);
    TypeInto(form->text4, typed);
    SetDate(form, "01/03/2024");

    const auto change = [&] {
        core::ArchiveOpen(core::ArchivePath("pr"), core::State().hProgressivi);
        if (c.when == Desks::DeletionHeldInItsCommit) EXPECT_TRUE(schedule::DeleteScheduleEntry(customers(), seenAtA));
        else EXPECT_FALSE(schedule::UpdateScheduleEntry(customers(), seenAtA, changed, newDate).refused);
        core::ArchiveClose(core::State().hProgressivi);
    };
    const bool asked = c.partial && c.when != Desks::ChangeLandsFirst;
    const auto registra = [&] {
        if (!asked) return Click(form->command1);
        messages.answer(6);
        EXPECT_TRUE(RegisterWithResidual(form, [&](DueEntryWindow *dialog) { Click(dialog->command1); }));
    };
    messages.clear();
    testsupport::Meeting meeting;
    if (c.when == Desks::PaymentLandsFirst) {
        registra();
        meeting = testsupport::MeetOtherSave(testsupport::OtherSave::LandsBefore, change, [] {});
    } else {
        const bool held = c.when != Desks::ChangeLandsFirst;
        meeting = testsupport::MeetOtherSave(
            held ? testsupport::OtherSave::HeldInItsCommit : testsupport::OtherSave::LandsBefore, change, registra);
        EXPECT_EQ(meeting.waits > 0, held);
    }

    std::vector<std::string> toldAtB, toldAtA;
    if (asked)
        toldAtB.push_back("Registrare la differenza di 110,00 come nuova scadenza ?");
    const std::string listedWords = "La scadenza di " + core::DueAmountText(listed) + " del 15/03/2024 della fattura " +
                                    shown + " del 05/01/2024 è stata ";
    if (c.when == Desks::PaymentLandsFirst) {
        toldAtA.push_back(listedWords +
                          "pagata nel frattempo da un'altra postazione, il 01/03/2024 con il movimento 00000001: non "
                          "è stato registrato nulla");
        expected[Entry(kDue)] = Due(listed, "20240315", "20240301", "rd", "00000001", "");
        if (c.partial) expected[Entry("00000011")] = Due(110, "20240315", "", "rd", "", "00000001");
        EXPECT_EQ(ResidualKeyOf("00000001"), c.partial ? "00000011" : "");
        EXPECT_DOUBLE_EQ(Balance(kCash), 250 + (customers() ? 1 : -1) * (c.partial ? 500 : 244));
    } else {
        if (c.when == Desks::DeletionHeldInItsCommit) {
            toldAtB.push_back(listedWords + "cancellata nel frattempo da un'altra postazione: non è stato registrato nulla");
            expected.erase(Entry(kDue));
        } else {
            toldAtB.push_back(listedWords + "modificata nel frattempo da un'altra postazione e ora è di " +
                              core::DueAmountText(changed) + " del " + newDate + ": non è stato registrato nulla");
            expected[Entry(kDue)] = Due(changed, c.partial ? "20240331" : "20240315", "", "rd", "", "");
        }
        EXPECT_TRUE(testsupport::StoredKeys<core::CashMovementRecord>("cx").empty());
        EXPECT_EQ(Counter("mcc"), 0);
        EXPECT_DOUBLE_EQ(Balance(kCash), 250);
        // B's list read again: the due as it stands, nothing ticked.
        const QStringList lines = Lines(form);
        const bool deleted = c.when == Desks::DeletionHeldInItsCommit;
        ASSERT_EQ(lines.size(), (customers() ? 1 : 0) + (deleted ? 0 : 1));
        if (!deleted) {
            EXPECT_TRUE(lines.last().contains(QString::fromStdString(core::DueAmountText(changed))))
                << lines.last().toStdString();
            EXPECT_TRUE(lines.last().endsWith(QLatin1String(kDue)));
        }
        for (int i = 0; i < lines.size(); ++i) EXPECT_EQ(form->List1->item(i)->checkState(), Qt::Unchecked);
        EXPECT_EQ(form->text70->text(), "");
    }
    EXPECT_EQ(messages.texts(), toldAtB);
    EXPECT_EQ(meeting.otherTold, toldAtA);
    EXPECT_EQ(Books(), expected);
    EXPECT_EQ(Counter(customers() ? "scaclird" : "scafornrd"), c.partial && c.when == Desks::PaymentLandsFirst ? 11 : 10);
    if (c.when == Desks::PaymentLandsFirst) return;

    // "Registra" again: the amount typed for the due no longer ticked is asked about (No writes nothing);
    // the one that followed its tick went with it, and only a beep answers.
    EXPECT_EQ(form->text4->text(), c.partial ? "500,00" : "");
    messages.clear();   // the answerer says No
    const int before = beeps.count();
    Click(form->command1);
    EXPECT_EQ(messages.texts(), c.partial ? std::vector<std::string>{"L'importo pagato di 500,00 era stato inserito per "
                                                                     "scadenze che ora non sono più selezionate. "
                                                                     "Registrare ugualmente il pagamento senza chiudere "
                                                                     "alcuna scadenza ?"}
                                          : std::vector<std::string>{});
    EXPECT_EQ(beeps.count() - before, c.partial ? 0 : 1);
    EXPECT_EQ(Books(), expected);
    EXPECT_EQ(Counter("mcc"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Desks, PaymentAgainstScheduleChange,
    testing::Values(DesksCase{"Customer_Full_ChangeLandsFirst", true, false, Desks::ChangeLandsFirst},
                    DesksCase{"Customer_Partial_ChangeLandsFirst", true, true, Desks::ChangeLandsFirst},
                    DesksCase{"Customer_Full_ChangeHeldInItsCommit", true, false, Desks::ChangeHeldInItsCommit},
                    DesksCase{"Customer_Partial_ChangeHeldInItsCommit", true, true, Desks::ChangeHeldInItsCommit},
                    DesksCase{"Customer_Full_DeletionHeldInItsCommit", true, false, Desks::DeletionHeldInItsCommit},
                    DesksCase{"Customer_Full_PaymentLandsFirst", true, false, Desks::PaymentLandsFirst},
                    DesksCase{"Customer_Partial_PaymentLandsFirst", true, true, Desks::PaymentLandsFirst},
                    DesksCase{"Supplier_Full_ChangeLandsFirst", false, false, Desks::ChangeLandsFirst},
                    DesksCase{"Supplier_Partial_ChangeLandsFirst", false, true, Desks::ChangeLandsFirst},
                    DesksCase{"Supplier_Full_ChangeHeldInItsCommit", false, false, Desks::ChangeHeldInItsCommit},
                    DesksCase{"Supplier_Partial_ChangeHeldInItsCommit", false, true, Desks::ChangeHeldInItsCommit},
                    DesksCase{"Supplier_Partial_DeletionHeldInItsCommit", false, true, Desks::DeletionHeldInItsCommit},
                    DesksCase{"Supplier_Full_PaymentLandsFirst", false, false, Desks::PaymentLandsFirst},
                    DesksCase{"Supplier_Partial_PaymentLandsFirst", false, true, Desks::PaymentLandsFirst}),
    [](const testing::TestParamInfo<DesksCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Books written by the release before the payment noted its difference's key: Rossi's invoice 19 (300,00
// due 20/03/2024) paid on 01/03/2024 with 250,00 by movement 00000001, which registered a difference of
// 50,00 due 30/04/2024 and noted no key; the difference, invoice 19's 50,00, linked to the movement; and
// invoice 20's own open due of 122,00, linked to the same movement by that release's cancellation of
// another payment that had paid it (the reopened due kept the link of the last difference written in
// that run). Each record written as that release wrote it.
enum class DifferenceSince { Deleted, AsRegistered, Moved };

class ReleaseBeforeBooks : public PaymentCancellationTest, public testing::WithParamInterface<DifferenceSince> {
protected:
    void SetUp() override {
        PaymentCancellationTest::SetUp();
        PutCustomerDue(kPaid, CustomerDueOf("00019", "20240205", kRossiCode, 300, "20240320", "20240301", "rd", kMovement));
        auto difference = CustomerDueOf("00019", "20240205", kRossiCode, 50, "20240430");
        difference.ResidualOf = kMovement;
        PutCustomerDue(kDifference, difference);
        auto invoice20 = CustomerDueOf("00020", "20240310", kRossiCode, 122, "20240415");
        invoice20.ResidualOf = kMovement;
        PutCustomerDue(kInvoice20, invoice20);
        SetCounter("scaclird", 12);
        core::CashMovementRecord movement;
        movement.Account = "99999";
        movement.DateKey = "20240301";
        movement.AccountDate = "9999920240301";
        movement.Description = "Incasso fattura 19 05/02/2024";
        movement.Dare = 250;
        movement.FromPayment = 1;
        movement.ResidualAmount = 50;
        movement.ResidualDueDate = "20240430";
        testsupport::PutStoredRecord("cx", kMovement, movement);
        SetCounter("mcc", 1);
    }
    static constexpr const char *kMovement = "00000001", *kPaid = "00000010", *kDifference = "00000011",
                                *kInvoice20 = "00000012";
};

// The cancellation reopens invoice 19's due and takes the difference only while it stands as registered;
// invoice 20's due is never deleted nor asked about, and a due that may be the difference but cannot be
// told for certain is left as it stands and named once the cancellation landed.
TEST_P(ReleaseBeforeBooks, TheCancellationDeletesNoDueThatIsNotCertainlyThePaymentsDifference) {
    const char *const invoice20 = "la scadenza di 122,00 del 15/04/2024 della fattura 20 del 10/03/2024";
    if (GetParam() == DifferenceSince::Deleted) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), handle), 0);
        ASSERT_EQ(core::ArchiveDelete(handle, kDifference), 0);
        core::ArchiveClose(handle);
    }
    if (GetParam() == DifferenceSince::Moved) {
        ASSERT_FALSE(schedule::UpdateScheduleEntry(true, testsupport::ListedDue(true, kDifference), 60, "31/05/2024").refused);
    }
    std::map<std::string, std::string> expected = Books();
    expected[std::string("sd ") + kPaid] =
        SideDueFields(true, "00019", "20240205", kRossiCode, 300, "20240320", "", "rd", "", "");
    std::vector<std::string> told{"Cancellare il movimento selezionato?"};
    switch (GetParam()) {
        case DifferenceSince::Deleted:
            told.push_back(std::string("Il movimento è stato annullato, ma ") + invoice20 +
                           ", collegata a questo pagamento, è rimasta com'era: non corrisponde alla differenza "
                           "registrata per 50,00 con scadenza 30/04/2024. Se non è più dovuta, cancellarla con "
                           "Variazione scadenzario");
            break;
        case DifferenceSince::AsRegistered: expected.erase(std::string("sd ") + kDifference); break;
        case DifferenceSince::Moved:
            told.push_back(std::string("Il movimento è stato annullato, ma le scadenze collegate a questo pagamento "
                                       "sono rimaste come erano (") +
                           invoice20 +
                           "; la scadenza di 60,00 del 31/05/2024 della fattura 19 del 05/02/2024): nessuna "
                           "corrisponde con certezza alla differenza registrata per 50,00 con scadenza 30/04/2024. Se "
                           "non sono più dovute, cancellarle con Variazione scadenzario");
            break;
    }
    Step("cancelled", [&] { Cancel(kMovement); }, told, expected, -250);
    EXPECT_EQ(testsupport::StoredKeys<core::CashMovementRecord>("cx"), std::vector<std::string>{});
    // Invoice 20's due, field by field as that release left it.
    auto stale = CustomerDueOf("00020", "20240310", kRossiCode, 122, "20240415");
    stale.ResidualOf = kMovement;
    EXPECT_EQ(Fields(*CustomerDue(kInvoice20)), Fields(stale));
}

INSTANTIATE_TEST_SUITE_P(TheDifference, ReleaseBeforeBooks,
                         testing::Values(DifferenceSince::Deleted, DifferenceSince::AsRegistered, DifferenceSince::Moved),
                         [](const testing::TestParamInfo<DifferenceSince> &info) {
                             switch (info.param) {
                                 case DifferenceSince::Deleted: return "DeletedSince";
                                 case DifferenceSince::AsRegistered: return "StandingAsRegistered";
                                 case DifferenceSince::Moved: return "MovedSince";
                             }
                             return "";
                         });

}  // namespace
