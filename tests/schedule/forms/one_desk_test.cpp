// One desk with "Registrazione pagamenti" and "Variazione scadenzario" open together, each window driven
// as the user drives it: what one window did to a due refuses the other's work in words that say it was
// another window of this desk, not another workstation, and what the user typed stays in its boxes for a
// second try that lands.
#include "schedule/forms/paymentwindow.h"
#include "schedule/forms/schedulechangewindow.h"
#include "schedule_window_fixture.h"

#include "core/message.h"
#include "isam/numbers.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "other_workstation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using schedule::PaymentWindow;
using schedule::ScheduleChangeWindow;

constexpr const char *kBankKey = "00060", *kBankName = "Conto Unico";

class OneDesk : public testsupport::ScheduleWindowFixture {
protected:
    void SetUp() override {
        ScheduleWindowFixture::SetUp();
        CreateArchives({"cx"});
        SetCounter("mcc", 0);
        PutBankAccount("99999", "Cassa contante", 250);
        PutBankAccount(kBankKey, kBankName, 1000);
        PutCustomerDue("00000003", CustomerDueOf("00012", "20240110", kRossiCode, 1000, "20240210"));
        PutCustomerDue("00000004", CustomerDueOf("00015", "20240115", kRossiCode, 500, "20240215"));
    }

    PaymentWindow *OpenPayment() {
        auto *form = Activated<PaymentWindow>(shell::ShowForm("REGPF"));
        if (!form) return nullptr;
        Enter(form->text1);
        Type(kRossi);
        Tab();
        return form;
    }
    ScheduleChangeWindow *OpenChange() {
        auto *form = Activated<ScheduleChangeWindow>(shell::ShowForm("VARSCA"));
        if (!form) return nullptr;
        Enter(form->text1);
        Type("0102");
        Tab();
        return form;
    }
    // The window made the active one again, as a click on it does.
    template <class W>
    static void Back(W *form) {
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }
    static void Tick(PaymentWindow *form, int row) { TickLine(form->List1, row); }
    // Typed over and left.
    static void Retype(QLineEdit *box, const QString &text) {
        TypeInto(box, text);
        Tab();
    }
    static void TypeDate(shell::DateBox *box, const QString &digits) {
        Enter(box);
        box->setCursorPosition(0);
        Type(digits);
        Tab();
    }
    // The row of the change list that ends with the due's key, chosen by a click.
    static void ChooseDue(ScheduleChangeWindow *form, const char *key) {
        for (int row = 0; row < form->List1->count(); ++row)
            if (form->List1->item(row)->text().endsWith(QLatin1String(key))) {
                const QRect rect = form->List1->visualItemRect(form->List1->item(row));
                QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        ADD_FAILURE() << "no line of " << key;
    }
    static QString Chosen(ScheduleChangeWindow *form) {
        const QList<QListWidgetItem *> selected = form->List1->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text().right(8);
    }
    // The keys of the lines ticked in the payment's list.
    static QStringList Ticked(PaymentWindow *form) {
        QStringList ticked;
        for (int row = 0; row < form->List1->count(); ++row)
            if (form->List1->item(row)->checkState() == Qt::Checked) ticked << form->List1->item(row)->text().right(8);
        return ticked;
    }
    static std::string Movement(const char *key) {
        const auto m = testsupport::StoredRecord<core::CashMovementRecord>("cx", key);
        if (!m) return "";
        return m->Account + "|" + m->DateKey + "|" + m->Description + "|" +
               isam::DoubleText(m->Dare, std::chars_format::fixed, 2) + "|" +
               isam::DoubleText(m->Avere, std::chars_format::fixed, 2);
    }
    static double Balance(const char *key) {
        const auto account = testsupport::StoredRecord<core::BankAccountRecord>("cc", key);
        return account ? account->Balance : -1;
    }
};

class OneDeskPayment : public OneDesk, public testing::WithParamInterface<bool> {};

// Invoice 15's due changed (or deleted) in "Variazione scadenzario" while it is ticked in "Registrazione
// pagamenti": "Registra" is refused in words naming another window, nothing is written, and the window
// keeps the date, the amount, the description, the bank account and the tick of invoice 12's due, which
// stands as listed. A second "Registra" lands with them.
TEST_P(OneDeskPayment, RefusedForAChangeInTheOtherWindowKeepsWhatWasTypedAndLandsAfter) {
    const bool deleted = GetParam();
    const std::string invoice15 = "La scadenza di 500,00 del 15/02/2024 della fattura 15 del 15/01/2024 è stata ";
    const std::string told =
        invoice15 + (deleted ? "cancellata nel frattempo in un'altra finestra: non è stato registrato nulla"
                             : "modificata nel frattempo in un'altra finestra e ora è di 450,00 del 15/02/2024: non "
                               "è stato registrato nulla");

    auto *payment = OpenPayment();
    ASSERT_TRUE(payment);
    ASSERT_EQ(payment->List1->count(), 2);
    Tick(payment, 0);
    Tick(payment, 1);
    payment->text2->setDateText("20/03/2024");
    Retype(payment->text4, "800");
    Retype(payment->text5, "Bonifico Rossi marzo");
    Click(payment->Option6);
    payment->combo4->setCurrentIndex(payment->combo4->findText(kBankName));

    auto *change = OpenChange();
    ASSERT_TRUE(change);
    ChooseDue(change, "00000004");
    if (deleted) {
        messages.answer(core::kResultYes);
        QTest::mouseClick(change->Command2, Qt::LeftButton);
    } else {
        Retype(change->text2, "450");
        QTest::mouseClick(change->command1, Qt::LeftButton);
    }

    Back(payment);
    messages.clear();
    QTest::mouseClick(payment->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{told, 48, ""}}));
    EXPECT_EQ(Counter("mcc"), 0);
    EXPECT_EQ(Movement("00000001"), "");
    EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "");
    // The list read again; invoice 12's due still ticked; what was typed stays.
    EXPECT_EQ(payment->List1->count(), deleted ? 1 : 2);
    EXPECT_EQ(Ticked(payment), QStringList{"00000003"});
    EXPECT_EQ(payment->text70->text(), "1.000,00");
    EXPECT_EQ(payment->text4->text(), "800,00");
    EXPECT_EQ(payment->text5->text(), "Bonifico Rossi marzo");
    EXPECT_EQ(payment->text2->dateText(), "20/03/2024");
    EXPECT_TRUE(payment->Option6->isChecked());
    EXPECT_EQ(payment->combo4->currentText(), kBankName);

    // Registra again: the difference of 200,00 is not wanted; the payment lands as typed.
    messages.clear();
    messages.answer(core::kResultNo);
    QTest::mouseClick(payment->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Registrare la differenza di 200,00 come nuova scadenza ?"});
    EXPECT_EQ(Movement("00000001"), "00060|20240320|Bonifico Rossi marzo|800.00|0.00");
    EXPECT_EQ(Fields(*CustomerDue("00000003")),
              "00012|20240110|00074|1000|20240210|20240320|0007420240210|rd|00000001|||0|0");
    const auto due = CustomerDue("00000004");
    EXPECT_EQ(due ? Fields(*due) : "", deleted ? "" : "00015|20240115|00074|450|20240215||0007420240215|rd||||0|0");
    EXPECT_DOUBLE_EQ(Balance(kBankKey), 1800);
}

INSTANTIATE_TEST_SUITE_P(ChangedOrDeleted, OneDeskPayment, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Deleted" : "Changed"; });

// Invoice 15's due paid in "Registrazione pagamenti" while "Variazione scadenzario" holds a new amount
// and due date for it: "Varia" is refused in words naming another window, the list is read again with
// the due's line chosen and the amount and date typed in their boxes, and a second "Varia" lands them.
TEST_F(OneDesk, AChangeRefusedForAPaymentInTheOtherWindowKeepsItsBoxesAndLandsAfter) {
    auto *change = OpenChange();
    ASSERT_TRUE(change);
    ChooseDue(change, "00000004");
    Retype(change->text2, "480");
    TypeDate(change->text3, "2802");

    auto *payment = OpenPayment();
    ASSERT_TRUE(payment);
    Tick(payment, 1);
    payment->text2->setDateText("01/03/2024");
    QTest::mouseClick(payment->command1, Qt::LeftButton);
    ASSERT_EQ(Movement("00000001"), "99999|20240301|Incasso fattura 15 15/01/2024|500.00|0.00");

    Back(change);
    messages.clear();
    QTest::mouseClick(change->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {"La scadenza di 500,00 del 15/02/2024 della fattura 15 del 15/01/2024 è stata pagata nel frattempo "
                   "in un'altra finestra, il 01/03/2024 con il movimento 00000001: non è stato registrato nulla",
                   48, "Attenzione"}}));
    EXPECT_EQ(Fields(*CustomerDue("00000004")), "00015|20240115|00074|500|20240215|20240301|0007420240215|rd|00000001|||0|0");
    EXPECT_EQ(Chosen(change), "00000004");
    EXPECT_TRUE(change->List1->selectedItems().first()->text().contains("01/03/2024"));
    EXPECT_EQ(change->text2->text(), "480,00");
    EXPECT_EQ(change->text3->dateText(), "28/02/2024");

    messages.clear();
    QTest::mouseClick(change->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(Fields(*CustomerDue("00000004")), "00015|20240115|00074|480|20240228|20240301|0007420240228|rd|00000001|||0|0");
}

// This desk changed invoice 15's due in "Variazione scadenzario"; another workstation then changed it,
// a window of this desk listed it so, and the other workstation put it back exactly as this desk had
// left it. The window's refusal names neither a window nor a workstation: what stands is what this desk
// wrote, but the program cannot tell who put it back. In the change window the due was paid and its
// payment cancelled; in the payment window its amount was changed and changed back.
TEST_F(OneDesk, ADueThisDeskLeftAndAnotherWorkstationPutBackIsToldChangedMeanwhileByNeither) {
    auto *change = OpenChange();
    ASSERT_TRUE(change);
    ChooseDue(change, "00000004");
    Retype(change->text2, "480");
    QTest::mouseClick(change->command1, Qt::LeftButton);
    const std::optional<core::CustomerDueDate> left = CustomerDue("00000004");
    ASSERT_TRUE(left);
    ASSERT_EQ(left->Amount, 480);
    shell::CloseAllForms();
    const auto atTheOtherDesk = [&](const core::CustomerDueDate &due) {
        testsupport::OtherWorkstation other([&](const testsupport::Channel &) {
            std::int32_t handle = 0;
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), handle), 0);
            EXPECT_EQ(core::ArchivePutAtOnce(handle, "00000004", due, isam::kPutWrite), 0);
            core::ArchiveClose(handle);
        });
        EXPECT_EQ(other.Told(), std::vector<std::string>{});
    };
    const std::string due = "La scadenza di 480,00 del 15/02/2024 della fattura 15 del 15/01/2024 è stata ";

    // Paid there; listed paid here; its payment cancelled there.
    core::CustomerDueDate paid = *left;
    paid.PaymentDate = "20240301";
    paid.PaymentMovement = "00000009";
    atTheOtherDesk(paid);
    change = OpenChange();
    ASSERT_TRUE(change);
    ChooseDue(change, "00000004");
    atTheOtherDesk(*left);
    Retype(change->text2, "470");
    messages.clear();
    QTest::mouseClick(change->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{
                                       {due + "riaperta nel frattempo: non è stato registrato nulla", 48, "Attenzione"}}));
    EXPECT_EQ(CustomerDue("00000004")->Amount, 480);
    shell::CloseAllForms();

    // Changed there; listed so here; changed back there.
    core::CustomerDueDate changed = *left;
    changed.Amount = 490;
    atTheOtherDesk(changed);
    auto *payment = OpenPayment();
    ASSERT_TRUE(payment);
    Tick(payment, 1);
    payment->text2->setDateText("01/03/2024");
    atTheOtherDesk(*left);
    messages.clear();
    QTest::mouseClick(payment->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {"La scadenza di 490,00 del 15/02/2024 della fattura 15 del 15/01/2024 è stata modificata nel "
                   "frattempo e ora è di 480,00 del 15/02/2024: non è stato registrato nulla",
                   48, ""}}));
    EXPECT_EQ(CustomerDue("00000004")->PaymentDate, "");
    EXPECT_EQ(Movement("00000001"), "");
}

}  // namespace
