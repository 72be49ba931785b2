// One desk with "Registrazione pagamenti" and "Variazione scadenzario" open together, each window driven
// as the user drives it: what one window did to a due refuses the other's work in words that say it was
// another window of this desk, not another workstation, and what the user typed stays in its boxes for a
// second try that lands; what followed the list (the ticks' amount and description, a box left as its
// line gave it) follows the list read again, here and against another workstation.
#include "schedule/forms/paymentwindow.h"
#include "schedule/forms/schedulechangewindow.h"
#include "schedule_window_fixture.h"
#include "../listed_due.h"
#include "meanwhile_roads.h"
#include "saves_meeting.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/state.h"
#include "isam/numbers.h"
#include "maintenance/backup.h"
#include "maintenance/operations.h"
#include "schedule/payment.h"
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
    // "Registrazione pagamenti" with both of Rossi Mario's dues ticked, paid on 20/03/2024.
    PaymentWindow *OpenPaymentOfBoth() {
        PaymentWindow *form = OpenPayment();
        if (!form) return nullptr;
        EXPECT_EQ(form->List1->count(), 2);
        Tick(form, 0);
        Tick(form, 1);
        form->text2->setDateText("20/03/2024");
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
    // Invoice 15's due paid by "Registrazione pagamenti" on 01/03/2024 in cash (at another workstation, its
    // counters opened by itself).
    static void PayInvoice15() {
        schedule::Payment payment;
        for (const schedule::OpenDueLine &line : schedule::LoadOpenDues(true, kRossiCode).lines)
            if (line.key == "00000004") payment.ticked.push_back(line);
        payment.date = "01/03/2024";
        payment.amount = 500;
        payment.description = "Incasso fattura 15 15/01/2024";
        EXPECT_EQ(schedule::RegisterPayment(payment), schedule::PaymentOutcome::Stored);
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
// stands as listed. A second "Registra" asks about the amount and the description typed for both dues,
// then lands with them.
TEST_P(OneDeskPayment, RefusedForAChangeInTheOtherWindowKeepsWhatWasTypedAndLandsAfter) {
    const bool deleted = GetParam();
    const std::string invoice15 = "La scadenza di 500,00 del 15/02/2024 della fattura 15 del 15/01/2024 è stata ";
    const std::string told =
        invoice15 + (deleted ? "cancellata nel frattempo in un'altra finestra: non è stato registrato nulla"
                             : "modificata nel frattempo in un'altra finestra e ora è di 450,00 del 15/02/2024: non "
                               "è stato registrato nulla");

    auto *payment = OpenPaymentOfBoth();
    ASSERT_TRUE(payment);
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

    // Registra again: what was typed is confirmed, the difference of 200,00 is not wanted; the payment
    // lands as typed.
    messages.clear();
    messages.answer(core::kResultYes);
    messages.answer(core::kResultNo);
    QTest::mouseClick(payment->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"L'importo pagato di 800,00 e la descrizione erano stati inseriti per scadenze "
                                        "che ora non sono più tutte selezionate: il totale delle scadenze selezionate "
                                        "è di 1.000,00. Registrare ugualmente il pagamento ?",
                                        "Registrare la differenza di 200,00 come nuova scadenza ?"}));
    EXPECT_EQ(Movement("00000001"), "00060|20240320|Bonifico Rossi marzo|800.00|0.00");
    EXPECT_EQ(Fields(*CustomerDue("00000003")),
              "00012|20240110|00074|1000|20240210|20240320|0007420240210|rd|00000001|||0|0");
    const auto due = CustomerDue("00000004");
    EXPECT_EQ(due ? Fields(*due) : "", deleted ? "" : "00015|20240115|00074|450|20240215||0007420240215|rd||||0|0");
    EXPECT_DOUBLE_EQ(Balance(kBankKey), 1800);
}

// Both dues ticked in "Registrazione pagamenti" while invoice 15's due is changed by another workstation
// and by another window of this desk ("Variazione scadenzario" moving its due date): "Registra" is
// refused in words naming who made the very change they name, in either order, whoever wrote the due
// last: paid there, it is the other workstation's though this desk moved the date after; its amount
// changed there and its date here, both named, either's. "Registra" again pays what the window then
// ticks: invoice 12's due.
TEST_F(OneDesk, APaymentRefusedNamesWhoMadeTheChangeItNamesAndRegistraAgainPaysWhatStandsTicked) {
    const std::string invoice15 = "La scadenza di 500,00 del 15/02/2024 della fattura 15 del 15/01/2024 è stata ";
    const auto there = [](std::function<void()> work) { return testsupport::AtTheOtherDesk(std::move(work), true); };
    // Invoice 15's due changed as "Variazione scadenzario" lists it now.
    const auto changed = [](std::optional<double> amount, const char *date) {
        return [amount, date] {
            const schedule::ChangeLineFields listed = testsupport::ListedDue(true, "00000004");
            EXPECT_FALSE(schedule::UpdateScheduleEntry(true, listed, amount.value_or(listed.listed.amount),
                                                       date ? date : listed.dueDate)
                             .refused);
        };
    };
    const struct {
        const char *what;
        std::function<void()> otherDesk, otherWindow;
        std::string told;
        const char *movement;   // the second "Registra"'s
    } roads[] = {
        {"paid there, its due date moved here", there(PayInvoice15), changed(std::nullopt, "20/02/2024"),
         invoice15 + "pagata nel frattempo da un'altra postazione, il 01/03/2024 con il movimento 00000001: non è "
                     "stato registrato nulla",
         "00000002"},
        {"its amount changed there, its due date here", there(changed(450, nullptr)), changed(std::nullopt, "20/02/2024"),
         invoice15 + "modificata nel frattempo e ora è di 450,00 del 20/02/2024: non è stato registrato nulla",
         "00000001"},
    };
    const core::CustomerDueDate invoice12 = *CustomerDue("00000003"), invoice15due = *CustomerDue("00000004");
    for (const auto &road : roads)
        for (const testsupport::Moment &moment : testsupport::EveryMoment()) {
            // "Registra" checks the ticked dues before its posting waits for anything: a change held in the
            // other's commit is not there yet to be told.
            if (moment.when == testsupport::OtherSave::HeldInItsCommit) continue;
            SCOPED_TRACE(std::string(road.what) + ", " + testsupport::Named(moment));
            std::int32_t dues = 0;
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), dues), 0);
            ASSERT_EQ(core::ArchivePutAtOnce(dues, "00000003", invoice12, isam::kPutWrite), 0);
            ASSERT_EQ(core::ArchivePutAtOnce(dues, "00000004", invoice15due, isam::kPutWrite), 0);
            core::ArchiveClose(dues);
            SetCounter("mcc", 0);
            std::int32_t movements = 0;
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cx"), movements), 0);
            for (const char *number : {"00000001", "00000002"}) core::ArchiveDeleteAtOnce(movements, number);
            core::ArchiveClose(movements);
            auto *payment = OpenPaymentOfBoth();
            ASSERT_TRUE(payment);
            Click(payment->Option6);
            payment->combo4->setCurrentIndex(payment->combo4->findText(kBankName));
            messages.clear();
            const testsupport::Meeting meeting = testsupport::MeetAtMoment(
                moment, road.otherDesk, road.otherWindow, [&] { QTest::mouseClick(payment->command1, Qt::LeftButton); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{road.told, 48, ""}}));
            EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "");
            EXPECT_EQ(Ticked(payment), QStringList{"00000003"});

            messages.clear();
            QTest::mouseClick(payment->command1, Qt::LeftButton);
            EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{});
            EXPECT_EQ(CustomerDue("00000003")->PaymentMovement, road.movement);
            EXPECT_EQ(Movement(road.movement), "00060|20240320|Incasso fattura 12 10/01/2024|1000.00|0.00");
            shell::CloseAllForms();
            QApplication::processEvents();
        }
}

// One desk alone: "Variazione scadenzario" lists a due, then the same desk restores the year from a backup
// in which the due stood otherwise (its amount as before this desk's own change, or not yet registered).
// "Varia" is refused in words that name no other workstation (there is none; a later change of another
// would look the same): the due changed, or deleted, "nel frattempo". "Varia" again lands what the window
// shows over the due as it stands.
TEST_F(OneDesk, AChangeRefusedAfterThisDesksOwnRestoreNamesNoOtherWorkstation) {
    auto &s = core::State();
    ASSERT_NO_FATAL_FAILURE(ListCompany());
    // The other archives the program keeps open beside the company year, and what this desk wrote so far
    // in the archives it keeps open, landed.
    ASSERT_EQ(core::ArchiveCreate(s.DataPath + "param", *core::FindArchive("param")), 0);
    CreateArchives({"ct"});
    testsupport::PutStoredRecord("ct", "1", core::CompanyYearRecord{});
    for (const std::int32_t handle : {s.hChartOfAccounts, s.hProgressivi}) ASSERT_EQ(core::ArchiveFlush(handle), 0);
    const testsupport::TempDir outside;
    const std::string zip = outside.file("2024.zip");
    ASSERT_TRUE(maintenance::WriteBackup(zip, s.DataPath, maintenance::CompanyYearBackupFiles(s.DataPath, "2024", "AB"),
                                         true, {}));
    const struct {
        const char *what;
        const char *key;
        std::function<void(ScheduleChangeWindow *)> before;   // this desk's work after the backup
        std::string told;
        std::string stands;   // after "Varia" again; empty: none
    } roads[] = {
        {"changed here after the backup", "00000004",
         [](ScheduleChangeWindow *change) {
             ChooseDue(change, "00000004");
             Retype(change->text2, "480");
             QTest::mouseClick(change->command1, Qt::LeftButton);
         },
         "La scadenza di 480,00 del 15/02/2024 della fattura 15 del 15/01/2024 è stata modificata nel frattempo e "
         "ora è di 500,00 del 15/02/2024: non è stato registrato nulla",
         "00015|20240115|00074|500|20240220||0007420240220|rd||||0|0"},
        {"registered after the backup", "00000009",
         [this](ScheduleChangeWindow *) {
             PutCustomerDue("00000009", CustomerDueOf("00016", "20240116", kRossiCode, 220, "20240216"));
         },
         "La scadenza di 220,00 del 16/02/2024 della fattura 16 del 16/01/2024 è stata cancellata nel frattempo: non "
         "è stato registrato nulla",
         ""},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.what);
        auto *change = OpenChange();
        ASSERT_TRUE(change);
        road.before(change);
        shell::CloseAllForms();
        change = OpenChange();
        ASSERT_TRUE(change);
        ChooseDue(change, road.key);
        TypeDate(change->text3, "20022024");
        const maintenance::BackupSurvey survey = maintenance::SurveyBackup(zip, false);
        ASSERT_TRUE(maintenance::RunCheckedRestore(zip, survey, maintenance::RestoreTouched(survey), false, {}))
            << testing::PrintToString(messages.texts());
        Back(change);
        messages.clear();
        QTest::mouseClick(change->command1, Qt::LeftButton);
        EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{road.told, 48, "Attenzione"}}));

        messages.clear();
        QTest::mouseClick(change->command1, Qt::LeftButton);
        const auto due = CustomerDue(road.key);
        EXPECT_EQ(due ? Fields(*due) : std::string(), road.stands);
        shell::CloseAllForms();
    }
}

INSTANTIATE_TEST_SUITE_P(ChangedOrDeleted, OneDeskPayment, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Deleted" : "Changed"; });

// What happened to invoice 15's due while it was ticked: changed to 450,00 or deleted in "Variazione
// scadenzario", or paid at another workstation (its movement 00000001). And the amount paid: left as the
// two ticks gave it (1.500,00, the description naming invoice 15), typed above what invoice 12's due
// alone comes to (1.200,00, the description as the ticks gave it) or below it (800,00, a description typed).
enum class Meanwhile { Changed, Paid, Deleted };
enum class Amount { AsTicked, Above, Below };
struct RetryCase {
    Meanwhile meanwhile;
    Amount amount;
};
std::string Named(const RetryCase &c) {
    const char *meanwhile[] = {"Changed", "Paid", "Deleted"};
    const char *amount[] = {"AmountAsTicked", "AmountAbove", "AmountBelow"};
    return std::string(meanwhile[static_cast<int>(c.meanwhile)]) + "_" + amount[static_cast<int>(c.amount)];
}
void PrintTo(const RetryCase &c, std::ostream *out) { *out << Named(c); }
std::string RetryCaseName(const testing::TestParamInfo<RetryCase> &info) { return Named(info.param); }

class OneDeskRetry : public OneDesk, public testing::WithParamInterface<RetryCase> {
protected:
    // Invoice 15's due paid by "Registrazione pagamenti" at another workstation, on 01/03/2024 in cash.
    static void PaidElsewhere() {
        const testsupport::Meeting meeting = testsupport::MeetOtherSave(
            testsupport::OtherSave::LandsBefore,
            [] {
                core::ArchiveOpen(core::ArchivePath("pr"), core::State().hProgressivi);
                PayInvoice15();
                core::ArchiveClose(core::State().hProgressivi);
            },
            [] {});
        EXPECT_TRUE(meeting.otherTold.empty());
    }
};

// Both dues ticked, the date and the bank chosen; invoice 15's due changed, deleted or paid meanwhile,
// and "Registra" refused (nothing written): the list read again ticks invoice 12's due alone (1.000,00),
// the date and the bank stay. An amount and a description that followed the ticks follow invoice 12's
// due, and the second "Registra", pressed from where the refusal left the focus, lands them without a
// question. Typed ones stay, and the second "Registra" asks about them before anything is written: No
// writes nothing and goes back to the amount; Yes lands them, an amount below the ticked total offering
// its difference as the window always does. The movement, both dues and the balance read back.
TEST_P(OneDeskRetry, TheRetryLandsWhatTheStandingTicksGiveOrWhatTheUserConfirmed) {
    const RetryCase c = GetParam();
    auto *payment = OpenPayment();
    ASSERT_TRUE(payment);
    Tick(payment, 0);
    Tick(payment, 1);
    ASSERT_EQ(payment->text5->text(), "Incasso fattura 15 15/01/2024");
    payment->text2->setDateText("20/03/2024");
    if (c.amount == Amount::Above) Retype(payment->text4, "1200");
    if (c.amount == Amount::Below) {
        Retype(payment->text4, "800");
        Retype(payment->text5, "Bonifico Rossi marzo");
    }
    Click(payment->Option6);
    payment->combo4->setCurrentIndex(payment->combo4->findText(kBankName));

    std::string invoice15;
    if (c.meanwhile == Meanwhile::Paid) {
        PaidElsewhere();
        invoice15 = "00015|20240115|00074|500|20240215|20240301|0007420240215|rd|00000001|||0|0";
    } else {
        auto *change = OpenChange();
        ASSERT_TRUE(change);
        ChooseDue(change, "00000004");
        if (c.meanwhile == Meanwhile::Deleted) {
            messages.answer(core::kResultYes);
            QTest::mouseClick(change->Command2, Qt::LeftButton);
        } else {
            Retype(change->text2, "450");
            QTest::mouseClick(change->command1, Qt::LeftButton);
            invoice15 = "00015|20240115|00074|450|20240215||0007420240215|rd||||0|0";
        }
        Back(payment);
    }
    const auto due15 = CustomerDue("00000004");
    ASSERT_EQ(due15 ? Fields(*due15) : "", invoice15);
    const int taken = Counter("mcc");

    messages.clear();
    QTest::mouseClick(payment->command1, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].style, 48);
    EXPECT_NE(messages.texts()[0].find("della fattura 15 del 15/01/2024"), std::string::npos) << messages.texts()[0];
    EXPECT_EQ(Counter("mcc"), taken);
    EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "");
    EXPECT_DOUBLE_EQ(Balance(kBankKey), 1000);

    const bool typed = c.amount != Amount::AsTicked;
    const std::string amount = c.amount == Amount::AsTicked ? "1.000,00" : c.amount == Amount::Above ? "1.200,00" : "800,00";
    const std::string description = c.amount == Amount::Below ? "Bonifico Rossi marzo" : "Incasso fattura 12 10/01/2024";
    EXPECT_EQ(Ticked(payment), QStringList{"00000003"});
    EXPECT_EQ(payment->text70->text(), "1.000,00");
    EXPECT_EQ(payment->text4->text().toStdString(), amount);
    EXPECT_EQ(payment->text5->text().toStdString(), description);
    EXPECT_EQ(payment->text2->dateText(), "20/03/2024");
    EXPECT_TRUE(payment->Option6->isChecked());
    EXPECT_EQ(payment->combo4->currentText(), kBankName);
    ASSERT_EQ(Focused(), payment->command1);

    const std::string question =
        (c.amount == Amount::Above ? "L'importo pagato di 1.200,00 era stato inserito"
                                   : "L'importo pagato di 800,00 e la descrizione erano stati inseriti") +
        std::string(" per scadenze che ora non sono più tutte selezionate: il totale delle scadenze selezionate è di "
                    "1.000,00. Registrare ugualmente il pagamento ?");
    if (typed) {
        // No: nothing written, the amount to be looked at again.
        messages.clear();
        QTest::keyClick(payment->command1, Qt::Key_Space);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{question});
        EXPECT_EQ(messages.messages()[0].style, core::kStyleYesNoDefaultNo);
        EXPECT_EQ(Counter("mcc"), taken);
        EXPECT_EQ(CustomerDue("00000003")->PaymentDate, "");
        EXPECT_EQ(Focused(), payment->text4);
        Enter(payment->command1);
        messages.answer(core::kResultYes);
        if (c.amount == Amount::Below) messages.answer(core::kResultNo);
    }
    messages.clear();
    QTest::keyClick(payment->command1, Qt::Key_Space);
    std::vector<std::string> asked;
    if (typed) asked.push_back(question);
    if (c.amount == Amount::Below) asked.push_back("Registrare la differenza di 200,00 come nuova scadenza ?");
    EXPECT_EQ(messages.texts(), asked);

    const std::string number = c.meanwhile == Meanwhile::Paid ? "00000002" : "00000001";
    const std::string landed = c.amount == Amount::AsTicked ? "1000.00" : c.amount == Amount::Above ? "1200.00" : "800.00";
    EXPECT_EQ(Movement(number.c_str()), "00060|20240320|" + description + "|" + landed + "|0.00");
    EXPECT_EQ(Counter("mcc"), taken + 1);
    EXPECT_EQ(Fields(*CustomerDue("00000003")),
              "00012|20240110|00074|1000|20240210|20240320|0007420240210|rd|" + number + "|||0|0");
    const auto after15 = CustomerDue("00000004");
    EXPECT_EQ(after15 ? Fields(*after15) : "", invoice15);
    EXPECT_DOUBLE_EQ(Balance(kBankKey), 1000 + std::stod(landed));
}

INSTANTIATE_TEST_SUITE_P(
    RefusedThenRetried, OneDeskRetry,
    testing::Values(RetryCase{Meanwhile::Changed, Amount::AsTicked}, RetryCase{Meanwhile::Changed, Amount::Above},
                    RetryCase{Meanwhile::Changed, Amount::Below}, RetryCase{Meanwhile::Paid, Amount::AsTicked},
                    RetryCase{Meanwhile::Paid, Amount::Above}, RetryCase{Meanwhile::Paid, Amount::Below},
                    RetryCase{Meanwhile::Deleted, Amount::AsTicked}, RetryCase{Meanwhile::Deleted, Amount::Above},
                    RetryCase{Meanwhile::Deleted, Amount::Below}),
    RetryCaseName);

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

// "Variazione scadenzario" holds invoice 15's due with one box typed over and the other left as the line
// gave it, while another workstation changes the value of the box left (the amount to 450,00, or the due
// date to 20/02/2024): "Varia" is refused, and the list read again shows the box left with the due as it
// now stands and the typed box as typed, so that the second "Varia" lays only what the user typed and
// keeps the other workstation's change.
struct LeftBoxCase {
    const char *name;
    const char *typedAmount;   // typed over the amount, or nothing (the due date typed instead)
    double otherAmount;
    const char *otherDueDate;
    const char *amountAfter, *dueDateAfter;   // the boxes after the refusal
    const char *landed;                       // fields 4 to 7 of the due after the second "Varia"
};
void PrintTo(const LeftBoxCase &c, std::ostream *out) { *out << c.name; }

class OneDeskChangeRetry : public OneDesk, public testing::WithParamInterface<LeftBoxCase> {};

TEST_P(OneDeskChangeRetry, TheBoxLeftAsListedTakesTheDueAsItNowStands) {
    const LeftBoxCase &c = GetParam();
    const schedule::ChangeLineFields seenElsewhere = testsupport::ListedDue(true, "00000004");
    auto *change = OpenChange();
    ASSERT_TRUE(change);
    ChooseDue(change, "00000004");
    ASSERT_EQ(change->text2->text(), "500,00");
    if (c.typedAmount) Retype(change->text2, c.typedAmount);
    else TypeDate(change->text3, "2802");

    testsupport::MeetOtherSave(
        testsupport::OtherSave::LandsBefore,
        [&] {
            core::ArchiveOpen(core::ArchivePath("pr"), core::State().hProgressivi);
            schedule::UpdateScheduleEntry(true, seenElsewhere, c.otherAmount, c.otherDueDate);
            core::ArchiveClose(core::State().hProgressivi);
        },
        [] {});
    const std::string other = "00015|20240115|00074|" + isam::DoubleText(c.otherAmount, std::chars_format::general, 6) +
                              "|" + core::DateToKey(c.otherDueDate) + "||";
    ASSERT_EQ(Fields(*CustomerDue("00000004")).substr(0, other.size()), other);

    messages.clear();
    QTest::mouseClick(change->command1, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].style, 48);
    EXPECT_NE(messages.texts()[0].find("della fattura 15 del 15/01/2024"), std::string::npos) << messages.texts()[0];
    EXPECT_EQ(Fields(*CustomerDue("00000004")).substr(0, other.size()), other);
    EXPECT_EQ(Chosen(change), "00000004");
    EXPECT_EQ(change->text2->text(), c.amountAfter);
    EXPECT_EQ(change->text3->dateText(), c.dueDateAfter);

    messages.clear();
    QTest::mouseClick(change->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(Fields(*CustomerDue("00000004")), std::string("00015|20240115|00074|") + c.landed + "|rd||||0|0");
}

INSTANTIATE_TEST_SUITE_P(
    OneBoxTyped, OneDeskChangeRetry,
    testing::Values(LeftBoxCase{"DueDateTyped_AmountChangedElsewhere", nullptr, 450, "15/02/2024", "450,00",
                                "28/02/2024", "450|20240228||0007420240228"},
                    LeftBoxCase{"AmountTyped_DueDateChangedElsewhere", "480", 500, "20/02/2024", "480,00",
                                "20/02/2024", "480|20240220||0007420240220"}),
    [](const testing::TestParamInfo<LeftBoxCase> &info) { return std::string(info.param.name); });

// This desk changed invoice 15's amount in "Variazione scadenzario"; another workstation then changed the
// due, a window of this desk listed it so, and the other workstation put it back exactly as this desk had
// left it. The payment, which this desk never touched, was paid and its payment cancelled there: the
// change window's refusal names the other workstation. The amount, changed and changed back there while
// the payment window listed it: what stands is what this desk wrote, but the program cannot tell who put
// it back, and the refusal names neither a window nor a workstation.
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
                                       {due + "riaperta nel frattempo da un'altra postazione: non è stato registrato nulla",
                                        48, "Attenzione"}}));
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
