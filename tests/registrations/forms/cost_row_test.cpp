// The cost row of an invoice's non-deductible VAT on MCFA: the panel that opens after the posting in
// place of the entry defaults, its "&Registra" with its refusals, its "&Annulla", and the description
// kept for the next cost row in the description file.
#include "core/session.h"
#include "purchase_fixture.h"

#include <QLabel>

namespace {

using salestest::ExpectRecord;
using salestest::Message;

class CostRow : public salestest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        core::State().ParamRec.AutoNonDeductibleCost = 1;
    }

    // Protocol 12 of 15/03/2024 for VERDI SRL: ACQUISTO MERCI 45,45 and CANONI 25,00, both at the
    // non-deductible "I2" (VAT 10,00 and 5,50), registered.
    registrations::MCFA *PostInvoice() {
        registrations::MCFA *form = OpenPurchaseForm();
        if (!form) return nullptr;
        TypePurchaseHeader(form, "1503", "12", "A/12", "1003", "VERDI SRL");
        TypePurchaseRow(form, 0, {"ACQUISTO MERCI", "45,45", "I2"});
        TypePurchaseRow(form, 1, {"CANONI", "25,00", "I2"});
        // Each non-deductible code tells so when its cell is left.
        EXPECT_EQ(Messages(), std::vector<Message>(2, Message{"Iva indetraibile", 64, "CODICE IVA"}));
        messages.clear();
        Click(form->command1);
        return form;
    }

    // The header, the rows and the main buttons (the entry part of the window).
    static std::vector<QWidget *> EntryControls(registrations::MCFA *form) {
        std::vector<QWidget *> controls = {form->text1, form->text7, form->text2,    form->text3,
                                           form->text5, form->text6, form->command1, form->Command2};
        for (int i = 0; i < form->rowCount(); ++i)
            for (QWidget *cell : std::initializer_list<QWidget *>{form->controp[i], form->imponibile[i],
                                                                  form->codiva[i], form->importoiva[i]})
                controls.push_back(cell);
        return controls;
    }

    std::string DescriptionFile() const { return core::State().DataPath + "des.dat"; }
};

TEST_F(CostRow, TheInvoiceOpensThePanelAndItsRegistraWritesTheCostRow) {
    auto *form = PostInvoice();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Messages().empty());
    auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines.count(" 102") && lines.count(" 103"));
    EXPECT_EQ(lines.at(" 102").RegistrationNumber, "00000101");
    for (QWidget *control : EntryControls(form)) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    for (QWidget *control : std::initializer_list<QWidget *>{form->text50, form->text60, form->text200, form->command5,
                                                             form->command6})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(form->findChild<QLabel *>("Label16")->text(), "Causale:");
    EXPECT_EQ(form->text60->text(), "15,50");
    EXPECT_EQ(form->text50->text(), "ACQUISTO MERCI");
    EXPECT_EQ(Focused(), form->text50);
    EXPECT_FALSE(Defaults("FA00124").has_value());

    Enter(form->text200);
    Retype("IVA INDETRAIBILE");
    Click(form->command5);
    EXPECT_TRUE(Messages().empty());
    lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_TRUE(lines.count(" 104"));
    core::PurchaseVatLine expected;
    expected.Month = "03";
    expected.RegistrationDate = "15/03/2024";
    expected.OutsideVatAmount = 15.5;
    expected.CostAccount = "00201";
    expected.Reason = "IVA INDETRAIBILE";
    expected.DateProtocolKey = "2024031500012";
    expected.RegistrationNumber = "00000104";
    ExpectRecord(lines.at(" 104"), expected, "ia 104");
    EXPECT_EQ(Counter("iv"), 104);
    for (QWidget *control : EntryControls(form)) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(form->text60->text(), "");
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");  // as after an invoice without cost row
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_FALSE(Defaults("FA00124").has_value());
    EXPECT_EQ(testsupport::ReadFile(DescriptionFile()), "IVA INDETRAIBILE\r\n");
    EXPECT_EQ(core::CounterLocksHeld(), 0);

    // The next window proposes it, and a description with a comma comes back whole.
    shell::CloseAllForms();
    QApplication::processEvents();
    EXPECT_EQ(OpenPurchaseForm()->text200->text(), "IVA INDETRAIBILE");
    shell::CloseAllForms();
    QApplication::processEvents();
    ASSERT_TRUE(core::WriteOneLine(DescriptionFile(), "SPESE, BOLLI"));
    EXPECT_EQ(OpenPurchaseForm()->text200->text(), "SPESE, BOLLI");
}

TEST_F(CostRow, ThePanelRefusesAnEmptyAccountOrDescriptionAndItsAnnullaClosesTheWindow) {
    auto *form = PostInvoice();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text200->text(), "");  // no description file
    Enter(form->text50);
    Retype("");
    Click(form->command5);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATO INSERITO IL CONTO", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text50);
    messages.clear();
    Retype("CANONI");
    Click(form->command5);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATA INSERITA LA CAUSALE", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text200);
    // An account that is no longer an ordinary one is read again before a number is taken.
    messages.clear();
    Retype("IVA INDETRAIBILE");
    form->text50->setText("VERDI SRL");
    const int beepsBefore = beeps.count();
    Click(form->command5);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count() - beepsBefore, 1);
    EXPECT_EQ(Focused(), form->text50);
    EXPECT_EQ(PurchaseLines().size(), 2u);
    EXPECT_EQ(Counter("iv"), 103);
    EXPECT_FALSE(form->command1->isEnabled());
    EXPECT_EQ(form->text200->text(), "IVA INDETRAIBILE");

    Click(form->command6);
    QApplication::processEvents();
    EXPECT_EQ(shell::OpenForm("MCFA"), nullptr);
    EXPECT_EQ(PurchaseLines().size(), 2u);
    EXPECT_EQ(Counter("prot1"), 12);
    EXPECT_FALSE(Defaults("FA00124").has_value());
}

// The panel below the window's height is out of reach until it opens: Tab from "&Annulla" does not lead
// into it, and Alt+R is the invoice's "&Registra"; once the panel is open, Alt+R is the panel's.
TEST_F(CostRow, TheClosedPanelTakesNeitherTheFocusNorTheRegistraKey) {
    registrations::MCFA *form = TypePurchaseInvoice();  // no non-deductible code: no panel
    ASSERT_NE(form, nullptr);
    Enter(form->Command2);
    Tab();
    for (QWidget *control : std::initializer_list<QWidget *>{form->text50, form->text60, form->text200, form->command5,
                                                             form->command6})
        EXPECT_NE(Focused(), control) << control->objectName().toStdString();
    Enter(form->codiva[7]);
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PurchaseLines().size(), 3u);
    EXPECT_EQ(Focused(), form->text1);

    TypePurchaseHeader(form, "1503", "13", "A/13", "1003", "VERDI SRL");
    TypePurchaseRow(form, 0, {"ACQUISTO MERCI", "45,45", "I2"});
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(PurchaseLines().size(), 4u);
    EXPECT_TRUE(form->text200->isVisible());
    messages.clear();
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATA INSERITA LA CAUSALE", 48, "Errore"}}));
    messages.clear();
    Enter(form->text200);
    Retype("IVA INDETRAIBILE");
    Click(form->command5);
    EXPECT_EQ(PurchaseLines().size(), 5u);
    EXPECT_FALSE(form->text200->isVisible());
}

TEST_F(CostRow, WithoutTheParameterTheInvoiceSavesItsEntryDefaultsAndClearsTheForm) {
    core::State().ParamRec.AutoNonDeductibleCost = 0;
    auto *form = PostInvoice();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(PurchaseLines().size(), 2u);
    EXPECT_TRUE(form->command1->isEnabled());
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_EQ(form->text60->text(), "");
    const auto defaults = Defaults("FA00124");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->LastVatCode, "I2");
}

}  // namespace
