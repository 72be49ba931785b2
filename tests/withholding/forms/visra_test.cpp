// The list of withholdings between two dates: filled from scratch each time "Alla data:" is left, with
// the total of the withholdings listed.
#include "withholding/forms/visra.h"
#include "forms_fixture.h"

#include "core/state.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/register.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace {

using withholding::VISRA;

// Three withholdings dated January, March and April are listed by leaving the "Alla data:" field,
// and the rows and the total label are then read as text. Setting a date is not enough:
// LeaveToDate enters the field, sets the date and presses Tab, because the leaving does the work.
class VisraTest : public testsupport::WithholdingFormsTest {
protected:
    void SetUp() override {
        WithholdingFormsTest::SetUp();
        // Today falls between the March and the April withholding, so a range ending today holds
        // two of the three.
        core::State().TodayDate = "31/03/2024";
        PutWithholding("00000001", "20240315", kRossiCode, 333.33, 20, 66.67, 0, 266.66, "Consulenza");
        // Stored second but dated first, which tells date order from record order; the "&" in the
        // reason must reach the list unchanged.
        PutWithholding("00000002", "20240110", kBianchiCode, 1000, 20, 200, 50, 850, "Progetto & collaudo");
        PutWithholding("00000003", "20240420", kRossiCode, 100, 20, 20, 0, 80, "Aprile");
    }

    VISRA *Open() { return WithholdingFormsTest::Open<VISRA>("VISRA"); }
    // Enters "Alla data:", puts `date` in it ("" leaves it empty) and leaves it.
    static void LeaveToDate(VISRA *form, const QString &date) {
        form->text2->setFocus(Qt::TabFocusReason);
        form->text2->setDateText(date);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    static QStringList Line(VISRA *form, int row) {
        QStringList cells;
        for (int i = 0; i < form->XPLV1->columnCount(); ++i) cells << form->XPLV1->topLevelItem(row)->text(i);
        return cells;
    }
};

TEST_F(VisraTest, ListsTheRangeInDateOrderWithTheTotal) {
    VISRA *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Visualizzazione registrazioni ritenute d'acconto");
    EXPECT_EQ(form->text1->dateText(), "01/01/2024");
    // The list stays empty on opening, though the first date is already filled in.
    EXPECT_EQ(form->XPLV1->topLevelItemCount(), 0);
    ASSERT_EQ(form->XPLV1->columnCount(), 8);
    EXPECT_EQ(form->XPLV1->headerItem()->text(4), "Rit. acconto");

    // Empty, "Alla data:" becomes today's date.
    LeaveToDate(form, "");
    EXPECT_EQ(form->text2->dateText(), "31/03/2024");
    ASSERT_EQ(form->XPLV1->topLevelItemCount(), 2);
    EXPECT_EQ(Line(form, 0), (QStringList{"10/01/2024", "Bianchi & C. Srl", "1.000,00", "20,00", "200,00", "50,00",
                                          "850,00", "Progetto & collaudo"}));
    EXPECT_EQ(Line(form, 1)[1], "Rossi Mario");
    // The total of the two rows listed: 200,00 + 66,67.
    EXPECT_EQ(form->Label3->text(), "266,67");

    // Left again, the list is filled anew.
    LeaveToDate(form, "31/12/2024");
    EXPECT_EQ(form->XPLV1->topLevelItemCount(), 3);
    // April's 20,00 joins the 266,67. Rows kept from the filling before would show in both the
    // count and the total.
    EXPECT_EQ(form->Label3->text(), "286,67");
    // This end lies before the starting date of 01/01/2024, so the range is empty: the rows go,
    // the total returns to zero and no message appears.
    LeaveToDate(form, "31/12/2023");
    EXPECT_EQ(form->XPLV1->topLevelItemCount(), 0);
    EXPECT_EQ(form->Label3->text(), "0,00");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(VisraTest, AFromDateOfAnotherYearIsTold) {
    VISRA *form = Open();
    ASSERT_TRUE(form);
    form->text1->setFocus(Qt::TabFocusReason);
    form->text1->setDateText("01/01/2023");
    // The starting date is checked on leaving its field: the message is shown once and the focus
    // is still there afterwards.
    QTest::keyClick(form->text1, Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    EXPECT_EQ(QApplication::focusWidget(), form->text1);
}

}  // namespace
