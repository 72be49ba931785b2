// REGBP driven as the user drives it: the account box, the twelve amounts, "&Registra".
#include "report_forms_fixture.h"
#include "reports/forms/budgetforms.h"
#include "reports/reports.h"
#include "shell/numberbox.h"

#include <QPushButton>

namespace {

class BudgetForm : public reportstest::ReportForms {
protected:
    void SetUp() override {
        ReportForms::SetUp();
        form = Open<reports::REGBP>("REGBP");
        ASSERT_NE(form, nullptr);
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (auto *box : form->text1) shown.push_back(box->text().toStdString());
        return shown;
    }
    void Choose(const QString &description) {
        Type(form->text5, description);
        form->text1[0]->setFocus();
        QApplication::processEvents();
    }
    reports::REGBP *form = nullptr;
};

TEST_F(BudgetForm, RegistraStoresTheTwelveMonthsAndEmptiesTheBox) {
    Choose("Cassa");
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>(12, "0,00"));
    Type(form->text1[2], "1000");
    Type(form->text1[11], "12,5");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    reports::BudgetMonths expected{};
    expected[2] = 1000;
    expected[11] = 12.5;
    EXPECT_EQ(reports::LoadBudget("00003"), expected);
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_TRUE(form->text5->hasFocus());
    EXPECT_EQ(Shown(), std::vector<std::string>(12, "0,00"));

    // Chosen again: the stored months come back, and a second Registra replaces all twelve.
    Choose("Cassa");
    EXPECT_EQ(Shown()[2], "1.000,00");
    Type(form->text1[2], "7");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    expected[2] = 7;
    EXPECT_EQ(reports::LoadBudget("00003"), expected);
    EXPECT_TRUE(messages.messages().empty());
}

// Alt+R leaves the focus in the account box: the account's stored months are shown and stored as they
// are, as leaving the box shows them, instead of the emptied months landing over them.
TEST_F(BudgetForm, AltRFromTheAccountBoxKeepsTheStoredMonths) {
    reports::BudgetMonths stored{};
    stored[2] = 1000;
    reports::SaveBudget("00003", reports::LoadBudget("00003"), stored);
    Type(form->text5, "Cassa");
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    EXPECT_EQ(reports::LoadBudget("00003"), stored);
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(BudgetForm, ACustomerIsRefusedAndNothingIsWritten) {
    Choose("Bianchi spa");
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(form->text5->hasFocus());
    // "&Registra" clicked straight from the refused name: the beep of leaving the box only.
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(form->text5->hasFocus());
    EXPECT_EQ(reports::LoadBudget("00011"), reports::BudgetMonths{});
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(BudgetForm, RegistraReadsTheAccountAgain) {
    // A master is accepted; then the box is changed to a name that is not in the chart, without
    // leaving it: nothing lands under the code the earlier read found.
    Choose("Ricavi vendite");
    EXPECT_EQ(beeps.count(), 0);
    Type(form->text1[0], "5");
    form->text5->setText("Ricavi vendite X");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(form->text5->hasFocus());
    EXPECT_EQ(reports::LoadBudget("00004"), reports::BudgetMonths{});
}

}  // namespace
