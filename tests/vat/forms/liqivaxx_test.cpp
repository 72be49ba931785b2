// The alternative settlement window: how the menu opens it, its state at opening, its period switches,
// the ventilation and pro-rata rules, and "OK" running the same settlement as LIQIVA and then closing.
#include "vat/forms/liqiva.h"
#include "vat/forms/liqivaxx.h"
#include "settlementwindow_fixture.h"

#include "platform/print.h"
#include "shell/antep.h"
#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/numberbox.h"
#include "shell/register.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using vat::LIQIVAXX;

// Drives the settlement form through its own widgets and judges it by what comes out. Each test
// opens the form by name, ticks, clicks and types, then reads the widgets, Settings(), the
// recorded messages, the preview pages and the stored balances. The form works on state that
// outlives it: core::State(), the preview and the balances. Tests that need two runs therefore
// close the first form, let pending events run, and put back or clear what the first run left
// before starting the second.
class LiqivaxxTest : public testsupport::SettlementWindowFixture {
protected:
    void SetUp() override {
        SettlementWindowFixture::SetUp();
        // The opening month and quarter come from this date, so it has to be set before a window
        // opens: 15/11/2024 gives month 11 and quarter 4.
        core::State().TodayDate = "15/11/2024";
        // Mode 1 is the one in which the menu key leads to this window; the first test changes it
        // to reach the other one.
        core::State().ParamRec.VatSettlementMode = 1.0;
    }

    LIQIVAXX *Open() { return OpenWindow<LIQIVAXX>("LIQIVAXX"); }

    // Selecting everything first makes the typed text replace the old one. The keys pass through
    // the field's own input handling, which setText would bypass, and taking the focus makes the
    // field left behind run its check.
    static void Type(QLineEdit *field, const char *text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Returns a copy, so pages kept from one run can still be compared after a later run has
    // replaced the preview.
    static std::vector<std::vector<std::string>> Pages() { return shell::PrintPreviewControl().Text().pages; }
};

TEST_F(LiqivaxxTest, TheMenuKeyOpensItOnlyInTheAlternativeModeAndOnce) {
    struct Case {
        double mode;
        const char *form;
    };
    // Mode 2 is here beside 0 to show that the choice depends on the value being 1, not merely on
    // its being different from zero.
    for (const Case c : {Case{1.0, "LIQIVAXX"}, Case{0.0, "LIQIVA"}, Case{2.0, "LIQIVA"}}) {
        SCOPED_TRACE(c.mode);
        // The previous case's form must be gone before the key is pressed; otherwise the check
        // that the other window is not open could find a leftover.
        shell::CloseAllForms();
        QApplication::processEvents();
        core::State().ParamRec.VatSettlementMode = c.mode;
        shell::DispatchMenuKey("e6");
        shell::Form *form = shell::OpenForm(c.form);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Liquidazione Iva");
        EXPECT_EQ(shell::OpenForm(c.mode == 1.0 ? "LIQIVA" : "LIQIVAXX"), nullptr);
    }

    shell::CloseAllForms();
    QApplication::processEvents();
    core::State().ParamRec.VatSettlementMode = 1.0;
    shell::DispatchMenuKey("e6");
    auto *form = qobject_cast<LIQIVAXX *>(shell::OpenForm("LIQIVAXX"));
    ASSERT_NE(form, nullptr);
    // These choices differ from the opening state (monthly, quarter 4). If the second key press
    // rebuilt or reset the window, Option2 would be clear and the quarter 4 again.
    form->Option2->setChecked(true);
    form->trim[1]->setChecked(true);
    shell::DispatchMenuKey("e6");
    EXPECT_EQ(shell::OpenForm("LIQIVAXX"), form);
    EXPECT_TRUE(form->Option2->isChecked());
    EXPECT_EQ(form->Settings().quarter, 2);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LiqivaxxTest, OpensMonthlyOnTodaysMonthWithTheDefaults) {
    LIQIVAXX *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Liquidazione Iva");
    EXPECT_EQ(form->Frame1->title(), "Iva");
    EXPECT_EQ(form->Frame2->title(), "Mese");
    EXPECT_EQ(form->Frame3->title(), "Trimestre");
    EXPECT_EQ(form->Option1->parentWidget(), form->Frame1);
    // The arrays count from 0 while object names and Settings() count from 1: mese[10] is month
    // 11, and trim[3] is "trim4", quarter 4.
    EXPECT_EQ(form->mese[10]->parentWidget(), form->Frame2);
    EXPECT_EQ(form->trim[3]->parentWidget(), form->Frame3);
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_TRUE(form->mese[10]->isChecked());
    EXPECT_EQ(form->mese[10]->text(), "Novembre");
    // The quarter of today's month is already selected although its frame is disabled: (11 - 1) /
    // 3 = 3 in whole numbers, hence trim[3].
    EXPECT_TRUE(form->trim[3]->isChecked());
    EXPECT_EQ(form->trim[3]->text(), QString::fromUtf8(" 4°"));
    EXPECT_EQ(form->trim[3]->objectName(), "trim4");
    EXPECT_TRUE(form->Frame2->isEnabled());
    EXPECT_FALSE(form->Frame3->isEnabled());
    EXPECT_FALSE(form->Check5->isEnabled());
    EXPECT_FALSE(form->text600->isEnabled());
    EXPECT_EQ(form->text600->text(), "0,00");
    EXPECT_TRUE(form->Check4->isChecked());
    for (QCheckBox *box : {form->Check1, form->Check2, form->Check3, form->Check5, form->Check6, form->Check7,
                           form->Check20})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    for (QWidget *hidden : std::initializer_list<QWidget *>{form->Label2, form->text3, form->Label3, form->text4,
                                                            form->text5, form->text6, form->text7, form->Text8})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // The receipts amount, "Salto righe iniziali:" and the pro-rata percentage open empty, worth 0.
    for (shell::NumberBox *empty : {form->text3, form->text40, form->text900}) {
        // An empty text must still read as 0, unlike text600 above, which opens showing "0,00".
        EXPECT_EQ(empty->text(), "") << empty->objectName().toStdString();
        EXPECT_EQ(empty->value(), 0);
    }
    EXPECT_FALSE(form->text900->isEnabled());
    EXPECT_TRUE(Grey(form->text900));

    const vat::SettlementSettings s = form->Settings();
    EXPECT_TRUE(s.monthly);
    EXPECT_EQ(s.month, 11);
    // The quarter is filled in even though the monthly choice is active, so a reader of the
    // settings has to look at monthly as well.
    EXPECT_EQ(s.quarter, 4);
    EXPECT_TRUE(s.companyHeading);
    EXPECT_FALSE(s.definitive || s.preview || s.ventilation || s.interest || s.proRata);
}

TEST_F(LiqivaxxTest, MonthlyKeepsTheInterestTickButDisablesItAndClearsTheRate) {
    LIQIVAXX *form = Open();
    ASSERT_TRUE(form);
    // A real click rather than setChecked, so the radio button has to be enabled and reachable for
    // the switch to happen.
    QTest::mouseClick(form->Option2, Qt::LeftButton);
    EXPECT_TRUE(form->Frame3->isEnabled());
    EXPECT_FALSE(form->Frame2->isEnabled());
    EXPECT_TRUE(form->Check5->isEnabled());
    EXPECT_TRUE(form->text600->isEnabled()) << "the rate field opens with the quarterly choice";
    form->Check5->setChecked(true);
    Type(form->text600, "1");
    // The keypad's point has to arrive as the decimal comma: "1", keypad point and "5" give the
    // text "1,5" and the value 1.5.
    QTest::keyClick(form->text600, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(form->text600, "5");
    EXPECT_EQ(form->text600->text(), "1,5");
    EXPECT_EQ(form->Settings().interestRate, 1.5);

    // Going back to monthly treats the two interest controls differently: the rate is set to 0,
    // while the tick stays and is only disabled.
    QTest::mouseClick(form->Option1, Qt::LeftButton);
    EXPECT_EQ(form->text600->value(), 0);
    EXPECT_FALSE(form->text600->isEnabled());
    EXPECT_TRUE(form->Check5->isChecked());
    EXPECT_FALSE(form->Check5->isEnabled());
    EXPECT_FALSE(form->Frame3->isEnabled());
    EXPECT_TRUE(form->Frame2->isEnabled());

    // The rate keeps its value when the quarterly choice comes back.
    QTest::mouseClick(form->Option2, Qt::LeftButton);
    Type(form->text600, "2,25");
    // Option2 is checked already, so Qt emits no toggled signal and the 2,25 typed just before is
    // left alone.
    form->Option2->setChecked(true);
    EXPECT_EQ(form->text600->value(), 2.25);
}

TEST_F(LiqivaxxTest, ProRataAndVentilationExcludeEachOtherAndKeepTheTypedValues) {
    LIQIVAXX *form = Open();
    ASSERT_TRUE(form);
    form->Check2->setChecked(true);
    for (QWidget *shown : std::initializer_list<QWidget *>{form->Label2, form->text3, form->Label3, form->text4,
                                                           form->Text8})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    Type(form->text3, "3540");
    // The amount is formatted only when the box is left: "3540" becomes "3.540,00" on Tab.
    QTest::keyClick(form->text3, Qt::Key_Tab);
    EXPECT_EQ(form->text3->text(), "3.540,00");
    QTest::keyClicks(form->text4, "AB");

    // One tick has three effects on the ventilation: it is unticked, it can no longer be ticked,
    // and its fields disappear.
    form->Check7->setChecked(true);
    EXPECT_FALSE(form->Check2->isChecked());
    EXPECT_FALSE(form->Check2->isEnabled());
    EXPECT_FALSE(form->text3->isVisible());
    EXPECT_FALSE(form->Label3->isVisible());
    EXPECT_TRUE(form->text900->isEnabled());
    EXPECT_FALSE(Grey(form->text900));
    Type(form->text900, "33");
    EXPECT_EQ(form->Settings().proRataPercent, 33);

    // Clearing the pro-rata resets its percentage and makes the ventilation available again, but
    // does not restore the ventilation's tick.
    form->Check7->setChecked(false);
    EXPECT_EQ(form->text900->value(), 0);
    EXPECT_TRUE(Grey(form->text900));
    EXPECT_TRUE(form->Check2->isEnabled());
    EXPECT_FALSE(form->Check2->isChecked());
    // The ventilation fields were hidden, not emptied, so ticking the box again brings back the
    // earlier amount and text, whereas the pro-rata percentage was lost when its box was cleared.
    form->Check2->setChecked(true);
    EXPECT_EQ(form->text3->text(), "3.540,00");
    EXPECT_EQ(form->text4->text(), "AB");
}

TEST_F(LiqivaxxTest, FieldsTakeNothingBeyondTheirLimits) {
    LIQIVAXX *form = Open();
    ASSERT_TRUE(form);
    form->Check2->setChecked(true);
    // Two characters fit the expected result; the third key leaves the text as it was.
    QTest::keyClicks(form->text5, "10X");
    EXPECT_EQ(form->text5->text(), "10");
    // A value past a box's range is kept whole as typed and refused with the range when the box is left,
    // the box keeping it as typed, for correction; one within the range is taken as typed.
    Type(form->text3, "12345678");
    EXPECT_EQ(form->text3->text(), "12345678");
    // Cleared just before the focus moves, so the exact comparison below sees only the message
    // caused by leaving the box.
    messages.clear();
    form->text5->setFocus();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il valore deve essere compreso tra 0,00 e 999.999,99"});
    EXPECT_EQ(QApplication::focusWidget(), form->text3);
    EXPECT_EQ(form->text3->text(), "12345678");
    Type(form->text3, "123456");
    EXPECT_EQ(form->text3->value(), 123456);
    // A decimal too many is kept as typed (what would be left could read another number), and refused
    // once the box is left; so is a value past the range typed after the comma.
    Type(form->text3, "1,239");
    EXPECT_EQ(form->text3->text(), "1,239");
    // A valid amount goes back in before text3 is left; otherwise its own refusal would pull the
    // focus back while the rate field is being tried.
    Type(form->text3, "1,23");
    // The rate field is disabled in the monthly choice and could not take the focus, so the
    // quarterly choice comes first.
    QTest::mouseClick(form->Option2, Qt::LeftButton);
    Type(form->text600, "995");
    EXPECT_EQ(form->text600->text(), "995");
    messages.clear();
    form->text5->setFocus();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il valore deve essere compreso tra 0,00 e 99,00"});
    EXPECT_EQ(QApplication::focusWidget(), form->text600);
    // The upper limit is 99,00 exactly, so 99,5 is refused although its whole part is 99.
    Type(form->text600, "99,5");
    EXPECT_EQ(form->text600->text(), "99,5");
    messages.clear();
    form->text5->setFocus();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il valore deve essere compreso tra 0,00 e 99,00"});
    EXPECT_EQ(form->text600->text(), "99,5");   // kept as typed, and holding the focus until mended
    Type(form->text600, "99");
    form->Check7->setChecked(true);
    Type(form->text900, "101");
    EXPECT_EQ(form->text900->text(), "101");
    messages.clear();
    form->text1->setFocus();   // the ventilation's boxes are hidden now
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il valore deve essere compreso tra 0 e 100"});
    EXPECT_EQ(QApplication::focusWidget(), form->text900);
    // The keys are sent straight to text1 even though text900 still holds the focus. Of 81
    // characters, 80 stay.
    QTest::keyClicks(form->text1, QString(81, 'x'));
    EXPECT_EQ(form->text1->text().size(), 80);
}

TEST_F(LiqivaxxTest, RefusedVentilationAndCancelPrintAndStoreNothingAndClose) {
    // With lines present a settlement would have something to print and store, so the empty
    // results below mean that none was run.
    SeedLines();
    const auto before = Balances();
    // QPointer turns null when the form is destroyed, which lets the test tell a closed window
    // from a deleted one.
    QPointer<LIQIVAXX> form = Open();
    ASSERT_TRUE(form);
    form->Check1->setChecked(true);
    // The ventilation is ticked while its amount in text3 is still empty, worth 0, and that is
    // what gets refused.
    form->Check2->setChecked(true);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "Non è stato inserito l'importo");
    EXPECT_EQ(messages.messages()[0].title, "Errore");
    EXPECT_TRUE(Pages().empty());
    // The refusal closes the window too. It can no longer be found by name at once, but the object
    // is destroyed only when the pending events run.
    EXPECT_EQ(shell::OpenForm("LIQIVAXX"), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull());

    messages.clear();
    form = Open();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->Check1->isChecked()) << "a new opening starts from the defaults";
    form->Check1->setChecked(true);
    form->mese[2]->setChecked(true);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(shell::OpenForm("LIQIVAXX"), nullptr);
    EXPECT_TRUE(Pages().empty());
    EXPECT_TRUE(messages.messages().empty());
    // Compared with the balances read before the first opening, so this covers both the refused
    // run and the cancelled one.
    const auto after = Balances();
    for (int e = 1; e <= 13; ++e) EXPECT_EQ(after.Element(e), before.Element(e)) << e;
}

// The same choices on either window give the same document and store the same balance.
TEST_F(LiqivaxxTest, OkRunsTheSameSettlementAsTheOtherWindowThenCloses) {
    SeedLines();
    Purchase("03", "22", 30000, 6600);   // March closes with a credit, which a definitive run stores
    // Kept so the second window can start from the same balances as the first.
    const auto seeded = Balances();

    // Takes the common base class, so both windows receive exactly the same choices in the same
    // order.
    auto choose = [](vat::SettlementWindow *form) {
        form->mese[2]->setChecked(true);
        form->Check1->setChecked(true);
        form->Check20->setChecked(true);
        // The box has to be ticked before the percentage is typed, because text900 is disabled
        // until then.
        form->Check7->setChecked(true);
        Type(form->text900, "33");
        QTest::keyClicks(form->text1, "Versato il 16/04");
        QTest::keyClicks(form->text2, "F24");
    };

    auto *other = OpenWindow<vat::LIQIVA>("LIQIVA");
    ASSERT_TRUE(other);
    choose(other);
    QTest::mouseClick(other->command1, Qt::LeftButton);
    const auto expectedPages = Pages();
    const auto expectedBalances = Balances();
    ASSERT_FALSE(expectedPages.empty());
    const auto &last = expectedPages.back();
    // Shows that the choices reached the document, so the later comparison is not between two
    // pages that both ignored them: 2.318,58 is 33% of 7.026,00.
    EXPECT_NE(std::find(last.begin(), last.end(), "Pro-rata  33%             2.318,58"), last.end());
    shell::CloseAllForms();
    QApplication::processEvents();

    // The first run stored its result; without this the second would start from different balances
    // and the comparison would mean nothing.
    PutBalances(seeded);
    LIQIVAXX *form = Open();
    ASSERT_TRUE(form);
    choose(form);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(Pages(), expectedPages);
    const auto balances = Balances();
    for (int e = 1; e <= 13; ++e) EXPECT_EQ(balances.Element(e), expectedBalances.Element(e)) << e;
    // Equal balances alone would also pass if neither window stored a thing, so March must differ
    // from its seeded value.
    EXPECT_NE(balances.Element(3), seeded.Element(3)) << "the definitive run stores March";
    EXPECT_EQ(shell::OpenForm("LIQIVAXX"), nullptr);
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
