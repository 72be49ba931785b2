// The hand entry of the stored balances: the previous year's credit and the change of a month's or a
// quarter's balance, typed and confirmed as the user does, then checked in si.
#include "vat/forms/balanceentry.h"
#include "settlementwindow_fixture.h"

#include "core/archives.h"
#include "shell/numberbox.h"
#include "vat/settlement.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

namespace {

using vat::REGCRED;
using vat::varsi;

// Drives the windows REGCRED and varsi through typed keys and clicks, then reads the balances
// record back from the si archive to see what was stored. Each test starts from thirteen elements
// with known, distinct values, so a write that lands on the wrong element shows as well as a
// missing one. REGCRED stores without a question, while varsi asks first, so its answer has to be
// set before OK is clicked. After a successful OK the window is gone; after a refusal or a No it
// stays with its entries.
class BalanceEntryTest : public testsupport::SettlementWindowFixture {
protected:
    void SetUp() override {
        SettlementWindowFixture::SetUp();
        // Set before a window opens, because varsi chooses its month and quarter from this date
        // when it opens.
        core::State().TodayDate = "15/06/2014";
        SeedBalances();
    }

    // Element n holds n * 10.
    void SeedBalances() {
        core::VatBalanceRecord balances;
        for (int n = 1; n <= 13; ++n) balances.Element(n) = n * 10;
        PutBalances(balances);
    }

    // Every element but `changed` still holds what SetUp stored.
    void ExpectOthersKept(const core::VatBalanceRecord &balances, int changed) {
        // Passing 0 as changed leaves no element out, so the same check also proves that nothing
        // at all was written.
        for (int n = 1; n <= 13; ++n)
            if (n != changed) {
                EXPECT_EQ(balances.Element(n), n * 10) << "element " << n;
            }
    }

    void DropBalances() {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("si"), h), 0);
        // Only the record with key 1 goes; the archive itself still opens, so a later OK fails at
        // the read and not at the opening.
        ASSERT_EQ(core::ArchiveDelete(h, "1"), 0);
        core::ArchiveClose(h);
    }

    // Tests ask this before they use a form pointer again after OK, since a successful OK closes
    // the window.
    static bool Open(const char *name) { return shell::OpenForm(name) != nullptr; }

    // The change of the second quarter's balance to -50,00, answered No.
    varsi *ChangeAnsweredNo() {
        varsi *form = OpenWindow<varsi>("varsi");
        // ASSERT_TRUE cannot be used in a function that returns a value, so a null goes back and
        // the calling test asserts on it.
        if (!form) return nullptr;
        form->Option2->click();
        form->trim[1]->click();
        QTest::keyClicks(form->text1, "-50,00");
        // 7 is the answer No and 6 is Yes; it must be in place before the click that raises the
        // question.
        messages.answer(7);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        QApplication::processEvents();
        return form;
    }
};

TEST_F(BalanceEntryTest, CreditStoresElement13AndKeepsTheRest) {
    struct Case {
        const char *typed;
        double stored;
    };
    // An empty box counts as 0 and overwrites the seeded 130. In the second pass the dot only
    // groups thousands and the comma marks the decimals, so 1.234,56 becomes 1234.56.
    for (const Case c : {Case{"", 0}, Case{"1.234,56", 1234.56}}) {
        SCOPED_TRACE(c.typed);
        REGCRED *form = OpenWindow<REGCRED>("REGCRED");
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), "Registrazione credito Iva anno precedente");
        QTest::keyClicks(form->text1, c.typed);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        QApplication::processEvents();
        const core::VatBalanceRecord balances = Balances();
        EXPECT_EQ(balances.Element(13), c.stored);
        ExpectOthersKept(balances, 13);
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_FALSE(Open("REGCRED"));
    }
}

TEST_F(BalanceEntryTest, CreditIsTheJanuarySettlementsPreviousBalance) {
    REGCRED *form = OpenWindow<REGCRED>("REGCRED");
    ASSERT_TRUE(form);
    // Typed without the thousands dot, yet the settlement line below shows it as 1.234,56.
    QTest::keyClicks(form->text1, "1234,56");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    vat::SettlementSettings january;
    // January has no earlier month in its year, so its previous balance comes from element 13, the
    // one REGCRED has just stored.
    january.month = 1;
    const auto lines = vat::RunVatSettlement(january);
    ASSERT_TRUE(lines);
    EXPECT_NE(std::find(lines->begin(), lines->end(), "Credito precedente:       1.234,56"), lines->end());
}

TEST_F(BalanceEntryTest, CreditWithoutBalancesRecordReportsTheReadAndKeepsTheWindow) {
    DropBalances();
    core::State().VatBalanceRec.Element(2) = 500;   // a stale buffer is never written back
    REGCRED *form = OpenWindow<REGCRED>("REGCRED");
    ASSERT_TRUE(form);
    QTest::keyClicks(form->text1, "1.234,56");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Errore:  1\rOperazione: lettura dati\rArchivio: saldi iva\rPosizione:  449"});
    ASSERT_TRUE(Open("REGCRED"));
    EXPECT_EQ(form->text1->text(), "1.234,56");
    // A fresh record takes the read, and not finding key 1 proves that the failed OK did not
    // create the record anew.
    core::VatBalanceRecord none;
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("si"), h), 0);
    EXPECT_EQ(core::ArchiveGet(h, 0, isam::kReadKey, "1", none), isam::kNotFound);
    core::ArchiveClose(h);
}

TEST_F(BalanceEntryTest, AmountsKeepToTheirDigitsAndTheKeypadTypesAComma) {
    REGCRED *credit = OpenWindow<REGCRED>("REGCRED");
    ASSERT_TRUE(credit);
    // Digits past the amount's range are kept as typed, and the amount refused with the range when the box
    // is left, the box keeping it as typed, for correction.
    credit->text1->setFocus();
    // The text before typing is kept to show further down that a refusal does not put it back.
    const QString held = credit->text1->text();
    QTest::keyClicks(credit->text1, "12345678");
    EXPECT_EQ(credit->text1->text(), "12345678");
    messages.clear();
    // The range is checked when the focus leaves, so Tab raises the message and the focus then
    // returns to the same box.
    QTest::keyClick(credit->text1, Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il valore deve essere compreso tra 0,00 e 999.999,99"});
    EXPECT_EQ(QApplication::focusWidget(), credit->text1);
    EXPECT_EQ(credit->text1->text(), "12345678");
    EXPECT_NE(credit->text1->text(), held);
    // Without the selection the new digits would join the refused 12345678 instead of replacing
    // it.
    credit->text1->selectAll();
    QTest::keyClicks(credit->text1, "123456");
    QTest::keyClick(credit->text1, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(credit->text1, "5");
    EXPECT_EQ(credit->text1->text(), "123456,5");
    // A minus after the digits is kept too, and the text, which reads no number, refused when left.
    QTest::keyClicks(credit->text1, "-");
    EXPECT_EQ(credit->text1->text(), "123456,5-");
    messages.clear();
    QTest::keyClick(credit->text1, Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il numero inserito non è valido"});
    EXPECT_EQ(credit->text1->text(), "123456,5-");

    varsi *change = OpenWindow<varsi>("varsi");
    ASSERT_TRUE(change);
    change->text1->setFocus();
    QTest::keyClicks(change->text1, "-1234567890");
    EXPECT_EQ(change->text1->text(), "-1234567890");
    // Drops whatever was recorded before, so the range message must come from this Tab.
    messages.clear();
    QTest::keyClick(change->text1, Qt::Key_Tab);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Il valore deve essere compreso tra -99.999.999,99 e 99.999.999,99"});
    EXPECT_EQ(QApplication::focusWidget(), change->text1);
}

TEST_F(BalanceEntryTest, ChangeOpensOnTodaysPeriod) {
    varsi *form = OpenWindow<varsi>("varsi");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Variazione saldo liquidazione iva");
    EXPECT_TRUE(form->Option1->isChecked());
    // The arrays count from 0 and the object names from 1: June is mese[5], named mese6, and its
    // quarter is trim[1].
    EXPECT_TRUE(form->mese[5]->isChecked());
    EXPECT_EQ(form->mese[5]->objectName(), "mese6");
    EXPECT_TRUE(form->trim[1]->isChecked());
    EXPECT_EQ(form->trim[1]->text(), "2°");
    EXPECT_TRUE(form->text1->text().isEmpty());
}

TEST_F(BalanceEntryTest, ChangeAskedNoWritesNothingAndKeepsTheEntries) {
    varsi *form = ChangeAnsweredNo();
    ASSERT_TRUE(form);
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{
                                       {"Variare il saldo iva con il valore inserito?", 292, "Attenzione"}}));
    ExpectOthersKept(Balances(), 0);
    ASSERT_TRUE(Open("varsi"));
    EXPECT_TRUE(form->Option2->isChecked());
    EXPECT_EQ(form->text1->text(), "-50,00");
}

// After No the amount asked about has the focus with its whole text selected: what is typed replaces it,
// and the next OK stores what was typed.
TEST_F(BalanceEntryTest, AfterNoTheAmountTakesWhatIsTypedInPlaceOfItsText) {
    varsi *form = ChangeAnsweredNo();
    ASSERT_TRUE(form);
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Variare il saldo iva con il valore inserito?"});
    // Must hold before going on, since the next line types into whatever widget has the focus.
    ASSERT_EQ(QApplication::focusWidget(), form->text1);
    // Nothing is selected here on purpose: only if the window itself selected the old -50,00 does
    // the box end up with -70,25 alone.
    QTest::keyClicks(QApplication::focusWidget(), "-70,25");
    EXPECT_EQ(form->text1->text(), "-70,25");
    ExpectOthersKept(Balances(), 0);

    messages.answer(6);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    QApplication::processEvents();
    const core::VatBalanceRecord balances = Balances();
    // The second quarter chosen before the No is still chosen, so the new amount goes to element
    // 2.
    EXPECT_EQ(balances.Element(2), -70.25);
    ExpectOthersKept(balances, 2);
    EXPECT_FALSE(Open("varsi"));
}

TEST_F(BalanceEntryTest, ChangeAskedYesStoresTheElementOfThePeriod) {
    struct Case {
        bool monthly;
        int month, quarter;
        const char *typed;
        int element;
        double stored;
    };
    // Quarter n and month n share element n. The choice not in force differs on purpose: taking
    // the month in the first case would write element 6, and taking the quarter in the second
    // would write element 4.
    for (const Case c : {Case{false, 6, 2, "-50,00", 2, -50}, Case{true, 3, 4, "10,00", 3, 10}}) {
        SCOPED_TRACE(c.element);
        // The first case leaves -50 in element 2, which the check of the untouched elements would
        // reject in the second.
        SeedBalances();
        varsi *form = OpenWindow<varsi>("varsi");
        ASSERT_TRUE(form);
        (c.monthly ? form->Option1 : form->Option2)->click();
        form->mese[c.month - 1]->click();
        form->trim[c.quarter - 1]->click();
        QTest::keyClicks(form->text1, c.typed);
        messages.answer(6);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        QApplication::processEvents();
        const core::VatBalanceRecord balances = Balances();
        EXPECT_EQ(balances.Element(c.element), c.stored);
        ExpectOthersKept(balances, c.element);
        EXPECT_FALSE(Open("varsi"));
    }
}

TEST_F(BalanceEntryTest, ChangeWithoutBalancesRecordReportsTheReadAndKeepsTheWindow) {
    DropBalances();
    varsi *form = OpenWindow<varsi>("varsi");
    ASSERT_TRUE(form);
    QTest::keyClicks(form->text1, "10,00");
    messages.answer(6);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    QApplication::processEvents();
    // The question comes first and the read error second; the count must hold before element 1 is
    // indexed.
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[1], "Errore:  1\rOperazione: lettura dati\rArchivio: saldi iva\rPosizione:  994");
    EXPECT_TRUE(Open("varsi"));
    EXPECT_EQ(form->text1->text(), "10,00");
}

}  // namespace
