// The window of a due typed by hand, driven with the keyboard and the mouse: the kind switch, the party
// field's type-ahead and check, the date boxes, the registration and what it leaves in the window.
#include "schedule/forms/dueentrywindow.h"
#include "schedule_window_fixture.h"
#include "../../shell/lookup_driver.h"

#include "core/archives.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/numberbox.h"
#include "shell/register.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>


namespace {

using schedule::DueEntryWindow;
using testsupport::Message;

class DueEntryWindowTest : public testsupport::ScheduleWindowFixture {
protected:
    DueEntryWindow *Open() { return Activated<DueEntryWindow>(shell::ShowForm("REGSCA")); }

    // Types the six fields of a customer due (the invoice number left out for a supplier), field after
    // field with Tab; the dates as day and month on the year mask, or whole when they have eight digits.
    static void TypeDue(DueEntryWindow *form, const QString &party, const QString &number, const QString &invoiceDate,
                        const QString &amount, const QString &dueDate) {
        Enter(form->text1);
        Type(party);
        Tab();
        Type(number);
        Tab();
        ASSERT_EQ(Focused(), form->text3);
        Type(invoiceDate);
        Tab();
        ASSERT_EQ(Focused(), form->text4);
        Type(amount);
        Tab();
        ASSERT_EQ(Focused(), form->text5);
        Type(dueDate);
        Tab();
    }

    static void ExpectEmpty(DueEntryWindow *form) {
        EXPECT_EQ(form->text1->text(), "");
        EXPECT_EQ(form->text2->text(), "");
        EXPECT_EQ(form->Text2F->text(), "");
        EXPECT_TRUE(form->text3->isBlank());
        EXPECT_EQ(form->text4->text(), "");
        EXPECT_TRUE(form->text5->isBlank());
    }
};

TEST_F(DueEntryWindowTest, ANewWindowIsEmptyForCustomersAndDirectRemittance) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Registrazione scadenzario");
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_TRUE(form->Option3->isChecked());
    EXPECT_EQ(form->Label1->text(), "Cliente:");
    EXPECT_TRUE(form->text2->isVisible());
    EXPECT_FALSE(form->Text2F->isVisible());
    ExpectEmpty(form);
    EXPECT_EQ(form->text1->maxLength(), 30);
    EXPECT_EQ(form->Text2F->maxLength(), 16);
}

TEST_F(DueEntryWindowTest, ACustomerDueIsRegisteredAndTheFieldsEmptiedForTheNext) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    Click(form->Option4);
    TypeDue(form, "Rossi Mario", "7", "1001", "1220", "0503");
    EXPECT_EQ(form->text4->text(), "1.220,00");
    Click(form->command1);

    const auto due = CustomerDue("00000001");
    ASSERT_TRUE(due);
    EXPECT_EQ(Fields(*due), "00007|20240110|00074|1220|20240305||0007420240305|rb||||0|0");
    EXPECT_EQ(Counter("scaclird"), 1);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);

    ExpectEmpty(form);
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_TRUE(form->Option4->isChecked());
    EXPECT_EQ(Focused(), form->text1);

    // The next entry of the series: the invoice date never entered counts as missing.
    Type("Verdi Anna");
    Tab();
    Type("8");
    Click(form->command1);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"NON E' STATA INSERITA LA DATA DELLA FATTURA", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text3);
    EXPECT_EQ(CustomerDueCount(), 1);
}

// By keys alone: the due date takes only digits, and Return there is dropped with a beep as every other key
// that is no digit, the focus and the date staying; Tab goes on, and Return on "&Registra" registers.
TEST_F(DueEntryWindowTest, ReturnInTheDueDateBeepsAndStaysAsALetterDoes) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    Enter(form->text1);
    for (const char *typed : {"Rossi Mario", "7", "1001", "1220"}) {
        Type(typed);
        QTest::keyClick(Focused(), Qt::Key_Return);   // Return goes on where a box has no use for it
    }
    ASSERT_EQ(Focused(), form->text5);
    Type("05x03");
    EXPECT_EQ(beeps.count(), 1);
    for (const auto &key : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                           std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}}}) {
        const int before = beeps.count();
        QTest::keyClick(Focused(), key.first, key.second);
        EXPECT_EQ(beeps.count(), before + 1);
        EXPECT_EQ(Focused(), form->text5);
        EXPECT_EQ(form->text5->dateText(), "05/03/2024");
    }
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_TRUE(messages.messages().empty());
    Tab();
    ASSERT_EQ(Focused(), form->command1);
    QTest::keyClick(Focused(), Qt::Key_Return);
    const auto due = CustomerDue("00000001");
    ASSERT_TRUE(due);
    EXPECT_EQ(Fields(*due), "00007|20240110|00074|1220|20240305||0007420240305|rd||||0|0");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(DueEntryWindowTest, SuppliersSwapTheLabelAndTheNumberFieldAndKeepTheName) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    Enter(form->text1);
    Type("Bianchi Srl");
    Click(form->Option2);
    EXPECT_EQ(form->Label1->text(), "Fornitore:");
    EXPECT_EQ(form->text1->text(), "Bianchi Srl");
    EXPECT_FALSE(form->text2->isVisible());
    EXPECT_TRUE(form->Text2F->isVisible());
    EXPECT_EQ(form->Text2F->geometry().topLeft(), form->text2->geometry().topLeft());

    Enter(form->text1);
    Tab();
    EXPECT_EQ(Focused(), form->Text2F);   // the hidden number field takes no Tab stop
    Tab();
    Type("1001");
    Tab();
    Type("-50");
    Tab();
    Type("0503");
    Tab();
    Click(form->command1);
    const auto due = SupplierDue("00000001");
    ASSERT_TRUE(due);
    EXPECT_EQ(due->DocumentNumber, "");
    EXPECT_EQ(due->Amount, -50.0);
    EXPECT_EQ(due->PaymentType, "rd");
    EXPECT_EQ(Counter("scafornrd"), 1);
    EXPECT_EQ(Counter("scaclird"), 0);
    EXPECT_TRUE(messages.messages().empty());

    Click(form->Option1);
    EXPECT_EQ(form->Label1->text(), "Cliente:");
    EXPECT_TRUE(form->text2->isVisible());
}

TEST_F(DueEntryWindowTest, ANameOfTheOtherKindBeepsOnLeavingAndAtRegistra) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    form->text2->setText("7");
    form->text3->setDateText("10/01/2024");
    form->text4->setValue(100);
    form->text5->setDateText("05/03/2024");
    Enter(form->text1);
    Type("Bianchi Srl");
    Tab();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Focused(), form->text1);

    // The click leaves the field (a beep) and the registration reads the name again (another).
    Click(form->command1);
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(Counter("scaclird"), 0);

    // The same name is a supplier's: chosen so, it passes.
    Click(form->Option2);
    Enter(form->text1);
    Tab();
    EXPECT_EQ(beeps.count(), 4);   // left for the option while still a customer's field
    Click(form->command1);
    EXPECT_EQ(SupplierDueCount(), 1);
    EXPECT_EQ(SupplierDue("00000001")->PartyCode, "00080");
}

TEST_F(DueEntryWindowTest, TheDateBoxesTakeTheYearMaskAndRefuseAnInvalidDate) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    Enter(form->text3);
    EXPECT_EQ(form->text3->dateText(), "__/__/2024");
    Tab();   // left untouched
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text3);
    Type("1001");
    Tab();
    EXPECT_EQ(form->text3->dateText(), "10/01/2024");
    EXPECT_EQ(Focused(), form->text4);

    // The due date takes digits only: a letter beeps and is not taken.
    Enter(form->text5);
    const int before = beeps.count();
    Type("0a5");
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(form->text5->dateText(), "05/__/2024");
    // A due date of another year: the year of the mask is typed over.
    form->text5->setCursorPosition(0);
    Type("15012025");
    Tab();
    EXPECT_EQ(form->text5->dateText(), "15/01/2025");
    EXPECT_EQ(messages.messages().size(), 1u);
}

TEST_F(DueEntryWindowTest, ADateThatDoesNotExistIsRefusedAtRegistra) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    TypeDue(form, "Rossi Mario", "7", "1001", "1220", "0503");
    // A date put into the box without passing through it (as the residual due's dates are).
    form->text5->setDateText("31/02/2024");
    Click(form->command1);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text5);
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(Counter("scaclird"), 0);
}

TEST_F(DueEntryWindowTest, AnArchiveFailureKeepsWhatWasTyped) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    TypeDue(form, "Rossi Mario", "7", "1001", "1220", "0503");
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("sd")), 0);
    Click(form->command1);
    EXPECT_EQ(messages.texts().size(), 2u);   // the library's and the archive's
    EXPECT_EQ(messages.messages().back().title, "Errore durante operazione sugli archivi");
    EXPECT_EQ(form->text1->text(), "Rossi Mario");
    EXPECT_EQ(form->text2->text(), "7");
    EXPECT_EQ(form->text3->dateText(), "10/01/2024");
    EXPECT_EQ(form->text4->text(), "1.220,00");
    EXPECT_EQ(form->text5->dateText(), "05/03/2024");
    EXPECT_EQ(Counter("scaclird"), 0);
}

TEST_F(DueEntryWindowTest, ThePartyNameIsCompletedFromTheChosenKind) {
    core::State().ParamRec.AutoComplete = 1;
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    Enter(form->text1);
    Type("ros");
    EXPECT_EQ(form->text1->text(), "Rossi Mario");
    EXPECT_EQ(form->text1->selectedText(), "si Mario");

    form->text1->clear();
    Click(form->Option2);
    Enter(form->text1);
    Type("ros");
    EXPECT_EQ(form->text1->text(), "ROSSINI SPA");
    EXPECT_EQ(form->text1->selectedText(), "SINI SPA");

    core::State().ParamRec.AutoComplete = 0;
    form->text1->clear();
    Type("ros");
    EXPECT_EQ(form->text1->text(), "ros");
}

TEST_F(DueEntryWindowTest, TheKeypadDecimalTypesACommaInTheAmount) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    Enter(form->text4);
    Type("12");
    QTest::keyClick(form->text4, Qt::Key_Period, Qt::KeypadModifier);
    Type("5");
    EXPECT_EQ(form->text4->text(), "12,5");
}

TEST_F(DueEntryWindowTest, TheMenuKeyOpensTheWindowAndF5ListsThePartiesOfTheChosenKind) {
    shell::DispatchMenuKey("f1");
    auto *form = qobject_cast<DueEntryWindow *>(shell::OpenForm("REGSCA"));
    ASSERT_TRUE(form);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    Enter(form->text1);
    Type("R");
    auto seen = lookuptest::PressF5(form->text1, lookuptest::Answer::Enter, 0);
    EXPECT_EQ(seen.window, "ricerca2");
    EXPECT_EQ(seen.lookupText1, "R");
    EXPECT_EQ(seen.fieldWhileOpen, "");
    EXPECT_EQ(form->text1->text(), "Rossi Mario");

    Click(form->Option2);   // leaves a customer's name for the option: accepted
    form->text1->clear();
    Enter(form->text1);
    seen = lookuptest::PressF5(form->text1, lookuptest::Answer::Escape);
    EXPECT_EQ(seen.window, "ricerca3");
    EXPECT_EQ(seen.lines.size(), 2);
    EXPECT_EQ(form->text1->text(), "");
    EXPECT_EQ(beeps.count(), 0);
}

// The residual due: the same window filled in from the payment, modal, closing after one registration.
class ResidualDueWindowTest : public DueEntryWindowTest {
protected:
    void SetResidual(const char *kind, const char *party, const char *number, double amount, const char *invoiceDate,
                     const char *dueDate) {
        auto &s = core::State();
        s.ResidualPartyKind = kind;
        s.ResidualParty = party;
        s.ResidualDocNumber = number;
        s.ResidualAmount = amount;
        s.ResidualDocDate = invoiceDate;
        s.ResidualDueDate = dueDate;
    }
    // Shows REGSCA2 modally and runs `drive` on it while it is open; false when it did not open.
    bool ShowResidual(const std::function<void(DueEntryWindow *)> &drive) {
        bool shown = false;
        QObject watch;  // a window that never opens leaves no call behind
        QTimer::singleShot(0, &watch, [&] {
            auto *form = qobject_cast<DueEntryWindow *>(shell::OpenForm("REGSCA2"));
            if (!form) return;
            shown = true;
            form->window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form->window()));
            drive(form);
            if (shell::OpenForm("REGSCA2")) form->closeForm();
        });
        shell::ShowFormModal("REGSCA2");
        return shown;
    }
};

// The window takes the due and closes; the payment writes it (payment_window_test.cpp).
TEST_F(ResidualDueWindowTest, TheCustomerResidualOpensFilledInAndClosesOnceItTakesTheDue) {
    SetResidual("c", kRossi, "00012", 400, "10/01/2024", "10/02/2024");
    bool openAfter = true;
    ASSERT_TRUE(ShowResidual([&](DueEntryWindow *form) {
        EXPECT_TRUE(form->Option1->isChecked());
        EXPECT_TRUE(form->Option3->isChecked());
        EXPECT_FALSE(form->Option2->isEnabled());   // the residual stays in the payment's schedule
        EXPECT_EQ(form->text1->text(), "Rossi Mario");
        EXPECT_EQ(form->text2->text(), "12");
        EXPECT_EQ(form->text3->dateText(), "10/01/2024");
        EXPECT_EQ(form->text4->text(), "400,00");
        EXPECT_EQ(form->text5->dateText(), "10/02/2024");
        Enter(form->text3);   // a date entered and left keeps its date
        Tab();
        EXPECT_EQ(form->text3->dateText(), "10/01/2024");
        Click(form->command1);
        openAfter = shell::OpenForm("REGSCA2") != nullptr;
    }));
    EXPECT_FALSE(openAfter);
    const auto &taken = core::State().ResidualDueTaken;
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->DocumentNumber + "|" + taken->DocumentDate + "|" + taken->PartyCode + "|" + taken->DueDate + "|" +
                  taken->PaymentType,
              "00012|20240110|00074|20240210|rd");
    EXPECT_EQ(taken->Amount, 400);
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(Counter("scaclird"), 0);
    EXPECT_TRUE(messages.messages().empty());
}

// The residual's due date drops Return with a beep as the window's due date does: the dialog stays, its
// date as typed, until "&Registra" takes the due.
TEST_F(ResidualDueWindowTest, ReturnInTheDueDateBeepsAndTheDialogStays) {
    SetResidual("c", kRossi, "00012", 400, "10/01/2024", "10/02/2024");
    bool openAfterReturn = false;
    int beepsOfReturn = 0;
    ASSERT_TRUE(ShowResidual([&](DueEntryWindow *form) {
        Enter(form->text5);
        const int before = beeps.count();
        QTest::keyClick(Focused(), Qt::Key_Return);
        beepsOfReturn = beeps.count() - before;
        openAfterReturn = shell::OpenForm("REGSCA2") != nullptr && Focused() == form->text5;
        EXPECT_EQ(form->text5->dateText(), "10/02/2024");
        Tab();
        ASSERT_EQ(Focused(), form->command1);
        QTest::keyClick(Focused(), Qt::Key_Return);
    }));
    EXPECT_TRUE(openAfterReturn);
    EXPECT_EQ(beepsOfReturn, 1);
    const auto &taken = core::State().ResidualDueTaken;
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->DueDate, "20240210");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ResidualDueWindowTest, ASupplierResidualTakesItsNumberAsTextAndStaysOpenOnARefusal) {
    SetResidual("f", kBianchi, "A/12", 75.5, "", "");
    bool openAfterRefusal = false, openAfter = true;
    ASSERT_TRUE(ShowResidual([&](DueEntryWindow *form) {
        EXPECT_TRUE(form->Option2->isChecked());
        EXPECT_EQ(form->Label1->text(), "Fornitore:");
        EXPECT_EQ(form->Text2F->text(), "A/12");
        EXPECT_TRUE(form->text3->isBlank());
        form->text3->setDateText("01/03/2024");
        Click(form->command1);
        openAfterRefusal = shell::OpenForm("REGSCA2") != nullptr;
        form->text5->setDateText("31/03/2024");
        Click(form->command1);
        openAfter = shell::OpenForm("REGSCA2") != nullptr;
    }));
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_FALSE(openAfter);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"NON E' STATA INSERITA LA DATA DELLA SCADENZA"});
    const auto &taken = core::State().ResidualDueTaken;
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->DocumentNumber + "|" + taken->PartyCode + "|" + taken->DueDate, "A/12|00080|20240331");
    EXPECT_EQ(testsupport::StoredKeys<core::SupplierDueDate>("sf").size(), 0u);
}

}  // namespace

namespace {

// "&Registra" clicked straight from a date refused as it is left: told once, nothing written.
TEST_F(DueEntryWindowTest, RegistraClickedFromARefusedDateTellsItOnceAndWritesNothing) {
    DueEntryWindow *form = Open();
    ASSERT_TRUE(form);
    TypeDue(form, "Rossi Mario", "7", "1001", "1220", "0503");
    for (shell::DateBox *box : {form->text3, form->text5}) {
        SCOPED_TRACE(box->objectName().toStdString());
        messages.clear();
        Enter(box);
        box->setCursorPosition(0);
        Type("3102");
        Click(form->command1);
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
        EXPECT_EQ(Focused(), box);
        EXPECT_EQ(CustomerDueCount(), 0);
        EXPECT_EQ(Counter("scaclird"), 0);
        box->setCursorPosition(0);
        Type("0503");
    }
    messages.clear();
    Click(form->command1);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(CustomerDueCount(), 1);
}

}  // namespace
