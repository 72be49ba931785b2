// The cancellation window of withholdings: the list from a date, the question before a delete, and what
// a delete leaves in the list and in the archives.
#include "withholding/forms/annra.h"
#include "withholding/withholding.h"
#include "forms_fixture.h"

#include "core/state.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/listcontrol.h"
#include "shell/register.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using withholding::ANNRA;

// Drives the cancellation window through focus, keys and clicks, then checks the list, the
// messages and the archive. SetUp stores three withholdings whose keys follow their dates but
// which are put in out of order, and sets the counter to the highest key. LeaveDate fills the list
// by leaving the date box, and Keys reads back which withholdings the lines stand for.
class AnnraTest : public testsupport::WithholdingFormsTest {
protected:
    void SetUp() override {
        WithholdingFormsTest::SetUp();
        PutWithholding("00000003", "20240410", kRossiCode, 1000, 20, 200, 0, 800, "");
        PutWithholding("00000001", "20240115", kBianchiCode, 333.33, 20, 66.67, 0, 266.66, "");
        PutWithholding("00000002", "20240301", kNeriCode, 100, 20, 20, 0, 80, "");
        SetCounter("mra", 3);
    }

    // This Open hides the template of the base class, so the call has to name the base.
    ANNRA *Open() { return WithholdingFormsTest::Open<ANNRA>("ANNRA"); }
    // Leaves "Dalla data:" holding `date` ("" keeps the preset).
    static void LeaveDate(ANNRA *form, const QString &date) {
        // The box must have the focus before Tab is pressed, because the list is filled when the
        // focus leaves it. The key is sent to whichever widget holds the focus at that moment.
        form->text1->setFocus(Qt::TabFocusReason);
        if (!date.isEmpty()) form->text1->setDateText(date);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    static std::vector<std::string> Keys(ANNRA *form) {
        std::vector<std::string> keys;
        for (int i = 0; i < form->List1->count(); ++i)
            keys.push_back(shell::LineKey(form->List1->item(i)).toString().toStdString());
        return keys;
    }
};

TEST_F(AnnraTest, ListsFromTheDateOnOldestFirst) {
    ANNRA *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Annullamento registrazione ritenuta d'acconto");
    EXPECT_EQ(form->text1->dateText(), "01/01/2024");
    // Opening the window lists nothing; leaving the box with the preset date unchanged is enough
    // to fill the list.
    EXPECT_EQ(form->List1->count(), 0);
    LeaveDate(form, "");
    EXPECT_EQ(Keys(form), (std::vector<std::string>{"00000001", "00000002", "00000003"}));
    EXPECT_EQ(form->List1->item(0)->text().left(55),
              "15/01/2024 Bianchi & C. Srl                       66,67");
    // The starting date is included: the withholding of 1 March is listed from 01/03/2024 and
    // drops out from 02/03/2024.
    LeaveDate(form, "01/03/2024");
    EXPECT_EQ(Keys(form), (std::vector<std::string>{"00000002", "00000003"}));
    LeaveDate(form, "02/03/2024");
    EXPECT_EQ(Keys(form), (std::vector<std::string>{"00000003"}));

    // A date of another year is told; the list keeps its lines.
    LeaveDate(form, "01/01/2023");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    EXPECT_EQ(Keys(form), (std::vector<std::string>{"00000003"}));
}

TEST_F(AnnraTest, DeletesTheSelectedWithholdingOnlyAfterYes) {
    ANNRA *form = Open();
    ASSERT_TRUE(form);
    LeaveDate(form, "");
    QTest::mouseClick(form->command1, Qt::LeftButton);   // nothing selected: nothing asked
    EXPECT_TRUE(messages.messages().empty());

    // Row 1 is the second oldest, key 00000002. Taking a middle one shows that both its neighbours
    // survive the delete.
    form->List1->setCurrentRow(1);
    // The answer is set before the click because the question is asked while the click is being
    // handled. 7 leaves the withholding in place, 6 further down deletes it.
    messages.answer(7);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0],
              (testsupport::Message{"Cancellare la registrazione selezionata?", 292, "Attenzione"}));
    EXPECT_EQ(form->List1->count(), 3);
    EXPECT_TRUE(StoredWithholding("00000002"));

    messages.answer(6);
    // The row is not selected again, so the selection has to survive the refused question.
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(Keys(form), (std::vector<std::string>{"00000001", "00000003"}));
    EXPECT_FALSE(StoredWithholding("00000002"));
    EXPECT_EQ(WithholdingCount(), 2);
    // Deleting does not turn the counter back: two withholdings remain, but the last number given
    // is still 3.
    EXPECT_EQ(Counter("mra"), 3);
    EXPECT_EQ(QApplication::focusWidget(), form->Command2);
    // One question for each of the two clicks made with a row selected; the delete itself adds no
    // further message.
    EXPECT_EQ(messages.messages().size(), 2u);

    // The next registration takes a new number.
    withholding::WithholdingEntry entry;
    entry.date = "20/03/2024";
    entry.supplier = kRossi;
    entry.taxable = 100;
    entry.rate = 20;
    entry.withholding = 20;
    // The counter goes from 3 to 4. The freed number 00000002 is not given out again, and
    // 00000003, still in use, is not overwritten.
    EXPECT_EQ(withholding::SaveWithholding(entry).key, "00000004");
}

}  // namespace
