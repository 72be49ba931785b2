// The header of the sales invoice form: its controls, the two dates with their masks and defaults, the
// document number (digits only, however they come; a number already registered), the customer with
// its type-ahead and the prefill of row 0 from the customer's entry defaults.
#include "sales_fixture.h"
#include "shell/popups.h"

#include <QClipboard>
#include <QLabel>

namespace {

using salestest::Message;

class Header : public salestest::SalesFixture {
protected:
    void SetUp() override {
        SalesFixture::SetUp();
        form = OpenForm();
        ASSERT_NE(form, nullptr);
    }

    registrations::mcfv *form = nullptr;
    const Message invalidDate{"La data inserita non è valida", 48, "Errore"};
};

TEST_F(Header, TheFormHasItsNamedControlsInTheirTabOrder) {
    EXPECT_EQ(form->windowTitle(), "Registrazione fattura vendita");
    EXPECT_EQ(Focused(), form->text1);  // opening the form enters the registration date
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    for (const auto &[name, caption] : std::vector<std::pair<QString, QString>>{{"Label1", "Data reg.:"},
                                                                                {"Label2", "N. fattura:"},
                                                                                {"Label3", "Data fattura:"},
                                                                                {"Label4", "Cliente:"},
                                                                                {"Label5", "Importo fattura:"},
                                                                                {"Label6", "Conto "},
                                                                                {"Label7", "Imponibile"},
                                                                                {"Label8", "Codice iva"},
                                                                                {"Label9", "Importo iva"}}) {
        auto *label = form->findChild<QLabel *>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->text(), caption);
    }
    EXPECT_EQ(form->command1->text(), "&Registra");
    EXPECT_EQ(form->Command2->text(), "&Annulla");

    // Tab goes through the header and row by row through account, taxable amount and VAT code.
    QStringList order;
    for (int i = 0; i < 4 + 3 * registrations::kRows + 2; ++i) {
        order << Focused()->objectName();
        QTest::keyClick(Focused(), Qt::Key_Tab);
    }
    QStringList expected{"text1", "text2", "text3", "text5"};
    for (int i = 0; i < registrations::kRows; ++i)
        expected << QString("controp_%1").arg(i) << QString("imponibile_%1").arg(i) << QString("codiva_%1").arg(i);
    expected << "command1"
             << "Command2";
    EXPECT_EQ(order, expected);
    for (int i = 0; i < registrations::kRows; ++i)
        EXPECT_NE(form->findChild<shell::NumberBox *>(QString("importoiva_%1").arg(i)), nullptr) << i;

    Enter(form->Command2);
    QTest::keyClick(form->Command2, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(shell::OpenForm("mcfv"), nullptr);
}

TEST_F(Header, EscapeClosesTheFormWithoutLeavingTheFieldOrAskingAnything) {
    Type("3104");  // not a date: leaving the field would refuse it
    QTest::keyClick(Focused(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(shell::OpenForm("mcfv"), nullptr);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(Header, TheRegistrationDateProposesTodayAndTakesOnlyTheAccountingYear) {
    // Left untouched: today's date.
    Tab();
    EXPECT_EQ(form->text1->dateText(), "20/03/2024");
    EXPECT_EQ(Focused(), form->text2);
    EXPECT_TRUE(Messages().empty());

    // Coming back shows the year mask again; a date of another year is refused and the mask returns.
    QTest::keyClick(Focused(), Qt::Key_Backtab);
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    form->text1->setDateText("15/03/2023");
    Tab();
    EXPECT_EQ(Messages(), std::vector<Message>{invalidDate});
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");

    // Today outside the accounting year: leaving the untouched mask is refused as well.
    messages.clear();
    core::State().TodayDate = "12/12/2026";
    Tab();
    EXPECT_EQ(Messages(), std::vector<Message>{invalidDate});
    EXPECT_EQ(Focused(), form->text1);
    Type("2902");
    Tab();
    EXPECT_EQ(form->text1->dateText(), "29/02/2024");
    EXPECT_EQ(Focused(), form->text2);
}

TEST_F(Header, TheDocumentNumberTakesDigitsOnlyHoweverTheyCome) {
    Enter(form->text2);
    const QString held = form->text2->text();
    Type("1a2 -");
    EXPECT_EQ(form->text2->text(), "12");
    EXPECT_EQ(beeps.count(), 3);

    QApplication::clipboard()->setText("3x");
    QTest::keyClick(form->text2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->text2->text(), "12");
    EXPECT_EQ(beeps.count(), 4);
    // The edit popup's "Incolla".
    shell::PopupItemSelected("popc");
    EXPECT_EQ(form->text2->text(), "12");
    EXPECT_EQ(beeps.count(), 5);
    QApplication::clipboard()->setText("34");
    shell::PopupItemSelected("popc");
    EXPECT_EQ(form->text2->text(), "1234");
    // Five digits at most: a sixth is kept as typed, and the number is refused with the range when the box
    // is left, the box keeping it as typed, for correction.
    Type("56");
    EXPECT_EQ(form->text2->text(), "123456");
    EXPECT_EQ(beeps.count(), 5);
    QTest::keyClick(form->text2, Qt::Key_Backspace);
    EXPECT_EQ(form->text2->text(), "12345");
    Type("6");
    messages.clear();
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il valore deve essere compreso tra 0 e 99.999", 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 6);
    EXPECT_EQ(Focused(), form->text2);
    EXPECT_EQ(form->text2->text(), "123456");
    EXPECT_NE(held, "123456");
}

TEST_F(Header, LeavingTheNumberProposesTheRegistrationDateOnlyForAnEmptyDocumentDate) {
    Type("1503");
    Tab();
    Type("12");
    Tab();
    // Proposed, then shown as the year mask on entering; left untouched it is the registration date.
    EXPECT_EQ(Focused(), form->text3);
    EXPECT_TRUE(form->text3->isMasked());
    EXPECT_EQ(form->text3->dateText(), "__/__/2024");
    Type("10032023");  // a document of another year passes
    Tab();
    EXPECT_EQ(form->text3->dateText(), "10/03/2023");
    EXPECT_EQ(Focused(), form->text5);

    // Back to the number and out again: the typed document date stays.
    Enter(form->text2);
    Enter(form->text5);
    EXPECT_EQ(form->text3->dateText(), "10/03/2023");
    EXPECT_TRUE(Messages().empty());

    // A document date that is no date is refused.
    Enter(form->text3);
    Type("3002");
    Tab();
    EXPECT_EQ(Messages(), std::vector<Message>{invalidDate});
    EXPECT_EQ(Focused(), form->text3);
    messages.clear();
    Tab();
    EXPECT_EQ(form->text3->dateText(), "15/03/2024");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Header, ANumberAlreadyRegisteredIsSaidOnLeavingItsField) {
    PutLine(" 90", "00007");
    Enter(form->text2);
    Type("7");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Fattura già registrata", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text2);
    EXPECT_EQ(form->text2->selectedText(), "7");
    EXPECT_EQ(beeps.count(), 1);
    Retype("70");
    Tab();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Focused(), form->text3);
}

TEST_F(Header, TheCustomerFieldTakesCustomersOnly) {
    const struct {
        const char *name;
        bool taken;
    } cases[] = {
        {"ROSSETTI FORNITURE", false}, {"RICAVI VENDITE", false}, {"CLIENTI", false}, {"ROSSI", false}, {"", true},
        {"ROSSI MARIO", true}};
    for (const auto &c : cases) {
        Enter(form->text5);
        Retype(c.name);
        const int before = beeps.count();
        Tab();
        EXPECT_EQ(beeps.count() - before, c.taken ? 0 : 1) << c.name;
        EXPECT_EQ(Focused(), c.taken ? static_cast<QWidget *>(form->controp[0]) : form->text5) << c.name;
        EXPECT_EQ(form->text5->text(), c.name);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Header, NamesAreCompletedFromTheThirdCharacterWithTheKindOfTheField) {
    core::State().ParamRec.AutoComplete = 1;
    Enter(form->text5);
    Type("ROS");
    EXPECT_EQ(form->text5->text(), "ROSSI MARIO");
    EXPECT_EQ(form->text5->selectedText(), "SI MARIO");
    Tab();
    EXPECT_EQ(Focused(), form->controp[0]);
    Type("ROS");
    EXPECT_EQ(form->controp[0]->text(), "ROSSO VENEZIANO");
    EXPECT_EQ(form->controp[0]->selectionStart(), 3);
    Tab();
    EXPECT_EQ(Focused(), form->imponibile[0]);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Header, ACustomersEntryDefaultsFillRowZeroWithItsVat) {
    PutDefaults("FV00051", "00053", "22");
    PutDefaults("FV00052", "00099", "10");  // an account no longer in the chart
    // Row 0 already typed: the defaults replace its account and code, and its VAT follows.
    Enter(form->controp[0]);
    Type("ROSSO VENEZIANO");
    Tab();
    Type("100");
    Tab();
    Type("10");
    Tab();
    ASSERT_EQ(form->text6->text(), "110,00");

    Enter(form->text5);
    Type("ROSSINI SRL");
    Tab();
    EXPECT_EQ(form->controp[0]->text(), "ROSSO VENEZIANO");
    EXPECT_EQ(form->codiva[0]->text(), "10");

    Enter(form->text5);
    Retype("ROSSI MARIO");
    Tab();
    EXPECT_EQ(form->controp[0]->text(), "RICAVI VENDITE");
    EXPECT_EQ(form->codiva[0]->text(), "22");
    EXPECT_EQ(form->imponibile[0]->text(), "100,00");
    EXPECT_EQ(form->importoiva[0]->text(), "22,00");
    EXPECT_EQ(form->text6->text(), "122,00");
    EXPECT_EQ(Focused(), form->controp[0]);
    EXPECT_TRUE(Messages().empty());
}

// The defaults belong to the company: an invoice of one year fills the first invoice of the next.
TEST_F(Header, EntryDefaultsSavedInOneYearServeTheNext) {
    TypeHeader(form, "1503", "12", "ROSSI MARIO");
    TypeRows(form, {{"ROSSO VENEZIANO", "100", "10"}});
    Register(form);
    ASSERT_TRUE(Messages().empty());
    shell::CloseAllForms();
    QApplication::processEvents();

    // The next year, with the same chart.
    isam::VmxCloseAll();
    auto &s = core::State();
    s.AccountingYear = "2025";
    s.YearDateMask = "__/__/2025";
    s.TodayDate = "20/03/2025";
    CreateArchives({"pc", "pr", "iv", "tt", "sd"});
    OpenCounters();
    OpenChartOfAccounts();
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes), 0);
    AddAccount("00051", "ROSSI MARIO", "c");
    AddAccount("00054", "ROSSO VENEZIANO", "cc");
    form = OpenForm();
    ASSERT_NE(form, nullptr);
    Enter(form->text5);
    Type("ROSSI MARIO");
    Tab();
    EXPECT_EQ(form->controp[0]->text(), "ROSSO VENEZIANO");
    EXPECT_EQ(form->codiva[0]->text(), "10");
}

}  // namespace
